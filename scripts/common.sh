# Shell helpers shared by test.sh and the scripts in scripts/; sourced, not run.

# The parallel jobs for builds and test runs: the machine's cores, at most 4, since the suites'
# real-time tests and their X displays need cores of their own.
vurkel_jobs()
{
  local jobs
  jobs=$(nproc 2>/dev/null || echo 2)
  [ "$jobs" -gt 4 ] && jobs=4
  echo "$jobs"
}

# True when a command can be run as root: we are root, or sudo is there to ask.
can_be_root()
{
  [ "$(id -u)" = 0 ] || command -v sudo >/dev/null
}

# as_root <command...>: the command as root, directly or through sudo; fails when neither can.
as_root()
{
  if [ "$(id -u)" = 0 ]; then
    "$@"
  elif command -v sudo >/dev/null; then
    sudo "$@"
  else
    return 1
  fi
}

# installed <package>: true when the Debian package is installed.
installed()
{
  [ "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null || true)" = "install ok installed" ]
}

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

# install_missing <package...>: installs those of the Debian packages that are missing (as root
# or through sudo); nothing when all are there. Fails, naming them, when it cannot.
install_missing()
{
  local missing=() p
  for p in "$@"; do
    installed "$p" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing missing Debian packages: ${missing[*]}"
  if ! can_be_root; then
    echo "Missing packages and neither root nor sudo: please install ${missing[*]}" >&2
    return 1
  fi
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# The Debian packages the browser build and its tests need (scripts/web.sh, scripts/web-test.sh):
# the compiler, the tools that unpack and build libmpg123 from its source package, the browser.
VURKEL_WEB_PACKAGES=(emscripten dpkg-dev bzip2 xz-utils patch make chromium-headless-shell)

# The Debian packages the Windows build and its tests need (scripts/windows.sh,
# scripts/windows-test.sh): mingw-w64's cross-compilers with POSIX threads (std::thread), the tools
# that unpack and build the libraries from their source packages, wine and zip for the release.
VURKEL_WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools wine wine64
                         cmake dpkg-dev bzip2 xz-utils patch make zip)

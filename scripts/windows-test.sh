#!/usr/bin/env bash
# The Windows build under wine: builds it with its suites (scripts/windows.sh --tests), then on a
# private Xvfb display and a private wine prefix (both removed at the end) runs the unit, scene,
# music and GL suites, and the demo end to end: a whole run with every console line and its frame
# report under %LOCALAPPDATA%, Escape, a missing data folder, full screen with the display mode
# read back after the exit (a killed demo too), and Ctrl-C. Wine runs in a virtual desktop: on a
# bare X server without a window manager its windows take 2 s each to close, and only there do
# full-screen modes switch. Prints one line per row; the status is non-zero when any failed.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

fail()
{
  echo "windows-test.sh: $*" >&2
  exit 1
}

install_missing "${VURKEL_WINDOWS_PACKAGES[@]}" xvfb xauth xdotool || fail "cannot install the test packages"
build=$(scripts/windows.sh --tests | tail -n 1) || fail "the Windows build failed"
build=$PWD/$build

work=$(mktemp -d "${TMPDIR:-/tmp}/vurkel-windows.XXXXXX")
xvfb=
cleanup()
{
  [ -n "${WINEPREFIX:-}" ] && wineserver -k >/dev/null 2>&1 || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A display of our own; its number comes back through a descriptor once it listens.
exec {displayfd}<> <(:)
Xvfb -displayfd "$displayfd" -screen 0 1280x1024x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
xvfb=$!
read -r -t 20 number <&"$displayfd" || fail "Xvfb did not start ($work/xvfb.log)"
exec {displayfd}>&-
export DISPLAY=:$number

# Wine: a prefix of our own, no installer dialogs, no menu entries under $HOME, a crash ends the
# program instead of waiting in the debugger. Its output always goes to files: its servers would
# hold a pipe open.
export WINEPREFIX=$work/prefix WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d;winedbg.exe=d"
export WINEPATH="$(winepath -w "$build" 2>/dev/null || echo "Z:${build//\//\\}")"
export SDL_AUDIODRIVER=dummy
wineboot -i >"$work/wineboot.log" 2>&1 || fail "wine could not make its prefix ($work/wineboot.log)"
wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >>"$work/wineboot.log" 2>&1
wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f >>"$work/wineboot.log" 2>&1
wineserver -w
for helper in display_mode console_parent; do
  x86_64-w64-mingw32-gcc-posix -O1 -o "$work/$helper.exe" "tests/windows/$helper.c" ||
    fail "$helper.exe did not build"
done

failed=()
row()
{
  local name=$1 verdict=$2
  echo "windows: $verdict $name"
  [ "$verdict" = ok ] || failed+=("$name")
}

# The suites. Left out: what checks Linux's own paths (the state folder's rule, messages with
# Linux paths) and what runs a Linux tool through the shell (glslangValidator).
LINUX_ONLY='ShaderTargets.*:FrameStatistics.KeepsTheReportInTheUsersStateFolder:DataFolder.TheMessageNamesEveryPlaceInOrder'
for suite in unit_tests scene_tests music_tests gl_tests; do
  if (cd "$build/tests" && wine "$suite.exe" --gtest_filter="-$LINUX_ONLY" >"$work/$suite.log" 2>&1); then
    row "$suite" ok
  else
    row "$suite" "FAILED ($work/$suite.log)"
    grep -a '^\[  FAILED' "$work/$suite.log" || true
  fi
  # How many ran and how many skipped (the music suite's lame-made files are a Linux program's).
  tr -d '\r' <"$work/$suite.log" | grep -a -E '^\[  (PASSED|SKIPPED) +\] [0-9]+ test' | sed "s/^/windows:   $suite /" || true
done

# A folder with the demo, as the release zip unpacks.
play=$work/play
mkdir -p "$play"
cp "$build/vurkel.exe" "$build/SDL.dll" "$play/"
cp -r data "$play/data"

# demo <name> [settings]: starts the demo in $play in the background with these settings;
# its streams go to $work/<name>.out and .err, its process id to $pid.
pid=
demo()
{
  local name=$1
  printf '%b' "${2:-}" >"$play/data/settings.ini"
  (cd "$play" && exec wine vurkel.exe) >"$work/$name.out" 2>"$work/$name.err" &
  pid=$!
}
# started <name>: waits up to 60 s for "Start !".
started()
{
  local k
  for k in $(seq 600); do
    grep -q '^Start !' "$work/$1.out" 2>/dev/null && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
# ended [seconds]: sets status to the demo's status once it has ended (waited for up to 30 s, or
# as many as given); one still running then is killed, and the status is 999.
status=
ended()
{
  local k
  for k in $(seq $((${1:-30} * 10))); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  status=0
  if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid"
    wait "$pid" || true
    status=999
    return
  fi
  wait "$pid" || status=$?
}
# escape: Escape held for half a second in the demo's window.
escape()
{
  local window
  window=$(xdotool search --name 'Oxlen- \(OpenGL\)' | head -n 1)
  [ -n "$window" ] && xdotool windowfocus "$window" 2>/dev/null
  xdotool keydown Escape
  sleep 0.5
  xdotool keyup Escape
}
mode()
{
  (cd "$work" && wine display_mode.exe) 2>/dev/null | tr -d '\r'
}
# expect <name> <status> <wanted status> <file> <wanted text>: a row of a whole stream.
expect()
{
  local name=$1 status=$2 wanted=$3 file=$4 text=$5
  if [ "$status" = "$wanted" ] && [ "$(tr -d '\r' <"$file")" = "$text" ]; then
    row "$name" ok
  else
    row "$name" "FAILED (status $status, wanted $wanted; $file)"
    diff <(printf '%s\n' "$text") <(tr -d '\r' <"$file") | head -n 20 || true
  fi
}

START_LINES="Tarnis initiliased
Music created
Scene creation
Geometry generation
Texture preparation (R2T)
GL Texture ID created: 1
GL Texture ID created: 2
Frame buffer preparation (R2T)
New FrameBuffer id: 1
FrameBuffer created
Start !"
END_LINES="End !
FrameBuffer '1' deleted
Music deleted
Tarnis closed"

# The whole timeline, windowed, with the frame report: every line, the report kept in
# %LOCALAPPDATA%\vurkel\, status 0, nothing on stderr.
begin=$(date +%s%N)
demo whole 'seed 42\nhres 640\nvres 480\nfullscreen 0\nstats 1\n'
started whole && echo "windows: Start ! $(( ($(date +%s%N) - begin) / 1000000 )) ms after the start under wine"
ended 150
user=$(id -un)
report_file=$(winepath -u 'C:\users' 2>/dev/null)/$user/AppData/Local/vurkel/frame-report.txt
report=$(tr -d '\r' <"$report_file" 2>/dev/null || true)
if grep -q '^Frame statistics$' <<<"$report" && grep -q '^| all |' <<<"$report"; then
  row "the frame report kept in %LOCALAPPDATA%" ok
else
  row "the frame report kept in %LOCALAPPDATA%" "FAILED ($report_file)"
fi
# What the console shows of it is the kept file, line for line.
expect "a whole run" "$status" 0 "$work/whole.out" "$START_LINES
$report
Frame report kept in 'C:\\users\\$user\\AppData\\Local\\vurkel\\frame-report.txt'
$END_LINES"
expect "a whole run: stderr" 0 0 "$work/whole.err" ""

# Escape held: the normal end, status 0.
demo escape 'fullscreen 0\n'
started escape && sleep 1 && escape
ended
expect "Escape" "$status" 0 "$work/escape.out" "$START_LINES
$END_LINES"

# No data/ in the working folder nor beside the executable: said once, then each file as it fails
# to open; the shaders' failure gives 253.
mkdir -p "$work/bare" "$work/elsewhere"
cp "$build/vurkel.exe" "$build/SDL.dll" "$work/bare/"
(cd "$work/elsewhere" && exec wine ../bare/vurkel.exe) >"$work/nodata.out" 2>"$work/nodata.err" &
pid=$!
ended
here=$(winepath -w "$work/elsewhere" 2>/dev/null)
there=$(winepath -w "$work/bare" 2>/dev/null)
if [ "$status" = 253 ] && grep -qxF "Fail to find the data folder: no data/ in '$here' (the working folder), '$there' (beside the executable) or '${there%\\*}\\share\\vurkel' (the installed data folder)" <(tr -d '\r' <"$work/nodata.err") &&
   grep -qx 'Fail to read shaders' <(tr -d '\r' <"$work/nodata.out"); then
  row "a missing data folder (253)" ok
else
  row "a missing data folder (253)" "FAILED (status $status; $work/nodata.out, $work/nodata.err)"
fi

# Started from another folder, the data/ beside the executable is found.
printf 'fullscreen 0\n' >"$play/data/settings.ini"
(cd "$work/elsewhere" && exec wine ../play/vurkel.exe) >"$work/beside.out" 2>"$work/beside.err" &
pid=$!
started beside && sleep 1 && escape
ended
expect "data/ beside the executable, started elsewhere" "$status" 0 "$work/beside.out" "$START_LINES
$END_LINES"

# Full screen at 640 x 480 in the virtual desktop of 1024 x 768: the mode switches, and is put
# back after Escape, and after the demo is killed (Windows puts back a full-screen mode of a
# process that ended, whatever ended it).
before=$(mode)
demo fullscreen 'fullscreen 1\nhres 640\nvres 480\n'
started fullscreen && sleep 1
during=$(mode)
escape
ended
after=$(mode)
if [ "$status" = 0 ] && [ "$before" = 1024x768 ] && [ "$during" = 640x480 ] && [ "$after" = 1024x768 ]; then
  row "full screen: the mode switched and put back" ok
else
  row "full screen: the mode switched and put back" "FAILED (status $status; modes $before, $during, $after)"
fi
demo killed 'fullscreen 1\nhres 640\nvres 480\n'
started killed && sleep 1
during=$(mode)
kill -KILL "$pid"
wait "$pid" 2>/dev/null || true
sleep 1
after=$(mode)
if [ "$during" = 640x480 ] && [ "$after" = 1024x768 ]; then
  row "full screen, killed: the mode put back" ok
else
  row "full screen, killed: the mode put back" "FAILED (modes $during, $after)"
fi

# Ctrl-C in the console it was started from (wine hands a SIGINT to a console program's control
# handlers; console_parent.exe passes it on to its console): the normal end, status 130. Wine does
# not pass a Ctrl-Break on to other programs of a console: that one is not a row.
printf 'fullscreen 0\n' >"$play/data/settings.ini"
(cd "$play" && exec wine "$work/console_parent.exe" vurkel.exe) >"$work/ctrlc.out" 2>"$work/ctrlc.err" &
pid=$!
started ctrlc && sleep 1 && kill -INT "$pid"
ended
expect "Ctrl-C (130)" "$status" 130 "$work/ctrlc.out" "$START_LINES
$END_LINES"

wineserver -k >/dev/null 2>&1 || true
if [ ${#failed[@]} -gt 0 ]; then
  echo "windows-test.sh: FAILED: ${failed[*]}" >&2
  exit 1
fi
echo "windows-test.sh: all rows passed"

#!/usr/bin/env bash
# Runs on the display that xvfb-run provides, in a folder holding data/: starts the demo, waits
# for "Start !", lets it play a few seconds, then holds Escape until it ends. Exits with the
# demo's own status, or 124 when it does not start or does not end in time (it is then killed).
# Usage: escape-demo.sh <log> <seconds to start> <seconds to play> <seconds to end> <demo> [args...]
set -uo pipefail
log=$1 startLimit=$2 playFor=$3 endLimit=$4
shift 4

"$@" >"$log" 2>&1 &
demo=$!

# wait_for <seconds> <condition...>: polls every tenth of a second.
wait_for() {
  local tenths=$(($1 * 10))
  shift
  for ((i = 0; i < tenths; i++)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
started() { grep -q "Start !" "$log" || ! kill -0 "$demo" 2>/dev/null; }
ended() { ! kill -0 "$demo" 2>/dev/null; }
give_up() {
  echo "$1" >>"$log"
  kill -KILL "$demo" 2>/dev/null
  wait "$demo" 2>/dev/null
  exit 124
}

wait_for "$startLimit" started || give_up "The demo did not start within $startLimit s"
if ! ended; then
  sleep "$playFor"
  # Without a window manager the keyboard goes to the window under the pointer. The key stays
  # down until the end: a slow frame must not miss a press and release between two of its reads.
  timeout 10 xdotool search --sync --name 'Oxlen' windowfocus >/dev/null 2>&1
  xdotool keydown Escape
  wait_for "$endLimit" ended
  xdotool keyup Escape
  ended || give_up "The demo did not end within $endLimit s of Escape"
fi
wait "$demo"

#!/usr/bin/env bash
# From a fresh clone to the demo: installs what is missing, builds, plays. The set-up's output
# (packages, build) is kept in build/setup.log and shown only when the set-up fails.
set -euo pipefail
cd "$(dirname "$0")"
mkdir -p build
log=build/setup.log
echo "Setting up: the packages that are missing, then the build (its output goes to $log)"
if ! scripts/setup.sh run >"$log" 2>&1; then
  cat "$log" >&2
  echo "run.sh: the set-up failed; its output is above and in $log" >&2
  exit 1
fi
playing=$(sed -n 's/^VURKEL_PLAYING_TIME:INTERNAL=//p' build/CMakeCache.txt)
echo "Vurkel plays now, full screen for $playing (fullscreen 0 in data/settings.ini: a window); hold Escape to leave."
exec ./build/vurkel "$@"

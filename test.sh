#!/usr/bin/env bash
# From a fresh clone to green tests: installs what is missing (test packages too), builds, and runs
# every suite headless. GL suites share one Xvfb display; end-to-end tests start their own.
# Then the sanitizer build (scripts/sanitize.sh), the fuzzers (scripts/fuzz.sh, a minute each) and
# the page in headless Chromium (scripts/web-test.sh) and the Windows build under wine
# (scripts/windows-test.sh).
# Every part runs even when an earlier one fails, so that one run shows all failures; the status
# is non-zero when any part failed. Arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/common.sh
scripts/setup.sh test
# The compatibility layer over SDL 2, unpacked privately: the end-to-end suite runs under both.
scripts/fetch-sdl12-compat.sh

jobs=$(vurkel_jobs)
failed=()
# part <name> <command...>: runs one part, says how long it took, remembers a failure.
part() {
  local name=$1 start=$SECONDS
  shift
  "$@" || failed+=("$name")
  echo "test.sh: $name took $((SECONDS - start)) s"
}
suites() {
  (cd build && xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp -noreset" \
     ctest --output-on-failure -j "$jobs" "$@")
}
part ctest suites "$@"
part sanitizers scripts/sanitize.sh
part fuzzing scripts/fuzz.sh 60
part web scripts/web-test.sh
part windows scripts/windows-test.sh

if [ ${#failed[@]} -gt 0 ]; then
  echo "test.sh: FAILED: ${failed[*]}" >&2
  exit 1
fi
echo "test.sh: all parts passed"

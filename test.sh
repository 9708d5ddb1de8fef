#!/usr/bin/env bash
# From a fresh clone to green tests: installs what is missing (test packages too), builds, and runs
# every suite headless. GL suites share one Xvfb display; end-to-end tests start their own.
# Then the sanitizer build (scripts/sanitize.sh), the fuzzers (scripts/fuzz.sh, a minute each) and
# the page in headless Chromium (scripts/web-test.sh) and the Windows build under wine
# (scripts/windows-test.sh).
# Each part says in one line whether it passed and how long it took; its output (package
# installation, build progress, ctest's lines) goes to build/test-logs/<part>.log, which is kept
# when the part fails, and whose end is shown then. Every part after the build runs even when an
# earlier one fails, so that one run shows all failures; a summary ends the run, and the status is
# non-zero when any part failed. Arguments go to ctest.
set -uo pipefail
cd "$(dirname "$0")" || exit 1
# shellcheck source=scripts/common.sh
source scripts/common.sh

logs=build/test-logs
mkdir -p "$logs"
rm -f "$logs"/*.log
jobs=$(vurkel_jobs)
failed=()
times=()
begun=$SECONDS

# part <name> <command...>: runs one part, its output in its log; one line says how it went, and
# a failure's log is kept, its end shown.
part() {
  local name=$1 start=$SECONDS status=0 log=$logs/$1.log
  shift
  "$@" >"$log" 2>&1 || status=$?
  local took=$((SECONDS - start)) counted
  times+=("$name $took s")
  # ctest's count of tests, where the part ran it.
  counted=$(grep -E "^[0-9]+% tests passed" "$log" | tail -n 1 || true)
  if [ "$status" -eq 0 ]; then
    printf 'test.sh: %-10s passed in %5d s%s\n' "$name" "$took" "${counted:+ ($counted)}"
    rm -f "$log"
    return 0
  fi
  failed+=("$name")
  printf 'test.sh: %-10s FAILED in %5d s (status %d)%s; the end of %s:\n' "$name" "$took" "$status" \
    "${counted:+, $counted}" "$log"
  tail -n 40 "$log" | cut -c1-200 | sed 's/^/    /'
  return 1
}

# The end: each part's time, and whether all passed.
summary() {
  local text
  text=$(IFS=,; echo "${times[*]}")
  echo "test.sh: ${#times[@]} part(s) in $((SECONDS - begun)) s (${text//,/, })"
  if [ ${#failed[@]} -gt 0 ]; then
    echo "test.sh: FAILED: ${failed[*]} (their logs: $logs/)" >&2
    exit 1
  fi
  echo "test.sh: all parts passed"
}

setup() {
  scripts/setup.sh test --no-build &&
    # The compatibility layer over SDL 2, unpacked privately: the end-to-end suite runs under both.
    scripts/fetch-sdl12-compat.sh
}
build() {
  cmake -S . -B build -DVURKEL_TESTS=ON && cmake --build build -j "$(nproc 2>/dev/null || echo 2)"
}
# The suites with a temporary folder of their own ($TMPDIR), which must be empty when they end:
# no test may leave files behind.
suites() {
  local tmp=$PWD/build/test-tmp status=0 left
  rm -rf "$tmp" && mkdir -p "$tmp"
  (cd build && TMPDIR=$tmp xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp -noreset" \
     ctest --output-on-failure -j "$jobs" "$@") || status=$?
  left=$(ls -A "$tmp")
  if [ -n "$left" ]; then
    echo "test.sh: the tests left these in their temporary folder $tmp:" "${left//$'\n'/ }"
    status=1
  fi
  return "$status"
}
# Nothing else can run without the packages and the build.
if ! part set-up setup || ! part build build; then
  summary
fi
part ctest suites "$@"
part sanitizers scripts/sanitize.sh
part fuzzing scripts/fuzz.sh 60
part web scripts/web-test.sh
part windows scripts/windows-test.sh
summary

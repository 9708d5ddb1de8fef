#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz/ with clang++ in build-fuzz/ and runs each for a
# bounded time, side by side when there are two cores or more. Any crash, hang (an input taking
# more than 10 s), memory blow-up (over 2 GB) or sanitizer report fails this script; the input
# that caused it is kept in build-fuzz/findings/<target>/ (replay: build-fuzz/<target>_fuzz <file>).
# New interesting inputs go to build-fuzz/corpus/<target>/ and carry over to the next run; the
# committed seeds in tests/fuzz/corpus/<target>/ are only read.
# Usage: scripts/fuzz.sh [seconds per target, default 60] [target ...]   (targets: settings music)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
root=$PWD
build=$root/build-fuzz
seconds=${1:-60}
[ $# -gt 0 ] && shift
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(settings music)
jobs=$(vurkel_jobs)

echo "== Fuzzing: building ${targets[*]} in build-fuzz/"
cmake -S tests/fuzz -B "$build" -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" -j "$jobs" --target "${targets[@]/%/_fuzz}"

# The music target never opens an audio device; should SDL start anyway, it must not find one.
export SDL_AUDIODRIVER=dummy
ulimit -c 0

# run_target <name>: the fuzzer's exit status; its output in build-fuzz/logs/<name>.log.
run_target() {
  local name=$1
  local dict=()
  [ -f "$root/tests/fuzz/$name.dict" ] && dict=(-dict="$root/tests/fuzz/$name.dict")
  mkdir -p "$build/corpus/$name" "$build/findings/$name"
  "$build/${name}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 "${dict[@]}" -artifact_prefix="$build/findings/$name/" \
    "$build/corpus/$name" "$root/tests/fuzz/corpus/$name" >"$build/logs/$name.log" 2>&1
}

rm -rf "$build/logs" "$build/findings"
mkdir -p "$build/logs"
declare -A pids status
for name in "${targets[@]}"; do
  echo "== Fuzzing: $name for $seconds s"
  if [ "$jobs" -ge 2 ]; then
    run_target "$name" &
    pids[$name]=$!
  else
    status[$name]=0
    run_target "$name" || status[$name]=$?
  fi
done
for name in "${!pids[@]}"; do
  status[$name]=0
  wait "${pids[$name]}" || status[$name]=$?
done

failed=()
report='ERROR: (Address|Leak|libFuzzer)|runtime error:|SUMMARY: [A-Za-z]*Sanitizer|ALARM: working on the last Unit'
for name in "${targets[@]}"; do
  log=$build/logs/$name.log
  grep -E "^stat::number_of_executed_units|^stat::peak_rss_mb" "$log" | sed "s/^/$name: /" || true
  if [ "${status[$name]}" -ne 0 ] || grep -qE "$report" "$log" || [ -n "$(ls -A "$build/findings/$name")" ]; then
    failed+=("$name")
    echo "---- $name (exit status ${status[$name]}), end of $log:"
    tail -n 60 "$log"
    ls "$build/findings/$name"
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "Fuzzing FAILED: ${failed[*]} (inputs in $build/findings/)" >&2
  exit 1
fi
echo "Fuzzing: no finding"

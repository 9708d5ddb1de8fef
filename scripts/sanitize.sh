#!/usr/bin/env bash
# The library, the unit, scene, music and GL suites and a short run of the demo, built once more
# with AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/. The first report aborts
# the program that makes it, so any finding fails this script; so does a report only printed.
# Suppressed: leaks inside the X library (tests/sanitizers/lsan.supp), nothing else; Mesa's
# software driver stays loaded to the end (tests/sanitizers/resident-mesa-driver.sh says why).
# Usage: scripts/sanitize.sh   (the packages of scripts/setup.sh test must be installed)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
root=$PWD
build=$root/build-asan
logs=$build/logs
jobs=$(vurkel_jobs)

echo "== Sanitizers: building vurkel and the unit, scene, music and GL suites in build-asan/"
# GCC leaves float-to-integer conversions out of "undefined": asked for by name.
cmake -S . -B "$build" -DVURKEL_SANITIZE=address,undefined,float-cast-overflow -DVURKEL_TESTS=ON -DVURKEL_TOOLS=OFF \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$root/tests/sanitizers/resident-mesa-driver.sh" >/dev/null
cmake --build "$build" -j "$jobs" --target vurkel unit_tests scene_tests music_tests gl_tests

export ASAN_OPTIONS=abort_on_error=1:halt_on_error=1:detect_leaks=1:check_initialization_order=1:strict_init_order=1
export UBSAN_OPTIONS=abort_on_error=1:halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0
export SDL_AUDIODRIVER=dummy
VURKEL_ASAN_RUNTIME=$(ldd "$build/vurkel" | awk '/libasan/ { print $3 }')
VURKEL_MESA_DRIVER=$(ls /usr/lib/*/dri/swrast_dri.so 2>/dev/null | head -n 1)
if [ -z "$VURKEL_ASAN_RUNTIME" ] || [ -z "$VURKEL_MESA_DRIVER" ]; then
  echo "Cannot find the AddressSanitizer runtime ('$VURKEL_ASAN_RUNTIME') or Mesa's swrast_dri.so ('$VURKEL_MESA_DRIVER')" >&2
  exit 1
fi
export VURKEL_ASAN_RUNTIME VURKEL_MESA_DRIVER
ulimit -c 0
rm -rf "$logs"
mkdir -p "$logs"

failed=()
report='ERROR: (Address|Leak)Sanitizer|runtime error:|SUMMARY: [A-Za-z]*Sanitizer'

# Every test in a process of its own, as in the normal build. Left out: the test that starves
# the shader loader with an address-space limit, which AddressSanitizer's shadow memory exceeds
# before the test begins (and its allocator dies on exhaustion instead of throwing bad_alloc);
# and the font's two tests that read what it draws through GL's feedback mode, in which Mesa's
# software driver leaks a few hundred bytes of its own while a shader program is current.
echo "== Sanitizers: unit, scene, music and GL suites"
if ! (cd "$build" && xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp -noreset" \
        ctest --output-on-failure -j "$jobs" -L 'unit|music|gl' -E '^(Shaders\.NoMemoryForASource|FontGL\.(TextOperationsPlace|ASpaceAdvances))' \
        >"$logs/suites.log" 2>&1); then
  failed+=("suites")
fi
grep -E "tests passed|tests failed" "$logs/suites.log" || true
if grep -qE "$report" "$logs/suites.log"; then
  failed+=("suites (sanitizer report)")
fi

# The demo in a scratch folder with its own data/ and a small window: the software renderer is
# slow under the sanitizers.
echo "== Sanitizers: the demo for a few seconds, then Escape"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/vurkel-asan-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
cp -r "$root/data" "$scratch/data"
printf 'seed 42\nhres 320\nvres 240\nfullscreen 0\n' >"$scratch/data/settings.ini"
status=0
(cd "$scratch" && xvfb-run -a -s "-screen 0 640x480x24 -nolisten tcp -noreset" \
   "$root/tests/sanitizers/escape-demo.sh" "$logs/demo.log" 300 4 120 \
   "$root/tests/sanitizers/resident-mesa-driver.sh" "$build/vurkel") || status=$?
echo "demo exit status $status"
if [ "$status" -ne 0 ] || grep -qE "$report" "$logs/demo.log" || ! grep -q "Start !" "$logs/demo.log"; then
  failed+=("demo")
  tail -n 60 "$logs/demo.log"
fi

if [ ${#failed[@]} -gt 0 ]; then
  echo "Sanitizers FAILED: ${failed[*]} (logs in $logs)" >&2
  exit 1
fi
echo "Sanitizers: no report"

#!/usr/bin/env bash
# Starts a sanitized program with Mesa's software driver already loaded. When SDL closes the X
# display at exit, Mesa unloads the driver it opened; whatever only the driver's own globals still
# pointed to would then read as leaked, from an address that no longer names a library. Loaded
# from the start, the driver stays until the process ends and LeakSanitizer sees those globals.
# scripts/sanitize.sh sets VURKEL_ASAN_RUNTIME (the runtime must come first) and
# VURKEL_MESA_DRIVER; CTest runs every test of the sanitized build through this script.
set -euo pipefail
preload="${VURKEL_ASAN_RUNTIME:?} ${VURKEL_MESA_DRIVER:?}"
exec env LD_PRELOAD="$preload${LD_PRELOAD:+ $LD_PRELOAD}" "$@"

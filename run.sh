#!/usr/bin/env bash
# From a fresh clone to the demo: installs what is missing, builds, plays.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh run
exec ./build/vurkel "$@"

#!/usr/bin/env bash
# The page in headless Chromium: builds it (scripts/web.sh), installs puppeteer-core from
# tests/web/package-lock.json into build/web/node/, serves the page on 127.0.0.1 and runs the
# cases of tests/web/web_cases.js (about two minutes, most of it one whole run of the timeline).
# Usage: scripts/web-test.sh [CASE...]   (default: every case; names in tests/web/web_cases.js)
# Console logs and stills of failing and passing cases in build/web/test-output/.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

# The build's own output only when it fails.
mkdir -p build/web
build_log=build/web/build.log
if ! scripts/web.sh >"$build_log" 2>&1; then
  cat "$build_log" >&2
  echo "web-test.sh: the page did not build; its output is above and in $build_log" >&2
  exit 1
fi
site=$(tail -n 1 "$build_log")

# puppeteer-core as locked, installed again only when the lock changes (npm keeps its own cache).
node_dir=build/web/node
if ! cmp -s tests/web/package-lock.json "$node_dir/package-lock.json" || [ ! -d "$node_dir/node_modules/puppeteer-core" ]; then
  rm -rf "$node_dir"
  mkdir -p "$node_dir"
  cp tests/web/package.json tests/web/package-lock.json "$node_dir/"
  (cd "$node_dir" && npm ci --no-audit --no-fund --loglevel=error) || { echo "web-test.sh: npm ci failed" >&2; exit 1; }
fi

only=()
[ $# -gt 0 ] && only=(--only "$(IFS=,; echo "$*")")
node tests/web/web_test.js --site "$site" --modules "$node_dir/node_modules" --out build/web/test-output "${only[@]}"

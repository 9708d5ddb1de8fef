#!/bin/sh
# Frames per second of vurkel-capture making a video with 1, 2, 4, 8 and all usable cores'
# workers, as a Markdown table (wall time of the whole job: workers, join and sound).
# Usage: tools/capture/measure-jobs.sh [BUILD_DIR [FRAMES [SIZE]]]
#   FRAMES: the range, at 60 frames/s (default 3000-3299: greetings, 5 s)
#   SIZE:   the picture (default 1920x1080)
# Runs under its own Xvfb. Each job's output is thrown away.
set -eu

REPO=$(cd "$(dirname "$0")/../.." && pwd)
BUILD_DIR=${1:-$REPO/build}
FRAMES=${2:-3000-3299}
SIZE=${3:-1920x1080}
CAPTURE="$BUILD_DIR/tools/capture/vurkel-capture"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

COUNT=$(( ${FRAMES#*-} - ${FRAMES%-*} + 1 ))
ALL=$(nproc)
echo "| workers | wall time (s) | frames/s | largest worker (MB) |"
echo "|---|---|---|---|"
for JOBS in 1 2 4 8 "$ALL"; do
    START=$(date +%s.%N)
    xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" "$CAPTURE" --root "$REPO" --size "$SIZE" \
        --frames "$FRAMES" --jobs "$JOBS" --video "$WORK/film.mp4" 2> "$WORK/log"
    END=$(date +%s.%N)
    PEAK=$(sed -n 's/.*the largest at \([0-9]*\) MB.*/\1/p' "$WORK/log")
    awk -v j="$JOBS" -v s="$START" -v e="$END" -v n="$COUNT" -v p="$PEAK" \
        'BEGIN { printf "| %d | %.1f | %.1f | %s |\n", j, e - s, n / (e - s), p }'
done

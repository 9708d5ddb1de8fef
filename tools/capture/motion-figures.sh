#!/usr/bin/env bash
# The motion evenness (MotionFigure.h) of a stretch of one shot of every scene, at several film
# rates, one line per scene and rate: the largest figure of the stretch (the scene's own beats,
# waves and births included), then the median figure of its frames by the count of steps their
# periods hold (how evenly the frames show the timeline).
#   tools/capture/motion-figures.sh CAPTURE MOTION [RATE...]
# CAPTURE and MOTION are the vurkel-capture and vurkel-motion programs; run from a folder that
# holds data/. Rates as --fps takes them (default: 24 30 60000/1001 60 120). 320 x 240, seed 42.
set -euo pipefail
capture=$1 motion=$2
shift 2
rates=("$@")
[ ${#rates[@]} -gt 0 ] || rates=(24 30 60000/1001 60 120)
# scene name, first and last second of the stretch: inside one camera travel, no cut.
stretches=("titles 1.0 2.5" "spectrum 13.0 15.0" "greetings 40.0 42.0" "particles 55.0 57.0"
  "impulses 70.0 72.0" "world 83.0 85.0")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for rate in "${rates[@]}"; do
  for stretch in "${stretches[@]}"; do
    read -r name from to <<<"$stretch"
    first=$(awk -v s="$from" -v r="$rate" 'BEGIN { split(r, f, "/"); if (!f[2]) f[2] = 1; printf "%d", s * f[1] / f[2] + 0.5 }')
    last=$(awk -v s="$to" -v r="$rate" 'BEGIN { split(r, f, "/"); if (!f[2]) f[2] = 1; printf "%d", s * f[1] / f[2] + 0.5 }')
    rm -rf "$work/frames"
    "$capture" --size 320x240 --seed 42 --fps "$rate" --frames "$first-$last" --out "$work/frames" >"$work/log" 2>&1 ||
    { cat "$work/log" >&2; exit 1; }
    "$motion" --fps "$rate" "$work"/frames/*.png >"$work/figures"
    largest=$(grep '^largest' "$work/figures" | sed "s|$work/frames/||; s|largest evenness ||; s|\.png||")
    held=$(grep '^frames holding' "$work/figures" | sed 's/frames holding \([0-9]*\) steps: median evenness /\1:/' |
      paste -sd ' ')
    printf '%-10s %-11s frames %5d-%5d  largest %s; median by steps per frame %s\n' "$name" "$rate" "$first" "$last" \
      "$largest" "$held"
  done
done

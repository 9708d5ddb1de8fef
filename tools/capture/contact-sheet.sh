#!/usr/bin/env bash
# The timeline at a glance: 16 stills spread evenly from start to end, rendered by vurkel-capture
# and laid out 4 x 4 by ImageMagick's montage, each labelled with its time and scene.
# Usage: tools/capture/contact-sheet.sh [build folder] [output PNG]   (defaults: build, docs/contact-sheet.png)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
out=${2:-docs/contact-sheet.png}
capture="$build/tools/capture/vurkel-capture"
[ -x "$capture" ] || { echo "no $capture: build the project first" >&2; exit 1; }
command -v montage >/dev/null || { echo "montage (ImageMagick) is not installed" >&2; exit 1; }

run=()
[ -n "${DISPLAY:-}" ] || run=(xvfb-run -a -s "-screen 0 1920x1080x24")

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# "scene N: frames A-B, ..." lines, then "F frames, T s".
"$capture" --scenes > "$tmp/scenes"
frames=$(awk '/ frames, / { print $1 }' "$tmp/scenes")

# Frames 1/32, 3/32, ... 31/32 of the way: the middle of each sixteenth.
stills=()
for i in $(seq 0 15); do stills+=($(( (2 * i + 1) * frames / 32 ))); done
times=$(for f in "${stills[@]}"; do awk -v f="$f" 'BEGIN { printf "%.3f,", f * 15 / 1000 }'; done)
"${run[@]}" "$capture" --size 480x270 --at "${times%,}" --out "$tmp/stills" > /dev/null

labelled=()
for f in "${stills[@]}"; do
  scene=$(awk -v f="$f" '/^scene/ { split($4, r, "-"); sub(",", "", r[2]); if (f + 0 >= r[1] + 0 && f + 0 <= r[2] + 0) { sub(":", "", $2); print $2 } }' "$tmp/scenes")
  label=$(awk -v f="$f" -v s="$scene" 'BEGIN { printf "%.1f s - scene %s", f * 15 / 1000, s }')
  labelled+=(-label "$label" "$tmp/stills/$(printf 'frame_%06d.png' "$f")")
done
mkdir -p "$(dirname "$out")"
# ImageMagick's default font comes from Ghostscript, which Debian does not pull in: DejaVu does.
font=()
convert -list font 2>/dev/null | grep -q 'Font: DejaVu-Sans$' && font=(-font DejaVu-Sans)
montage "${labelled[@]}" -tile 4x4 -geometry +4+4 -background '#202020' -fill '#d0d0d0' "${font[@]}" -pointsize 14 "$out"
echo "wrote $out"

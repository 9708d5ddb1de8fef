#!/bin/sh
# Renders the music with the synthesiser and encodes it into data/music/vurkel.mp3.
# Usage: tools/soundtrack/encode.sh [BUILD_DIR [OUTPUT]]
#   BUILD_DIR: the build folder, relative to the current folder (default: build in the repository)
#   OUTPUT:    where the MP3 goes, relative to the current folder (default: the repository's
#              data/music/vurkel.mp3)
# Works from any folder. The encoder options are fixed, and the track is encoded twice and
# compared, so that the committed file is exactly what this script produces.
set -eu

REPO=$(cd "$(dirname "$0")/../.." && pwd)
BUILD_DIR=${1:-$REPO/build}
OUTPUT=${2:-$REPO/data/music/vurkel.mp3}
SYNTH="$BUILD_DIR/tools/synth/vurkel-synth"
LAME_OPTIONS="--quiet --cbr -b 160 -q 2 -m j --noreplaygain"

if [ ! -x "$SYNTH" ]; then
    echo "no $SYNTH: build first (cmake --build $BUILD_DIR --target vurkel-synth)" >&2
    exit 1
fi
command -v lame > /dev/null || { echo "lame is not installed (apt-get install lame)" >&2; exit 1; }

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

"$SYNTH" "$WORK/vurkel.wav"
# shellcheck disable=SC2086 # the options are meant to split
lame $LAME_OPTIONS "$WORK/vurkel.wav" "$WORK/first.mp3"
# shellcheck disable=SC2086
lame $LAME_OPTIONS "$WORK/vurkel.wav" "$WORK/second.mp3"
cmp "$WORK/first.mp3" "$WORK/second.mp3"

mkdir -p "$(dirname "$OUTPUT")"
cp "$WORK/first.mp3" "$OUTPUT"
echo "$OUTPUT: $(wc -c < "$OUTPUT") bytes, sha256 $(sha256sum "$OUTPUT" | cut -d' ' -f1)"

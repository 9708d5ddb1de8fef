#!/bin/sh
# Renders a video with vurkel-capture on several machines at once through GNU parallel: the
# frames are cut into PARTS shares (--part K/N), each rendered where parallel sends it, the silent
# parts brought back here, then joined here with the soundtrack (--join).
# Usage: tools/capture/capture-on-hosts.sh SSHLOGINS PARTS VIDEO [vurkel-capture options...]
#   SSHLOGINS: parallel's --sshlogin list, e.g. 8/alpha,8/beta,4/: (":" is this machine)
#   PARTS:     how many shares (a few per job slot evens out the machines' speeds)
#   VIDEO:     the video to make here (.mp4, .mkv or .mov)
#   options:   the same on every machine: --size, --fps, --frames, --seed, --quality, --preset,
#              --root
# Every host needs the program at the same path (VURKEL_CAPTURE; by default the vurkel-capture
# installed with this script, in share/vurkel/ beside bin/, or this repository's build) with its
# data/ found as usual or given by --root, and ffmpeg. The hosts render under a private
# Xvfb of their own (xvfb-run) unless VURKEL_XVFB=no. The parts are written in this folder's twin
# under each host's home folder, brought back and removed there.
set -eu

[ $# -ge 3 ] || { sed -n '2,14p' "$0" >&2; exit 2; }
LOGINS=$1
PARTS=$2
VIDEO=$3
shift 3
HERE=$(cd "$(dirname "$0")" && pwd)
if [ -x "$HERE/../../bin/vurkel-capture" ] && [ ! -f "$HERE/CaptureOptions.cpp" ]; then
    OWN=$(cd "$HERE/../../bin" && pwd)/vurkel-capture
else
    OWN=$(cd "$HERE/../.." && pwd)/build/tools/capture/vurkel-capture
fi
CAPTURE=${VURKEL_CAPTURE:-$OWN}
VIDEO_DIR=$(cd "$(dirname "$VIDEO")" && pwd)
WORK=$(mktemp -d "$VIDEO_DIR/.capture-parts-XXXXXX")
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"

if [ "${VURKEL_XVFB:-yes}" = no ]; then
    set -- "$CAPTURE" "$@"
else
    set -- xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" "$CAPTURE" "$@"
fi
seq 1 "$PARTS" | parallel --quote --halt now,fail=1 --sshlogin "$LOGINS" --workdir . --return 'part-{}.mp4' --cleanup \
    "$@" --part "{}/$PARTS" --video 'part-{}.mp4'
# The join's own options: those given, without the program and its display runner.
if [ "${VURKEL_XVFB:-yes}" = no ]; then
    shift 1
else
    shift 5
fi
# shellcheck disable=SC2046 # one name per part, in order
"$CAPTURE" "$@" --join --video "$VIDEO_DIR/$(basename "$VIDEO")" $(seq -f 'part-%g.mp4' 1 "$PARTS")

#!/bin/sh
# Fails when a file under the given folder includes through a path that climbs out of its own
# folder ("../"): such a path would walk around the layers' include roots.
set -u
[ -d "$1" ] || { echo "no such folder: $1" >&2; exit 2; }
if grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]*\.\./' "$1"; then
    echo "includes above climb out of their folder" >&2
    exit 1
fi

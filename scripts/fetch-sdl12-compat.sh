#!/usr/bin/env bash
# Puts SDL's compatibility layer over SDL 2 (Debian's libsdl1.2-compat and -shim) into
# build/sdl12-compat/, without installing it: it conflicts with the classic SDL 1.2 runtime the
# demo is built against. The tests then run the same binary against it through LD_LIBRARY_PATH.
# Also installs the SDL 2 runtime the layer loads (libsdl2-2.0-0, which conflicts with nothing).
# Does nothing when everything is already there. Exits non-zero, saying why, on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

dest=build/sdl12-compat
library=$dest/usr/lib/x86_64-linux-gnu/sdl12-compat/libSDL-1.2.so.0
packages=(libsdl1.2-compat libsdl1.2-compat-shim)
runtime=libsdl2-2.0-0

fail()
{
  echo "fetch-sdl12-compat: $*" >&2
  exit 1
}

# apt-get with a package list fetched at most once per run.
updated=no
apt_update_once()
{
  [ "$updated" = yes ] && return 0
  updated=yes
  as_root apt-get update -qq
}

if ! installed "$runtime"; then
  echo "Installing the SDL 2 runtime ($runtime) the compatibility layer needs"
  if ! as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$runtime" >/dev/null; then
    apt_update_once || fail "apt-get update failed (no root, no sudo, or no network to Debian's archive)"
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$runtime" >/dev/null ||
      fail "cannot install $runtime: needs root or sudo and Debian's archive"
  fi
fi

if [ -e "$library" ]; then
  echo "SDL 1.2 compatibility layer already in $dest"
  exit 0
fi

command -v apt-get >/dev/null || fail "apt-get not found: this needs Debian's package tools"
command -v dpkg >/dev/null || fail "dpkg not found: this needs Debian's package tools"

mkdir -p build
work=$(mktemp -d build/sdl12-compat.XXXXXX)
trap 'rm -rf "$work"' EXIT

# apt-get download needs no root; as root it would like to drop to its sandbox user, which
# cannot write into our private folder, so keep it as who we are.
download()
{
  (cd "$work" && apt-get download -qq -o APT::Sandbox::User="$(id -un)" "${packages[@]}")
}
if ! download; then
  echo "Download failed; refreshing the package lists and trying again" >&2
  apt_update_once || fail "apt-get update failed (no root, no sudo, or no network to Debian's archive)"
  download || fail "apt-get download ${packages[*]} failed: are they in the configured Debian release (bookworm or later)?"
fi

mkdir -p "$work/root"
for deb in "$work"/*.deb; do
  dpkg -x "$deb" "$work/root" || fail "dpkg -x $deb failed"
done
[ -e "$work/root/${library#"$dest"/}" ] || fail "the packages hold no ${library##*/} where expected"

# Appears whole or not at all, so that an interrupted run is simply redone.
rm -rf "$dest"
mv "$work/root" "$dest"
echo "SDL 1.2 compatibility layer extracted to $dest"

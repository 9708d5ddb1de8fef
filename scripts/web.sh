#!/usr/bin/env bash
# Builds the demo for web browsers (WebAssembly and WebGL 2) with Debian's emscripten into a
# folder of static files: index.html, index.js, index.wasm and index.data (data/ packed). Any
# static server serves the folder (docs/web.md).
# Usage: scripts/web.sh [--out DIR]   (default build/web/site)
# libmpg123 is built for WebAssembly from Debian's source package and KissFFT compiled from its
# own: both downloaded once with apt's deb-src, checked against the checksums below and kept in
# build/web/deps/, so that later builds need no network. Prints the folder on its last line.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
source scripts/debian-sources.sh

out=build/web/site
while [ $# -gt 0 ]; do
  case $1 in
    --out) out=${2:?--out needs a folder}; shift 2 ;;
    *) echo "web.sh: unknown argument '$1' (--out DIR)" >&2; exit 2 ;;
  esac
done

fail()
{
  echo "web.sh: $*" >&2
  exit 1
}

install_missing "${VURKEL_WEB_PACKAGES[@]}" || fail "cannot install ${VURKEL_WEB_PACKAGES[*]}"
# The node on some machines is not Debian's and does not look where Debian's JavaScript modules
# (acorn, which emcc needs) are installed.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

deps=$PWD/build/web/deps
sources_folder=$deps/downloads

# The source files taken from Debian, with their checksums from the packages' .dsc files.
SOURCE_FILES=(
  "mpg123 1.31.2-1+deb12u1 mpg123_1.31.2.orig.tar.bz2 b17f22905e31f43b6b401dfdf6a71ed11bb7d056f68db449d70b9f9ae839c7de"
  "mpg123 1.31.2-1+deb12u1 mpg123_1.31.2-1+deb12u1.debian.tar.xz 9fc7eeeb4be67525fb7901022955b646832f095499612672ad7c24a1b3303599"
  "kissfft 131.1.0-4.1~deb12u1 kissfft_131.1.0.orig.tar.gz 76c1aac87ddb7258f34b08a13f0eebf9e53afa299857568346aa5c82bcafaf1a"
)

# libmpg123 as a static WebAssembly library, with Debian's patches, into $deps/mpg123.
build_mpg123()
{
  local prefix=$deps/mpg123 source
  [ -f "$prefix/lib/libmpg123.a" ] && [ -f "$prefix/include/mpg123.h" ] && return 0
  echo "Building libmpg123 for WebAssembly"
  rm -rf "$deps/mpg123-build" "$prefix"
  source=$(unpack_with_patches mpg123_1.31.2.orig.tar.bz2 mpg123_1.31.2-1+deb12u1.debian.tar.xz "$deps/mpg123-build")
  (
    cd "$source"
    emconfigure ./configure --host=wasm32-unknown-linux --with-cpu=generic_fpu --disable-shared \
      --enable-static --disable-modules --with-audio=dummy --disable-network \
      --prefix="$prefix" >"$deps/mpg123-build/configure.log" 2>&1
    emmake make -j "$(vurkel_jobs)" src/libmpg123/libmpg123.la >"$deps/mpg123-build/make.log" 2>&1
  ) || fail "libmpg123 did not build (logs in $deps/mpg123-build/)"
  mkdir -p "$prefix/lib" "$prefix/include"
  cp "$source/src/libmpg123/.libs/libmpg123.a" "$prefix/lib/"
  cp "$source/src/libmpg123/mpg123.h" "$source/src/libmpg123/fmt123.h" "$prefix/include/"
}

# KissFFT's sources, compiled by the browser build itself.
unpack_kissfft()
{
  [ -f "$deps/kissfft/kiss_fftr.c" ] && return 0
  rm -rf "$deps/kissfft" "$deps/kissfft-131.1.0"
  tar -xzf "$deps/downloads/kissfft_131.1.0.orig.tar.gz" -C "$deps"
  mv "$deps/kissfft-131.1.0" "$deps/kissfft"
}

fetch_sources
build_mpg123
unpack_kissfft

cmake_dir=build/web/cmake
emcmake cmake -S . -B "$cmake_dir" -DCMAKE_BUILD_TYPE=Release -DVURKEL_TESTS=OFF -DVURKEL_TOOLS=OFF \
  -DVURKEL_WEB_DEPS="$deps" >"build/web/cmake.log" 2>&1 || fail "emcmake could not configure $cmake_dir (build/web/cmake.log)"
cmake --build "$cmake_dir" -j "$(vurkel_jobs)" --target vurkel_web >>"build/web/cmake.log" 2>&1 ||
  fail "the page did not build (build/web/cmake.log)"

rm -rf "$out"
mkdir -p "$out"
cp web/index.html "$cmake_dir"/web/index.{js,wasm,data} "$out/"
echo "$out"

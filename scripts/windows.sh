#!/usr/bin/env bash
# Builds the demo for Windows (x86-64) with Debian's mingw-w64 cross-compiler into build/windows/:
# vurkel.exe with SDL.dll and libmpg123-0.dll beside it (both LGPL-2.1, kept replaceable:
# docs/install.md), the
# same CMakeLists.txt and layer libraries as the Linux build, the files of each folder's Windows/
# swapped in for the Linux ones (CMakeLists.txt).
# Usage: scripts/windows.sh [--tests]   (--tests: the unit, scene, music and GL suites too)
# SDL 1.2, GLEW, libmpg123 and KissFFT are cross-built from Debian's source packages: downloaded
# once with apt's deb-src, checked against the checksums below and kept in build/windows/deps/, so
# that later builds need no network. Prints the folder holding vurkel.exe on its last line.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
source scripts/debian-sources.sh

tests=OFF
while [ $# -gt 0 ]; do
  case $1 in
    --tests) tests=ON; shift ;;
    *) echo "windows.sh: unknown argument '$1' (--tests)" >&2; exit 2 ;;
  esac
done

fail()
{
  echo "windows.sh: $*" >&2
  exit 1
}

install_missing "${VURKEL_WINDOWS_PACKAGES[@]}" || fail "cannot install ${VURKEL_WINDOWS_PACKAGES[*]}"

host=x86_64-w64-mingw32
deps=$PWD/build/windows/deps
prefix=$deps/prefix
sources_folder=$deps/downloads
jobs=$(vurkel_jobs)

# The source files taken from Debian, with their checksums from the packages' .dsc files.
SOURCE_FILES=(
  "libsdl1.2 1.2.15+dfsg2-8 libsdl1.2_1.2.15+dfsg2.orig.tar.gz ec4d5ea4714b92f840aafcf8c759cf7914827f632e19f42b18ba6f6489f0f5e9"
  "libsdl1.2 1.2.15+dfsg2-8 libsdl1.2_1.2.15+dfsg2-8.debian.tar.xz f1e294c33ad395f3b0dc473ff33b84405ac7fc465e3c9d2a25fee576a96e9fc7"
  "glew 2.2.0-4 glew_2.2.0.orig.tar.xz 971e9bd3e3561e2c33cd1722129a1a44186790e93f4a79e843a0dc8bd1fb1db1"
  "glew 2.2.0-4 glew_2.2.0-4.debian.tar.xz c591b4f97a8c4cbbf70d19b50e93798bbf4b0abe133826d929ef0a93cdf14ca4"
  "mpg123 1.31.2-1+deb12u1 mpg123_1.31.2.orig.tar.bz2 b17f22905e31f43b6b401dfdf6a71ed11bb7d056f68db449d70b9f9ae839c7de"
  "mpg123 1.31.2-1+deb12u1 mpg123_1.31.2-1+deb12u1.debian.tar.xz 9fc7eeeb4be67525fb7901022955b646832f095499612672ad7c24a1b3303599"
  "kissfft 131.1.0-4.1~deb12u1 kissfft_131.1.0.orig.tar.gz 76c1aac87ddb7258f34b08a13f0eebf9e53afa299857568346aa5c82bcafaf1a"
  "kissfft 131.1.0-4.1~deb12u1 kissfft_131.1.0-4.1~deb12u1.debian.tar.xz bf7fe2596084b0a8b7e0486d9947cfd3216c4dac37924f266524ffae1de107e9"
)

# build_library <name> <marker file under $prefix> <orig> <debian> <commands...>: unpacks the
# library with Debian's patches and runs the commands in its folder, once (the marker says it is
# built), logging to build/windows/deps/<name>.log. Its licence texts (Debian's copyright file and
# upstream's own) go to $prefix/licences/<name>/, for the release.
build_library()
{
  local name=$1 marker=$prefix/$2 orig=$3 debian=$4 licences=$prefix/licences/$1
  shift 4
  [ -f "$marker" ] && [ -f "$licences/copyright" ] && return 0
  echo "Cross-building $name for Windows"
  rm -rf "$deps/$name-build"
  local source
  source=$(unpack_with_patches "$orig" "$debian" "$deps/$name-build")
  (cd "$source" && "$@") >"$deps/$name.log" 2>&1 || fail "$name did not build (log in $deps/$name.log)"
  [ -f "$marker" ] || fail "$name built without $marker (log in $deps/$name.log)"
  mkdir -p "$licences"
  cp "$source/debian/copyright" "$licences/"
  local text
  for text in COPYING LICENSE.txt; do
    [ -f "$source/$text" ] && cp "$source/$text" "$licences/"
  done
  return 0
}

# SDL 1.2 as SDL.dll (and its import library): windib and DirectX video, WGL, waveout and
# DirectSound audio. Its standard streams stay the program's (no stdout.txt).
sdl()
{
  ./configure --host=$host --prefix="$prefix" --enable-shared --disable-static --disable-stdio-redirect
  make -j "$jobs"
  make install
}

# GLEW as a static library (every user compiles with GLEW_STATIC); its install rule misplaces the
# files, so they are copied by hand.
glew()
{
  make SYSTEM=linux-mingw64 GLEW_DEST="$prefix" -j "$jobs" glew.lib.static
  mkdir -p "$prefix/lib" "$prefix/include/GL"
  cp lib/libglew32.a "$prefix/lib/"
  cp include/GL/glew.h include/GL/wglew.h "$prefix/include/GL/"
}

# libmpg123 as libmpg123-0.dll: LGPL-2.1 as SDL is, and kept replaceable the same way.
mpg123()
{
  ./configure --host=$host --prefix="$prefix" --with-cpu=generic_fpu --enable-shared --disable-static \
    --disable-modules --with-audio=dummy --disable-network
  make -j "$jobs" src/libmpg123/libmpg123.la
  mkdir -p "$prefix/lib" "$prefix/include" "$prefix/bin"
  cp src/libmpg123/.libs/libmpg123.dll.a "$prefix/lib/"
  cp src/libmpg123/.libs/libmpg123-0.dll "$prefix/bin/"
  cp src/libmpg123/mpg123.h src/libmpg123/fmt123.h "$prefix/include/"
}

# KissFFT's CMake installs to / off UNIX unless every folder is named.
kissfft()
{
  cmake -S . -B build -DCMAKE_TOOLCHAIN_FILE="$OLDPWD/windows/Toolchain.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DKISSFFT_DATATYPE=float -DKISSFFT_STATIC=ON -DKISSFFT_TEST=OFF -DKISSFFT_TOOLS=OFF -DKISSFFT_PKGCONFIG=OFF \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_INCLUDEDIR=include -DCMAKE_INSTALL_LIBDIR=lib \
    -DCMAKE_INSTALL_BINDIR=bin
  cmake --build build -j "$jobs"
  cmake --install build
}

fetch_sources
build_library SDL lib/libSDL.dll.a libsdl1.2_1.2.15+dfsg2.orig.tar.gz libsdl1.2_1.2.15+dfsg2-8.debian.tar.xz sdl
build_library GLEW lib/libglew32.a glew_2.2.0.orig.tar.xz glew_2.2.0-4.debian.tar.xz glew
build_library mpg123 lib/libmpg123.dll.a mpg123_1.31.2.orig.tar.bz2 mpg123_1.31.2-1+deb12u1.debian.tar.xz mpg123
build_library KissFFT lib/libkissfft-float.a kissfft_131.1.0.orig.tar.gz kissfft_131.1.0-4.1~deb12u1.debian.tar.xz kissfft

cmake_dir=build/windows
cmake -S . -B "$cmake_dir" -DCMAKE_TOOLCHAIN_FILE="$PWD/windows/Toolchain.cmake" -DCMAKE_BUILD_TYPE=Release \
  -DVURKEL_WINDOWS_DEPS="$prefix" -DVURKEL_TESTS=$tests -DVURKEL_TOOLS=OFF \
  >"$deps/cmake.log" 2>&1 || fail "cmake could not configure $cmake_dir ($deps/cmake.log)"
cmake --build "$cmake_dir" -j "$jobs" >>"$deps/cmake.log" 2>&1 || fail "the demo did not build ($deps/cmake.log)"
cp "$prefix/bin/SDL.dll" "$prefix/bin/libmpg123-0.dll" "$cmake_dir/"
echo "$cmake_dir"

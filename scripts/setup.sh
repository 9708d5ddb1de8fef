#!/usr/bin/env bash
# Installs the Debian packages that are missing (nothing when all are present), then configures
# and builds the project in build/. Usage: scripts/setup.sh run|test [--no-build]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

mode=${1:-run}
build=yes
[ "${2:-}" = --no-build ] && build=no
packages=(cmake g++ make pkg-config libsdl1.2-dev libglew-dev libglu1-mesa-dev libgl1-mesa-dri
          libmpg123-dev libkissfft-dev libx11-dev libxxf86vm-dev libpng-dev libsndfile1-dev)
if [ "$mode" = test ]; then
  packages+=(libgtest-dev libbenchmark-dev xvfb xauth xdotool x11-apps x11-utils imagemagick lame)
  # vurkel-capture's videos (ffmpeg, ffprobe) and its recipe for several machines (GNU parallel).
  packages+=(ffmpeg parallel)
  # Xorg with the dummy video driver: a server that really switches display modes, for the
  # fault-matrix rows that check the mode is put back.
  packages+=(xserver-xorg-core xserver-xorg-video-dummy)
  # A sound server with a null sink: the demo plays to a device that keeps a real clock.
  packages+=(pulseaudio pulseaudio-utils)
  # The fuzz targets: clang++ and its runtime libraries (libFuzzer and the sanitizers for clang
  # are only recommended by clang, and recommendations are not installed here).
  packages+=(clang libclang-rt-14-dev)
  # The shipped forms checked as Debian and desktops check them: lintian on the package, man on
  # its manual pages, desktop-file-validate on the archive's launcher.
  packages+=(lintian man-db desktop-file-utils)
  # memcheck over the demo's start-up on SDL's dummy video driver (a fault-matrix row).
  packages+=(valgrind)
  # glslangValidator: every shader is checked as GLSL ES 3.00 (WebGL 2) too.
  packages+=(glslang-tools)
  # The browser build and its headless browser (scripts/web.sh, scripts/web-test.sh).
  packages+=("${VURKEL_WEB_PACKAGES[@]}")
  # The Windows build and wine to run it (scripts/windows.sh, scripts/windows-test.sh).
  packages+=("${VURKEL_WINDOWS_PACKAGES[@]}")
fi

install_missing "${packages[@]}"
[ "$build" = yes ] || exit 0

tests=OFF
[ "$mode" = test ] && tests=ON
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DVURKEL_TESTS=$tests >/dev/null
cmake --build build -j "$jobs"

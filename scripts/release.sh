#!/usr/bin/env bash
# Builds the release archive vurkel-<version>-linux-x86_64.tar.gz: the demo linked for other
# distributions (VURKEL_PORTABLE: GLEW linked in, run path $ORIGIN), any library it needs beyond
# what every desktop has carried beside it (KissFFT), data/, a launcher (vurkel.desktop) with its
# icons, and the texts for viewers: README.txt, RELEASE.txt and LICENSE. The developers' README.md
# stays in the source tree.
# Then the web archive vurkel-<version>-web.tar.gz: the page's folder (scripts/web.sh), to unpack
# on any static web server (docs/web.md); --no-web leaves it out. Then the Windows archive
# vurkel-<version>-windows-x86_64.zip (scripts/windows.sh): vurkel.exe with SDL.dll and
# libmpg123-0.dll beside it, data/, README.txt, LICENSE and licences/ (docs/install.md);
# --no-windows leaves it out.
# Usage: scripts/release.sh [--out DIR] [--build DIR] [--no-web] [--no-windows]
#        (defaults: dist/ and build-release/)
# Prints the web and Windows archives' paths, then the Linux archive's on the last line. Exits
# non-zero, saying why, on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."

out=dist
build=build-release
web=1
windows=1
while [ $# -gt 0 ]; do
  case $1 in
    --out) out=${2:?--out needs a folder}; shift 2 ;;
    --build) build=${2:?--build needs a folder}; shift 2 ;;
    --no-web) web=0; shift ;;
    --no-windows) windows=0; shift ;;
    *) echo "release.sh: unknown argument '$1' (--out DIR, --build DIR, --no-web, --no-windows)" >&2; exit 2 ;;
  esac
done

fail()
{
  echo "release.sh: $*" >&2
  exit 1
}

# What the executable may need from the system: SDL 1.2 (either library), OpenGL, mpg123, the
# X client library and its video-mode extension (SDL and Mesa's GLX need both on any X desktop) and
# the C and C++ runtimes. Anything else it needs travels in the archive.
system_library()
{
  case $1 in
    libSDL-1.2.so.0 | libGL.so.1 | libmpg123.so.0 | libX11.so.6 | libXxf86vm.so.1) return 0 ;;
    libc.so.6 | libm.so.6 | libstdc++.so.6 | libgcc_s.so.1 | ld-linux-x86-64.so.2 | libpthread.so.0 | libdl.so.2) return 0 ;;
    *) return 1 ;;
  esac
}

needed()
{
  readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'
}

jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 4 ] && jobs=4
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DVURKEL_TESTS=OFF -DVURKEL_TOOLS=OFF -DVURKEL_PORTABLE=ON \
  >/dev/null || fail "cmake could not configure $build"
cmake --build "$build" -j "$jobs" --target vurkel >/dev/null || fail "the demo did not build in $build"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
description=$(sed -n 's/^CMAKE_PROJECT_DESCRIPTION:STATIC=//p' "$build/CMakeCache.txt")
playing=$(sed -n 's/^VURKEL_PLAYING_TIME:INTERNAL=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || fail "no project version in $build/CMakeCache.txt"
name=vurkel-$version-linux-x86_64

mkdir -p "$out"
stage=$(mktemp -d "$build/stage.XXXXXX")
trap 'rm -rf "$stage"' EXIT
folder=$stage/$name
mkdir "$folder"
cp "$build/vurkel" "$folder/vurkel"
strip "$folder/vurkel"

carried=()
for library in $(needed "$folder/vurkel"); do
  system_library "$library" && continue
  path=$(ldd "$folder/vurkel" | sed -n "s|^[[:space:]]*$library => \(/[^ ]*\).*|\1|p")
  [ -n "$path" ] || fail "the demo needs $library, which is not found on this system"
  cp -L "$path" "$folder/$library"
  for inner in $(needed "$folder/$library"); do
    system_library "$inner" || fail "$library needs $inner, which is neither a system library nor carried"
  done
  carried+=("$library")
done

cp -r data "$folder/data"
cp LICENSE "$folder/"
packaging/viewer-readme.sh archive "$playing" >"$folder/README.txt"
# The icons as the hicolor theme keeps them, so that the line RELEASE.txt gives copies them as
# they are.
for icon in packaging/icons/vurkel-*.png; do
  size=${icon##*-}
  size=${size%.png}
  mkdir -p "$folder/icons/hicolor/${size}x$size/apps"
  cp "$icon" "$folder/icons/hicolor/${size}x$size/apps/vurkel.png"
done
# The launcher starts the demo beside it wherever the folder is: %k is the launcher's own file.
# Installing it for one user (RELEASE.txt) writes the demo's full path instead.
LAUNCH='sh -c "exec \\"\\$(dirname \\"\\$0\\")/vurkel\\"" %k' \
  awk '/^Exec=/ { print "Exec=" ENVIRON["LAUNCH"]; next } { print }' packaging/vurkel.desktop.in |
  sed -e "s/@VURKEL_PLAYING_TIME@/$playing/g" >"$folder/vurkel.desktop"
# The oldest C and C++ runtimes the executable accepts: the highest versions among its symbols.
newest()
{
  objdump -T "$folder/vurkel" | grep -o "$1[0-9.]*" | sort -V | tail -n 1
}
glibc=$(newest GLIBC_ | sed 's/GLIBC_//')
sed -e "s/@VERSION@/$version/g" -e "s|@DESCRIPTION@|$description|g" -e "s/@PLAYING_TIME@/$playing/g" -e "s/@GLIBC@/$glibc/g" -e "s/@GLIBCXX@/$(newest GLIBCXX_)/g" \
  -e "s/@CARRIED@/${carried[*]:-none}/g" \
  packaging/RELEASE.txt.in >"$folder/RELEASE.txt"

# Nothing of this machine or moment in the archive: fixed owner, order and dates (the commit's),
# gzip without a time stamp.
stamp=$(git log -1 --format=%ct 2>/dev/null || date +%s)
# pack <folder name under $stage> <archive>
pack()
{
  tar -C "$stage" --owner=0 --group=0 --numeric-owner --sort=name --mtime="@$stamp" -cf - "$1" |
    gzip -9 -n >"$2.part"
  mv "$2.part" "$2"
}
archive=$out/$name.tar.gz
pack "$name" "$archive"

if [ "$web" = 1 ]; then
  web_name=vurkel-$version-web
  scripts/web.sh --out "$stage/$web_name" >/dev/null || fail "the page did not build (scripts/web.sh)"
  # A README for whoever serves the page (the server shows it too), not the developers' one.
  sed -e "s/@PLAYING_TIME@/$playing/g" packaging/README.web.txt >"$stage/$web_name/README.txt"
  cp LICENSE "$stage/$web_name/"
  pack "$web_name" "$out/$web_name.tar.gz"
  echo "$out/$web_name.tar.gz"
fi
if [ "$windows" = 1 ]; then
  windows_name=vurkel-$version-windows-x86_64
  windows_build=$(scripts/windows.sh | tail -n 1) || fail "the Windows build failed (scripts/windows.sh)"
  folder=$stage/$windows_name
  mkdir "$folder"
  for file in vurkel.exe SDL.dll libmpg123-0.dll; do
    x86_64-w64-mingw32-strip -o "$folder/$file" "$windows_build/$file"
  done
  cp -r data "$folder/data"
  cp LICENSE "$folder/"
  cp -r "$windows_build/deps/prefix/licences" "$folder/licences"
  # Notepad and every Windows editor read CR LF line ends.
  sed -e "s/@PLAYING_TIME@/$playing/g" -e 's/$/\r/' packaging/README.windows.txt >"$folder/README.txt"
  windows_archive=$(cd "$out" && pwd)/$windows_name.zip
  rm -f "$windows_archive"
  find "$folder" -exec touch -h -d "@$stamp" {} +
  (cd "$stage" && find "$windows_name" | LC_ALL=C sort | TZ=UTC zip -q -X -9 "$windows_archive.part" -@) ||
    fail "zip could not pack $windows_name"
  mv "$windows_archive.part" "$windows_archive"
  echo "$out/$windows_name.zip"
fi
echo "$archive"

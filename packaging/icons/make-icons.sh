#!/bin/sh
# Makes the launcher's and the window's icons from the still packaging/vurkel.png (the world scene,
# vurkel-capture --at 85 --size 256x256, seed 42): its corners rounded off into transparency, at
# the sizes desktops ask the hicolor theme for. Needs ImageMagick. The PNGs are committed; run this
# again only when the still changes.
set -eu
cd "$(dirname "$0")"
convert ../vurkel.png \( -size 256x256 xc:none -fill white -draw "roundrectangle 0,0,255,255,40,40" \) \
  -alpha off -compose CopyOpacity -composite -strip PNG32:vurkel-256.png
for size in 16 32 48 64 128; do
  convert vurkel-256.png -filter Lanczos -resize ${size}x${size} -strip PNG32:vurkel-$size.png
done
# The window's icon, 32 x 32, built into the engine as its RGBA bytes.
{
  echo "// The window's icon: packaging/icons/vurkel-32.png as 32 x 32 RGBA bytes, rows from the top."
  echo "// Written by packaging/icons/make-icons.sh."
  echo "#ifndef VURKEL_TARNIS_WINDOWICON_H"
  echo "#define VURKEL_TARNIS_WINDOWICON_H"
  echo ""
  echo "constexpr int WINDOW_ICON_SIDE = 32;"
  echo "constexpr unsigned char WINDOW_ICON_RGBA[] = {"
  convert vurkel-32.png -depth 8 rgba:- | od -An -v -tu1 | awk '{ line = "   "; for (i = 1; i <= NF; ++i) line = line " " $i ","; print line }'
  echo "};"
  echo ""
  echo "#endif"
} >../../Sources/Tarnis/WindowIcon.h

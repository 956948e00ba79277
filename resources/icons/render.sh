#!/usr/bin/env bash
# Renders the program's icons into PNG files at every size the toolbars and menus use
# (16, 20, 24, 32 and their 200 % doubles), from the public-domain Tango icon library
# (Debian package tango-icon-theme) and from our own drawings in src/. Run it after changing
# names.txt or a drawing; the build only compiles the PNG files it leaves behind.
# Needs: tango-icon-theme, librsvg2-bin.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
tango=/usr/share/icons/Tango
out="$here/png"
rm -rf "$out"; mkdir -p "$out"
while read -r name; do
  [ -n "$name" ] || continue
  svg="$here/src/$name.svg"
  [ -f "$svg" ] || svg=$(ls "$tango"/scalable/*/"$name".svg | head -n 1)
  for size in 16 20 24 32 40 48 64; do
    # The library's hand-drawn bitmaps are sharper than a rendering at their own sizes.
    png=$(ls "$tango"/${size}x${size}/*/"$name".png 2>/dev/null | head -n 1 || true)
    if [ ! -f "$here/src/$name.svg" ] && [ -n "$png" ]; then
      cp "$png" "$out/$name-$size.png"
    else
      rsvg-convert -w "$size" -h "$size" "$svg" -o "$out/$name-$size.png"
    fi
  done
done < "$here/names.txt"
{
  echo '<!DOCTYPE RCC><RCC version="1.0"><qresource prefix="/icons">'
  (cd "$out" && ls *.png | sed 's|.*|  <file alias="&">png/&</file>|')
  echo '</qresource></RCC>'
} > "$here/icons.qrc"

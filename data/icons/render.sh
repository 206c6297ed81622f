#!/bin/sh
# Renders the PNG sizes of the application icon from quindle.svg. The PNGs are
# checked in; run this again only after changing the drawing. Needs
# rsvg-convert (Debian: librsvg2-bin). CMake installs every size found here.
set -eu
cd "$(dirname "$0")"
for size in 16 22 24 32 48 64 128 256; do
    rsvg-convert --width "$size" --height "$size" quindle.svg --output "quindle-$size.png"
done

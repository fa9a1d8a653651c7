#!/usr/bin/env bash
# The software centres' screenshots (packaging/linux/screenshots, named in
# de.arkwell.Movendo.metainfo.xml): two exercises as the player shows them at
# 1920 x 1080, made by tools/make-screenshots.sh and scaled to 1280 x 720.
# They are committed; publish them under the metainfo's address with each
# release.
set -euo pipefail
cd "$(dirname "$0")/../.."
out=packaging/linux/screenshots
mkdir -p "$out"
shoot() { # <page stem> <name>
  tools/make-screenshots.sh "$1" >/dev/null
  convert "build-data/shots/$(basename "$(dirname "$1")")_$(basename "$1")_1920x1080.png" \
    -resize 1280x720 -strip "$out/$2.png"
}
shoot Activepause/Atmen_mit_den_Armen aktivpause
shoot Eyerelaxing/Augen_kreisen augenrelaxing
echo "screenshots in $out"

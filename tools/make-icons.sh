#!/usr/bin/env bash
# The application icon for the hicolor icon theme at its usual sizes,
# rendered from src/resources/images/app_icon.svg (needs rsvg-convert,
# scripts/install-deps.sh --data-tools). The PNGs are committed; run this
# after changing the SVG.
set -euo pipefail
cd "$(dirname "$0")/.."
out=packaging/linux/icons
mkdir -p "$out"
for s in 16 22 24 32 48 64 128 256 512; do
  rsvg-convert -w "$s" -h "$s" src/resources/images/app_icon.svg -o "$out/movendo-$s.png"
done
echo "icons in $out"

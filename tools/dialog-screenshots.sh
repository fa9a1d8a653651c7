#!/usr/bin/env bash
# Screenshots of the small settings dialogs (own exercises, fixed times,
# proxy) on a virtual display, at 100 % and 200 % (QT_SCALE_FACTOR) and under
# the German locale. The pictures land in OUTDIR (default
# build/screenshots/dialogs, not committed); compare them after changing a
# dialog, e.g. with ImageMagick's `compare -metric AE`; the .txt beside each
# picture lists the named controls, their places and the Tab order.
#   tools/dialog-screenshots.sh [OUTDIR [SCALE...]]   default scales: 1 2
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build}
cmake --build "$build" -j2 --target dialog_shot >/dev/null
out=${1:-$build/screenshots/dialogs}
shift || true
mkdir -p "$out"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
scales=("$@")
[ ${#scales[@]} -gt 0 ] || scales=(1 2)
for scale in "${scales[@]}"; do
  HOME="$home" LANG=de_DE.UTF-8 QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$scale" \
    xvfb-run -a -s "-screen 0 1920x1200x24" "$build/tests/dialog_shot" "$out" "${scale/./_}x"
done
echo "screenshots in $out"

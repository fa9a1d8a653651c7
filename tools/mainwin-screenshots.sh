#!/usr/bin/env bash
# Screenshots of every sheet of the main window on a virtual display, at
# 100 % and 200 % (QT_SCALE_FACTOR) and under the German locale, with this
# checkout's data. The pictures land in build/screenshots/mainwin (not
# committed); look at them after changing the window.
#   tools/mainwin-screenshots.sh [SCALE...]   default: 1 2
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build}
cmake --build "$build" -j2 --target mainwin_shot >/dev/null
out="$build/screenshots/mainwin"
mkdir -p "$out"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
scales=("$@")
[ ${#scales[@]} -gt 0 ] || scales=(1 2)
for scale in "${scales[@]}"; do
  HOME="$home" LANG=de_DE.UTF-8 QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$scale" \
    xvfb-run -a -s "-screen 0 1920x1200x24" "$build/tests/mainwin_shot" "$(pwd)/data" "$out" "${scale/./_}x"
done
echo "screenshots in $out"

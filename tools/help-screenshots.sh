#!/usr/bin/env bash
# Screenshots of a help page as a browser window of 1000 x HEIGHT (default
# 1400) shows it, at 100 % and 200 % (QT_SCALE_FACTOR), with mvdshot (Qt
# WebEngine). The pictures land in build-data/shots/help (not committed); look
# at them after changing the help.
#   [HEIGHT=...] tools/help-screenshots.sh [PAGE [SCALE...]]   default: eigene.html, 1 and 2
set -euo pipefail
cd "$(dirname "$0")/.."
page=${1:-eigene.html}
height=${HEIGHT:-1400}
shift || true
scales=("$@")
[ ${#scales[@]} -gt 0 ] || scales=(1 2)
out=build-data/shots/help
mkdir -p "$out"
cmake -S tools/shot -B build-data/shot -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-data/shot -j2 >/dev/null
export QTWEBENGINE_DISABLE_SANDBOX=1
export QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu --disable-logging --log-level=3"
for scale in "${scales[@]}"; do
  jobs="$out/jobs-$scale.tsv"
  printf '%s\t%s\t1000\t%s\tpage\n' "$(pwd)/$out/${page%.html}-${scale/./_}x.png" "$(pwd)/data/Hilfe/$page" "$height" >"$jobs"
  QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$scale" xvfb-run -a -s "-screen 0 2200x$((2 * height + 200))x24" \
    build-data/shot/mvdshot "$jobs" 2>/dev/null
done
echo "screenshots in $out"

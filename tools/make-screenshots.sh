#!/usr/bin/env bash
# Screenshots of every data page as the player shows it: at 1920 x 1080, at the
# cut the player makes on a 1280 x 1024 monitor and on a 16:10 monitor, with
# the text panel drawn in the top right corner. The pictures land in
# build-data/shots (not committed); look at them after changing a page.
#   tools/make-screenshots.sh [FILTER]   FILTER limits to pages whose path contains it
set -euo pipefail
cd "$(dirname "$0")/.."
out=build-data/shots
mkdir -p "$out"
cmake -S tools/shot -B build-data/shot -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-data/shot -j2 >/dev/null
python3 tools/gen/shots.py "$(pwd)/$out" "${1:-}" >"$out/jobs.tsv"
export QTWEBENGINE_DISABLE_SANDBOX=1
export QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu --disable-logging --log-level=3"
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1920x1200x24" build-data/shot/mvdshot "$out/jobs.tsv" 2>/dev/null | sort -u
echo "screenshots in $out"

#!/usr/bin/env bash
# Regenerates every generated file of data/ (catalogue, sounds, help) and the
# program's pictures in src/resources from the sources in tools/.
#   tools/make-data.sh                     everything
#   tools/make-data.sh --only pages,help   some steps (see tools/gen/make_data.py)
# Needs the optional data tools: scripts/install-deps.sh --data-tools
# Running it twice gives the same files.
set -euo pipefail
cd "$(dirname "$0")/.."
for tool in python3 espeak-ng sox lame convert rsvg-convert; do
  if ! command -v "$tool" >/dev/null; then
    echo "make-data: $tool is missing; run scripts/install-deps.sh --data-tools" >&2
    exit 1
  fi
done
if ! sox -h 2>/dev/null | grep -q "AUDIO FILE FORMATS:.* mp3"; then
  echo "make-data: sox cannot read MP3; run scripts/install-deps.sh --data-tools" >&2
  exit 1
fi
exec python3 tools/gen/make_data.py "$@"

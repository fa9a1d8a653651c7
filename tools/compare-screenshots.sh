#!/usr/bin/env bash
# Compares two folders of window pictures (for example those of
# tools/mainwin-screenshots.sh before and after a change) pixel by pixel
# with ImageMagick. For each picture: "same", or the number of differing
# pixels and the rectangle that holds them (WxH+X+Y), and a picture of the
# differences in DIFFDIR. Pictures that are only in one folder are listed.
#   tools/compare-screenshots.sh BEFORE AFTER [DIFFDIR]
# Exit status 0 when every picture is the same, 1 otherwise.
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: $0 BEFORE AFTER [DIFFDIR]" >&2; exit 2; }
before=$1 after=$2 diffdir=${3:-}
command -v compare >/dev/null || { echo "ImageMagick's compare is missing" >&2; exit 2; }
[ -z "$diffdir" ] || mkdir -p "$diffdir"
status=0
shopt -s nullglob
for b in "$before"/*.png; do
  name=$(basename "$b")
  a="$after/$name"
  if [ ! -f "$a" ]; then
    echo "$name: only before"; status=1; continue
  fi
  if [ "$(identify -format '%wx%h' "$b")" != "$(identify -format '%wx%h' "$a")" ]; then
    echo "$name: size $(identify -format '%wx%h' "$b") -> $(identify -format '%wx%h' "$a")"; status=1; continue
  fi
  # compare exits 1 when the pictures differ; the count goes to stderr.
  pixels=$(compare -metric AE "$b" "$a" null: 2>&1 || true)
  if [ "$pixels" = "0" ]; then
    echo "$name: same"
    continue
  fi
  status=1
  mask=$(mktemp --suffix=.png)
  compare "$b" "$a" -compose src -highlight-color red -lowlight-color none "$mask" 2>/dev/null || true
  box=$(convert "$mask" -alpha extract -trim -format '%wx%h%X%Y' info:- 2>/dev/null || echo '?')
  if [ -n "$diffdir" ]; then
    cp "$mask" "$diffdir/$name"
  fi
  rm -f "$mask"
  echo "$name: $pixels pixels differ in $box"
done
for a in "$after"/*.png; do
  [ -f "$before/$(basename "$a")" ] || { echo "$(basename "$a"): only after"; status=1; }
done
exit $status

#!/usr/bin/env bash
# The desktop entry, the AppStream metainfo and the manual page as the
# desktop, the software centres and man read them: their validators report
# nothing (appstreamcli's pedantic hints aside), and the metainfo names the
# desktop entry and screenshots that exist.
#   validate.sh <packaging/linux>
set -euo pipefail
DIR=$1
for tool in desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool missing"; exit 77; }
done
fail() { echo "FAIL: $*"; exit 1; }

out=$(desktop-file-validate "$DIR/de.arkwell.Movendo.desktop" 2>&1) || fail "desktop-file-validate: $out"
[[ -z "$out" ]] || fail "desktop-file-validate: $out"
echo "desktop entry: no findings"

appstreamcli validate --no-net --no-color "$DIR/de.arkwell.Movendo.metainfo.xml" || fail "appstreamcli validate"
grep -q '<launchable type="desktop-id">de.arkwell.Movendo.desktop</launchable>' "$DIR/de.arkwell.Movendo.metainfo.xml" \
  || fail "the metainfo does not name the desktop entry"
for shot in $(sed -n 's|.*<image[^>]*>.*/screenshots/\([^<]*\)</image>.*|\1|p' "$DIR/de.arkwell.Movendo.metainfo.xml"); do
  [[ -f "$DIR/screenshots/$shot" ]] || fail "the screenshot $shot is missing"
done
echo "metainfo: valid, its screenshots are there"

if command -v groff >/dev/null; then
  warnings=$(LC_ALL=C.UTF-8 groff -k -man -Tutf8 -ww -z "$DIR/movendo.1" 2>&1)
  [[ -z "$warnings" ]] || fail "manual page: $warnings"
  echo "manual page: no warnings"
fi
echo PASS

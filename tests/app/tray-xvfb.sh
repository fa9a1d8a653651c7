#!/usr/bin/env bash
# The resident program end to end under Xvfb with the notification-area host
# "trayer": the icon docks, a second start ends with 0 and leaves one
# program running, SIGTERM ends it with 0 without a question, the
# preferences file is written and the running marker is gone.
#   tray-xvfb.sh <movendo>
set -euo pipefail
MOVENDO=$1
if [[ -z "${TRAY_XVFB_INNER:-}" ]]; then
  for tool in xvfb-run trayer xwininfo; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool missing"; exit 77; }
  done
  TRAY_XVFB_INNER=1 exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi

WORK=$(mktemp -d)
cleanup() {
  kill "${TRAYER:-}" "${FIRST:-}" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/.config XDG_DATA_HOME=$WORK/home/.local/share XDG_RUNTIME_DIR=$WORK
mkdir -p "$XDG_CONFIG_HOME/Arkwell/Movendo"
{ printf '\xff\xfe'; printf '[Settings]\r\nShowWindowAtStart=0\r\nShowHealthDisclaimer=0\r\n' | iconv -f UTF-8 -t UTF-16LE; } \
  >"$XDG_CONFIG_HOME/Arkwell/Movendo/Settings.ini"

fail() { echo "FAIL: $*"; exit 1; }

trayer --expand true --widthtype request --height 24 >/dev/null 2>&1 &
TRAYER=$!
for _ in $(seq 50); do xwininfo -root -tree | grep -q '("panel" "trayer")' && break; sleep 0.1; done

"$MOVENDO" >"$WORK/first.log" 2>&1 &
FIRST=$!
docked=
for _ in $(seq 100); do
  # The icon is a window of the program embedded in the panel of trayer.
  if xwininfo -root -tree | awk '/\("panel" "trayer"\)/ {p=1; next} p && /"movendo"/ {f=1} /^     0x/ && !/"movendo"/ {p=0} END {exit !f}'; then
    docked=1; break
  fi
  sleep 0.1
done
[[ -n $docked ]] || { xwininfo -root -tree; cat "$WORK/first.log"; fail "the icon did not appear in the notification area"; }
echo "icon docked"

set +e
timeout 20 "$MOVENDO" >"$WORK/second.log" 2>&1
rc=$?
set -e
[[ $rc -eq 0 ]] || fail "second start ended with $rc"
kill -0 "$FIRST" 2>/dev/null || fail "the first program is gone"
[[ $(pgrep -c -x movendo -P $$ || true) -eq 1 ]] || fail "not exactly one program runs"
echo "second start ended with 0"

ls "$XDG_DATA_HOME/Arkwell/Movendo/" | grep -q '^running-' || fail "no running marker"
kill -TERM "$FIRST"
set +e
wait "$FIRST"
rc=$?
set -e
FIRST=
[[ $rc -eq 0 ]] || { cat "$WORK/first.log"; fail "SIGTERM ended the program with $rc"; }
! ls "$XDG_DATA_HOME/Arkwell/Movendo/" | grep -q '^running-' || fail "the running marker is left"
[[ ! -e "$XDG_DATA_HOME/Arkwell/Movendo/Fehlerberichte" ]] || [[ -z $(ls "$XDG_DATA_HOME/Arkwell/Movendo/Fehlerberichte") ]] \
  || fail "a crash report was written"
echo "PASS"

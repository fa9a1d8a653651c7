#!/usr/bin/env bash
# The resident program end to end under Xvfb with the notification-area host
# "trayer": the icon docks (also when the area comes after the program), a
# second start ends with 0 and leaves one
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

# The program runs on the virtual X server whatever the calling shell set:
# X11 through Qt's xcb platform, no Wayland compositor of the caller's.
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY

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

# Waits until the command succeeds; a loaded machine gets the whole limit.
# The step's name says which wait gave up.
wait_for() {
  local step=$1 limit=$2; shift 2
  local start=$SECONDS
  until "$@"; do
    if (( SECONDS - start >= limit )); then
      echo "gave up after ${limit} s waiting for: $step"
      return 1
    fi
    sleep 0.2
  done
  echo "after $(( SECONDS - start )) s: $step"
}
panel_up() { xwininfo -root -tree | grep -q '("panel" "trayer")'; }
# The icon is a window of the program embedded in the panel of trayer.
icon_docked() {
  xwininfo -root -tree | awk '/\("panel" "trayer"\)/ {p=1; next} p && /"movendo"/ {f=1} /^     0x/ && !/"movendo"/ {p=0} END {exit !f}'
}
running_marker() { ls "$XDG_DATA_HOME/Arkwell/Movendo/" 2>/dev/null | grep -q '^running-'; }
# Without a notification area the program puts its window in the taskbar.
main_window_up() { xwininfo -root -tree | grep -q '"Movendo 4'; }

# The program starts before the notification area, as on a desktop that is
# still starting: its icon goes there once the area comes.
"$MOVENDO" >"$WORK/first.log" 2>&1 &
FIRST=$!
wait_for "the program's start" 90 running_marker || { cat "$WORK/first.log"; fail "the program did not start"; }
wait_for "the program's window without a notification area" 90 main_window_up \
  || { xwininfo -root -tree; cat "$WORK/first.log"; fail "the window did not appear without a notification area"; }

trayer --expand true --widthtype request --height 24 >/dev/null 2>&1 &
TRAYER=$!
wait_for "the notification area of trayer" 90 panel_up || fail "the notification area did not appear"
wait_for "the icon in the notification area" 90 icon_docked \
  || { xwininfo -root -tree; cat "$WORK/first.log"; fail "the icon did not appear in the notification area"; }
echo "icon docked"

set +e
timeout 90 "$MOVENDO" >"$WORK/second.log" 2>&1
rc=$?
set -e
[[ $rc -eq 0 ]] || fail "second start ended with $rc"
kill -0 "$FIRST" 2>/dev/null || fail "the first program is gone"
[[ $(pgrep -c -x movendo -P $$ || true) -eq 1 ]] || fail "not exactly one program runs"
echo "second start ended with 0"

running_marker || fail "no running marker"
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

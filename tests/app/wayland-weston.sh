#!/usr/bin/env bash
# Movendo under a real Wayland compositor: weston on its headless back end
# with XWayland, in a runtime folder of its own. The real program starts once
# (a second start ends with 0 and leaves one program), shows its window
# through XWayland and ends with 0 on SIGTERM; wayland_check shows the main
# window and the prompter there and checks the idle source; without XWayland
# the program runs natively on Wayland (when Qt's Wayland plugin is there).
#   wayland-weston.sh <movendo> <wayland_check>
set -euo pipefail
MOVENDO=$1
CHECK=$2
for tool in weston Xwayland xdotool; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool missing"; exit 77; }
done

WORK=$(mktemp -d)
chmod 700 "$WORK"
cleanup() {
  kill "${FIRST:-}" "${WESTON:-}" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }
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

export XDG_RUNTIME_DIR=$WORK
export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/.config XDG_DATA_HOME=$WORK/home/.local/share
export XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY=movendo-test MOVENDO_NO_SOUND=1
unset DISPLAY QT_QPA_PLATFORM XDG_CURRENT_DESKTOP DBUS_SESSION_BUS_ADDRESS
mkdir -p "$XDG_CONFIG_HOME/Arkwell/Movendo"
# Manual starts: without an idle source the countdown would first say so in a
# message box (wayland_check checks that notice).
{ printf '\xff\xfe'; printf '[Settings]\r\nShowWindowAtStart=1\r\nShowHealthDisclaimer=0\r\nStartType=stManually\r\n' | iconv -f UTF-8 -t UTF-16LE; } \
  >"$XDG_CONFIG_HOME/Arkwell/Movendo/Settings.ini"

weston --backend=headless-backend.so --xwayland --socket=$WAYLAND_DISPLAY --width=1280 --height=1024 \
  --idle-time=0 --log="$WORK/weston.log" &
WESTON=$!
xserver_listening() { grep -q 'xserver listening on display' "$WORK/weston.log" 2>/dev/null; }
wait_for "weston with XWayland" 90 xserver_listening || { cat "$WORK/weston.log"; fail "weston did not start"; }
export DISPLAY=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$WORK/weston.log" | head -1)
echo "weston $(weston --version | cut -d' ' -f2), XWayland on $DISPLAY"

running_marker() { ls "$XDG_DATA_HOME/Arkwell/Movendo/" 2>/dev/null | grep -q '^running-'; }
window_up() { xdotool search --onlyvisible --name '^Movendo 4\.0$' >/dev/null 2>&1; }

# The real program through XWayland.
"$MOVENDO" >"$WORK/first.log" 2>&1 &
FIRST=$!
wait_for "the program's start" 90 running_marker || { cat "$WORK/first.log"; fail "the program did not start"; }
wait_for "the main window on XWayland" 90 window_up || { xwininfo -root -tree; cat "$WORK/first.log"; fail "no window on XWayland"; }
set +e
timeout 90 "$MOVENDO" >"$WORK/second.log" 2>&1
rc=$?
set -e
[[ $rc -eq 0 ]] || fail "second start ended with $rc"
kill -0 "$FIRST" 2>/dev/null || fail "the first program is gone"
[[ $(pgrep -c -x movendo -P $$ || true) -eq 1 ]] || fail "not exactly one program runs"
echo "a second start ended with 0 and left one program"
kill -TERM "$FIRST"
set +e; wait "$FIRST"; rc=$?; set -e
FIRST=
[[ $rc -eq 0 ]] || { cat "$WORK/first.log"; fail "SIGTERM ended the program with $rc"; }
echo "SIGTERM ended the program with 0"

# The main window, the prompter and the idle source. Weston offers no idle
# monitor over D-Bus, and its XWayland no screen-saver extension: none.
"$CHECK" none || { echo "--- weston.log"; tail -20 "$WORK/weston.log"; fail "wayland_check"; }

# Without XWayland: natively on Wayland, where Qt's plugin for it is there.
if [[ -n "$(find /usr/lib -path '*qt6/plugins/platforms/libqwayland-generic.so' 2>/dev/null | head -1)" ]]; then
  rm -f "$XDG_DATA_HOME"/Arkwell/Movendo/running-*
  env -u DISPLAY "$MOVENDO" >"$WORK/native.log" 2>&1 &
  FIRST=$!
  wait_for "the program's start natively on Wayland" 90 running_marker || { cat "$WORK/native.log"; fail "no native start"; }
  set +e
  env -u DISPLAY timeout 90 "$MOVENDO" >>"$WORK/native.log" 2>&1
  rc=$?
  set -e
  [[ $rc -eq 0 ]] || fail "a second native start ended with $rc"
  kill -0 "$FIRST" 2>/dev/null || { cat "$WORK/native.log"; fail "the native program is gone"; }
  kill -TERM "$FIRST"
  set +e; wait "$FIRST"; rc=$?; set -e
  FIRST=
  [[ $rc -eq 0 ]] || { cat "$WORK/native.log"; fail "SIGTERM ended the native program with $rc"; }
  echo "natively on Wayland: started once, ended with 0"
else
  echo "note: Qt's Wayland plugin (qt6-wayland) is missing: the native start is not checked"
fi
echo PASS

#!/usr/bin/env bash
# The end of the session at any moment: the resident program gets SIGTERM or
# SIGHUP (in turn) at random moments from its start to its end, under Xvfb:
#   - during start-up, at a random moment from 0 to 3 s after the start;
#   - while the start-up message waits (no notification area and no idle
#     source, as on a bare window manager at login);
#   - while the prompter asks, while the exercise shows (the player runs),
#     while the exit question waits, while the health note waits.
# Each time the program ends with 0, the running marker is gone, no crash
# report is written, the preferences file is intact (and holds the queue
# when an exercise was taken from it) and no player is left.
#   session-end-xvfb.sh <movendo> [rounds per moment]    (default 2)
set -euo pipefail
MOVENDO=$1
ROUNDS=${2:-2}
HERE=$(cd "$(dirname "$0")" && pwd)
if [[ -z "${SESSION_END_INNER:-}" ]]; then
  for tool in xvfb-run xdotool openbox iconv; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool missing"; exit 77; }
  done
  # Without the screen-saver extension X11 has no idle time to offer.
  SESSION_END_INNER=bare xvfb-run -a -s "-screen 0 1024x768x24 -extension MIT-SCREEN-SAVER" "$0" "$@"
  SESSION_END_INNER=full exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi
MODE=$SESSION_END_INNER
unset DBUS_SESSION_BUS_ADDRESS # no desktop services: the X11 sources or none

WORK=$(mktemp -d)
PID=
WM=
cleanup() {
  [[ -n "$PID" ]] && kill -KILL "$PID" 2>/dev/null || true
  [[ -n "$WM" ]] && kill "$WM" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() { echo "FAIL ($MODE): $*"; [[ -f "$WORK/log" ]] && tail -20 "$WORK/log"; exit 1; }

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
}
# A visible window of the program whose title starts with the text.
window_of() { xdotool search --all --onlyvisible --pid "$PID" --name "^$1" 2>/dev/null | tail -1; }
biggest_window_of() {
  local w best='' area=0 WIDTH HEIGHT X Y SCREEN WINDOW
  for w in $(xdotool search --all --onlyvisible --pid "$PID" --name "^$1" 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$w" 2>/dev/null)" || continue
    ((WIDTH * HEIGHT > area)) && { area=$((WIDTH * HEIGHT)); best=$w; }
  done
  ((area > 5000)) && echo "$best"
  return 0
}
has_window() { [[ -n $(window_of "$1") ]]; }
# The window's place and size are the same for half a second.
still() {
  local a b
  a=$(xdotool getwindowgeometry "$1" 2>/dev/null) || return 1
  sleep 0.5
  b=$(xdotool getwindowgeometry "$1" 2>/dev/null) || return 1
  [[ "$a" == "$b" ]]
}
player_pids() { pgrep -x movendo-player -P "$PID" 2>/dev/null || true; }
player_window() {
  local p
  for p in $(player_pids); do
    [[ -n $(xdotool search --all --onlyvisible --pid "$p" --name '^Movendo' 2>/dev/null | head -1) ]] && return 0
  done
  return 1
}

ini_utf16() { { printf '\xff\xfe'; printf '%s' "$1" | sed 's/$/\r/' | iconv -f UTF-8 -t UTF-16LE; } >"$2"; }

# A fresh account for each round; "$1": the lines of section [Settings].
new_home() {
  rm -rf "$WORK/home"
  export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/.config XDG_DATA_HOME=$WORK/home/.local/share
  export XDG_RUNTIME_DIR=$WORK/run
  mkdir -p "$XDG_CONFIG_HOME/Arkwell/Movendo" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  ini_utf16 "$(printf '[Settings]\n%s\n' "$1")" "$XDG_CONFIG_HOME/Arkwell/Movendo/Settings.ini"
}
rights() { ini_utf16 "$(printf '[Rights]\n%s\n' "$1")" "$XDG_CONFIG_HOME/Arkwell/Movendo/SettingsA.ini"; }

start() {
  "$MOVENDO" >"$WORK/log" 2>&1 &
  PID=$!
}

SIGNALS=(TERM HUP)
ROUND=0
# Sends the signal after a random pause of up to "$1" ms, then checks the end.
# "$2": the preferences must hold the queue (an exercise was taken).
end_and_check() {
  local max_ms=$1 queue=${2:-} sig=${SIGNALS[$((ROUND % 2))]} players rc
  ROUND=$((ROUND + 1))
  players=$(player_pids)
  sleep "$(awk -v m="$max_ms" -v r="$RANDOM" 'BEGIN { printf "%.3f", m * r / 32768 / 1000 }')"
  kill -"$sig" "$PID" 2>/dev/null || true
  set +e
  timeout 60 tail --pid="$PID" -f /dev/null
  wait "$PID"
  rc=$?
  set -e
  PID=
  [[ $rc -eq 0 ]] || fail "$MOMENT: SIG$sig ended the program with $rc"
  ! ls "$XDG_DATA_HOME/Arkwell/Movendo/" 2>/dev/null | grep -q '^running-' || fail "$MOMENT: the running marker is left"
  [[ -z $(ls "$XDG_DATA_HOME/Arkwell/Movendo/Fehlerberichte" 2>/dev/null) ]] || fail "$MOMENT: a crash report was written"
  local ini=$XDG_CONFIG_HOME/Arkwell/Movendo/Settings.ini text
  text=$(iconv -f UTF-16 -t UTF-8 "$ini" | tr -d '\r') || fail "$MOMENT: the preferences file is damaged"
  grep -q '^\[Settings\]' <<<"$text" || fail "$MOMENT: the preferences lost their section"
  if [[ -n "$queue" ]]; then
    grep -qi '^StartType=' <<<"$text" || fail "$MOMENT: the preferences were not written"
    grep -qi '^\[ActivePause' <<<"$text" || fail "$MOMENT: the queue was not written"
  fi
  local p
  for p in $players; do
    wait_for "the player's end" 30 bash -c "! kill -0 $p 2>/dev/null" || fail "$MOMENT: a player is left"
  done
  echo "ok ($MODE): SIG$sig $MOMENT"
}

if [[ $MODE == bare ]]; then
  for ((i = 0; i < ROUNDS; i++)); do
    MOMENT="at a random moment of the start"
    new_home $'ShowWindowAtStart=0\nShowHealthDisclaimer=0\nStartType=stTimer'
    start
    end_and_check 3000
    MOMENT="while the start-up message waits"
    new_home $'ShowWindowAtStart=0\nShowHealthDisclaimer=0\nStartType=stTimer'
    start
    wait_for "the start-up message" 90 has_window Information || fail "no start-up message"
    end_and_check 1500
  done
  exit 0
fi

openbox --sm-disable >/dev/null 2>&1 &
WM=$!
for ((i = 0; i < ROUNDS; i++)); do
  MOMENT="while the prompter asks"
  new_home $'ShowWindowAtStart=0\nShowHealthDisclaimer=0\nStartType=stTimer\nBenchIntervalSeconds=5'
  start
  wait_for "the prompter" 90 has_window Aktivpause || fail "no prompter"
  end_and_check 2000

  MOMENT="while the exercise shows"
  new_home $'ShowWindowAtStart=0\nShowHealthDisclaimer=0\nStartType=stTimer\nBenchIntervalSeconds=5\nPrompterSound=3'
  # Without a notification area the window shows; its update check would
  # find no network here, and its message would hold the prompter.
  rights 'OnlineUpdate=0'
  start
  wait_for "the prompter" 90 has_window Aktivpause || fail "no prompter"
  # "Jetzt", once the prompter stands still (it places itself after it
  # shows), and again whenever the prompter is seen until the exercise is
  # there: a single look can miss a window, and a click on a busy machine
  # can come before the prompter takes input. A loaded machine may take
  # minutes to bring up the browser engine.
  start_wait=$SECONDS clicks=0
  until player_window; do
    if ((SECONDS - start_wait >= 300)); then
      echo "gave up after 300 s waiting for: the exercise on screen ($clicks clicks on \"Jetzt\";" \
        "prompter $( [[ -n $(biggest_window_of Aktivpause) ]] && echo up || echo gone);" \
        "players: $(player_pids | tr '\n' ' '))"
      fail "no exercise on screen"
    fi
    w=$(biggest_window_of Aktivpause)
    if [[ -n "$w" ]] && still "$w"; then
      eval "$(xdotool getwindowgeometry --shell "$w" 2>/dev/null)" || continue
      xdotool mousemove --sync $((X + 150)) $((Y + 168)) click 1
      ((++clicks))
      sleep 2
    else
      sleep 0.5
    fi
  done
  end_and_check 4000 queue

  MOMENT="while the exit question waits"
  new_home $'ShowWindowAtStart=1\nShowHealthDisclaimer=0\nStartType=stManually'
  # No update message in front of the window (no network here).
  rights $'ExitWithXButton=1\nOnlineUpdate=0'
  start
  wait_for "the main window" 90 has_window 'Movendo 4' || fail "no main window"
  xdotool windowactivate --sync "$(window_of 'Movendo 4')" key --clearmodifiers alt+F4
  wait_for "the exit question" 60 has_window Bestätigen || fail "no exit question"
  end_and_check 1500

  MOMENT="while the health note waits"
  new_home $'ShowWindowAtStart=1\nShowHealthDisclaimer=1\nStartType=stManually'
  rights 'OnlineUpdate=0'
  start
  wait_for "the health note" 90 has_window Information || fail "no health note"
  end_and_check 1500

  # The dialogs of the timer sheet (the last but one: Ctrl+Shift+Tab twice from the first).
  for dialog in 'Einstellungen alt+e' 'Zeiten festlegen alt+n'; do
    title=${dialog% *}
    MOMENT="while the dialog \"$title\" is open"
    new_home $'ShowWindowAtStart=1\nShowHealthDisclaimer=0\nStartType=stFixedTimes'
    rights 'OnlineUpdate=0' # no update message in front of the window (no network here)
    start
    wait_for "the main window" 90 has_window 'Movendo 4' || fail "no main window"
    w=$(biggest_window_of 'Movendo 4')
    # The keys go to the window once it is active (the sheet key only once).
    sheet=
    for ((n = 0; n < 5; n++)); do
      timeout 10 xdotool windowactivate "$w" 2>/dev/null || true
      wait_for "the main window active" 10 bash -c "[[ \$(timeout 10 xdotool getactivewindow) == $w ]]" || continue
      [[ -n "$sheet" ]] || { timeout 10 xdotool key --clearmodifiers ctrl+shift+Tab ctrl+shift+Tab; sheet=1; }
      timeout 10 xdotool key --clearmodifiers "${dialog##* }" || true
      wait_for "the dialog $title" 20 has_window "$title" && break
    done
    has_window "$title" || fail "the dialog \"$title\" did not open"
    end_and_check 1500
  done
done
echo PASS

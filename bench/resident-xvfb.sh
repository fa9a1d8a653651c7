# Shared steps of the long runs through the real programs (soak.sh,
# chaos.sh): a fresh account, the resident program under Xvfb with a window
# manager and a notification area, its windows found by title with xdotool,
# and what the kernel says about its processes. Sourced, not run.

RX_WORK=$(mktemp -d)
RX_PID=
RX_BG=()
rx_cleanup() {
  [[ -n "$RX_PID" ]] && kill -KILL "$RX_PID" 2>/dev/null || true
  for p in "${RX_BG[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$RX_WORK"
}
trap rx_cleanup EXIT

rx_fail() { echo "FAIL: $*"; [[ -n "${RX_SHOT:-}" ]] && import -window root "$RX_SHOT" 2>/dev/null; [[ -f "$RX_WORK/log" ]] && tail -30 "$RX_WORK/log"; exit 1; }

# Waits until the command succeeds, polling; a loaded machine gets the whole limit.
rx_wait() {
  local step=$1 limit=$2; shift 2
  local start=$SECONDS
  until "$@"; do
    if (( SECONDS - start >= limit )); then
      echo "gave up after ${limit} s waiting for: $step" >&2
      return 1
    fi
    sleep 0.2
  done
}

rx_ini_utf16() { { printf '\xff\xfe'; printf '%s' "$1" | sed 's/$/\r/' | iconv -f UTF-8 -t UTF-16LE; } >"$2"; }

# A fresh account; "$1": the lines of section [Settings].
rx_new_home() {
  rm -rf "$RX_WORK/home"
  export HOME=$RX_WORK/home XDG_CONFIG_HOME=$RX_WORK/home/.config XDG_DATA_HOME=$RX_WORK/home/.local/share
  export XDG_RUNTIME_DIR=$RX_WORK/run
  mkdir -p "$XDG_CONFIG_HOME/Arkwell/Movendo" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  rx_ini_utf16 "$(printf '[Settings]\n%s\n' "$1")" "$XDG_CONFIG_HOME/Arkwell/Movendo/Settings.ini"
}

# The administrator's rights file; "$1": the lines of section [Rights].
rx_rights() { rx_ini_utf16 "$(printf '[Rights]\n%s\n' "$1")" "$XDG_CONFIG_HOME/Arkwell/Movendo/SettingsA.ini"; }

# Window manager and notification area on the virtual display.
rx_desktop() {
  unset DBUS_SESSION_BUS_ADDRESS
  openbox --sm-disable >/dev/null 2>&1 &
  RX_BG+=($!)
  if command -v trayer >/dev/null; then
    trayer --expand true --widthtype request --height 24 >/dev/null 2>&1 &
    RX_BG+=($!)
  fi
}

rx_start() {
  "$RX_MOVENDO" >"$RX_WORK/log" 2>&1 &
  RX_PID=$!
  rx_wait "the program's start" 90 bash -c "ls '$XDG_DATA_HOME/Arkwell/Movendo/' 2>/dev/null | grep -q '^running-'" \
    || rx_fail "the program did not start"
}

# A visible window of the resident program whose title starts with the text.
# (Qt may keep a small helper window of the same name: the largest counts.)
rx_window_of() {
  local w best='' area=0 WIDTH HEIGHT X Y SCREEN WINDOW
  for w in $(xdotool search --onlyvisible --pid "$RX_PID" --name "^$1" 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$w" 2>/dev/null)" || continue
    if ((WIDTH * HEIGHT > area)); then
      area=$((WIDTH * HEIGHT))
      best=$w
    fi
  done
  ((area > 100 * 50)) && echo "$best"
  return 0
}
rx_has_window() { [[ -n $(rx_window_of "$1") ]]; }
rx_no_window() { [[ -z $(rx_window_of "$1") ]]; }
# Gone, and still gone a moment later (a single look can miss a window).
rx_no_window_a_while() { rx_no_window "$1" && sleep 1 && rx_no_window "$1" && sleep 1 && rx_no_window "$1"; }
rx_player_pid() { pgrep -x movendo-player -P "$RX_PID" 2>/dev/null | head -1; }
# The player's exercise window is on screen.
rx_player_window() {
  local p
  p=$(rx_player_pid)
  [[ -n "$p" ]] && [[ -n $(xdotool search --onlyvisible --pid "$p" --name '^Movendo' 2>/dev/null | head -1) ]]
}
rx_player_gone() { [[ -z $(rx_player_pid) ]]; }
# All descendants of a process.
rx_descendants() {
  local c
  for c in $(pgrep -P "$1" 2>/dev/null); do
    echo "$c"
    rx_descendants "$c"
  done
}
rx_all_gone() {
  local p
  for p in "$@"; do kill -0 "$p" 2>/dev/null && return 1; done
  return 0
}
rx_zombies() { ps --ppid "$RX_PID" -o stat= 2>/dev/null | grep -c '^Z' || true; }
rx_children() { pgrep -P "$RX_PID" 2>/dev/null | wc -l; }
rx_pss_kb() { awk '/^Pss:/ {print $2}' "/proc/$RX_PID/smaps_rollup"; }
rx_fds() { ls "/proc/$RX_PID/fd" | wc -l; }
rx_threads() { awk '/^Threads:/ {print $2}' "/proc/$RX_PID/status"; }

# Clicks a point of a window (mouse events as a user makes them).
rx_click() {
  local WIDTH HEIGHT X Y SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$1" 2>/dev/null)" || return 1
  xdotool mousemove --sync $((X + $2)) $((Y + $3)) click 1
}
# The prompter's (active pause or eye relaxing) "Jetzt" (clicked again while the prompter stays).
rx_accept_prompter() {
  local w n
  for n in 1 2 3 4 5 6; do
    w=$(rx_window_of '(Aktivpause|Augenrelaxing)')
    if [[ -z "$w" ]]; then
      rx_no_window_a_while '(Aktivpause|Augenrelaxing)' && return 0
      continue
    fi
    sleep 0.5
    rx_click "$w" 150 168 || true
    rx_wait "the prompter's answer" 10 rx_no_window_a_while '(Aktivpause|Augenrelaxing)' && return 0
  done
  return 1
}
# Presses keys in a window of the resident program: activated through the
# window manager, else given the focus directly.
rx_keys() {
  local w
  w=$(rx_window_of "$1")
  [[ -n "$w" ]] || return 1
  shift
  xdotool windowactivate --sync "$w" 2>/dev/null || xdotool windowfocus --sync "$w" 2>/dev/null || true
  xdotool key --clearmodifiers "$@" 2>/dev/null
}
# Presses keys in the player's window.
rx_player_keys() {
  local p w
  p=$(rx_player_pid)
  [[ -n "$p" ]] || return 1
  w=$(xdotool search --onlyvisible --pid "$p" --name '^Movendo' 2>/dev/null | head -1)
  [[ -n "$w" ]] || return 1
  xdotool windowactivate --sync "$w" key --clearmodifiers "$@" 2>/dev/null
}
rx_sleep_ms() { sleep "$(awk -v m="$1" 'BEGIN { printf "%.3f", m / 1000 }')"; }
rx_random_ms() { echo $(( (RANDOM * 32768 + RANDOM) % ($1 + 1) )); }

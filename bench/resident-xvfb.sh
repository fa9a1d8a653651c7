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

# xdotool joins the conditions of "search" with "or" unless told "--all".
# xdotool with a limit: a window that never becomes active (or a display
# that stalls) must not hang the run.
rx_xdo() { timeout 20 xdotool "$@"; }
# What is on the screen when a run fails: the program's windows and a picture.
rx_screen_report() {
  local w p
  for p in "$RX_PID" $(pgrep -P "$RX_PID" 2>/dev/null); do
    for w in $(rx_xdo search --all --onlyvisible --pid "$p" --name '.' 2>/dev/null); do
      echo "  window $w of $p ($(ps -o comm= -p "$p" 2>/dev/null)): $(rx_xdo getwindowname "$w" 2>/dev/null)" \
        "$(rx_xdo getwindowgeometry "$w" 2>/dev/null | tr '\n' ' ')"
    done
  done
  [[ -n "${RX_SHOT:-}" ]] && import -window root "$RX_SHOT" 2>/dev/null && echo "  screen: $RX_SHOT"
  return 0
}
rx_fail() {
  echo "FAIL: $*"
  [[ -n "$RX_PID" ]] && rx_screen_report
  [[ -f "$RX_WORK/log" ]] && tail -30 "$RX_WORK/log"
  exit 1
}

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
  for w in $(rx_xdo search --all --onlyvisible --pid "$RX_PID" --name "^$1" 2>/dev/null); do
    eval "$(rx_xdo getwindowgeometry --shell "$w" 2>/dev/null)" || continue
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
# The players of the resident program (one may be started in advance while
# the prompter asks, beside one that is still closing).
rx_players() { pgrep -x movendo-player -P "$RX_PID" 2>/dev/null || true; }
# The player whose exercise window is on screen (and its window).
rx_shown_player() {
  local p w
  for p in $(rx_players); do
    w=$(rx_xdo search --all --onlyvisible --pid "$p" --name '^Movendo' 2>/dev/null | head -1 || true)
    [[ -n "$w" ]] && { echo "$p $w"; return 0; }
  done
  return 1
}
# The player on screen, else the first one.
rx_player_pid() {
  local shown
  shown=$(rx_shown_player) && { echo "${shown%% *}"; return 0; }
  rx_players | head -1
}
rx_player_window() { rx_shown_player >/dev/null; }
rx_player_gone() { [[ -z $(rx_players) ]]; }
# A process has ended (a zombie has ended too; zombies are counted apart).
rx_ended() { [[ ! -e /proc/$1 ]] || [[ $(awk '{print $3}' "/proc/$1/stat" 2>/dev/null) == Z ]]; }
# All descendants of a process.
rx_descendants() {
  local c
  for c in $(pgrep -P "$1" 2>/dev/null || true); do
    echo "$c"
    rx_descendants "$c"
  done
}
rx_all_gone() {
  local p
  for p in "$@"; do rx_ended "$p" || return 1; done
  return 0
}
rx_zombies() { ps --ppid "$RX_PID" -o stat= 2>/dev/null | grep -c '^Z' || true; }
rx_children() { { pgrep -P "$RX_PID" 2>/dev/null || true; } | wc -l; }
rx_pss_kb() { awk '/^Pss:/ {print $2}' "/proc/$RX_PID/smaps_rollup"; }
# What the program alone has written to (its heap and stacks): a leak grows
# this; PSS also moves with how many other processes share the libraries.
rx_private_kb() { awk '/^Private_Dirty:/ {print $2}' "/proc/$RX_PID/smaps_rollup"; }
rx_no_children() { [[ $(rx_children) -eq 0 ]]; }
rx_fds() { ls "/proc/$RX_PID/fd" | wc -l; }
rx_threads() { awk '/^Threads:/ {print $2}' "/proc/$RX_PID/status"; }

# Clicks a point of a window (mouse events as a user makes them). The
# pointer leaves first: "mousemove --sync" waits for a movement, and never
# returns when the pointer is already there (the next prompter comes at the
# place of the last).
rx_click() {
  local WIDTH HEIGHT X Y SCREEN WINDOW
  eval "$(rx_xdo getwindowgeometry --shell "$1" 2>/dev/null)" || return 1
  rx_xdo mousemove 0 0 2>/dev/null || true
  rx_xdo mousemove --sync $((X + $2)) $((Y + $3)) click 1
}
# The prompter: a small window of its titles (the main window, whatever
# its title, is far larger).
rx_prompter_window() {
  local w WIDTH HEIGHT X Y SCREEN WINDOW
  for w in $(rx_xdo search --all --onlyvisible --pid "$RX_PID" --name '^(Aktivpause|Augenrelaxing)' 2>/dev/null); do
    eval "$(rx_xdo getwindowgeometry --shell "$w" 2>/dev/null)" || continue
    ((WIDTH > 200 && WIDTH < 500 && HEIGHT > 200 && HEIGHT < 400)) && { echo "$w"; return 0; }
  done
  return 0
}
# The window's place and size are the same for half a second.
rx_still() {
  local a b
  a=$(rx_xdo getwindowgeometry "$1" 2>/dev/null) || return 1
  sleep 0.5
  b=$(rx_xdo getwindowgeometry "$1" 2>/dev/null) || return 1
  [[ "$a" == "$b" ]]
}
# The prompter's (active pause or eye relaxing) "Jetzt" (clicked again while the prompter stays).
rx_accept_prompter() {
  local w n
  for n in 1 2 3 4 5 6; do
    w=$(rx_prompter_window)
    if [[ -n "$w" ]]; then
      # Above whatever the window manager put on top last, and in its place
      # (it is placed after it shows).
      rx_xdo windowraise "$w" 2>/dev/null || true
      rx_wait "the prompter in its place" 10 rx_still "$w" || true
      rx_click "$w" 150 168 || true
    fi
    rx_wait "the prompter's answer" 10 rx_prompter_gone_a_while && return 0
  done
  return 1
}
rx_prompter_up() { [[ -n $(rx_prompter_window) ]]; }
# Gone, and still gone a moment later (a single look can miss a window).
rx_prompter_gone_a_while() {
  local n
  for n in 1 2 3; do
    rx_prompter_up && return 1
    ((n < 3)) && sleep 1
  done
  return 0
}
# Gives a window the keyboard: activated through the window manager, else
# the focus directly; true once the window has it.
rx_has_focus() { [[ $(rx_xdo getactivewindow 2>/dev/null) == "$1" || $(rx_xdo getwindowfocus 2>/dev/null) == "$1" ]]; }
rx_activate() {
  local n
  for n in 1 2 3; do
    rx_has_focus "$1" && return 0
    rx_xdo windowactivate "$1" 2>/dev/null || true
    rx_wait "the window active" 3 rx_has_focus "$1" 2>/dev/null && return 0
    rx_xdo windowfocus "$1" 2>/dev/null || true
  done
  rx_has_focus "$1"
}
# Presses keys in a window of the resident program.
rx_keys() {
  local w
  w=$(rx_window_of "$1")
  [[ -n "$w" ]] || return 1
  shift
  rx_activate "$w" || true
  rx_xdo key --clearmodifiers "$@" 2>/dev/null
}
# The exercise window takes the keyboard when it shows; where the window
# manager kept it elsewhere, it is activated as a user would by its task.
# (No click: a click on the page gives the keyboard to the page.)
rx_player_focus() {
  rx_wait "the exercise window's keyboard" 5 rx_has_focus "$1" 2>/dev/null || rx_activate "$1" || true
}
# Presses keys in the exercise window on screen.
rx_player_keys() {
  local p w
  read -r p w <<<"$(rx_shown_player)" || return 1
  rx_player_focus "$w"
  rx_xdo key --clearmodifiers "$@" 2>/dev/null
}
# Presses keys in the exercise window of the player "$1".
rx_player_keys_of() {
  local w
  w=$(rx_xdo search --all --onlyvisible --pid "$1" --name '^Movendo' 2>/dev/null | head -1 || true)
  [[ -n "$w" ]] || return 1
  shift
  rx_player_focus "$w"
  rx_xdo key --clearmodifiers "$@" 2>/dev/null
}
rx_sleep_ms() { sleep "$(awk -v m="$1" 'BEGIN { printf "%.3f", m / 1000 }')"; }
rx_random_ms() { echo $(( (RANDOM * 32768 + RANDOM) % ($1 + 1) )); }

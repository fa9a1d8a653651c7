#!/usr/bin/env bash
# A long run through the real programs under Xvfb with a window manager and
# a notification area: the resident program shows N exercises back to back
# through its real start paths, in a cycle of ten:
#   - the countdown (a short interval set through the settings file): the
#     prompter, "Jetzt";
#   - the random start of the main window (what the notification menu's
#     items do) and the start of the selected exercise (Alt+G);
#   - a vitalizer with its music;
# each page is left to draw, most are closed with Escape, one in twenty
# runs to its end (closing by itself after a minute). Between exercises the
# main window is opened, its sheets are switched and the fixed-times dialog
# is opened, changed and cancelled, and the window is closed again.
# Every 10 exercises: the resident program's PSS, open descriptors,
# threads and children, and the leftovers (player processes still there
# after their exercise) and zombies so far.
#   bench/soak.sh [N] [build folder]      (default: 300 build)
# Without SOAK_MANUAL=1 every exercise comes through the countdown (the
# manual starts, the vitalizer and the dialogs are not yet reliable against
# the short countdown on a loaded machine).
# With SOAK_CHECK=1 (the suite's short form) it fails unless, after the
# first 10 exercises, the PSS stays within +5 MB, descriptors and threads
# come back to their resting numbers, and there are no zombies and no
# leftovers.
set -euo pipefail
N=${1:-300}
BUILD=${2:-build}
RX_MOVENDO=$(cd "$BUILD" && pwd)/bin/movendo
[[ -x "$RX_MOVENDO" ]] || RX_MOVENDO=$(cd "$BUILD" && pwd)/movendo
[[ -x "$RX_MOVENDO" ]] || { echo "soak: movendo not found in $BUILD" >&2; exit 1; }
if [[ -z "${SOAK_INNER:-}" ]]; then
  for tool in xvfb-run xdotool openbox iconv; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool missing"; exit 77; }
  done
  SOAK_INNER=1 exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi
export RX_MOVENDO
source "$(dirname "$0")/resident-xvfb.sh"

INTERVAL=8
rx_new_home "$(printf 'ShowWindowAtStart=0\nShowHealthDisclaimer=0\nStartType=stTimer\nPrompterSound=0\nBenchIntervalSeconds=%d\nUseCloseExerciseTimed=1\nCloseExerciseTimed=1\nAllowVitalizer=1' "$INTERVAL")"
# No update check: it would ask the network when the window first shows.
rx_rights OnlineUpdate=0
rx_desktop
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
rx_start
sleep 3

leftovers=0
zombies=0
# Shows the exercise that was started, lets its page draw, then closes it
# (Escape) or lets it run to its end.
show_exercise() {
  local how=$1 player family
  rx_wait "the exercise on screen ($how)" 120 rx_player_window || rx_fail "exercise $i ($how) did not show"
  player=$(rx_player_pid)
  family=("$player" $(rx_descendants "$player"))
  sleep 2 # the page draws
  if [[ $how == end ]]; then
    rx_wait "the exercise's own end" 150 rx_player_gone || rx_fail "exercise $i did not end by itself"
  else
    local n
    for ((n = 0; n < 6; n++)); do
      rx_player_keys Escape || true
      rx_wait "the exercise closed" 10 rx_player_gone && break
    done
    rx_player_gone || rx_fail "exercise $i does not close with Escape"
  fi
  if ! rx_wait "the player's processes gone" 30 rx_all_gone "${family[@]}"; then
    leftovers=$((leftovers + 1))
    echo "exercise $i: left: $(ps -o pid=,comm= -p "$(IFS=,; echo "${family[*]}")" | tr '\n' ' ')"
  fi
}
# The main window comes (a second start brings it to the front).
open_main() {
  "$RX_MOVENDO" >/dev/null 2>&1 || true
  rx_wait "the main window" 60 rx_has_window 'Movendo 4' || rx_fail "the main window did not come"
  sleep 0.3
}
close_main() { rx_keys 'Movendo 4' Escape || true; xdotool windowminimize "$(rx_window_of 'Movendo 4')" 2>/dev/null || true; }
# Sheets and a dialog between exercises: open, change, cancel.
drive_dialogs() {
  open_main
  rx_keys 'Movendo 4' ctrl+Tab ctrl+Tab ctrl+shift+Tab || true
  rx_keys 'Movendo 4' alt+n || true
  if rx_wait "the fixed-times dialog" 20 rx_has_window 'Zeiten festlegen'; then
    rx_keys 'Zeiten festlegen' End Return 1 2 colon 3 4 || true
    rx_keys 'Zeiten festlegen' Escape || true
    rx_wait "the dialog closed" 20 rx_no_window 'Zeiten festlegen' || rx_fail "the fixed-times dialog does not close"
  fi
  close_main
}

sample() {
  local pss fds thr ch z
  pss=$(rx_pss_kb); fds=$(rx_fds); thr=$(rx_threads); ch=$(rx_children); z=$(rx_zombies)
  zombies=$((zombies + z))
  echo "after $i: PSS $pss kB, fds $fds, threads $thr, children $ch, zombies $z, leftovers $leftovers"
  SAMPLES+=("$pss $fds $thr")
}
SAMPLES=()
REST_FDS=$(rx_fds)
REST_THREADS=$(rx_threads)
echo "at rest: PSS $(rx_pss_kb) kB, fds $REST_FDS, threads $REST_THREADS, children $(rx_children)"

# The manual starts and the dialogs compete with the short countdown for the
# main window; until they wait for it, they run only with SOAK_MANUAL=1.
for ((i = 1; i <= N; i++)); do
  step=$((i % 10))
  [[ "${SOAK_MANUAL:-}" == 1 ]] || step=1
  case $step in
    1 | 2 | 4 | 6 | 9)
      rx_wait "the prompter" 120 rx_has_window '(Aktivpause|Augenrelaxing)' || rx_fail "exercise $i: no prompter"
      sleep 0.3
      rx_accept_prompter || rx_fail "exercise $i: the prompter takes no answer"
      show_exercise "$([[ $((i % 20)) -eq 9 ]] && echo end || echo escape)"
      ;;
    3 | 7)
      open_main
      rx_keys 'Movendo 4' alt+z
      show_exercise escape
      close_main
      ;;
    5)
      open_main
      rx_keys 'Movendo 4' alt+g
      show_exercise escape
      close_main
      ;;
    8)
      # A vitalizer with music: its sheet, its random start.
      open_main
      rx_keys 'Movendo 4' ctrl+Tab ctrl+Tab alt+z
      show_exercise escape
      close_main
      ;;
    0)
      drive_dialogs
      rx_wait "the prompter" 120 rx_has_window '(Aktivpause|Augenrelaxing)' || rx_fail "exercise $i: no prompter"
      sleep 0.3
      rx_accept_prompter || rx_fail "exercise $i: the prompter takes no answer"
      show_exercise escape
      ;;
  esac
  kill -0 "$RX_PID" 2>/dev/null || rx_fail "the resident program is gone"
  if ((i % 10 == 0)); then
    # Back at rest: no prompter, no player.
    sleep 1
    sample
  fi
done

kill -TERM "$RX_PID"
wait "$RX_PID" || rx_fail "the resident program ended with $?"
RX_PID=
echo "soak: $N exercises, leftovers $leftovers, zombies $zombies"

if [[ "${SOAK_CHECK:-}" == 1 ]]; then
  read -r pss0 _ _ <<<"${SAMPLES[0]}"
  for s in "${SAMPLES[@]:1}"; do
    read -r pss fds thr <<<"$s"
    ((pss <= pss0 + 5120)) || rx_fail "PSS grew from $pss0 kB to $pss kB"
  done
  read -r pss fds thr <<<"${SAMPLES[-1]}"
  ((fds <= REST_FDS + 2)) || rx_fail "descriptors: $fds, at rest $REST_FDS"
  ((thr <= REST_THREADS + 2)) || rx_fail "threads: $thr, at rest $REST_THREADS"
  ((zombies == 0 && leftovers == 0)) || rx_fail "zombies $zombies, leftovers $leftovers"
  echo PASS
fi

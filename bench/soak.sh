#!/usr/bin/env bash
# A long run through the real programs under Xvfb with a window manager and
# a notification area: the resident program shows N exercises back to back
# through its real start paths, in a cycle of ten:
#   - the countdown (a short interval set through the settings file): the
#     prompter, "Jetzt";
#   - the random start of the main window's sheets (what the notification
#     menu's items do) and the start of the selected exercise (Alt+G);
#   - a vitalizer with its music (its sheet, its random start);
#   - the window's sheets and dialogs: the own-exercises settings opened and
#     cancelled, the fixed times chosen, their editor opened, a time typed
#     and cancelled, the countdown chosen again; then the countdown.
# Each page is left on screen for a moment, most are closed with Escape,
# one in twenty runs to its end (closing by itself after a minute). When the
# countdown offers an exercise while a manual start or a dialog is under
# way, the offer is taken and the step goes on.
# Every 10 exercises, once the last player has gone: the resident program's
# PSS and private memory, open descriptors,
# threads and children, and the leftovers (player processes still there
# after their exercise) and zombies.
#   bench/soak.sh [N] [build folder]      (default: 300 build)
# SOAK_INTERVAL: the countdown in seconds (default 15). SOAK_UNTIL: a time
# (date -d) after which the run ends at the next tenth exercise.
# With SOAK_CHECK=1 (the suite's short form) it fails unless, after the
# first 10 exercises (the warm-up), the private memory stays within +5 MB, descriptors
# and threads come back to their numbers after the warm-up, and there are no zombies and no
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
UNTIL=0
[[ -n "${SOAK_UNTIL:-}" ]] && UNTIL=$(date -d "$SOAK_UNTIL" +%s)

INTERVAL=${SOAK_INTERVAL:-15}
rx_new_home "$(printf 'ShowWindowAtStart=0\nShowHealthDisclaimer=0\nStartType=stTimer\nPrompterSound=0\nBenchIntervalSeconds=%d\nUseCloseExerciseTimed=1\nCloseExerciseTimed=1\nAllowVitalizer=1' "$INTERVAL")"
# No update check: it would ask the network when the window first shows.
rx_rights OnlineUpdate=0
rx_desktop
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
rx_start
T0=$SECONDS

shown=0 leftovers=0 zombies=0 offers_taken=0 dialogs=0 music=0
PROMPTER='(Aktivpause|Augenrelaxing)'
log() { echo "[$((SECONDS - T0)) s] $*"; }

# Shows the exercise that was started: waits for its window, leaves the
# page on screen for a moment (as a user looks at it), then closes it with
# Escape or lets it run to its end; its processes must go.
show_exercise() {
  local how=$1 player w family n
  rx_wait "the exercise on screen ($how)" 300 rx_player_window || rx_fail "exercise $((shown + 1)) ($how) did not show"
  read -r player w <<<"$(rx_shown_player)" || rx_fail "exercise $((shown + 1)): the window went at once"
  family=("$player" $(rx_descendants "$player"))
  sleep 2
  # A vitalizer plays its music from a file the player holds open.
  if ls -l "/proc/$player/fd" 2>/dev/null | grep -qi '\.mp3$'; then music=$((music + 1)); fi
  if [[ $how == end ]]; then
    rx_wait "the exercise's own end" 180 rx_ended "$player" || rx_fail "exercise $((shown + 1)) did not end by itself"
  else
    # Closed: its window has gone (its processes are looked at below).
    for ((n = 0; n < 6; n++)); do
      rx_player_keys_of "$player" Escape || true
      rx_wait "the exercise closed" 20 window_gone "$player" && break
    done
    window_gone "$player" || rx_fail "exercise $((shown + 1)) does not close with Escape"
  fi
  shown=$((shown + 1))
  log "exercise $shown ($how) closed"
  if ! rx_wait "the player's processes gone" 30 rx_all_gone "${family[@]}"; then
    leftovers=$((leftovers + 1))
    log "exercise $shown: left: $(ps -o pid=,comm= -p "$(IFS=,; echo "${family[*]}")" | tr '\n' ' ')"
  fi
}
window_gone() { rx_ended "$1" || [[ -z $(rx_xdo search --all --onlyvisible --pid "$1" --name '^Movendo' 2>/dev/null || true) ]]; }
# The countdown's offer: "Jetzt", then the exercise.
take_offer() {
  local how=${1:-escape}
  rx_accept_prompter || rx_fail "exercise $((shown + 1)): the prompter takes no answer"
  show_exercise "$how"
}
# Waits for the command, or takes the countdown's offer when it comes first
# (and then goes on waiting).
wait_or_offer() {
  local step=$1 limit=$2 start=$SECONDS
  shift 2
  until "$@"; do
    if rx_prompter_up; then
      log "the countdown came first (while waiting for: $step)"
      offers_taken=$((offers_taken + 1))
      take_offer
      start=$SECONDS
      continue
    fi
    ((SECONDS - start < limit)) || { echo "gave up after $limit s waiting for: $step" >&2; return 1; }
    sleep 0.2
  done
}

# The main window comes (a second start brings it to the front).
SHEET=0
open_main() {
  local n
  for n in 1 2 3; do
    "$RX_MOVENDO" >/dev/null 2>&1 || true
    wait_or_offer "the main window" 60 rx_has_window 'Movendo 4' && return 0
  done
  rx_fail "the main window did not come"
}
# Closing the window (Alt+F4, the window manager's close) hides it.
close_main() {
  rx_keys 'Movendo 4' alt+F4 || true
  rx_wait "the main window closed" 20 rx_no_window 'Movendo 4' \
    || { rx_xdo windowminimize "$(rx_window_of 'Movendo 4')" 2>/dev/null || true; }
}
# Ctrl+Tab to the sheet (0 active pause, 1 eye relaxing, 2 vitalizer, 3 timer,
# 4 statistics).
to_sheet() {
  local steps=$((($1 - SHEET + 5) % 5))
  ((steps == 0)) && return 0
  rx_keys 'Movendo 4' $(for ((k = 0; k < steps; k++)); do echo ctrl+Tab; done) || rx_fail "the sheets do not change"
  SHEET=$1
}
# A start from the main window: its sheet, its key.
manual_start() {
  local sheet=$1 key=$2
  open_main
  to_sheet "$sheet"
  # The selected exercise: the first of the list, clicked.
  [[ $key == alt+g ]] && { rx_click "$(rx_window_of 'Movendo 4')" 100 78 || true; }
  rx_keys 'Movendo 4' "$key" || true
  # The exercise, or the countdown's offer first.
  wait_or_offer "the exercise ($key)" 180 rx_player_window || rx_fail "exercise $((shown + 1)): $key started nothing"
  show_exercise escape
  close_main
}
# A dialog opened with the keys, changed with the keys, cancelled with Escape.
# A key that comes while the window is still taking the keyboard back from
# the dialog before is lost (as a user would press it again): the opener is
# pressed once more when no dialog came.
drive_dialog() {
  local title=$1 opener=$2 n
  shift 2
  for n in 1 2 3; do
    rx_keys 'Movendo 4' $opener || true
    wait_or_offer "the dialog $title" 20 rx_has_window "$title" && break
    log "the dialog \"$title\" did not come after $opener (try $n)"
  done
  rx_has_window "$title" || rx_fail "the dialog \"$title\" did not open"
  rx_keys "$title" "$@" || true
  rx_keys "$title" Escape || true
  wait_or_offer "the dialog $title closed" 30 rx_no_window "$title" || rx_fail "the dialog \"$title\" does not close"
  dialogs=$((dialogs + 1))
}
drive_dialogs() {
  open_main
  to_sheet 3
  drive_dialog 'Einstellungen' alt+e Tab Tab
  # The fixed times and their editor, then the countdown again.
  drive_dialog 'Zeiten festlegen' 'alt+d alt+n' End Return 1 2 colon 3 4
  rx_keys 'Movendo 4' alt+z || true
  # The statistics read the history while they show.
  to_sheet 4
  to_sheet 0
  close_main
}

threads_settled() { (($(rx_threads) <= REST_THREADS + 1)); }
sample() {
  local pss priv fds thr ch z n
  # The last player has gone and the program has let its line go. The next
  # countdown may start its player in advance while this waits or reads (its
  # pipes are descriptors of the program): the readings count only when no
  # player ran before and after them; a prompter that comes meanwhile is
  # answered, as in the other steps.
  for ((n = 0; n < 5; n++)); do
    wait_or_offer "the last player gone" 60 rx_no_children || true
    rx_wait "the player line's threads ended" 20 threads_settled || true
    pss=$(rx_pss_kb); priv=$(rx_private_kb); fds=$(rx_fds); thr=$(rx_threads); ch=$(rx_children); z=$(rx_zombies)
    ((ch == 0)) && rx_no_children && break
    log "a player started while the sample was taken (children $ch): once more"
  done
  zombies=$((zombies + z))
  log "after $shown: PSS $pss kB, private $priv kB, fds $fds, threads $thr, children $ch, zombies $z," \
    "leftovers $leftovers, dialogs $dialogs, offers taken during other steps $offers_taken, with music $music"
  SAMPLES+=("$priv $fds $thr $pss")
}
SAMPLES=()
REST_FDS=$(rx_fds)
REST_THREADS=$(rx_threads)
log "at rest: PSS $(rx_pss_kb) kB, fds $REST_FDS, threads $REST_THREADS, children $(rx_children)"

next_sample=10
while ((shown < N)); do
  case $(((shown + 1) % 10)) in
    3 | 7) manual_start 0 alt+z ;;
    5) manual_start 1 alt+g ;;
    8) manual_start 2 alt+z ;; # a vitalizer with its music
    0)
      drive_dialogs
      wait_or_offer "the prompter" 180 rx_prompter_up || rx_fail "exercise $((shown + 1)): no prompter"
      take_offer
      ;;
    *)
      rx_wait "the prompter" 180 rx_prompter_up || rx_fail "exercise $((shown + 1)): no prompter"
      take_offer "$([[ $(((shown + 1) % 20)) -eq 9 ]] && echo end || echo escape)"
      ;;
  esac
  rx_ended "$RX_PID" && rx_fail "the resident program is gone"
  if ((shown >= next_sample)); then
    next_sample=$((next_sample + 10))
    sample
    if ((UNTIL > 0 && $(date +%s) >= UNTIL)); then
      log "time is up after $shown exercises"
      break
    fi
  fi
done

kill -TERM "$RX_PID"
wait "$RX_PID" || rx_fail "the resident program ended with $?"
RX_PID=
log "soak: $shown exercises, leftovers $leftovers, zombies $zombies, dialogs $dialogs, with music $music"

if [[ "${SOAK_CHECK:-}" == 1 ]]; then
  # Memory is judged by what the program alone holds (see rx_private_kb).
  read -r priv0 _ _ _ <<<"${SAMPLES[0]}"
  for s in "${SAMPLES[@]:1}"; do
    read -r priv fds thr _ <<<"$s"
    ((priv <= priv0 + 5120)) || rx_fail "private memory grew from $priv0 kB to $priv kB"
  done
  # At rest after the warm-up (the main window made): the first sample.
  read -r _ fds0 thr0 _ <<<"${SAMPLES[0]}"
  read -r priv fds thr _ <<<"${SAMPLES[-1]}"
  ((fds <= fds0 + 2)) || rx_fail "descriptors: $fds, after the warm-up $fds0 (at the start $REST_FDS)"
  ((thr <= thr0 + 2)) || rx_fail "threads: $thr, after the warm-up $thr0 (at the start $REST_THREADS)"
  ((zombies == 0 && leftovers == 0)) || rx_fail "zombies $zombies, leftovers $leftovers"
  ((dialogs > 0)) || rx_fail "no dialog was driven"
  echo PASS
fi

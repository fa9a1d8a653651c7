#!/usr/bin/env bash
# Chaos through the real programs under Xvfb: the resident program offers an
# exercise every few seconds (a short countdown set through the settings
# file); after "Jetzt" the player is killed with SIGKILL at a random moment
# (while it starts, while the page loads, while the instructions play, while
# it closes), or in some rounds stopped with SIGSTOP. Each time:
#   - the resident program notices (a stopped player after its watchdog's
#     limit) and says so once in German when the exercise was on screen;
#   - no process of the player (browser engine included) is left;
#   - the next exercise is offered after the countdown and shows normally;
#   - no zombie stays with the resident program.
# At the end: kills and stops tried, recoveries, leftovers, messages.
#   bench/chaos.sh [kills] [stops] [build folder]     (default: 100 20 build)
# CHAOS_UNTIL: a time (date -d) after which the run ends at the next tenth
# round (the stops come in every sixth round, so a shortened run has both).
set -euo pipefail
KILLS=${1:-100}
STOPS=${2:-20}
BUILD=${3:-build}
RX_MOVENDO=$(cd "$BUILD" && pwd)/bin/movendo
[[ -x "$RX_MOVENDO" ]] || RX_MOVENDO=$(cd "$BUILD" && pwd)/movendo
[[ -x "$RX_MOVENDO" ]] || { echo "chaos: movendo not found in $BUILD" >&2; exit 1; }
if [[ -z "${CHAOS_INNER:-}" ]]; then
  for tool in xvfb-run xdotool openbox iconv; do
    command -v "$tool" >/dev/null || { echo "chaos: $tool missing" >&2; exit 1; }
  done
  CHAOS_INNER=1 exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi
export RX_MOVENDO
source "$(dirname "$0")/resident-xvfb.sh"
UNTIL=0
[[ -n "${CHAOS_UNTIL:-}" ]] && UNTIL=$(date -d "$CHAOS_UNTIL" +%s)

INTERVAL=6
rx_new_home "$(printf 'ShowWindowAtStart=0\nShowHealthDisclaimer=0\nStartType=stTimer\nPrompterSound=3\nBenchIntervalSeconds=%d' "$INTERVAL")"
# No update check: it would ask the network when the window first shows.
rx_rights OnlineUpdate=0
rx_desktop
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
rx_start

extra=0 tried_kills=0 tried_stops=0 recovered=0 leftovers=0 messages=0 zombies=0 late=0
PHASES=(starting loading sound closing)
message_or_offer() { rx_has_window Fehler || rx_prompter_up; }
declare -A per_phase
total=$((KILLS + STOPS))
for ((round = 1; round <= total; round++)); do
  t0=$SECONDS hit= family=()
  rx_wait "the prompter (round $round)" 120 rx_prompter_up || rx_fail "round $round: no prompter"
  # The countdown: the offer comes after the interval, not at once and not late.
  sleep 0.3
  rx_accept_prompter || rx_fail "round $round: the prompter takes no answer"
  # One stop in every six rounds while there are stops left.
  if ((tried_stops >= STOPS || (round % 6 != 0 && tried_kills < KILLS))); then
    phase=${PHASES[$((round % 4))]}
    case $phase in
      starting) rx_sleep_ms "$(rx_random_ms 400)" ;;
      loading)
        rx_wait "the window" 120 rx_player_window || true
        rx_sleep_ms "$(rx_random_ms 600)"
        ;;
      sound)
        rx_wait "the window" 120 rx_player_window || true
        rx_sleep_ms $((1500 + $(rx_random_ms 2500)))
        ;;
      closing)
        # Escape, then the kill a few milliseconds later on the process
        # known beforehand: looking it up again, or waiting for the window
        # to go, takes longer than the player needs to end.
        rx_wait "the window" 120 rx_player_window || true
        sleep 1
        if read -r cp cw <<<"$(rx_shown_player)"; then
          rx_player_focus "$cw"
          family=("$cp" $(rx_descendants "$cp"))
          rx_xdo key --clearmodifiers Escape 2>/dev/null || true
          # 0 to 30 ms after the key, without starting a program.
          read -rt "0.0$((RANDOM % 4))" <> <(:) || true
          st=Z
          read -r _ _ st _ <"/proc/$cp/stat" 2>/dev/null || true
          [[ $st != Z ]] && kill -KILL "$cp" 2>/dev/null && hit=$cp
        fi
        ;;
    esac
  else
    phase=stopped
    rx_wait "the window" 120 rx_player_window || true
    rx_sleep_ms "$(rx_random_ms 3000)"
  fi
  if [[ -n "$hit" ]]; then
    player=$hit
  else
    player=$(rx_player_pid || true)
    [[ -n "$player" ]] && family=("$player" $(rx_descendants "$player"))
  fi
  if [[ -z "$player" ]]; then
    # The player was quicker (closed already): nothing to kill this round.
    echo "round $round ($phase): no player to hit"
  else
    if [[ $phase == stopped ]]; then
      kill -STOP "$player"
      tried_stops=$((tried_stops + 1))
    else
      [[ -n "$hit" ]] || kill -KILL "$player"
      tried_kills=$((tried_kills + 1))
    fi
    per_phase[$phase]=$(( ${per_phase[$phase]:-0} + 1 ))
    # The message (if the exercise was on screen) or the next offer.
    limit=$([[ $phase == stopped ]] && echo 120 || echo 60)
    if rx_wait "the message or the next offer" "$limit" message_or_offer; then
      recovered=$((recovered + 1))
    else
      rx_fail "round $round ($phase): the program did not recover"
    fi
    if rx_has_window Fehler; then
      messages=$((messages + 1))
      sleep 0.3
      # Once: a second message for the same failure is counted.
      for ((n = 0; n < 5; n++)); do
        rx_keys Fehler Return || true
        rx_wait "the message closed" 10 rx_no_window Fehler && break
      done
      rx_no_window Fehler || rx_fail "round $round: the message does not close"
      ((n == 0)) || { extra=$((extra + n)); echo "round $round ($phase): $n more Return needed"; }
    fi
    if ! rx_wait "the player's processes gone" 30 rx_all_gone "${family[@]}"; then
      leftovers=$((leftovers + 1))
      echo "round $round ($phase): left: $(ps -o pid=,comm= -p "$(IFS=,; echo "${family[*]}")" | tr '\n' ' ')"
    fi
  fi
  z=$(rx_zombies)
  ((z == 0)) || { zombies=$((zombies + 1)); echo "round $round: $z zombie(s)"; }
  kill -0 "$RX_PID" 2>/dev/null || rx_fail "round $round: the resident program is gone"
  if ((round % 10 == 0)); then
    echo "after $round: kills $tried_kills, stops $tried_stops, recovered $recovered, messages $messages," \
      "leftovers $leftovers, zombies $zombies; PSS $(rx_pss_kb) kB, fds $(rx_fds), threads $(rx_threads)," \
      "children $(rx_children)"
    if ((UNTIL > 0 && $(date +%s) >= UNTIL)); then
      echo "time is up after $round rounds"
      break
    fi
  fi
done
# The offer after the last round shows an exercise normally.
rx_wait "the prompter after the chaos" 120 rx_prompter_up || rx_fail "no offer after the chaos"
rx_accept_prompter
rx_wait "a normal exercise" 120 rx_player_window || rx_fail "the exercise after the chaos did not show"
rx_player_keys Escape || true
rx_wait "the exercise closed" 60 rx_player_gone || rx_fail "the exercise after the chaos did not close"
rx_has_window Fehler && rx_fail "a message after a normal exercise"

kill -TERM "$RX_PID"
wait "$RX_PID" || rx_fail "the resident program ended with $?"
RX_PID=
echo "chaos: kills $tried_kills (starting ${per_phase[starting]:-0}, loading ${per_phase[loading]:-0}," \
  "sound ${per_phase[sound]:-0}, closing ${per_phase[closing]:-0}), stops $tried_stops, recovered $recovered," \
  "messages $messages (Return pressed again $extra times), leftovers $leftovers, zombies $zombies"
((leftovers == 0 && zombies == 0)) || exit 1

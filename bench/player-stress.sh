#!/usr/bin/env bash
# Starts the bundled exercise pages in the player program again and again on
# a virtual display with software rendering while both cores are busy, and
# reports the stalls (a page not reported as drawn within 10 s), the paint
# times and the player's largest memory while a page shows.
#   bench/player-stress.sh [starts] [build folder]     (default: 100 build)
# Needs build/bench/bench_player (cmake --build build --target bench_player).
set -euo pipefail

STARTS="${1:-100}"
BUILD="${2:-build}"
BENCH="$BUILD/bench/bench_player"
if [[ ! -x "$BENCH" ]]; then
  echo "player-stress: $BENCH is missing; build it with: cmake --build $BUILD --target bench_player" >&2
  exit 1
fi

# One busy loop per core, ended with this script.
LOADS=()
cleanup() {
  for pid in "${LOADS[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
}
trap cleanup EXIT
for _ in $(seq "$(nproc)"); do
  bash -c 'while :; do :; done' &
  LOADS+=("$!")
done

echo "player-stress: $STARTS starts, $(nproc) busy loops, software rendering"
MOVENDO_STRESS_STARTS="$STARTS" LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy \
  "$BENCH" --benchmark_filter='^Stress' --benchmark_counters_tabular=true

#!/usr/bin/env bash
# Movendo at rest in the notification area, next to a bare Qt 6 tray program.
#
#   bench/tray-rest.sh [seconds]        (default 60; BUILD=build folder)
#
# Starts each program in turn under Xvfb with the notification-area host
# "trayer", lets it settle for a few seconds, then measures for the given
# time: resident and proportional memory (summed over the program's
# processes) at the end, and CPU seconds per idle minute (from the kernel's
# per-thread run times, in nanoseconds). Movendo runs with a fresh home
# folder whose settings keep the window hidden, so only the icon shows.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${BUILD:-$ROOT/build}
MEASURE=${1:-60}
SETTLE=${SETTLE:-5}
MOVENDO=$BUILD/bin/movendo

if [[ "${TRAY_REST_INNER:-}" != 1 ]]; then
  for tool in xvfb-run trayer pkg-config g++; do
    command -v "$tool" >/dev/null || { echo "tray-rest: $tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
  done
  [[ -x "$MOVENDO" ]] || { echo "tray-rest: build Movendo first ($MOVENDO)" >&2; exit 1; }
  WORK=$(mktemp -d)
  trap 'rm -rf "$WORK"' EXIT
  echo "tray-rest: building the bare tray program" >&2
  # shellcheck disable=SC2046
  g++ -O2 -std=c++17 -fPIC $(pkg-config --cflags Qt6Widgets) "$ROOT/bench/BareTray.cpp" -o "$WORK/baretray" \
    $(pkg-config --libs Qt6Widgets)
  TRAY_REST_INNER=1 WORK=$WORK exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi

# ---- inside Xvfb ----------------------------------------------------------

# All processes of the tree rooted at $1.
tree_pids() {
  local pids=("$1") i=0
  while (( i < ${#pids[@]} )); do
    local p=${pids[i]}
    for c in $(cat /proc/"$p"/task/*/children 2>/dev/null); do pids+=("$c"); done
    i=$((i + 1))
  done
  echo "${pids[@]}"
}

# Nanoseconds of CPU of every thread of every process of the tree.
cpu_ns() {
  local total=0
  for p in $(tree_pids "$1"); do
    for s in /proc/"$p"/task/*/schedstat; do
      [[ -r $s ]] && total=$((total + $(cut -d' ' -f1 "$s")))
    done
  done
  echo "$total"
}

# Resident and proportional memory in kB, summed over the tree.
mem_kb() {
  local rss=0 pss=0
  for p in $(tree_pids "$1"); do
    local r s
    r=$(awk '/^Rss:/ {print $2}' /proc/"$p"/smaps_rollup 2>/dev/null || echo 0)
    s=$(awk '/^Pss:/ {print $2}' /proc/"$p"/smaps_rollup 2>/dev/null || echo 0)
    rss=$((rss + ${r:-0})); pss=$((pss + ${s:-0}))
  done
  echo "$rss $pss"
}

# measure <name> <command...>: prints "name rss_kB pss_kB cpu_ns"
measure() {
  local name=$1; shift
  "$@" >/dev/null 2>&1 &
  local pid=$!
  sleep "$SETTLE"
  if ! kill -0 "$pid" 2>/dev/null; then echo "tray-rest: $name ended early" >&2; exit 1; fi
  local c0 c1
  c0=$(cpu_ns "$pid")
  sleep "$MEASURE"
  c1=$(cpu_ns "$pid")
  local mem
  mem=$(mem_kb "$pid")
  kill -TERM "$pid"; wait "$pid" 2>/dev/null || true
  echo "$name $mem $((c1 - c0))"
}

trayer --expand true --widthtype request --height 24 >/dev/null 2>&1 &
TRAYER=$!
sleep 1

HOMEDIR=$WORK/home
mkdir -p "$HOMEDIR/.config/Arkwell/Movendo"
# Window hidden at start, no first-run note: only the icon is left.
printf '\xff\xfe' >"$HOMEDIR/.config/Arkwell/Movendo/Settings.ini"
printf '[Settings]\r\nShowWindowAtStart=0\r\nShowHealthDisclaimer=0\r\n' | iconv -f UTF-8 -t UTF-16LE \
  >>"$HOMEDIR/.config/Arkwell/Movendo/Settings.ini"

m=$(HOME=$HOMEDIR XDG_CONFIG_HOME=$HOMEDIR/.config XDG_DATA_HOME=$HOMEDIR/.local/share \
  XDG_RUNTIME_DIR=$WORK measure movendo "$MOVENDO")
b=$(measure bare "$WORK/baretray")
kill "$TRAYER" 2>/dev/null || true

read -r _ mr mp mc <<<"$m"
read -r _ br bp bc <<<"$b"
awk -v mr="$mr" -v mp="$mp" -v mc="$mc" -v br="$br" -v bp="$bp" -v bc="$bc" -v t="$MEASURE" 'BEGIN {
  per = 60.0 / t / 1e9
  printf "%-22s %10s %10s %14s\n", "", "RSS MiB", "PSS MiB", "CPU s/min"
  printf "%-22s %10.1f %10.1f %14.4f\n", "Movendo", mr/1024, mp/1024, mc*per
  printf "%-22s %10.1f %10.1f %14.4f\n", "bare Qt tray program", br/1024, bp/1024, bc*per
  printf "%-22s %10.2f %10.2f %14.2f\n", "ratio", mr/br, mp/bp, (bc > 0 ? mc/bc : 0)
}'

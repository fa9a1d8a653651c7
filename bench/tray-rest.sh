#!/usr/bin/env bash
# Movendo at rest in the notification area, next to a bare Qt 6 tray program.
#
#   bench/tray-rest.sh [seconds]        (default 60; BUILD=build folder)
#   BEFORE=<other build folder> bench/tray-rest.sh [seconds]
#                                       also measures that build's Movendo
#                                       (an older one), side by side
#   SOUND_SERVER=1 bench/tray-rest.sh   with a PulseAudio server of its own
#                                       running (Movendo listens to it while
#                                       offers wait during calls)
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
BEFORE=${BEFORE:-}

if [[ "${TRAY_REST_INNER:-}" != 1 ]]; then
  for tool in xvfb-run trayer pkg-config g++; do
    command -v "$tool" >/dev/null || { echo "tray-rest: $tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
  done
  [[ -x "$MOVENDO" ]] || { echo "tray-rest: build Movendo first ($MOVENDO)" >&2; exit 1; }
  [[ -z "$BEFORE" || -x "$BEFORE/bin/movendo" ]] || { echo "tray-rest: no Movendo in $BEFORE/bin" >&2; exit 1; }
  WORK=$(mktemp -d)
  trap 'rm -rf "$WORK"' EXIT
  echo "tray-rest: building the bare tray program" >&2
  # shellcheck disable=SC2046
  g++ -O2 -std=c++17 -fPIC $(pkg-config --cflags Qt6Widgets) "$ROOT/bench/BareTray.cpp" -o "$WORK/baretray" \
    $(pkg-config --libs Qt6Widgets)
  TRAY_REST_INNER=1 WORK=$WORK exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi

# ---- inside Xvfb ----------------------------------------------------------

# Both programs run on the virtual X server whatever the calling shell set.
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY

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

# CPU of the process trees rooted at the given pids during $MEASURE
# seconds, in nanoseconds, one line per tree: every thread's run time (to
# the nanosecond) is read once a second, so threads that start or end in
# between are counted with what they used.
cpu_ns_during() {
  declare -A first=() last=() owner=()
  local t tid v root
  for ((i = 0; i <= MEASURE; i++)); do
    for root in "$@"; do
      for p in $(tree_pids "$root"); do
        for t in /proc/"$p"/task/*; do
          tid=${t##*/}
          v=$(cut -d' ' -f1 "$t/schedstat" 2>/dev/null) || continue
          [[ -n $v ]] || continue
          if [[ -z ${first[$tid]:-} ]]; then
            # Threads there from the start count from now, newer ones from 0.
            if (( i == 0 )); then first[$tid]=$v; else first[$tid]=0; fi
            owner[$tid]=$root
          fi
          last[$tid]=$v
        done
      done
    done
    (( i < MEASURE )) && sleep 1
  done
  for root in "$@"; do
    local total=0
    for tid in "${!last[@]}"; do
      [[ ${owner[$tid]} == "$root" ]] && total=$((total + last[$tid] - first[$tid]))
    done
    echo "$total"
  done
}

# Resident, proportional and private dirty memory in kB, summed over the
# tree. Proportional memory splits the pages of shared libraries among all
# processes that map them, so it also moves with whatever else runs on the
# machine; private dirty memory (heap, written data) is this program's alone.
mem_kb() {
  local rss=0 pss=0 dirty=0
  for p in $(tree_pids "$1"); do
    read -r r s d < <(awk '/^Rss:/ {r=$2} /^Pss:/ {s=$2} /^Private_Dirty:/ {d=$2} END {print r+0, s+0, d+0}' \
      /proc/"$p"/smaps_rollup 2>/dev/null || echo "0 0 0")
    rss=$((rss + r)); pss=$((pss + s)); dirty=$((dirty + d))
  done
  echo "$rss $pss $dirty"
}

trayer --expand true --widthtype request --height 24 >/dev/null 2>&1 &
TRAYER=$!
sleep 1
PULSE=
if [[ "${SOUND_SERVER:-}" == 1 ]]; then
  command -v pulseaudio >/dev/null || { echo "tray-rest: pulseaudio is missing (scripts/install-deps.sh)" >&2; exit 1; }
  mkdir -p "$WORK/pulse/runtime" "$WORK/pulse/state"
  HOME=$WORK/pulse PULSE_RUNTIME_PATH=$WORK/pulse/runtime PULSE_STATE_PATH=$WORK/pulse/state \
    pulseaudio --daemonize=no -n --exit-idle-time=-1 --use-pid-file=no --disable-shm=yes \
    -L "module-null-sink sink_name=nullsink" -L "module-null-source source_name=nullsource" \
    -L "module-native-protocol-unix auth-anonymous=1 socket=$WORK/pulse/native" >/dev/null 2>&1 &
  PULSE=$!
  export PULSE_SERVER=unix:$WORK/pulse/native
  sleep 2
fi

# A fresh home folder whose settings keep the window hidden at start and
# show no first-run note: only the icon is left.
fresh_home() { # <folder>
  mkdir -p "$1/.config/Arkwell/Movendo"
  printf '\xff\xfe' >"$1/.config/Arkwell/Movendo/Settings.ini"
  printf '[Settings]\r\nShowWindowAtStart=0\r\nShowHealthDisclaimer=0\r\n' | iconv -f UTF-8 -t UTF-16LE \
    >>"$1/.config/Arkwell/Movendo/Settings.ini"
}

# One program after the other: each meets the machine alone, so libraries
# only it maps count fully in its proportional memory.
measure() { # <name> <command...> -> "name rss_kB pss_kB dirty_kB cpu_ns"
  local name=$1; shift
  "$@" >/dev/null 2>&1 &
  local pid=$!
  sleep "$SETTLE"
  kill -0 "$pid" 2>/dev/null || { echo "tray-rest: $name ended early" >&2; exit 1; }
  local cpu
  cpu=$(cpu_ns_during "$pid")
  echo "$name $(mem_kb "$pid") $cpu"
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}
measure_movendo() { # <name> <program>
  local home=$WORK/home-$1
  fresh_home "$home"
  HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share XDG_RUNTIME_DIR=$WORK \
    measure "$1" "$2"
}
results=()
[[ -n "$BEFORE" ]] && results+=("$(measure_movendo before "$BEFORE/bin/movendo")")
results+=("$(measure_movendo movendo "$MOVENDO")")
b=$(measure bare "$WORK/baretray")
kill "$TRAYER" 2>/dev/null || true
[[ -n "$PULSE" ]] && kill "$PULSE" 2>/dev/null || true

read -r _ br bp bd bc <<<"$b"
printf "%-22s %9s %9s %11s %11s   %s\n" "" "RSS MiB" "PSS MiB" "Dirty MiB" "CPU s/min" "ratio to the bare program (RSS PSS Dirty CPU)"
for r in "${results[@]}"; do
  read -r name mr mp md mc <<<"$r"
  label="Movendo"
  [[ $name == before ]] && label="Movendo ($BEFORE)"
  awk -v l="$label" -v mr="$mr" -v mp="$mp" -v md="$md" -v mc="$mc" -v br="$br" -v bp="$bp" -v bd="$bd" -v bc="$bc" \
    -v t="$MEASURE" 'BEGIN {
    per = 60.0 / t / 1e9
    printf "%-22s %9.1f %9.1f %11.1f %11.4f   %.2f %.2f %.2f %.2f\n", substr(l, 1, 22), mr/1024, mp/1024, md/1024, mc*per,
      mr/br, mp/bp, md/bd, (bc > 0 ? mc/bc : 0)
  }'
done
awk -v br="$br" -v bp="$bp" -v bd="$bd" -v bc="$bc" -v t="$MEASURE" 'BEGIN {
  printf "%-22s %9.1f %9.1f %11.1f %11.4f\n", "bare Qt tray program", br/1024, bp/1024, bd/1024, bc*60.0/t/1e9
}'

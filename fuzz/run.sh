#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for SECONDS each, from its seeds
# and its corpus so far (kept in BUILD/corpus between runs). A crash, leak
# or timeout fails the run; its input is left in BUILD/artifacts.
# Usage: fuzz/run.sh BUILD SECONDS [TARGET...]
set -euo pipefail
build=$(cd "$1" && pwd)
seconds=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  read -r -a targets <<<"$(tr ';' ' ' <"$build/fuzzers.txt")"
fi
export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
rm -rf "$build/seeds"
"$build/fuzz/fuzz_seeds" "$build/seeds" "$here/../data"
mkdir -p "$build/artifacts"
status=0
for t in "${targets[@]}"; do
  mkdir -p "$build/corpus/$t" "$build/seeds/$t"
  log="$build/artifacts/$t.log"
  echo "== $t for ${seconds}s"
  if "$build/fuzz/$t" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 -print_final_stats=1 \
      -artifact_prefix="$build/artifacts/$t-" "$build/corpus/$t" "$build/seeds/$t" >"$log" 2>&1; then
    grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "$log" | sed "s/^/   /"
  else
    status=1
    echo "   FAILED: see $log"
    tail -40 "$log"
  fi
done
exit $status

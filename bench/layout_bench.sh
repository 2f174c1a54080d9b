#!/usr/bin/env bash
# Seeds per second of "levelscope ... layout" over a seed range per act, on one worker and on all
# of the machine's, beside the same layouts laid in-process on one core without the program
# around them. "time ratio" is one worker's time over the in-process time; "x workers" is the
# rate on all workers over workers x the in-process rate. Each figure is the best of a few rounds.
# usage: bench/layout_bench.sh [build dir]   (default: build)
#   LAYOUT_BENCH_SEEDS: seeds per run (200000); LAYOUT_BENCH_RUNS: runs per figure (3)
set -euo pipefail
build=${1:-${BUILD_DIR:-build}}
range_tool="$build/bench/range_bench_tool"
tool="$build/bench/layout_bench_tool"
for program in "$range_tool" "$tool"; do
  [ -x "$program" ] || { echo "missing $program (build the targets range_bench_tool and layout_bench_tool)" >&2; exit 1; }
done
seeds=${LAYOUT_BENCH_SEEDS:-200000}
runs=${LAYOUT_BENCH_RUNS:-3}
all=$(nproc)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$tool" make "$work"
unset LAYOUT_STATS K7_PATCH_INSTALLER

# Seconds of one run: in-process, or levelscope on the given workers.
seconds() {
  local t
  if [ "$1" = inproc ]; then
    read -r _ t _ < <("$tool" run "$2" "$seeds")
  else
    "$range_tool" "$work/report" "$1" "$work" "0-$((seeds - 1))" "$2" layout > /dev/null
    read -r t _ < "$work/report"
  fi
  echo "$t"
}
least() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b < a) ? b : a }'; }

echo "$seeds seeds, best of $runs; load: $(uptime | sed 's/.*load average: //')"
printf "%-5s %12s %12s %6s %14s %9s\n" level "in-process/s" "1 worker/s" ratio "$all workers/s" "x workers"
for level in 2 40 75 103 109; do
  inproc="" one="" many=""
  # The three side by side in each round, so that a change in the machine's load meets all.
  for _ in $(seq "$runs"); do
    inproc=$(least "$inproc" "$(seconds inproc "$level")")
    one=$(least "$one" "$(seconds 1 "$level")")
    many=$(least "$many" "$(seconds "$all" "$level")")
  done
  awk -v l="$level" -v n="$seeds" -v c="$inproc" -v a="$one" -v b="$many" -v w="$all" 'BEGIN {
    printf "%-5d %12.0f %12.0f %6.2f %14.0f %9.2f\n", l, n / c, n / a, a / c, n / b, (n / b) / (w * n / c)
  }'
done

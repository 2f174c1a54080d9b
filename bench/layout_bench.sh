#!/usr/bin/env bash
# Seeds per second of "levelscope ... layout" over a seed range per act, on one worker and on all
# of the machine's, beside the same layouts laid in-process on one core without the program
# around them. "ratio" is one worker's time over the in-process time; "x workers" is the rate on
# all workers over workers x the in-process rate; "x procs" is the rate on all workers over that
# of as many in-process runs at once, each with its share of the seeds, which is what the machine
# gives when it is busy with more than this. Each figure is the best of a few rounds.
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

# Seconds of one run: in-process, as many in-process runs at once as workers, or levelscope on
# the given workers.
seconds() {
  local t
  if [ "$1" = inproc ]; then
    read -r _ t _ < <("$tool" run "$2" "$seeds")
  elif [ "$1" = procs ]; then
    # The longest of their own times: starting a process is not counted.
    for i in $(seq "$all"); do "$tool" run "$2" "$((seeds / all))" > "$work/proc$i" & done
    wait
    t=$(cat "$work"/proc* | awk '$2 > t { t = $2 } END { print t }')
  else
    "$range_tool" "$work/report" "$1" "$work" "0-$((seeds - 1))" "$2" layout > /dev/null
    read -r t _ < "$work/report"
  fi
  echo "$t"
}
least() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b < a) ? b : a }'; }

echo "$seeds seeds, best of $runs; load: $(uptime | sed 's/.*load average: //')"
printf "%-5s %12s %12s %6s %14s %9s %8s\n" level "in-process/s" "1 worker/s" ratio \
  "$all workers/s" "x workers" "x procs"
for level in 2 40 75 103 109; do
  inproc="" one="" many="" procs=""
  # All side by side in each round, so that a change in the machine's load meets each.
  for _ in $(seq "$runs"); do
    inproc=$(least "$inproc" "$(seconds inproc "$level")")
    one=$(least "$one" "$(seconds 1 "$level")")
    many=$(least "$many" "$(seconds "$all" "$level")")
    procs=$(least "$procs" "$(seconds procs "$level")")
  done
  awk -v l="$level" -v n="$seeds" -v c="$inproc" -v a="$one" -v b="$many" -v p="$procs" \
    -v w="$all" 'BEGIN {
    printf "%-5d %12.0f %12.0f %6.2f %14.0f %9.2f %8.2f\n", l, n / c, n / a, a / c, n / b,
      (n / b) / (w * n / c), p / b
  }'
done

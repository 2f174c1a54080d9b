#!/usr/bin/env bash
# Seeds per second of "levelscope ... layout" over 10,000 seeds per act, against the same layouts
# laid in-process without the program around them.
# usage: bench/layout_bench.sh [build dir]   (default: build)
set -euo pipefail
build=${1:-${BUILD_DIR:-build}}
levelscope="$build/tools/levelscope/levelscope"
tool="$build/bench/layout_bench_tool"
for program in "$levelscope" "$tool"; do
  [ -x "$program" ] || { echo "missing $program (build the targets levelscope and layout_bench_tool)" >&2; exit 1; }
done
seeds=${LAYOUT_BENCH_SEEDS:-10000}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$tool" make "$work"

now() { date +%s.%N; }
for level in 2 40 75 103 109; do
  read -r _ inproc _ < <("$tool" run "$level" "$seeds")
  start=$(now)
  "$levelscope" "$work" "0-$((seeds - 1))" "$level" layout > /dev/null
  finish=$(now)
  awk -v l="$level" -v n="$seeds" -v a="$start" -v b="$finish" -v c="$inproc" 'BEGIN {
    t = b - a
    printf "level %3d: levelscope %9.0f seeds/s, in-process %9.0f seeds/s, time ratio %.2f\n", l, n / t, n / c, t / c
  }'
done

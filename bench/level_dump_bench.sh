#!/usr/bin/env bash
# Level dumps per second of "levelscope <sample> 0-999 <level> <out> tiles" for one maze level,
# against the same dumps made in-process.
# usage: bench/level_dump_bench.sh [build dir] [level]   (defaults: build, 8)
set -euo pipefail
build=${1:-${BUILD_DIR:-build}}
level=${2:-8}
levelscope="$build/tools/levelscope/levelscope"
tool="$build/bench/layout_bench_tool"
make_sample="$build/tests/support/make_sample"
for program in "$levelscope" "$tool" "$make_sample"; do
  [ -x "$program" ] || { echo "missing $program (build levelscope, layout_bench_tool, make_sample)" >&2; exit 1; }
done
seeds=${DUMP_BENCH_SEEDS:-1000}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$make_sample" "$work/sample"
mkdir "$work/out"

now() { date +%s.%N; }
read -r _ inproc _ < <("$tool" dump "$work/sample" "$level" "$seeds")
start=$(now)
"$levelscope" "$work/sample" "0-$((seeds - 1))" "$level" "$work/out" tiles
finish=$(now)
awk -v l="$level" -v n="$seeds" -v a="$start" -v b="$finish" -v c="$inproc" 'BEGIN {
  t = b - a
  printf "level %d with tiles: levelscope %8.0f dumps/s, in-process %8.0f dumps/s, time ratio %.2f\n", l, n / t, n / c, t / c
}'

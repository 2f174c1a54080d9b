#!/usr/bin/env bash
# Seeds per second of a seed range on one worker and on all of the machine's, and their ratio:
# level 8 with tiles, level 4 with tiles, the game mode on level 2 and the monsters mode on
# level 8 of the sample, each into a fresh output folder on tmpfs (/dev/shm where there is one,
# else the temporary folder; RANGE_BENCH_DIR names another), and the layout mode of level 103
# over 200 times the seeds to standard output (/dev/null); then the peak resident memory of a
# 5,000-seed run of level 8 with tiles and of the monsters mode on one worker and on all (level 4's
# files would fill about 950 MB). The two runs of a pair come one after
# the other, so a loaded machine slows both alike only roughly: run it on a quiet one.
# usage: bench/range_bench.sh [build dir] [seed count]   (defaults: build, 1000; game: a fifth)
set -euo pipefail
build=${1:-${BUILD_DIR:-build}}
seeds=${2:-1000}
tool="$build/bench/range_bench_tool"
make_sample="$build/tests/support/make_sample"
for program in "$tool" "$make_sample"; do
  [ -x "$program" ] || { echo "missing $program (build range_bench_tool and make_sample)" >&2; exit 1; }
done
all=$(nproc)

base=${RANGE_BENCH_DIR:-/dev/shm}
[ -d "$base" ] && [ -w "$base" ] || base=${TMPDIR:-/tmp}
work=$(mktemp -d "$base/range_bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$make_sample" "$work/sample" > /dev/null
unset LEVELS ORDER DIFFICULTY AREA_IDS THINKS VORE_LAYOUT LAYOUT_STATS K7_PATCH_INSTALLER

# "<seconds> <peak KiB>" of one run: workers, seed count, then the arguments after the seed text.
run() {
  local workers=$1 count=$2
  shift 2
  rm -rf "$work/out"
  mkdir "$work/out"
  local args=()
  for a in "$@"; do [ "$a" = OUT ] && args+=("$work/out") || args+=("$a"); done
  "$tool" "$work/report" "$workers" "$work/sample" "0-$((count - 1))" "${args[@]}" \
    > /dev/null 2> "$work/err"
  cat "$work/report"
}

echo "load: $(uptime | sed 's/.*load average: //')"
printf "%-14s %7s %12s %12s %7s %9s\n" mode seeds "1 worker/s" "$all workers/s" ratio "x cores"
measure() {
  local name=$1 count=$2
  shift 2
  read -r one _ < <(run 1 "$count" "$@")
  read -r many _ < <(run "$all" "$count" "$@")
  awk -v n="$count" -v a="$one" -v b="$many" -v c="$all" -v name="$name" 'BEGIN {
    printf "%-14s %7d %12.1f %12.1f %7.2f %9.2f\n", name, n, n / a, n / b, a / b, a / b / c
  }'
}
measure "level 8 tiles" "$seeds" 8 OUT tiles
measure "level 4 tiles" "$seeds" 4 OUT tiles
measure "game 2" "$((seeds / 5))" 2 OUT game
measure "monsters 8" "$seeds" 8 OUT monsters
measure "layout 103" "$((seeds * 200))" 103 layout

memory_seeds=${RANGE_BENCH_MEMORY_SEEDS:-5000}
printf "\npeak resident memory of %d seeds (MiB)\n" "$memory_seeds"
printf "%-14s %10s %12s %14s\n" mode "1 worker" "$all workers" "per worker"
memory() {
  local name=$1
  shift
  read -r _ one < <(run 1 "$memory_seeds" "$@")
  read -r _ many < <(run "$all" "$memory_seeds" "$@")
  awk -v a="$one" -v b="$many" -v c="$all" -v name="$name" 'BEGIN {
    printf "%-14s %10.1f %12.1f %14.2f\n", name, a / 1024, b / 1024, (b - a) / 1024 / c
  }'
}
memory "level 8 tiles" 8 OUT tiles
memory "monsters 8" 8 OUT monsters

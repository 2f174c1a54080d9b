#!/usr/bin/env bash
# Levels per second of the game mode (default LEVELS, four levels a seed) and of the monsters mode
# (one level a seed, from the level cache) on the sample, the layout mode's seeds per second, and
# the time of a game seed against a layout seed.
# usage: bench/game_dump_bench.sh [build dir] [seed count]   (defaults: build, 200)
set -euo pipefail
build=${1:-${BUILD_DIR:-build}}
seeds=${2:-200}
levelscope="$build/tools/levelscope/levelscope"
make_sample="$build/tests/support/make_sample"
for program in "$levelscope" "$make_sample"; do
  [ -x "$program" ] || { echo "missing $program (build levelscope and make_sample)" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$make_sample" "$work/sample"
unset LEVELS ORDER DIFFICULTY AREA_IDS THINKS

now() { date +%s.%N; }
# Seconds of one run of "levelscope <sample> 0-<seeds-1> <level> <out> <mode>".
timed() {
  rm -rf "$work/out"
  mkdir "$work/out"
  local start finish
  start=$(now)
  "$levelscope" "$work/sample" "0-$((seeds - 1))" "$1" "$work/out" "$2" 2>/dev/null
  finish=$(now)
  awk -v a="$start" -v b="$finish" 'BEGIN { printf "%.6f", b - a }'
}

game=$(timed 2 game)
monsters=$(timed 8 monsters)
layout=$(timed 2 layout)
awk -v n="$seeds" -v g="$game" -v m="$monsters" -v l="$layout" 'BEGIN {
  printf "game:     %8.1f levels/s (%d seeds, 4 levels each)\n", 4 * n / g, n
  printf "monsters: %8.1f levels/s (%d seeds, level 8)\n", n / m, n
  printf "layout:   %8.1f seeds/s\n", n / l
  printf "game/layout time ratio per seed: %.2f\n", g / l
}'

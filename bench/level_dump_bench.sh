#!/usr/bin/env bash
# Level dumps per second of "levelscope <sample> 0-999 <level> <out> [form]" for each level and
# one form word, against the same dumps made in-process.
# usage: bench/level_dump_bench.sh [build dir] [levels] [form]   (defaults: build, "4 111", tiles)
#   levels: one id or a quoted list (bench/level_dump_bench.sh build "8 42" plain)
#   form: tiles, units, seeds, or plain for the dump without tiles
set -euo pipefail
build=${1:-${BUILD_DIR:-build}}
levels=${2:-4 111}
form=${3:-tiles}
case "$form" in
  tiles | units | seeds) form_word=$form ;;
  plain) form_word= ;;
  *) echo "unknown form $form (tiles, units, seeds or plain)" >&2; exit 2 ;;
esac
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

now() { date +%s.%N; }
for level in $levels; do
  rm -rf "$work/out"
  mkdir "$work/out"
  read -r _ inproc _ < <("$tool" dump "$work/sample" "$level" "$seeds" "$form" 2>/dev/null)
  start=$(now)
  "$levelscope" "$work/sample" "0-$((seeds - 1))" "$level" "$work/out" $form_word 2>/dev/null
  finish=$(now)
  awk -v l="$level" -v f="$form" -v n="$seeds" -v a="$start" -v b="$finish" -v c="$inproc" 'BEGIN {
    t = b - a
    printf "level %d %s: levelscope %8.0f dumps/s, in-process %8.0f dumps/s, time ratio %.2f\n", l, f, n / t, n / c, t / c
  }'
done

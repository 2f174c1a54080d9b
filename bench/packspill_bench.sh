#!/usr/bin/env bash
# Extraction speed of packspill -d against raw StormLib reads of the same archive, in one run.
# usage: bench/packspill_bench.sh [build dir]   (default: build)
set -euo pipefail
build=${1:-${BUILD_DIR:-build}}
packspill="$build/tools/packspill/packspill"
tool="$build/bench/packspill_bench_tool"
for program in "$packspill" "$tool"; do
  [ -x "$program" ] || { echo "missing $program (build the targets packspill and packspill_bench_tool)" >&2; exit 1; }
done
count=${PACKSPILL_BENCH_FILES:-2400}
size=${PACKSPILL_BENCH_BYTES:-131072}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/mpq"
echo "making $count files of $size bytes in $work/mpq/k7data.mpq"
"$tool" make "$work/mpq/k7data.mpq" "$count" "$size" "$work/names.txt"
mapfile -t names < "$work/names.txt"

now() { date +%s.%N; }
rate() { awk -v b="$1" -v s="$2" 'BEGIN { printf "%.1f", b / 1048576 / s }'; }

# A first pass brings the archive into the page cache for every measurement alike.
"$tool" read "$work/mpq/k7data.mpq" "$work/names.txt" > /dev/null

read -r bytes raw_read < <("$tool" read "$work/mpq/k7data.mpq" "$work/names.txt")
rm -rf "$work/raw"
read -r _ raw_copy < <("$tool" copy "$work/mpq/k7data.mpq" "$work/names.txt" "$work/raw")
rm -rf "$work/raw"
start=$(now)
"$packspill" -d "$work/out" "$work/mpq" "${names[@]}"
finish=$(now)
spill=$(awk -v a="$start" -v b="$finish" 'BEGIN { print b - a }')

written=$(find "$work/out" -type f -printf '%s\n' | awk '{ t += $1 } END { print t + 0 }')
[ "$written" = "$bytes" ] || { echo "packspill wrote $written bytes, expected $bytes" >&2; exit 1; }
echo "files: ${#names[@]}, bytes: $bytes"
echo "raw StormLib reads:            $(rate "$bytes" "$raw_read") MB/s"
echo "raw StormLib reads + writes:   $(rate "$bytes" "$raw_copy") MB/s"
echo "packspill -d:                  $(rate "$bytes" "$spill") MB/s"
awk -v a="$raw_copy" -v b="$spill" 'BEGIN { printf "packspill -d time / raw reads + writes time: %.2f\n", b / a }'
awk -v a="$raw_read" -v b="$spill" 'BEGIN { printf "packspill -d time / raw reads time:          %.2f\n", b / a }'

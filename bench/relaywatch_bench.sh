#!/usr/bin/env bash
# Pushes RELAYWATCH_BENCH_MB MiB each way (default 256: over 500 MB in all) through relaywatch
# on loopback and directly, and prints the throughput and round-trip ratios.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-${BUILD_DIR:-build}}
cmake --build "$build" --target relaywatch relaywatch_bench_tool
"$build/bench/relaywatch_bench_tool" "$build/apps/relaywatch/relaywatch" \
  "${RELAYWATCH_BENCH_MB:-256}" "${RELAYWATCH_BENCH_ROUNDS:-2000}"

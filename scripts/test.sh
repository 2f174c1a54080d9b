#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite.
# KRV_CMAKE_FLAGS adds to the CMake options, KRV_CTEST_FLAGS to ctest's.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja ${KRV_CMAKE_FLAGS:-}
cmake --build "$build"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 600 ${KRV_CTEST_FLAGS:-}

#!/usr/bin/env bash
# Installs what is missing, builds everything, generates the sample installation and runs on it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja ${KRV_CMAKE_FLAGS:-}
cmake --build "$build"
rm -rf "$build/sample"
"$build/tests/support/make_sample" "$build/sample"
echo "sample installation: $build/sample"
ls -l "$build/sample"
levelscope="$build/tools/levelscope/levelscope"
echo "levelscope $build/sample 1 2 layout:"
"$levelscope" "$build/sample" 1 2 layout
echo "levelscope $build/sample 1 8:"
"$levelscope" "$build/sample" 1 8

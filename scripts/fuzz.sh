#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time.
# Usage: scripts/fuzz.sh [seconds per target, default 30] [target name filter]
# FUZZ_JOBS targets run at once (default 1); each starts from seeds made from the sample and the
# test builders and from its past findings in fuzz/corpus/<target>, and may grow inputs to a
# length that covers everything it reads. An input that runs longer than FUZZ_TIMEOUT seconds
# (default 10) is a finding. KRV_CMAKE_FLAGS adds to the build's CMake options.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
filter=${2:-}
jobs=${FUZZ_JOBS:-1}
timeout=${FUZZ_TIMEOUT:-10}
build=${FUZZ_BUILD_DIR:-build-fuzz}
# Undefined behaviour counts as a finding, not just a printed report.
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}

# Longest input per target: what its parser or its structured reader takes, with room to spare.
declare -A max_len=(
  [fuzz_act_layout]=512 [fuzz_maze_level]=64 [fuzz_room_tiles]=9600 [fuzz_level_rooms]=8192 [fuzz_outdoor_level]=4096
  [fuzz_mpq_archive]=65536 [fuzz_delta]=65536 [fuzz_installer]=8192 [fuzz_packspill]=8192
  [fuzz_ds1]=65536 [fuzz_dt1]=65536 [fuzz_tbl]=65536 [fuzz_text_table]=65536
  [fuzz_install_reg]=65536 [fuzz_install_product_db]=16384 [fuzz_install_version]=65536
  [fuzz_iso9660]=131072 [fuzz_relaywatch_server]=16384 [fuzz_relaywatch_client]=16384
  [fuzz_relaywatch_game_exe]=65536 [fuzz_cof]=65536 [fuzz_steam_vdf]=65536 [fuzz_program_check]=8192
  [fuzz_item_tables]=32768 [fuzz_item_rules]=8192 [fuzz_vendor_rules]=8192
  [fuzz_calc]=4096 [fuzz_town_presets]=16384 [fuzz_object_placement]=4096
)
# Targets that read fixed fields from the front start at their full length at once.
declare -A fixed_fields=([fuzz_act_layout]=1 [fuzz_maze_level]=1 [fuzz_room_tiles]=1 [fuzz_level_rooms]=1
  [fuzz_outdoor_level]=1 [fuzz_town_presets]=1 [fuzz_object_placement]=1)

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DKRV_FUZZ=ON -DKRV_LAUNCHER=OFF -DKRV_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo ${KRV_CMAKE_FLAGS:-} >/dev/null
mapfile -t targets < <(ninja -C "$build" -t targets all | sed -n 's/^\(fuzz_[A-Za-z0-9_]*\): .*/\1/p' | sort -u)
if [ -n "$filter" ]; then
  mapfile -t targets < <(printf '%s\n' "${targets[@]}" | grep -- "$filter")
fi
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets" >&2; exit 1; }
cmake --build "$build" --target "${targets[@]}" make_fuzz_seeds
seeds="$build/seeds"
rm -rf "$seeds"
"$(find "$build" -type f -name make_fuzz_seeds -perm -u+x | head -n 1)" "$seeds"

run_target() {
  local t=$1
  local exe corpus artifacts
  exe=$(find "$build" -type f -name "$t" -perm -u+x | head -n 1)
  corpus="$build/corpus/$t"
  artifacts="$build/artifacts/$t/"
  mkdir -p "$corpus" "$artifacts"
  local args=(-max_total_time="$seconds" -rss_limit_mb=2048 -timeout="$timeout" -print_final_stats=1
    -max_len="${max_len[$t]:-4096}" -artifact_prefix="$artifacts")
  [ -n "${fixed_fields[$t]:-}" ] && args+=(-len_control=0)
  local dirs=("$corpus")
  [ -d "$seeds/$t" ] && dirs+=("$seeds/$t")
  # Inputs that once crashed or hung a target stay in its corpus for good.
  [ -d "fuzz/corpus/$t" ] && dirs+=("fuzz/corpus/$t")
  "$exe" "${args[@]}" "${dirs[@]}" 2>"$build/$t.log"
}

failed=()
declare -A pids=()
report() {
  local t=$1 rc=$2
  echo "== $t: ${seconds}s"
  if [ "$rc" -ne 0 ]; then
    failed+=("$t")
    tail -n 30 "$build/$t.log"
  fi
  grep -E '^stat::number_of_executed_units|^#[0-9]+.*DONE' "$build/$t.log" | tail -n 2 || true
}
for t in "${targets[@]}"; do
  while [ ${#pids[@]} -ge "$jobs" ]; do
    for done_t in "${!pids[@]}"; do
      if ! kill -0 "${pids[$done_t]}" 2>/dev/null; then
        rc=0; wait "${pids[$done_t]}" || rc=$?
        report "$done_t" "$rc"
        unset "pids[$done_t]"
      fi
    done
    [ ${#pids[@]} -ge "$jobs" ] && sleep 1
  done
  run_target "$t" &
  pids[$t]=$!
done
for t in "${!pids[@]}"; do
  rc=0; wait "${pids[$t]}" || rc=$?
  report "$t" "$rc"
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz findings in: ${failed[*]} (inputs under $build/artifacts)" >&2
  exit 1
fi
echo "all ${#targets[@]} fuzz targets ran ${seconds}s without findings"

#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer and the address and undefined
# sanitizers, then runs every target at once for a bounded time.
# Usage: scripts/fuzz.sh [SECONDS per target]   (default: $GW_FUZZ_SECONDS, else 60)
# Findings and logs go to build/fuzz/; the exit status is 1 if any target found one.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-${GW_FUZZ_SECONDS:-60}}
targets=(fuzz_save_record fuzz_units fuzz_levels fuzz_cards fuzz_script fuzz_command_line fuzz_replay)

"$top/scripts/install-deps.sh" "$top/scripts/packages.txt" "$top/scripts/packages-fuzz.txt"

build="$top/build/fuzz"
# clang 14 cannot build coroutines with the function-type check ("Cannot represent a
# difference across sections"), so that one check is left out.
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function -fno-sanitize-recover=all"
flags+=" -fno-omit-frame-pointer"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DGW_BUILD_FUZZ=ON -DGW_BUILD_TESTS=OFF -DGW_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "${GW_BUILD_JOBS:-8}" --target "${targets[@]}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
mkdir -p "$build/findings"
pids=()
for target in "${targets[@]}"; do
  seeds="$top/tests/fuzz/corpus/$target"
  work="$build/corpus/$target"  # grows from run to run; the seeds stay as they are
  mkdir -p "$work"
  args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
        -artifact_prefix="$build/findings/$target-")
  [[ -f "$top/tests/fuzz/dict/$target.dict" ]] && args+=(-dict="$top/tests/fuzz/dict/$target.dict")
  "$build/tests/fuzz/$target" "${args[@]}" "$work" "$seeds" >"$build/$target.log" 2>&1 &
  pids+=($!)
done

status=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  if wait "${pids[$i]}"; then
    runs=$(grep -oE 'Done [0-9]+ runs' "$build/$target.log" | tail -1 | grep -oE '[0-9]+' || echo "?")
    echo "fuzz: $target: $runs inputs in ${seconds}s, nothing found"
  else
    echo "fuzz: $target FOUND A PROBLEM; see $build/$target.log and $build/findings/" >&2
    tail -n 30 "$build/$target.log" >&2
    status=1
  fi
done
exit $status

#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: in a normal
# build and in an address + undefined sanitizer build, and runs each fuzz
# target for about a minute in a clang build. The window tests start their
# own Xvfb servers. Each build folder is configured with a new cache
# (cmake --fresh, CMake 3.24 or later), so no option cached by an earlier run
# carries over, and the configure output shows, warnings included.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh test
jobs=$(nproc)

run_suite() {
  local dir=$1; shift
  echo "=== $dir ==="
  cmake --fresh -S . -B "$dir" "$@"
  cmake --build "$dir" -j"$jobs"
  ctest --test-dir "$dir" --output-on-failure -j"$jobs"
}

run_suite build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo
run_suite build-test-asan -DCMAKE_BUILD_TYPE=Debug -DTUMBLE_SANITIZE=ON

# Every fuzz target of tests/fuzz at once, each for about a minute, under
# address and undefined sanitizers, from its seeds in tests/fuzz/<name>/.
# A single allocation above 512 MiB counts as a failure: no input of a few
# kilobytes has a reason for it.
# What they find new goes to a temporary folder, never into the repository;
# an input that fails is kept in build-test-fuzz/failures/ and fails the run.
run_fuzz() {
  local dir=build-test-fuzz corpus fuzzer name pids=() names=() failed=0 passed=0 i
  echo "=== $dir ==="
  CC=clang CXX=clang++ cmake --fresh -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTUMBLE_FUZZ=ON \
    -DTUMBLE_TESTS=OFF -DTUMBLE_BENCH=OFF
  cmake --build "$dir" -j"$jobs" --target tumble_fuzzers
  corpus=$(mktemp -d)
  rm -rf "$dir/failures"
  mkdir -p "$dir/failures"
  for fuzzer in "$dir"/tests/fuzz/fuzz_*; do
    [ -f "$fuzzer" ] && [ -x "$fuzzer" ] || continue
    name=${fuzzer##*/fuzz_}
    local dict=()
    [ -f "tests/fuzz/$name.dict" ] && dict=(-dict="tests/fuzz/$name.dict")
    mkdir -p "$corpus/$name"
    "$fuzzer" -max_total_time=60 -rss_limit_mb=2048 -malloc_limit_mb=512 "${dict[@]}" -artifact_prefix="$dir/failures/$name-" \
      "$corpus/$name" "tests/fuzz/$name" >"$corpus/$name.log" 2>&1 &
    pids+=($!)
    names+=("$name")
  done
  for i in "${!pids[@]}"; do
    name=${names[$i]}
    if wait "${pids[$i]}"; then
      passed=$((passed + 1))
      echo "fuzz $name: $(grep -E '^#[0-9]+[[:space:]]+DONE' "$corpus/$name.log" | tail -n 1)"
    else
      failed=$((failed + 1))
      echo "fuzz $name: FAILED; the input is in $dir/failures/"
      tail -n 60 "$corpus/$name.log"
    fi
  done
  rm -rf "$corpus"
  echo "fuzz: $passed passed, $failed failed"
  [ "$failed" -eq 0 ] && [ "$passed" -gt 0 ]
}

run_fuzz

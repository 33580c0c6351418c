#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: the native
# suites (a normal build and an address + undefined sanitizer build, then
# each fuzz target for about a minute in a clang build), and beside them the
# stages that need builds of their own: the Debian package installed and
# removed, the cross builds for ARM64, WebAssembly and Windows compared with
# the native physics, the page in a browser, and the window tests of a build
# without Xlib. The window tests start their
# own Xvfb servers. Each build folder is configured with a new cache
# (cmake --fresh, CMake 3.24 or later), so no option cached by an earlier run
# carries over, and the configure output shows, warnings included.
# TUMBLE_STAGES (default "package cross web nox11") names the side stages to run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh test
jobs=$(nproc)
started=$(date +%s)
stages_dir=build-stages
rm -rf "$stages_dir"
mkdir -p "$stages_dir"

# --- side stages: each in the background, its output in build-stages/NAME.log ----------
declare -A stage_pid=()
stage_names=()
start_stage() {
  local name=$1
  shift
  ( s=$(date +%s); if "$@"; then rc=0; else rc=$?; fi
    echo "stage $name: status $rc in $(($(date +%s) - s)) s"; exit "$rc" ) \
    >"$stages_dir/$name.log" 2>&1 &
  stage_pid[$name]=$!
  stage_names+=("$name")
  echo "=== stage $name started (build-stages/$name.log) ==="
}
wanted() { [[ " ${TUMBLE_STAGES-package cross web nox11} " == *" $1 "* ]]; }
wanted package && start_stage package bash tools/package_test.sh
wanted cross && start_stage cross bash tools/cross/stages.sh
wanted web && start_stage web bash tools/web_test.sh
wanted nox11 && start_stage nox11 bash tools/nox11_test.sh

# --- native suites ----------------------------------------------------------------------
run_suite() {
  local dir=$1; shift
  echo "=== $dir ==="
  cmake --fresh -S . -B "$dir" -DTUMBLE_TESTS=ON "$@" && cmake --build "$dir" -j"$jobs" &&
    ctest --test-dir "$dir" --output-on-failure -j"$jobs"
}

native_failed=0
run_suite build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo || native_failed=1
run_suite build-test-asan -DCMAKE_BUILD_TYPE=Debug -DTUMBLE_SANITIZE=ON || native_failed=1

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
    -DTUMBLE_TESTS=OFF -DTUMBLE_BENCH=OFF && cmake --build "$dir" -j"$jobs" --target tumble_fuzzers || return 1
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

run_fuzz || native_failed=1

# --- the side stages' results -------------------------------------------------------------
stages_failed=()
for name in "${stage_names[@]}"; do
  if wait "${stage_pid[$name]}"; then
    echo "=== $(tail -n 1 "$stages_dir/$name.log") ==="
  else
    stages_failed+=("$name")
    echo "=== stage $name FAILED; the end of build-stages/$name.log: ==="
    tail -n 60 "$stages_dir/$name.log"
  fi
done

echo "test command: $(($(date +%s) - started)) s"
if [ "$native_failed" -ne 0 ] || [ ${#stages_failed[@]} -gt 0 ]; then
  echo "FAILED:${stages_failed[*]:+ stages ${stages_failed[*]}}$([ "$native_failed" -ne 0 ] && echo " native suites")"
  exit 1
fi
echo "every test passed"

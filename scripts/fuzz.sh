#!/usr/bin/env bash
# Every fuzz target of tests/fuzz at once, each for about a minute, under
# address and undefined sanitizers, from its seeds in tests/fuzz/NAME/, in
# the fuzz preset's build (build-test-fuzz/). A single allocation above
# 512 MiB counts as a failure: no input of a few kilobytes has a reason for
# it. What the fuzzers find new goes to a temporary folder, never into the
# repository; an input that fails is kept in build-test-fuzz/failures/ and
# fails the run (build-test-fuzz/tests/fuzz/fuzz_NAME FILE replays it).
#   bash scripts/fuzz.sh [SECONDS]     (default 60)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
dir=build-test-fuzz
echo "=== $dir ==="
cmake --preset fuzz --fresh
cmake --build --preset fuzz -j"$(nproc)"

corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
rm -rf "$dir/failures"
mkdir -p "$dir/failures"
pids=()
names=()
for fuzzer in "$dir"/tests/fuzz/fuzz_*; do
  [ -f "$fuzzer" ] && [ -x "$fuzzer" ] || continue
  name=${fuzzer##*/fuzz_}
  dict=()
  [ -f "tests/fuzz/$name.dict" ] && dict=(-dict="tests/fuzz/$name.dict")
  mkdir -p "$corpus/$name"
  "$fuzzer" -max_total_time="$seconds" -rss_limit_mb=2048 -malloc_limit_mb=512 "${dict[@]}" \
    -artifact_prefix="$dir/failures/$name-" "$corpus/$name" "tests/fuzz/$name" >"$corpus/$name.log" 2>&1 &
  pids+=($!)
  names+=("$name")
done

failed=0
passed=0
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
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ] && [ "$passed" -gt 0 ]

#!/usr/bin/env bash
# Runs each window test N times, AT_ONCE copies of it at a time (default: all
# N at once), and prints what failed: a test that holds only on a quiet
# machine fails here. Each copy has an Xvfb server of its own.
# Usage: scripts/stress_window_tests.sh N [AT_ONCE] [BUILD_DIR]
#   BUILD_DIR (default build-test) is a build with the tests, as the test
#   command leaves it; only tests whose name matches $STRESS_TESTS (a grep
#   pattern, default all) run.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1

runs=${1:-}
at_once=${2:-$runs}
build=${3:-build-test}
list=$build/window_tests.list
if ! [[ $runs =~ ^[1-9][0-9]*$ && $at_once =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: $0 N [AT_ONCE] [BUILD_DIR]" >&2
  exit 2
fi
if [ ! -f "$list" ]; then
  echo "stress_window_tests: $list not found; build the tests first (bash scripts/test.sh, or cmake --build $build)" >&2
  exit 1
fi

# The first line holds the environment the tests run in; then one test a
# line: name, timeout in seconds, script, arguments, separated by tabs.
IFS=$'\t' read -r -a environment < <(head -n 1 "$list")
environment=("${environment[@]:1}")
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
failed_tests=0

while IFS=$'\t' read -r -a test; do
  name=${test[0]} timeout=${test[1]} command=("${test[@]:2}")
  [[ $name =~ ${STRESS_TESTS:-.} ]] || continue
  start=$(date +%s)
  pids=()
  for i in $(seq 1 "$runs"); do
    while [ "$(jobs -rp | wc -l)" -ge "$at_once" ]; do wait -n; done
    env "${environment[@]}" timeout -k 10 "$timeout" bash "${command[@]}" >"$logs/$name.$i.log" 2>&1 &
    pids[i]=$!
  done
  passed=0
  failures=()
  for i in $(seq 1 "$runs"); do
    if wait "${pids[$i]}"; then
      passed=$((passed + 1))
    else
      failures+=("$i")
    fi
  done
  echo "$name: $passed/$runs passed, $at_once at a time, in $(($(date +%s) - start)) s"
  for i in "${failures[@]}"; do
    echo "--- $name, run $i:"
    grep -E '^FAIL|Timeout|timed out|error' "$logs/$name.$i.log" || tail -n 20 "$logs/$name.$i.log"
  done
  [ "${#failures[@]}" -eq 0 ] || failed_tests=$((failed_tests + 1))
done < <(tail -n +2 "$list")

[ "$failed_tests" -eq 0 ]

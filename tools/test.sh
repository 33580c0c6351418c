#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: in a normal
# build and in an address + undefined sanitizer build. The window test starts
# its own Xvfb server.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh test
jobs=$(nproc)

run_suite() {
  local dir=$1; shift
  echo "=== $dir ==="
  cmake -S . -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j"$jobs"
  ctest --test-dir "$dir" --output-on-failure -j"$jobs"
}

run_suite build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo
run_suite build-test-asan -DCMAKE_BUILD_TYPE=Debug -DTUMBLE_SANITIZE=ON

#!/usr/bin/env bash
# Builds the native programs the cross checks compare with and look through
# into build-cross-native/, once for the checks of every target: they run
# side by side, and the test command's own builds may be mid-way while they
# start. The window tests' screenshot tool needs the tests configured.
#   bash tools/cross/native.sh LOG TARGET...
# Prints nothing; on failure one line naming LOG, status 1.
set -uo pipefail
cd "$(dirname "$0")/../.."
log=$1
shift
jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))
mkdir -p build-cross-native
if ! flock build-cross-native/.lock bash -c '
    cmake -S . -B build-cross-native -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTUMBLE_TESTS=ON -DTUMBLE_BENCH=OFF &&
      cmake --build build-cross-native -j'"$jobs"' --target "$@"' native "$@" >"$log" 2>&1; then
  echo "the native build of $* failed; see $log" >&2
  exit 1
fi

#!/usr/bin/env bash
# Builds the native programs that the side stages of the test command
# compare with and look through (tumble-replay, the window tests' shot tool
# and focus thief) into build-native-tools/, once for all of them: the
# stages run side by side, and the test command's own builds may be mid-way
# while they start. The shot tool needs the tests configured.
#   bash scripts/lib/native_tools.sh LOG TARGET...
# Prints nothing; on failure one line naming LOG, status 1.
set -uo pipefail
cd "$(dirname "$0")/../.." || exit 1
log=$1
shift
jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))
mkdir -p build-native-tools
if ! flock build-native-tools/.lock bash -c '
    cmake --preset native-tools --fresh && cmake --build --preset native-tools -j'"$jobs"' --target "$@"' native "$@" >"$log" 2>&1; then
  echo "the native build of $* failed; see $log" >&2
  exit 1
fi

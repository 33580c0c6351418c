#!/usr/bin/env bash
# One cross stage of the test command, for one target: the build, its checks against the native build and, for Windows, the zip's
# window test. scripts/cross/stages.sh runs the stages of every target side by
# side.
#   bash scripts/cross/stage.sh arm64|wasm|windows
set -euo pipefail
cd "$(dirname "$0")/../.."
target=${1:-}
t0=$(date +%s)
bash scripts/cross/build.sh "$target"
t1=$(date +%s)
bash scripts/cross/check.sh "$target"
t2=$(date +%s)
times="build $((t1 - t0))s, check $((t2 - t1))s"
if [ "$target" = windows ]; then
  bash scripts/cross/windows_window_test.sh
  times="$times, window test $(( $(date +%s) - t2 ))s"
fi
echo "stage $target: $times"

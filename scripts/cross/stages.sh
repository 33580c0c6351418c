#!/usr/bin/env bash
# The cross stages of the test command: scripts/cross/stage.sh for each target,
# side by side, each into its own log (build-cross-stages/TARGET.log). Prints
# a line for each target as it ends, with its time, and the end of the log
# of one that failed; exits 1 when any failed.
#   bash scripts/cross/stages.sh [TARGET...]     (default: arm64 wasm windows)
set -uo pipefail
cd "$(dirname "$0")/../.." || exit 1
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(arm64 wasm windows)
for target in "${targets[@]}"; do
  case "$target" in
    arm64 | wasm | windows) ;;
    *) echo "stages.sh: unknown target '$target': give arm64, wasm or windows" >&2; exit 1 ;;
  esac
done
logs=$PWD/build-cross-stages
mkdir -p "$logs"
t0=$(date +%s)

# What every target's stage relies on, checked once before they start: the
# cache of libraries, and the frame comparison's tolerance, which must
# refuse what it should.
bash -c '. scripts/cross/common.sh; install_packages imagemagick' >"$logs/tools.log" 2>&1 &&
  bash scripts/cross/cache_test.sh >>"$logs/tools.log" 2>&1 &&
  bash scripts/cross/frames_close_test.sh >>"$logs/tools.log" 2>&1 || {
  echo "cross: the checks' own tools fail; the end of $logs/tools.log:"
  tail -n 30 "$logs/tools.log" | sed 's/^/    /'
  exit 1
}

# Each stage in a process group of its own, so that a stopped run ends every
# build and emulator below it.
declare -A target_of
set -m
for target in "${targets[@]}"; do
  bash scripts/cross/stage.sh "$target" >"$logs/$target.log" 2>&1 &
  target_of[$!]=$target
done
set +m
stop() {
  local pid
  for pid in "${!target_of[@]}"; do kill -- -"$pid" 2>/dev/null; done
  exit 1
}
trap stop INT TERM

failed=0
while [ ${#target_of[@]} -gt 0 ]; do
  wait -n -p pid "${!target_of[@]}"
  status=$?
  target=${target_of[$pid]}
  unset "target_of[$pid]"
  secs=$(( $(date +%s) - t0 ))
  if [ "$status" = 0 ]; then
    echo "cross $target: passed in ${secs}s ($(sed -n 's/^stage [a-z0-9]*: //p' "$logs/$target.log" | tail -n 1))"
  else
    failed=$((failed + 1))
    echo "cross $target: FAILED with status $status after ${secs}s; the end of $logs/$target.log:"
    tail -n 30 "$logs/$target.log" | sed 's/^/    /'
  fi
done
if [ "$failed" -gt 0 ]; then
  echo "cross: $failed of ${#targets[@]} failed in $(( $(date +%s) - t0 ))s"
  exit 1
fi
echo "cross: all ${#targets[@]} passed in $(( $(date +%s) - t0 ))s"

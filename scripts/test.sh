#!/usr/bin/env bash
# The test command. Installs what is missing, has shellcheck look at the
# scripts, then builds and runs every test:
# - the native suites, one after another: every test in the test preset's
#   build, the same under the address and undefined-behaviour sanitizers
#   (asan), then each fuzz target for a minute (scripts/fuzz.sh);
# - beside them, the side stages, each with builds of its own and its log in
#   build-stages/NAME.log: the Debian package installed, run and removed
#   (package), the ARM64, WebAssembly and Windows builds compared with the
#   native physics (cross), the pages in a browser (web), and the window
#   tests of a build without Xlib (nox11).
# Every build is configured from its preset with a new cache (--fresh), so
# no option cached by an earlier run carries over. Every result is reported
# before the command fails.
# TUMBLE_STAGES (default "package cross web nox11") names the side stages to run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh test
jobs=$(nproc)
started=$(date +%s)
logs=build-stages
rm -rf "$logs"
mkdir -p "$logs"

echo "=== shellcheck ==="
bash scripts/check_scripts.sh

# --- the side stages, each in the background ----------------------------------------------
declare -A stage_pid=()
stage_names=()
start_stage() {
  local name=$1
  shift
  ( s=$(date +%s); if "$@"; then rc=0; else rc=$?; fi
    echo "stage $name: status $rc in $(($(date +%s) - s)) s"; exit "$rc" ) >"$logs/$name.log" 2>&1 &
  stage_pid[$name]=$!
  stage_names+=("$name")
  echo "=== stage $name started ($logs/$name.log) ==="
}
for stage in ${TUMBLE_STAGES-package cross web nox11}; do
  case "$stage" in
    package) start_stage package bash scripts/package/test.sh ;;
    cross) start_stage cross bash scripts/cross/stages.sh ;;
    web) start_stage web bash scripts/web/test.sh ;;
    nox11) start_stage nox11 bash scripts/nox11_test.sh ;;
    *) echo "scripts/test.sh: unknown stage '$stage' in TUMBLE_STAGES: give package, cross, web or nox11" >&2; exit 2 ;;
  esac
done

# --- the native suites --------------------------------------------------------------------
suite() {
  echo "=== $1 ==="
  cmake --preset "$1" --fresh && cmake --build --preset "$1" -j"$jobs" && ctest --preset "$1" -j"$jobs"
}
failed=()
suite test || failed+=("test")
suite asan || failed+=("asan")
bash scripts/fuzz.sh || failed+=("fuzz")

# --- the side stages' results ---------------------------------------------------------------
for name in "${stage_names[@]}"; do
  if wait "${stage_pid[$name]}"; then
    echo "=== $(tail -n 1 "$logs/$name.log") ==="
  else
    failed+=("stage $name")
    echo "=== stage $name FAILED; the end of $logs/$name.log: ==="
    tail -n 60 "$logs/$name.log"
  fi
done

echo "test command: $(($(date +%s) - started)) s"
if [ ${#failed[@]} -gt 0 ]; then
  echo "FAILED: $(printf '%s, ' "${failed[@]}" | sed 's/, $//')"
  exit 1
fi
echo "every test passed"

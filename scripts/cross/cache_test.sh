#!/usr/bin/env bash
# shellcheck disable=SC2016  # builds and checks are code given as text, expanded where they run
# The cross builds' cache (scripts/cross/common.sh): an entry is built once and
# then found; a build that fails or is stopped half-way leaves nothing a later
# run trusts, and that run builds it whole; two runs at once build it once.
set -uo pipefail
cd "$(dirname "$0")/../.." || exit 1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
check() {
  if eval "$2"; then echo "ok: $1"; else echo "FAIL: $1"; failures=$((failures + 1)); fi
}

# Runs `cached KEY FUNCTION` in a cache of its own; FUNCTION is given as text.
run() {
  TUMBLE_CROSS_CACHE=$work/cache bash -c 'set -euo pipefail; shopt -s inherit_errexit; . scripts/cross/common.sh
    '"$2"'
    cached '"$1"' build'
}

out=$(run t/a-1 'build() { echo built >>"'"$work"'/count"; echo whole >"$1/lib"; }' 2>/dev/null)
check "an entry is built into its folder" '[ "$out" = "$work/cache/t/a-1" ] && [ "$(cat "$out/lib")" = whole ]'
run t/a-1 'build() { echo built >>"'"$work"'/count"; }' >/dev/null 2>&1
check "a second run finds it and builds nothing" '[ "$(wc -l <"$work/count")" = 1 ]'

run t/b-1 'build() { echo half >"$1/lib"; false; echo whole >"$1/lib"; }' >/dev/null 2>"$work/err"
# shellcheck disable=SC2034  # read by check's eval
status=$?
check "a build that fails stops with status 1, one line last, and no entry" \
  '[ $status = 1 ] && [ ! -e "$work/cache/t/b-1" ] && grep -q "^scripts/cross/build.sh: building t/b-1 failed" <<<"$(tail -n 1 "$work/err")"'

# Stopped while it builds: its process group ends, as at Ctrl+C.
set -m
run t/c-1 'build() { echo half >"$1/lib"; sleep 30; echo whole >"$1/lib"; }' >/dev/null 2>&1 &
pid=$!
set +m
for _ in $(seq 1 50); do compgen -G "$work/cache/t/c-1.tmp.*/lib" >/dev/null && break; sleep 0.1; done
kill -- -"$pid" 2>/dev/null
wait "$pid" 2>/dev/null
check "a build stopped half-way leaves no entry" '[ ! -e "$work/cache/t/c-1" ]'
# shellcheck disable=SC2034  # read by check's eval
out=$(run t/c-1 'build() { echo whole >"$1/lib"; }' 2>/dev/null)
check "the next run builds it whole and clears the half" \
  '[ "$(cat "$out/lib")" = whole ] && ! compgen -G "$work/cache/t/c-1.tmp.*" >/dev/null'

rm -f "$work/count"
for _ in 1 2 3; do
  run t/d-1 'build() { echo built >>"'"$work"'/count"; sleep 1; echo whole >"$1/lib"; }' >/dev/null 2>&1 &
done
wait
check "three runs at once build it once" '[ "$(wc -l <"$work/count")" = 1 ] && [ "$(cat "$work/cache/t/d-1/lib")" = whole ]'

[ "$failures" = 0 ] && echo "cache: all checks passed" || { echo "cache: $failures failed"; exit 1; }

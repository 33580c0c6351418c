#!/usr/bin/env bash
# Checks a cross build (bash scripts/cross/build.sh TARGET first) against the native
# one: the physics of every committed session and recording, dumped after
# every frame, byte for byte; every checkpoint of the recording; the drawn
# frames within scripts/cross/frames_close.sh's tolerance; and, for arm64, the
# unit tests under qemu.
#   bash scripts/cross/check.sh arm64|wasm|windows
# The native replay is TUMBLE_NATIVE_REPLAY, or one built into
# build-native-tools/. The dumps and frames stay in
# build-TARGET/check/ until the next check.
set -uo pipefail
cd "$(dirname "$0")/../.." || exit 1
root=$PWD
target=${1:-}
case "$target" in
  arm64 | wasm | windows) ;;
  *) echo "check.sh: unknown target '${target}': give one of arm64, wasm, windows" >&2; exit 1 ;;
esac
build=$root/build-$target
launcher=$build/tumble-replay
[ -x "$launcher" ] || { echo "check.sh: no $launcher: run bash scripts/cross/build.sh $target first" >&2; exit 1; }
jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))
failures=0
fail() { echo "FAIL: $target: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $target: $*"; }
t0=$(date +%s)

native=${TUMBLE_NATIVE_REPLAY:-}
if [ -z "$native" ]; then
  native=$root/build-native-tools/tools/replay/tumble-replay
  bash scripts/lib/native_tools.sh "$build/native-build.log" tumble-replay || exit 1
fi
native_s=$(( $(date +%s) - t0 ))
out=$build/check
rm -rf "$out"
mkdir -p "$out"
sessions=("$root"/docs/*.session "$root"/tests/recordings/*.rec)

# One session on both builds: the world after every frame, and the frames
# drawn every 50th frame. Status and standard error go beside them.
replay_both() {
  local script=$1 name=$2
  "$native" --dump all --out "$out/$name.native.dump" "$script" 2>"$out/$name.native.err"
  echo $? >"$out/$name.native.status"
  "$launcher" --dump all --out "$out/$name.$target.dump" "$script" 2>"$out/$name.$target.err"
  echo $? >"$out/$name.$target.status"
  mkdir -p "$out/$name.native.png" "$out/$name.$target.png"
  "$native" --png "$out/$name.native.png" --every 50 "$script" 2>/dev/null
  "$launcher" --png "$out/$name.$target.png" --every 50 "$script" 2>"$out/$name.$target.png.err"
  echo $? >"$out/$name.$target.png.status"
}

pids=()
for script in "${sessions[@]}"; do
  name=$(basename "$script")
  replay_both "$script" "$name" &
  pids+=($!)
done
# The unit tests under qemu, beside the replays (the arm64 test preset):
# everything but the window tests (their programs would need an ARM64 X
# server's tools), the soak and the scripts' own tests (the native build's).
if [ "$target" = arm64 ]; then
  ctest --preset arm64 -j"$jobs" >"$out/ctest.log" 2>&1 &
  ctest_pid=$!
fi
for pid in "${pids[@]}"; do wait "$pid"; done
runs_s=$(( $(date +%s) - t0 - native_s ))

# Every pair of drawn frames compared at once, each verdict and status kept
# beside the target's frame.
# shellcheck disable=SC2016  # the comparison's code is expanded by the bash that runs it
printf '%s\n' "$out"/*.native.png/*.png | xargs -r -P "$jobs" -I{} bash -c 'n=$1; t=${n/.native.png\//.$2.png/}
  [ -f "$t" ] || exit 0
  bash scripts/cross/frames_close.sh "$n" "$t" >"$t.verdict"; echo $? >"$t.status"' compare {} "$target" || true

for script in "${sessions[@]}"; do
  name=$(basename "$script")
  rel=${script#"$root"/}
  status=$(cat "$out/$name.$target.status")
  if [ "$(cat "$out/$name.native.status")" != 0 ]; then
    fail "$rel: the native replay failed: $(head -n 1 "$out/$name.native.err")"
    continue
  fi
  if [ "$status" != 0 ]; then
    fail "$rel: the replay ended with status $status: $(head -n 3 "$out/$name.$target.err")"
    continue
  fi
  if cmp -s "$out/$name.native.dump" "$out/$name.$target.dump"; then
    pass "$rel: $(wc -l <"$out/$name.native.dump") dump lines the same as x86-64's"
  else
    line=$(cmp "$out/$name.native.dump" "$out/$name.$target.dump" 2>&1 | sed -n 's/.* line \([0-9]*\).*/\1/p')
    if [ -n "$line" ]; then
      frame=$(head -n "$line" "$out/$name.native.dump" | grep '^frame ' | tail -n 1 | cut -d' ' -f2)
      fail "$rel: the dumps differ from line $line (frame ${frame:-?}): x86-64 '$(sed -n "${line}p" "$out/$name.native.dump")'," \
        "$target '$(sed -n "${line}p" "$out/$name.$target.dump")'"
    else
      fail "$rel: the dumps differ: $(cmp "$out/$name.native.dump" "$out/$name.$target.dump" 2>&1)"
    fi
  fi
  case "$script" in
    *.rec)
      frames=$(sed -n 's/^frames //p' "$script")
      if [ "$(tr -d '\r' <"$out/$name.$target.err")" = "tumble-replay: verified $frames checkpoints" ]; then
        pass "$rel: verified all $frames checkpoints"
      else
        fail "$rel: not every checkpoint verified: $(head -n 3 "$out/$name.$target.err")"
      fi
      ;;
  esac
  if [ "$(cat "$out/$name.$target.png.status")" != 0 ]; then
    fail "$rel: drawing the frames failed: $(head -n 3 "$out/$name.$target.png.err")"
    continue
  fi
  frames=0 worst="" before=$failures
  for png in "$out/$name.native.png"/*.png; do
    other="$out/$name.$target.png/${png##*/}"
    if [ ! -f "$other" ]; then
      fail "$rel: no frame ${png##*/} drawn"
      continue
    fi
    verdict=$(cat "$other.verdict")
    if [ "$(cat "$other.status")" != 0 ]; then
      fail "$rel: frame ${png##*/} differs beyond the tolerance: $verdict (pixels, largest channel difference)"
    fi
    frames=$((frames + 1))
    read -r p m <<<"$verdict"
    [ -z "$worst" ] || [ "$p" -gt "${worst%% *}" ] && worst="$p $m"
  done
  [ "$failures" = "$before" ] &&
    pass "$rel: $frames drawn frames close; the most different had ${worst%% *} pixels off, by at most ${worst##* }/255"
done

if [ "$target" = arm64 ]; then
  if wait "$ctest_pid"; then
    pass "unit tests under qemu: $(grep -E 'tests passed' "$out/ctest.log")"
  else
    fail "unit tests under qemu: $(grep -E 'tests passed|tests failed' "$out/ctest.log"); see $out/ctest.log"
    grep -E '^\s+[0-9]+ - ' "$out/ctest.log"
  fi
fi

echo "check $target: $(( $(date +%s) - t0 ))s in all; native replay ready ${native_s}s, replays ${runs_s}s," \
  "comparisons and unit tests $(( $(date +%s) - t0 - native_s - runs_s ))s"
if [ "$failures" -gt 0 ]; then
  echo "check $target: $failures failed"
  exit 1
fi
echo "check $target: all passed"

#!/usr/bin/env bash
# A recorder that is killed keeps its session. tumble-record runs under its
# own Xvfb server, boxes are dropped, and once FILE.partial holds them with
# their frames' digests the recorder is sent SIGKILL: FILE.partial replays its
# whole frames, every checkpoint verified, and the replay says where it was
# cut, with status 4. A second recorder will not write over what the first
# left. Of many recorders started on one FILE in the same instant exactly
# one records, and the others are refused with one line. SIGTERM, a clean
# ending, leaves FILE complete and nothing beside it.
# Usage: record_kill_test.sh path/to/tumble-record path/to/tumble-replay
set -uo pipefail

work=$(mktemp -d)
. "$(dirname "$0")/../../scripts/lib/window.sh"
use_recorder "$1" "$2"

start_xvfb
cd "$work" || exit 1

# The lines of FILE that end in a line break: a recording's last one may be
# half written.
whole_lines() {
  if [ -n "$(tail -c 1 "$1")" ]; then head -n -1 "$1"; else cat "$1"; fi
}
# The number of the last frame FILE holds whole, or -1.
last_digest() { whole_lines "$1" | sed -n 's/^digest \([0-9]*\) .*/\1/p' | tail -n 1 | grep . || echo -1; }
# Space hits in FILE: at least N, and a frame after the last one ended.
hits_whole() {
  local file=$1 n=$2 hit
  [ -f "$file" ] || return 1
  [ "$(grep -c ' space$' "$file")" -ge "$n" ] || return 1
  hit=$(sed -n 's/^at \([0-9]*\) .*space$/\1/p' "$file" | tail -n 1)
  [ "$(last_digest "$file")" -gt "$hit" ]
}

# --- SIGKILL once the boxes are in FILE.partial ------------------------------------------
echo "an older session" >k.rec
start_recording k.rec
for n in 1 2 3; do
  xdotool key space
  poll "$window_deadline" hits_whole k.rec.partial "$n" || fail "Space $n did not reach k.rec.partial"
done
kill -KILL "$app_pid"
wait_exit "$window_deadline"
app_pid=
[ "$status" = 137 ] || fail "SIGKILL: status $status"
[ "$(cat k.rec)" = "an older session" ] && pass "a killed recorder leaves FILE as it was" \
  || fail "k.rec changed: $(head -c 200 k.rec)"
frame=$(last_digest k.rec.partial)
out=$("$replay" k.rec.partial 2>&1)
result=$?
[ "$result" = 4 ] && [ "$frame" -gt 0 ] \
  && [ "$out" = "tumble-replay: k.rec.partial: the recording was cut off after frame $frame; $(verified $((frame + 1)) | sed "s/^tumble-replay: //")" ] \
  && pass "FILE.partial replays its $((frame + 1)) frames, every digest verified, and status 4" \
  || fail "replay of k.rec.partial: status $result, $out"
[ "$(grep -c ' space$' k.rec.partial)" -ge 3 ] && pass "the boxes dropped are in FILE.partial" \
  || fail "k.rec.partial lacks the hits: $(grep -m 20 -v '^digest' k.rec.partial)"

# --- what a killed recorder left is never written over --------------------------------
before=$(md5sum <k.rec.partial)
"$record" k.rec >"$work/out.log" 2>"$work/err.log" &
app_pid=$!
wait_exit "$window_deadline"
app_pid=
[ "$status" = 1 ] && [ "$(wc -l <"$work/err.log")" = 1 ] \
  && grep -qx "tumble-record: cannot write the recording k.rec: k.rec.partial already exists (a recording that did not end keeps its frames there): replay it or move it away" "$work/err.log" \
  && [ "$(md5sum <k.rec.partial)" = "$before" ] && [ "$(cat k.rec)" = "an older session" ] \
  && pass "a second recorder refuses FILE while FILE.partial is there, with one line and status 1" \
  || fail "second recorder: status $status, $(cat "$work/err.log")"

# --- many recorders started on one FILE in the same instant ------------------------------
# Each waits, as a subshell, at the gate (a FIFO) before it becomes a
# recorder; once all wait there, one line for each lets them all go at once.
# The gate stays open for writing until they have gone, so that one that
# came to it a moment late still gets its line.
racers=12
mkfifo gate
pids=()
for i in $(seq 1 "$racers"); do
  ( : >"ready-$i"; exec 3<gate; read -r _ <&3; exec 3<&-
    exec "$record" race.rec >"$work/race-$i.out" 2>"$work/race-$i.err" ) &
  pids+=($!)
done
all_ready() { local ready=(ready-*); [ "${#ready[@]}" = "$racers" ]; }
poll "$window_deadline" all_ready || fail "not every recorder came to the gate"
exec 4>gate
printf '\n%.0s' $(seq 1 "$racers") >&4
running() {
  local n=0 p
  for p in "${pids[@]}"; do kill -0 "$p" 2>/dev/null && n=$((n + 1)); done
  echo "$n"
}
one_left() { [ "$(running)" -le 1 ]; }
poll "$window_deadline" one_left || fail "$(running) recorders still run"
exec 4>&-
winner=
refused=0
refusal="tumble-record: cannot write the recording race.rec: race.rec.partial is being written by another recorder"
for i in "${!pids[@]}"; do
  if kill -0 "${pids[$i]}" 2>/dev/null; then
    winner=${pids[$i]}
    continue
  fi
  wait "${pids[$i]}"
  result=$?
  [ "$result" = 1 ] && [ "$(cat "$work/race-$((i + 1)).err")" = "$refusal" ] && refused=$((refused + 1)) \
    || echo "note: recorder $((i + 1)) ended with status $result: $(cat "$work/race-$((i + 1)).err")"
done
[ -n "$winner" ] && [ "$refused" = $((racers - 1)) ] \
  && pass "of $racers recorders started at once on one FILE one records, $refused are refused with one line and status 1" \
  || fail "of $racers recorders started at once: ${winner:+one still runs, }$refused refused"
if [ -n "$winner" ]; then
  app_pid=$winner
  find_window && focus_window && wait_drawn || fail "the recorder that won shows no frame"
  hold_escape_until_exit "$window_deadline"
  left=$(ls race.rec.partial* 2>/dev/null)
  [ "$status" = 0 ] && complete race.rec && replays_clean race.rec && [ -z "$left" ] \
    && pass "the one that recorded ends with FILE complete, and nothing of the others is left beside it" \
    || fail "the recorder that won: status $status; beside it: $left"
fi

# --- SIGTERM: FILE complete, nothing beside it -----------------------------------------
start_recording t.rec
xdotool key space
poll "$window_deadline" hits_whole t.rec.partial 1 || fail "Space did not reach t.rec.partial"
kill -TERM "$app_pid"
wait_exit "$window_deadline"
app_pid=
frames=$(sed -n 's/^frames //p' t.rec 2>/dev/null)
out=$("$replay" t.rec 2>&1)
result=$?
[ "$status" = 143 ] && [ ! -e t.rec.partial ] && [ "$(head -n 1 t.rec)" = "version 1" ] \
  && [ "$(tail -n 2 t.rec | tr '\n' ' ')" = "frames $frames end " ] \
  && [ "$result" = 0 ] && [ "$out" = "$(verified "$frames")" ] \
  && pass "SIGTERM: FILE complete with its frame count before its end line, no FILE.partial, replayed clean" \
  || fail "SIGTERM: status $status; replay $result, $out; $(ls)"

finish

#!/usr/bin/env bash
# Recording a session in the real window, under its own Xvfb server, driven
# with synthetic X input, and replaying it: every checkpoint verified, a hit
# taken out found at its frame, and a recording that survives SIGTERM,
# Ctrl+C and the X server ending. Then the replay in a window and its keys.
# Usage: record_test.sh path/to/tumble-record path/to/tumble-replay
set -uo pipefail

record=$(readlink -f "$1")
replay=$(readlink -f "$2")
work=$(mktemp -d)
. "$(dirname "$0")/window_lib.sh"

start_xvfb
cd "$work"

start_recording() {
  "$record" "$1" >"$work/out.log" 2>"$work/err.log" &
  app_pid=$!
  if ! find_window; then
    fail "no window appeared"; cat "$work/err.log"; exit 1
  fi
  xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
  sleep 0.5
}

# "verified N checkpoints" for a recording of N frames, and status 0.
replays_clean() {
  local rec=$1 frames out
  frames=$(sed -n 's/^frames //p' "$rec")
  out=$("$replay" "$rec" 2>&1)
  [ $? = 0 ] && [ "$out" = "tumble-replay: verified $frames checkpoints" ] && [ "$frames" -gt 0 ]
}

complete() { [ "$(tail -n 1 "$1")" = end ] && [ "$(head -n 1 "$1")" = "version 1" ]; }

# --- an unwritable file is refused before any window opens ---------------------------
"$record" "$work/no-such-folder/s.rec" >"$work/out.log" 2>"$work/err.log" &
app_pid=$!
wait_exit 5
app_pid=
[ "$status" = 1 ] && [ "$(wc -l <"$work/err.log")" = 1 ] \
  && grep -q "^tumble-record: cannot write the recording .*no-such-folder/s.rec: folder does not exist$" "$work/err.log" \
  && [ -z "$(xdotool search --name '^tumble' 2>/dev/null)" ] \
  && pass "an unwritable recording is refused at start with one line and status 1" \
  || fail "unwritable recording: status $status, $(cat "$work/err.log")"

# --- a session: boxes, a drag that moves while frames run, A, the focus lost -----------
start_recording session.rec
for _ in 1 2 3; do
  xdotool key --window "$wid" space
  sleep 0.4
done
xdotool mousemove --window "$wid" 300 150 mousedown 1
for x in 320 350 380 410 440 470; do
  xdotool mousemove --window "$wid" "$x" 200
  sleep 0.07
done
xdotool mouseup 1
xdotool key --window "$wid" a
sleep 0.3
xdotool keydown --window "$wid" space
steal_focus || fail "the other window did not appear"
sleep 0.5
xdotool keyup space
give_focus_back
xdotool key --window "$wid" space
sleep 0.5
xdotool keydown --window "$wid" Escape
wait_exit 5
xdotool keyup Escape
app_pid=
[ "$status" = 0 ] && complete session.rec && pass "Escape ends the recording with status 0 and a complete file" \
  || fail "recording: status $status; $(cat "$work/err.log")"
[ "$(grep -c ' space$' session.rec)" -ge 4 ] && [ "$(sed -n '/ down$/,/ up$/p' session.rec | grep -c ' mouse ')" -ge 3 ] \
  && grep -q ' key 65$' session.rec \
  && pass "the recording has the boxes, the drag as it moved and the A" \
  || fail "the recording lacks what was done: $(grep -v '^digest' session.rec | head -n 40)"
replays_clean session.rec && pass "the headless replay verifies every checkpoint" \
  || fail "replay: $("$replay" session.rec 2>&1)"

# --- one Space hit taken out: the replay says where it went another way --------------
hit=$(grep -m 2 ' space$' session.rec | tail -n 1)
frame=$(echo "$hit" | cut -d' ' -f2)
grep -vx "$hit" session.rec >cut.rec
out=$("$replay" cut.rec 2>&1)
result=$?
[ "$result" = 3 ] && echo "$out" | grep -q "diverged at frame $frame:" \
  && pass "a hit taken out diverges at its frame ($frame), status 3" \
  || fail "without '$hit': status $result, $out"

# --- SIGTERM while recording -------------------------------------------------------------
start_recording term.rec
xdotool key --window "$wid" space
sleep 1
kill -TERM "$app_pid"
wait_exit 3
app_pid=
[ "$status" = 143 ] && complete term.rec && replays_clean term.rec \
  && pass "SIGTERM: the program ends as by the signal, the recording complete and replayable" \
  || fail "SIGTERM: status $status; $(tail -n 2 term.rec 2>&1)"

# --- Ctrl+C in a terminal --------------------------------------------------------------
result=$(ctrl_c_in_terminal "$record $work/ctrl-c.rec")
[ "$result" = 130 ] && complete ctrl-c.rec && replays_clean ctrl-c.rec \
  && pass "Ctrl+C: the recording is complete and replayable" \
  || fail "Ctrl+C: $result; $(tr -d '\r' <"$work/pty.log" | head -n 3)"

# --- the replay in a window ------------------------------------------------------------
"$replay" --window session.rec >"$work/out.log" 2>"$work/err.log" &
app_pid=$!
if find_window; then
  xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
  sleep 0.5
  xdotool key --window "$wid" p
  sleep 0.5
  shoot paused-1.png
  sleep 0.5
  shoot paused-2.png
  xdotool key --window "$wid" Right
  sleep 0.5
  shoot stepped.png
  status_mask() { convert "$1" -crop 250x18+549+0 +repage -threshold 80% -depth 1 gray:- | md5sum | cut -c1-32; }
  [ "$(white_pixels paused-1.png 250x18+549+0)" -gt 50 ] && pass "the window shows its status line at the top right" \
    || fail "no status line at the top right"
  [ "$(status_mask paused-1.png)" = "$(status_mask paused-2.png)" ] && pass "P pauses the replay" \
    || fail "the frame number moved on while paused"
  [ "$(status_mask stepped.png)" != "$(status_mask paused-2.png)" ] && pass "Right steps a frame while paused" \
    || fail "Right did not step"
  cp "$work"/paused-1.png "${WINDOW_TEST_SHOTS:-$work}/replay-window.png" 2>/dev/null
  xdotool key --window "$wid" Escape
  wait_exit 5
  [ "$status" = 0 ] && grep -q "^tumble-replay: verified " "$work/err.log" \
    && pass "Escape ends the replay in its window with status 0" || fail "replay window: status $status, $(cat "$work/err.log")"
else
  fail "the replay's window did not appear: $(cat "$work/err.log")"
fi
end_app

# --- the X server ends while recording -------------------------------------------------
start_recording lost.rec
xdotool key --window "$wid" space
sleep 1
stop_xvfb
wait_exit 5
app_pid=
[ "$status" = 1 ] && grep -q "lost the connection to the display" "$work/err.log" && complete lost.rec \
  && replays_clean lost.rec && pass "a lost display: status 1, and the recording is complete and replayable" \
  || fail "lost display: status $status; $(cat "$work/err.log"); $(tail -n 1 lost.rec 2>&1)"

finish

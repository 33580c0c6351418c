#!/usr/bin/env bash
# Recording a session in the real window, under its own Xvfb server, driven
# with synthetic X input, and replaying it: every checkpoint verified, a hit
# taken out found at its frame, and a recording that survives SIGTERM,
# Ctrl+C and the X server ending. Then the replay in a window and its keys.
# Usage: record_test.sh path/to/tumble-record path/to/tumble-replay
set -uo pipefail

work=$(mktemp -d)
. "$(dirname "$0")/../../scripts/lib/window.sh"
use_recorder "$1" "$2"

start_xvfb
cd "$work" || exit 1

# Moves the mouse to (x, y) of the window and waits until a frame shows it
# there: the pick line starts at the mouse, in white over whatever is below.
move_seen() {
  local x=$1 y=$2
  xdotool mousemove --window "$wid" "$x" "$y"
  line_at_mouse() { [ "$(white_pixels "$1" "3x3+$((x - 1))+$((y - 1))")" -gt 0 ]; }
  shot_until "$work/moved.png" "$window_deadline" line_at_mouse
}

# --- an unwritable file is refused before any window opens ---------------------------
"$record" "$work/no-such-folder/s.rec" >"$work/out.log" 2>"$work/err.log" &
app_pid=$!
refused_pid=$app_pid
wait_exit "$window_deadline"
app_pid=
[ "$status" = 1 ] && [ "$(wc -l <"$work/err.log")" = 1 ] \
  && grep -q "^tumble-record: cannot write the recording .*no-such-folder/s.rec: folder does not exist$" "$work/err.log" \
  && [ -z "$(xdotool search --pid "$refused_pid" 2>/dev/null)" ] \
  && pass "an unwritable recording is refused at start with one line and status 1" \
  || fail "unwritable recording: status $status, $(cat "$work/err.log")"

# --- a session: boxes, a drag that moves while frames run, A, the focus lost -----------
# Each input is sent once the program has shown the one before it, so that
# every one of them is seen by a frame of its own.
start_recording session.rec
# Boxes drop while the mouse waits above the triangle's left corner, so that
# the pick line stays low and never crosses the replay window's status line
# at the top right, which is read while these frames are replayed. With no
# box yet there is no line to see the move by; the server delivers it before
# the Space that follows, so the first box's frames see it.
xdotool mousemove --window "$wid" 100 480
drop_box || fail "Space dropped no box"
move_seen 100 480 || fail "the mouse move to (100, 480) was not seen"
for _ in 1 2; do
  drop_box || fail "Space dropped no box"
done
move_seen 300 150 || fail "the mouse move to (300, 150) was not seen"
xdotool mousedown 1
for x in 320 350 380 410 440 470; do
  move_seen "$x" 200 || fail "the mouse move to ($x, 200) was not seen"
done
xdotool mouseup 1
move_seen 100 480 || fail "the mouse move back to (100, 480) was not seen"
xdotool key a
# The press shows as a new box before the focus goes.
drops_one_box xdotool keydown space || fail "Space held dropped no box"
steal_focus || fail "the other window did not appear"
xdotool keyup space
give_focus_back
drop_box || fail "Space after the focus came back dropped no box"
hold_escape_until_exit "$window_deadline"
[ "$status" = 0 ] && complete session.rec && pass "Escape ends the recording with status 0 and a complete file" \
  || fail "recording: status $status; $(cat "$work/err.log")"
[ "$(grep -c ' space$' session.rec)" -ge 4 ] && [ "$(sed -n '/ down$/,/ up$/p' session.rec | grep -c ' mouse ')" -ge 3 ] \
  && grep -q ' key 65$' session.rec \
  && pass "the recording has the boxes, the drag as it moved and the A" \
  || fail "the recording lacks what was done: $(grep -m 40 -v '^digest' session.rec)"
replays_clean session.rec && pass "the headless replay verifies every checkpoint" \
  || fail "replay: $("$replay" session.rec 2>&1)"

# --- one Space hit taken out: the replay says where it went another way --------------
hit=$(grep -m 2 ' space$' session.rec | tail -n 1)
frame=$(echo "$hit" | cut -d' ' -f2)
grep -vx "$hit" session.rec >cut.rec
out=$("$replay" cut.rec 2>&1)
result=$?
[ "$result" = 3 ] && grep -q "diverged at frame $frame:" <<<"$out" \
  && pass "a hit taken out diverges at its frame ($frame), status 3" \
  || fail "without '$hit': status $result, $out"

# --- SIGTERM while recording -------------------------------------------------------------
start_recording term.rec
drop_box || fail "Space dropped no box"
kill -TERM "$app_pid"
wait_exit "$window_deadline"
app_pid=
[ "$status" = 143 ] && complete term.rec && replays_clean term.rec \
  && pass "SIGTERM: the program ends as by the signal, the recording complete and replayable" \
  || fail "SIGTERM: status $status; $(tail -n 2 term.rec 2>&1)"

# --- Ctrl+C in a terminal --------------------------------------------------------------
result=$(ctrl_c_in_terminal "$record $work/ctrl-c.rec")
[ "$result" = 130 ] && complete ctrl-c.rec && replays_clean ctrl-c.rec \
  && pass "Ctrl+C: the recording is complete and replayable" \
  || fail "Ctrl+C: $result; $(head -n 3 "$work/pty.log" | tr -d '\r')"

# --- the replay in a window ------------------------------------------------------------
if start_program "$replay" --window session.rec; then
  focus_window || fail "the replay's window did not take the focus"
  status_shown() { grep -q '^frame [0-9]' <<<"$(status_of "$1")"; }
  shot_until paused-1.png "$window_deadline" status_shown && pass "the window shows its status line at the top right" \
    || fail "no status line at the top right: '$(status_of paused-1.png)'"
  xdotool key p
  paused() { grep -q '^frame [0-9]*  1x  paused$' <<<"$(status_of "$1")"; }
  shot_until paused-1.png "$window_deadline" paused && pass "P pauses the replay" \
    || fail "P did not pause: '$(status_of paused-1.png)'"
  at=$(status_of paused-1.png | sed -n 's/^frame \([0-9]*\) .*/\1/p')
  xdotool key Right
  stepped() { [ "$(status_of "$1")" = "frame $((at + 1))  1x  paused" ]; }
  shot_until stepped.png "$window_deadline" stepped && pass "Right steps one frame while paused" \
    || fail "Right did not step from frame $at: '$(status_of stepped.png)'"
  cp "$work"/paused-1.png "${WINDOW_TEST_SHOTS:-$work}/replay-window.png" 2>/dev/null
  hold_escape_until_exit "$window_deadline"
  [ "$status" = 0 ] && grep -q "^tumble-replay: verified " "$work/err.log" \
    && pass "Escape ends the replay in its window with status 0" || fail "replay window: status $status, $(cat "$work/err.log")"
else
  fail "the replay's window did not appear: $(cat "$work/err.log")"
fi
end_app

# --- the X server ends while recording -------------------------------------------------
start_recording lost.rec
drop_box || fail "Space dropped no box"
lost_display=$DISPLAY
stop_xvfb
wait_exit "$window_deadline"
app_pid=
[ "$status" = 1 ] && lost_display_said tumble-record "$lost_display" "$(tr -d '\r' <"$work/err.log")" \
  && complete lost.rec \
  && replays_clean lost.rec && pass "a lost display: status 1, and the recording is complete and replayable" \
  || fail "lost display: status $status; $(cat "$work/err.log"); $(tail -n 1 lost.rec 2>&1)"

finish

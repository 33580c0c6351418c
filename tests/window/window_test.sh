#!/usr/bin/env bash
# The real program in a real window: starts its own Xvfb server, looks at the
# screen from outside the program, drives it with synthetic X input.
# Usage: window_test.sh path/to/tumble
set -uo pipefail

tumble=$(readlink -f "$1")
work=$(mktemp -d)
. "$(dirname "$0")/../../scripts/lib/window.sh"


start_xvfb

# --- a normal run, started from another folder -------------------------------
cd "$work" || exit 1
"$tumble" >"$work/out.log" 2>"$work/err.log" &
app_pid=$!
if ! find_window; then
  fail "no window appeared"; cat "$work/err.log"; exit 1
fi
pass "window appeared"
wait_drawn || fail "no frame was drawn"
cp "$work/drawn.png" "$work/start.png"
cp "$work/start.png" "${WINDOW_TEST_SHOTS:-$work}/start.png" 2>/dev/null

near "$work/start.png" 400 550 0 0 127 4 && pass "water band blended over black" \
  || fail "water band at (400,550) is $(pixel "$work/start.png" 400 550), want about 0 0 127"
near "$work/start.png" 400 300 0 0 0 0 && pass "black above the water" \
  || fail "(400,300) is $(pixel "$work/start.png" 400 300), want black"

# The left slope runs from (100,500) to (400,400): look for white around (250,450).
white=0
for dy in -1 0 1; do
  near "$work/start.png" 250 $((450 + dy)) 255 255 255 10 && white=1
done
[ "$white" = 1 ] && pass "white triangle drawn" || fail "no white slope pixel near (250,450)"

# --- boxes and the overlay ----------------------------------------------------
focus_window || fail "the window did not take the focus"
dropped=0
for _ in 1 2 3 4 5 6; do
  drop_box && dropped=$((dropped + 1))
done
[ "$dropped" = 6 ] && pass "each Space drops a box" || fail "only $dropped of 6 Space presses dropped a box"
# The picture is warm wood: red well above blue. Nothing else in the scene
# is. The boxes start above the window; they come into sight as they fall.
boxes_in_sight() { [ "$(warm_pixels "$1" 800x500+0+100)" -gt 100 ]; }
shot_until "$work/boxes.png" "$window_deadline" boxes_in_sight \
  && pass "box pictures in the scene ($(warm_pixels "$work/boxes.png" 800x500+0+100) pixels)" \
  || fail "no box pictures seen ($(warm_pixels "$work/boxes.png" 800x500+0+100) warm pixels)"
cp "$work/boxes.png" "${WINDOW_TEST_SHOTS:-$work}/boxes.png" 2>/dev/null
# Overlay rows: the rate lines at y 1..56, the counts at 60..96, all at x < 200.
text=$(white_pixels "$work/boxes.png" 200x96+0+0)
[ "$text" -gt 50 ] && pass "overlay text drawn ($text white pixels)" || fail "no overlay text seen"
counter=$(white_pixels "$work/boxes.png" 200x18+300+0)
[ "$counter" -gt 20 ] && pass "box counter drawn" || fail "no box counter line seen"

# --- Escape held ends the program with status 0 --------------------------------
hold_escape_until_exit "$window_deadline"
if [ "$status" = 0 ]; then
  pass "Escape ends the program with status 0"
else
  fail "after Escape: status $status"
  head -n 20 "$work/err.log"
fi
app_pid=

# --- no picture beside the executable ----------------------------------------
mkdir -p "$work/bare"
cp "$tumble" "$work/bare/tumble"
"$work/bare/tumble" >/dev/null 2>"$work/bare.err" &
app_pid=$!
wait_exit "$window_deadline"
app_pid=
msg=$(cat "$work/bare.err")
[ "$status" = 1 ] && pass "missing picture: status 1" || fail "missing picture: status $status"
if [ "$(echo "$msg" | wc -l)" = 1 ] && grep -q 'physimg.png' <<<"$msg" && grep -q "$work/bare" <<<"$msg"; then
  pass "missing picture: one line naming the file and folder"
else
  fail "missing picture message: $msg"
fi

# --- a key pressed and released before the window exists is not seen ---------------
# Escape goes down and up again through the server while no window of the
# program exists; the program must start and run as if it never happened.
xdotool key Escape
"$tumble" >"$work/out.log" 2>"$work/err.log" &
app_pid=$!
if find_window && wait_drawn && kill -0 "$app_pid" 2>/dev/null; then
  pass "a key released before the window opened is not seen as held"
else
  fail "after an earlier Escape the program ended: $(cat "$work/err.log")"
fi
focus_window
hold_escape_until_exit "$window_deadline"
[ "$status" = 0 ] || fail "after Escape: status $status"

# --- no display ------------------------------------------------------------------
# DISPLAY unset, and DISPLAY naming a server socket that does not exist (a
# path of this test's own, so no other server can be reached by chance).
DISPLAY="" "$tumble" >/dev/null 2>"$work/nodisplay.err"
status=$?
[ "$status" = 1 ] && [ "$(cat "$work/nodisplay.err")" = "tumble: cannot open the display: neither DISPLAY nor WAYLAND_DISPLAY is set" ] \
  && pass "no DISPLAY: one line, status 1" || fail "no DISPLAY: status $status, message: $(cat "$work/nodisplay.err")"
DISPLAY="$work/no-server" "$tumble" >/dev/null 2>"$work/nodisplay.err"
status=$?
[ "$status" = 1 ] && [ "$(wc -l <"$work/nodisplay.err")" = 1 ] \
  && grep -q "^tumble: cannot open the display $work/no-server: " "$work/nodisplay.err" \
  && pass "no server at DISPLAY: one line, status 1" \
  || fail "no server at DISPLAY: status $status, message: $(cat "$work/nodisplay.err")"

finish

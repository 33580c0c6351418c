#!/usr/bin/env bash
# Pictures far larger than the window, in the real program under its own Xvfb
# server: one larger than is drawn is refused at start with one line that
# names it, its size and the limit, by tumble and by the replay; one many
# times the window's size is drawn turned with the boxes, the window keeps
# answering, and Escape ends it.
# Usage: big_picture_test.sh path/to/tumble path/to/tumble-replay
set -uo pipefail

tumble=$(readlink -f "$1")
replay=$(readlink -f "$2")
work=$(mktemp -d)
. "$(dirname "$0")/../../scripts/lib/window.sh"

# A folder with the programs and the picture as physimg.png beside them.
folder_with() {
  local dir="$work/$1"
  mkdir -p "$dir"
  cp "$tumble" "$replay" "$dir/"
  mv "$2" "$dir/physimg.png"
  echo "$dir"
}

start_xvfb

# --- larger than is drawn: refused with one line -------------------------------------
"$shot_tool" picture "$work/wide.png" 9000 10 128 128 128 128 128 128
dir=$(folder_with wide "$work/wide.png")
want="cannot load \"physimg.png\" from $dir: the picture is 9000 x 10 pixels; at most 8192 x 8192 can be drawn"
"$dir/tumble" >/dev/null 2>"$work/wide.err" &
app_pid=$!
wait_exit "$window_deadline"
[ "$status" = timeout ] && end_app
app_pid=
msg=$(cat "$work/wide.err")
[ "$status" = 1 ] && [ "$msg" = "tumble: $want" ] && pass "too large a picture: one line with its size and the limit, status 1" \
  || fail "too large a picture: status $status, message: $msg"

printf 'frames 3\n' >"$work/three.txt"
for output in "" "--png $work/frames"; do
  # shellcheck disable=SC2086
  "$dir/tumble-replay" $output "$work/three.txt" >/dev/null 2>"$work/replay.err"
  status=$?
  msg=$(cat "$work/replay.err")
  [ "$status" = 1 ] && [ "$msg" = "tumble-replay: $want" ] && pass "the replay${output:+ $output} refuses it alike" \
    || fail "the replay${output:+ $output}: status $status, message: $msg"
done

# --- many times the window's size: drawn, answering, ended by Escape -----------------------
# Warm all over, as nothing else in the scene is.
"$shot_tool" picture "$work/large.png" 2400 1800 224 96 32 160 32 16
dir=$(folder_with large "$work/large.png")
"$dir/tumble" >/dev/null 2>"$work/large.err" &
app_pid=$!
if find_window && focus_window && wait_drawn; then
  pass "a picture of 2400 x 1800: the window appears"
  dropped=0
  for _ in 1 2 3 4 5; do
    drop_box && dropped=$((dropped + 1))
  done
  [ "$dropped" = 5 ] && pass "Space drops a box each time" || fail "$dropped of 5 Space presses dropped a box"
  # Boxes fall into view; the picture of each covers the whole window.
  covered() { [ "$(warm_pixels "$1" 800x600+0+0)" -gt 400000 ]; }
  shot_until "$work/large-shot.png" "$window_deadline" covered && pass "the boxes' picture covers the window" \
    || fail "no picture seen in the window"
  hold_escape_until_exit "$window_deadline"
  [ "$status" = 0 ] && pass "Escape ends it with status 0" || fail "after Escape: status $status; $(cat "$work/large.err")"
else
  fail "a picture of 2400 x 1800: no window or no frame; $(cat "$work/large.err")"
  end_app
fi
app_pid=

finish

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
. "$(dirname "$0")/window_lib.sh"

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# The program's visible window, by its process id; waits up to `secs`.
window_of_pid() {
  local pid=$1 secs=$2 end
  end=$(($(now_ms) + secs * 1000))
  wid=
  while [ "$(now_ms)" -lt "$end" ]; do
    kill -0 "$pid" 2>/dev/null || return 1
    wid=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1)
    [ -n "$wid" ] && return 0
    sleep 0.1
  done
  return 1
}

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
convert -size 9000x10 xc:gray "$work/wide.png"
dir=$(folder_with wide "$work/wide.png")
want="cannot load \"physimg.png\" from $dir: the picture is 9000 x 10 pixels; at most 8192 x 8192 can be drawn"
"$dir/tumble" >/dev/null 2>"$work/wide.err" &
app_pid=$!
wait_exit 20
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
convert -size 2400x1800 gradient:'#e06020'-'#a02010' PNG24:"$work/large.png"
dir=$(folder_with large "$work/large.png")
"$dir/tumble" >/dev/null 2>"$work/large.err" &
app_pid=$!
if window_of_pid "$app_pid" 30; then
  pass "a picture of 2400 x 1800: the window appears"
  xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
  for _ in 1 2 3 4 5; do
    xdotool key --window "$wid" space
    sleep 0.1
  done
  # Boxes fall into view; the picture of each covers the whole window.
  covered=0
  end=$(($(now_ms) + 20000))
  while [ "$(now_ms)" -lt "$end" ]; do
    shoot "$work/large-shot.png"
    [ "$(warm_pixels "$work/large-shot.png" 800x600+0+0)" -gt 400000 ] && covered=1 && break
    sleep 0.2
  done
  [ "$covered" = 1 ] && pass "the boxes' picture covers the window" || fail "no picture seen in the window"
  xdotool keydown --window "$wid" Escape
  wait_exit 10
  xdotool keyup Escape
  [ "$status" = 0 ] && pass "Escape ends it with status 0" || fail "after Escape: status $status; $(cat "$work/large.err")"
else
  fail "a picture of 2400 x 1800: no window; $(cat "$work/large.err")"
  end_app
fi
app_pid=

finish

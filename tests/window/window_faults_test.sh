#!/usr/bin/env bash
# The real program in a real window when things go wrong around it: the focus
# taken away while Space and the mouse button are held, the window minimised
# and restored, the close box, SIGTERM, Ctrl+C in a terminal, a picture that
# cannot be read, and the X server ending under it.
# Usage: window_faults_test.sh path/to/tumble path/to/close_box
set -uo pipefail

tumble=$(readlink -f "$1")
close_box=$(readlink -f "$2")
work=$(mktemp -d)
. "$(dirname "$0")/../../scripts/lib/window.sh"

# -ac: the unreadable-picture run is made as an unprivileged user.
xvfb_extra=(-ac)
start_xvfb
cd "$work" || exit 1

start_app() {
  "$tumble" >"$work/out.log" 2>"$work/err.log" &
  app_pid=$!
  if ! find_window; then
    fail "no window appeared"; cat "$work/err.log"
    kill -0 "$xvfb_pid" 2>/dev/null && echo "Xvfb $display still runs" || echo "Xvfb $display has ended"
    xdpyinfo >/dev/null 2>&1 && echo "xdpyinfo reaches $display" || echo "xdpyinfo cannot reach $display"
    cat "$work/xvfb.log"; exit 1
  fi
  focus_window || fail "the window did not take the focus"
  wait_drawn || fail "no frame was drawn"
}

# --- focus lost while Space and the mouse button are held ------------------------
# A box in the air above y = 300 long after its drop can only be held there
# by the drag: nothing it could rest on stands that high.
lifted() {
  local shot n=0
  for shot in "$@"; do
    [ "$(warm_pixels "$shot" 800x300+0+0)" -gt 20 ] && n=$((n + 1))
  done
  echo "$n"
}
# True once `run` screenshots in a row pass the check `check SHOT`, within
# `secs`; the last shot is kept as $work/$name.png. A slow (sanitizer) build
# takes longer to let a box land, rise or fall.
shots_until() {
  local name=$1 secs=$2 check=$3 run=$4 n=0
  in_a_row() {
    if shoot "$work/$name.png" && "$check" "$work/$name.png"; then n=$((n + 1)); else n=0; fi
    [ "$n" -ge "$run" ]
  }
  poll "$secs" in_a_row
}
held_up() { [ "$(lifted "$1")" = 1 ]; }
not_held_up() { [ "$(lifted "$1")" = 0 ]; }
# Below y = 300 and none above it.
low() { not_held_up "$1" && [ "$(warm_pixels "$1" 800x300+0+300)" -gt 20 ]; }
# The centre of the box picture's pixels, "x y", averaged; empty if none.
warm_centre() { "$shot_tool" warm-centre "$1"; }
# Low, and where it was in the shot before, give or take two pixels.
last_centre=
at_rest() {
  local centre x y px py
  low "$1" || { last_centre=; return 1; }
  centre=$(warm_centre "$1")
  read -r px py <<<"${last_centre:-x x}"
  last_centre=$centre
  read -r x y <<<"$centre"
  [ "$px" != x ] && [ -n "$x" ] && [ $((x - px)) -le 2 ] && [ $((px - x)) -le 2 ] \
    && [ $((y - py)) -le 2 ] && [ $((py - y)) -le 2 ]
}
# Space goes down and stays held; the box it drops lands on the triangle or
# in the water, wherever its random x puts it. Then the button, held with the
# mouse high up on the box's side of the window, pulls a corner up. The pull
# only just beats gravity, so the box is first let come to rest: caught
# while falling it would be pulled down past the mouse.
start_app
read_boxes || fail "the box counter cannot be read"
boxes_at_start=$boxes
xdotool keydown space
# Three shots in a row below y = 300 with the picture standing still: it has landed.
if shots_until landed "$window_deadline" at_rest 3 && cx=$(warm_centre "$work/landed.png" | cut -d" " -f1) && [ -n "$cx" ]; then
  # Up and away from the triangle, so no slope or end stands in the way.
  if [ "$cx" -lt 400 ]; then mx=20; else mx=780; fi
  xdotool mousemove --window "$wid" "$mx" 150
  xdotool mousedown 1
  shots_until dragging "$window_deadline" held_up 1 && pass "the drag lifts a box while the button is held" \
    || fail "no box lifted by the drag while the button was held"
else
  fail "the dropped box did not come to rest in sight"
  xdotool mousedown 1
  shoot "$work/dragging.png"
fi

steal_focus || fail "the other window did not appear"
shots_until away "$window_deadline" not_held_up 3 && pass "focus lost: the button reads as released and the box falls" \
  || fail "focus lost, but the drag still holds a box up"
# Both are let go while another window has the focus.
xdotool keyup space mouseup 1
give_focus_back
# Space was released elsewhere: the next press is a press, not a repeat of a
# key the program still thinks is held. It drops the second box of the run:
# none came while the focus was away.
drop_box && [ "$boxes" = $((boxes_at_start + 1)) ] \
  && pass "focus back: no box dropped while the focus was away, and Space drops one again" \
  || fail "focus back: Space held and released elsewhere, then pressed, gave the counter $(box_count "$work/dropped.png") from $boxes_at_start"
cp "$work/dropped.png" "$work/again.png"
# The box dropped last falls from above the window, so wait for it to land
# before asking whether anything is held up.
shots_until back "$window_deadline" not_held_up 3 && pass "focus back: the button still reads as released" \
  || fail "focus back, and the drag holds a box up again"
cp "$work"/{landed,dragging,away,again,back}.png "${WINDOW_TEST_SHOTS:-$work}/" 2>/dev/null

# --- minimised and restored ----------------------------------------------------------
# Without a window manager, minimising is what one does to the window: it is
# unmapped, then mapped again.
# While unmapped it goes on running frames: its processor time grows by a
# second's worth of 30 Hz frames' work or more.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$app_pid/stat" 2>/dev/null; }
xdotool windowunmap --sync "$wid"
ticks=$(cpu_ticks)
busy_since_unmap() { kill -0 "$app_pid" 2>/dev/null && [ "$(cpu_ticks)" -gt $((ticks + 5)) ]; }
poll "$window_deadline" busy_since_unmap && pass "minimised: still running" \
  || fail "minimised: the program $(kill -0 "$app_pid" 2>/dev/null && echo "ran no frames" || echo ended)"
xdotool windowmap --sync "$wid"
focus_window || fail "restored: the window did not take the focus"
restored() { near "$1" 400 590 0 0 127 4 && near "$1" 400 300 0 0 0 0; }
shot_until "$work/restored.png" "$window_deadline" restored \
  && pass "restored: the scene is drawn again" || fail "restored: (400,590) is $(pixel "$work/restored.png" 400 590)"
drop_box && pass "restored: Space drops a box" || fail "restored: Space dropped no box"
hold_escape_until_exit "$window_deadline"
[ "$status" = 0 ] && pass "restored: Escape ends the program with status 0" || fail "restored: after Escape, status $status"
app_pid=

# --- the close box is ignored; SIGTERM ends the program ------------------------------
# Whether the close request was handled is seen from a key sent after it:
# the program takes both in the order the server gave them, so once the key
# has dropped a box, the request has been read.
start_app
"$close_box" "$wid" || fail "close_box could not send the request"
if drop_box && kill -0 "$app_pid" 2>/dev/null && window_exists "$wid"; then
  pass "the close box is ignored"
else
  fail "the close box ended the program"
fi
kill -TERM "$app_pid"
wait_exit "$window_deadline"
[ "$status" = 143 ] && pass "SIGTERM ends the program at once" || { fail "after SIGTERM: status $status"; end_app; }
app_pid=

# --- Ctrl+C in a terminal ends the program ----------------------------------------------
# The close box first, which must still be ignored.
press_close_box() {
  focus_window
  "$close_box" "$wid"
  drop_box
}
result=$(ctrl_c_in_terminal "$tumble" press_close_box)
[ "$result" = 130 ] && pass "Ctrl+C in the terminal ends the program at once, the close box still ignored" \
  || fail "Ctrl+C in the terminal: $result; $(head -n 3 "$work/pty.log" | tr -d '\r')"

# --- a picture that cannot be read -------------------------------------------------
# Each case has its own folder with the executable; the unreadable file is
# read as an unprivileged user, for whom mode 000 means something.
chmod 755 "$work"
as_user=()
[ "$(id -u)" = 0 ] && as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
picture_case() {
  local name=$1 reason=$2 dir="$work/$1"
  mkdir -p "$dir"
  cp "$tumble" "$dir/tumble"
  chmod 755 "$dir" "$dir/tumble"
  case $name in
    folder) mkdir -m 755 "$dir/physimg.png" ;;
    broken-link) ln -s "$dir/gone.png" "$dir/physimg.png" ;;
    unreadable) cp "$(dirname "$tumble")/physimg.png" "$dir/physimg.png"; chmod 000 "$dir/physimg.png" ;;
  esac
  "${as_user[@]}" "$dir/tumble" >/dev/null 2>"$dir.err" &
  app_pid=$!
  wait_exit "$window_deadline"
  [ "$status" = timeout ] && end_app
  app_pid=
  local msg
  msg=$(cat "$dir.err")
  if [ "$status" = 1 ] && [ "$(echo "$msg" | wc -l)" = 1 ] && grep -qF "physimg.png\" from $dir: $reason" <<<"$msg"; then
    pass "picture that is $name: one line, status 1"
  else
    fail "picture that is $name: status $status, message: $msg"
  fi
}
picture_case folder "is a directory"
picture_case broken-link "cannot read file: broken symbolic link"
picture_case unreadable "cannot read file: Permission denied"

# --- the X server ends while the program runs ------------------------------------------
start_app
stop_xvfb
wait_exit "$window_deadline"
msg=$(tr -d '\r' <"$work/err.log")
if [ "$status" = 1 ] && lost_display_said tumble "$display" "$msg"; then
  pass "X server ended: its line, status 1"
else
  fail "X server ended: status $status, message: $msg"
  end_app
fi
app_pid=

finish

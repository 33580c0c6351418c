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
. "$(dirname "$0")/window_lib.sh"

# -ac: the unreadable-picture run is made as an unprivileged user.
start_xvfb -ac
cd "$work"

start_app() {
  "$tumble" >"$work/out.log" 2>"$work/err.log" &
  app_pid=$!
  if ! find_window; then
    fail "no window appeared"; cat "$work/err.log"
    kill -0 "$xvfb_pid" 2>/dev/null && echo "Xvfb $display still runs" || echo "Xvfb $display has ended"
    xdpyinfo >/dev/null 2>&1 && echo "xdpyinfo reaches $display" || echo "xdpyinfo cannot reach $display"
    cat "$work/xvfb.log"; exit 1
  fi
  xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
  sleep 0.5
}

# The box counter's line as a mask of its white pixels: equal masks, equal count.
counter_mask() { convert "$1" -crop 200x18+300+0 +repage -threshold 80% -depth 1 gray:- | md5sum | cut -c1-32; }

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
shots() {
  local name=$1 i
  for i in 1 2 3 4 5; do
    shoot "$work/$name-$i.png"
    sleep 0.3
  done
}
# True once `run` screenshots in a row pass the check `check SHOT`, within
# `secs`; the last shot is kept as $work/$name.png. A slow (sanitizer) build
# takes longer to let a box land, rise or fall.
shots_until() {
  local name=$1 secs=$2 check=$3 run=$4 i n=0
  for i in $(seq 1 $((secs * 3))); do
    shoot "$work/$name.png"
    if "$check" "$work/$name.png"; then
      n=$((n + 1))
      [ "$n" -ge "$run" ] && return 0
    else
      n=0
    fi
    sleep 0.2
  done
  return 1
}
held_up() { [ "$(lifted "$1")" = 1 ]; }
not_held_up() { [ "$(lifted "$1")" = 0 ]; }
# Below y = 300 and none above it.
low() { not_held_up "$1" && [ "$(warm_pixels "$1" 800x300+0+300)" -gt 20 ]; }
# The x of the box picture's pixels in a screenshot, averaged; empty if none.
warm_centre_x() {
  convert "$1" -depth 8 txt:- |
    awk -F'[(),:]' 'NR > 1 { r = $4 + 0; g = $5 + 0; b = $6 + 0; if (r > b + 40 && r > 60) { n++; sx += $1 } }
      END { if (n > 20) print int(sx / n) }'
}
# Space goes down and stays held; the box it drops lands on the triangle or
# in the water, wherever its random x puts it. Then the button, held with the
# mouse high up on the box's side of the window, pulls a corner up. The pull
# only just beats gravity, so the box is first let come to rest: caught
# while falling it would be pulled down past the mouse.
start_app
xdotool keydown space
# Three shots in a row below y = 300: by then it has landed.
if shots_until landed 15 low 3 && cx=$(warm_centre_x "$work/landed.png") && [ -n "$cx" ]; then
  # Up and away from the triangle, so no slope or end stands in the way.
  if [ "$cx" -lt 400 ]; then mx=20; else mx=780; fi
  xdotool mousemove --window "$wid" "$mx" 150
  xdotool mousedown 1
  shots_until dragging 30 held_up 1 && pass "the drag lifts a box while the button is held" \
    || fail "no box lifted by the drag while the button was held"
else
  fail "the dropped box did not come to rest in sight"
  xdotool mousedown 1
  shoot "$work/dragging.png"
fi

steal_focus || fail "the other window did not appear"
shots_until away 12 not_held_up 3 && pass "focus lost: the button reads as released and the box falls" \
  || fail "focus lost, but the drag still holds a box up"
# Both are let go while another window has the focus.
xdotool keyup space mouseup 1
give_focus_back
sleep 1
shots back
[ "$(lifted "$work"/back-*.png)" = 0 ] && pass "focus back: the button still reads as released" \
  || fail "focus back, and the drag holds a box up again"
[ "$(counter_mask "$work/back-5.png")" = "$(counter_mask "$work/dragging.png")" ] \
  && pass "no box dropped while the focus was away" || fail "the box counter changed while the focus was away"
# Space was released elsewhere: the next press is a press, not a repeat of a
# key the program still thinks is held.
xdotool key --window "$wid" space
sleep 0.5
shoot "$work/again.png"
[ "$(counter_mask "$work/again.png")" != "$(counter_mask "$work/back-5.png")" ] \
  && pass "focus back: Space drops a box again" || fail "Space after the focus came back dropped no box"
cp "$work"/{landed,dragging,away,again}.png "${WINDOW_TEST_SHOTS:-$work}/" 2>/dev/null

# --- minimised and restored ----------------------------------------------------------
# Without a window manager, minimising is what one does to the window: it is
# unmapped, then mapped again.
xdotool windowunmap --sync "$wid"
sleep 2
kill -0 "$app_pid" 2>/dev/null && pass "minimised: still running" || fail "minimised: the program ended"
xdotool windowmap --sync "$wid"
xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
sleep 1
shoot "$work/restored.png"
near "$work/restored.png" 400 590 0 0 127 4 && near "$work/restored.png" 400 300 0 0 0 0 \
  && pass "restored: the scene is drawn again" || fail "restored: (400,590) is $(pixel "$work/restored.png" 400 590)"
xdotool key --window "$wid" space
sleep 0.5
shoot "$work/restored-space.png"
[ "$(counter_mask "$work/restored-space.png")" != "$(counter_mask "$work/restored.png")" ] \
  && pass "restored: Space drops a box" || fail "restored: Space dropped no box"
xdotool keydown --window "$wid" Escape
wait_exit 3
xdotool keyup Escape
[ "$status" = 0 ] && pass "restored: Escape ends the program with status 0" || fail "restored: after Escape, status $status"
app_pid=

# --- the close box is ignored; SIGTERM ends the program ------------------------------
start_app
"$close_box" "$wid" || fail "close_box could not send the request"
sleep 1.5
if kill -0 "$app_pid" 2>/dev/null && xdotool getwindowgeometry "$wid" >/dev/null 2>&1; then
  pass "the close box is ignored"
else
  fail "the close box ended the program"
fi
kill -TERM "$app_pid"
wait_exit 2
[ "$status" = 143 ] && pass "SIGTERM ends the program at once" || { fail "after SIGTERM: status $status"; end_app; }
app_pid=

# --- Ctrl+C in a terminal ends the program ----------------------------------------------
# The close box first, which must still be ignored.
press_close_box() {
  "$close_box" "$wid"
  sleep 1.5
}
result=$(ctrl_c_in_terminal "$tumble" press_close_box)
[ "$result" = 130 ] && pass "Ctrl+C in the terminal ends the program at once, the close box still ignored" \
  || fail "Ctrl+C in the terminal: $result; $(tr -d '\r' <"$work/pty.log" | head -n 3)"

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
  wait_exit 5
  [ "$status" = timeout ] && end_app
  app_pid=
  local msg
  msg=$(cat "$dir.err")
  if [ "$status" = 1 ] && [ "$(echo "$msg" | wc -l)" = 1 ] && echo "$msg" | grep -qF "physimg.png\" from $dir: $reason"; then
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
wait_exit 3
msg=$(cat "$work/err.log")
if [ "$status" = 1 ] && [ "$(echo "$msg" | wc -l)" = 1 ] && [ "$msg" = "tumble: lost the connection to the display $display" ]; then
  pass "X server ended: one line, status 1"
else
  fail "X server ended: status $status, message: $msg"
  end_app
fi
app_pid=

finish

# shellcheck shell=bash
# The window tests' helpers: an Xvfb server of their own, the program's
# window looked at from outside, keys through the server, the program's end.
# Sourced by tests/window/*.sh, the package test, the Windows window test
# and the large-picture benchmark; the sourcing script sets `work` (a
# temporary folder) first, and TUMBLE_SHOT names the screenshot tool.
#
# Nothing here sleeps a fixed time to let something happen: every wait polls
# for the state it needs until a deadline, so a loaded machine only makes a
# test slower, never wrong. Windows are found by the process that owns them,
# never by title, and each program's window is gone before the next starts.
#
# Contents
#   checks          pass, fail, finish; cleanup (at exit)
#   waiting         poll
#   the X server    start_xvfb, stop_xvfb
#   windows         process_tree, window_of, find_window, window_exists,
#                   window_gone, wait_window_gone
#   focus and keys  has_focus, focus_window, steal_focus, give_focus_back
#   screenshots     pixel, near, shoot, shot_until, water_drawn, wait_drawn,
#                   rect, warm_pixels, white_pixels, text_at
#   the overlay     box_count, read_boxes, count_is, drops_one_box, drop_box
#   the program     start_program, wait_exit, hold_escape_until_exit, end_app,
#                   ctrl_c_in_terminal, lost_display_said
#   the recorder    use_recorder, start_recording, verified, replays_clean,
#                   complete
#   the replay      status_of

# shellcheck disable=SC2154  # work is the sourcing test's
: "${work:?the window helpers need work, a temporary folder, set before they are sourced}"
failures=0
xvfb_pid=
xvfb_extra=()
app_pid=
wid=
thief_pid=
boxes=

# Deadlines, in seconds; long, since a sanitizer build on a busy machine
# starts and draws several times slower than a normal one.
window_deadline=${WINDOW_DEADLINE:-30}

# Whatever a test leaves running, and its folder, go when it exits.
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  [ -n "$thief_pid" ] && kill "$thief_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

# True once COMMAND succeeds, tried every 0.05 s for at most SECS seconds.
poll() {
  local secs=$1 deadline
  shift
  deadline=$(($(date +%s%N) + secs * 1000000000))
  while :; do
    "$@" && return 0
    [ "$(date +%s%N)" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}

# Starts Xvfb on a display number nobody else uses and exports DISPLAY; the
# server picks the number itself. -noreset: by default the server resets when
# its last client leaves, and a client connecting during that reset is turned
# away. Each xdotool call and each program run is a client that comes and
# goes, so without it a start right after an exit can fail to open the display.
# The array xvfb_extra, when set, holds further arguments for Xvfb (-ac).
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset "${xvfb_extra[@]}" 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  display=
  xvfb_ready() {
    [ -s "$work/display" ] && display=":$(head -n 1 "$work/display")" && return 0
    kill -0 "$xvfb_pid" 2>/dev/null || return 0
    return 1
  }
  poll "$window_deadline" xvfb_ready
  export DISPLAY=$display
  if [ -z "$display" ] || ! xdpyinfo >/dev/null 2>&1; then
    echo "FAIL: Xvfb did not start"
    cat "$work/xvfb.log"
    exit 1
  fi
}

stop_xvfb() {
  [ -n "$xvfb_pid" ] || return 0
  kill "$xvfb_pid" 2>/dev/null
  wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=
}

# process_tree PID: a program started through a terminal or a shell runs as
# a child of the process the test knows.
. "$(dirname "${BASH_SOURCE[0]}")/process_tree.sh"

# The first mapped window owned by the process PID or a process below it.
# Only a mapped window counts: the program shows its window once it is ready.
window_of() {
  local pid w
  for pid in $(process_tree "$1"); do
    w=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null) || continue
    [ -n "$w" ] && { echo "${w%%$'\n'*}"; return 0; }
  done
  return 1
}

# Sets `wid` to the window of PID (default: the program under test); false
# if none came before the deadline or the program ended first.
find_window() {
  local pid=${1:-$app_pid}
  wid=
  found_window() {
    wid=$(window_of "$pid") && return 0
    kill -0 "$pid" 2>/dev/null || return 0
    return 1
  }
  poll "$window_deadline" found_window
  [ -n "$wid" ]
}

# True while the window WINDOW exists on the server.
window_exists() { xwininfo -id "$1" >/dev/null 2>&1; }
window_gone() { ! window_exists "$1"; }

# Gives the program's window the keyboard focus and waits until it has it.
# Keys are then sent as real key events through the server (xdotool without
# --window), never as events sent to one window: a key sent to a window
# that closes on the press would have its release refused, and the server
# would go on thinking it held.
has_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
focus_window() {
  local w=${1:-$wid}
  xdotool windowfocus --sync "$w" 2>/dev/null || xdotool windowfocus "$w" 2>/dev/null
  poll "$window_deadline" has_focus "$w"
}

# Another window takes the focus, as a user's click elsewhere would; false if
# it did not appear. give_focus_back closes it and focuses the program again.
steal_focus() {
  local thief="" focus_thief=${TUMBLE_FOCUS_THIEF:?the window tests that take the focus away need TUMBLE_FOCUS_THIEF, the path of focus_thief}
  "$focus_thief" >/dev/null 2>&1 &
  thief_pid=$!
  find_window_of_thief() { thief=$(window_of "$thief_pid"); }
  poll "$window_deadline" find_window_of_thief || return 1
  focus_window "$thief"
}
give_focus_back() {
  local thief
  thief=$(window_of "$thief_pid")
  kill "$thief_pid" 2>/dev/null; wait "$thief_pid" 2>/dev/null; thief_pid=
  [ -z "$thief" ] || poll "$window_deadline" window_gone "$thief"
  focus_window
}

# Screenshots and what is asked of them go through tests/window/shot.cpp.
shot_tool=${TUMBLE_SHOT:?the window tests need TUMBLE_SHOT, the path of the shot tool}

# Prints "r g b" of the pixel at (x, y) of a screenshot.
pixel() { "$shot_tool" pixel "$1" "$2" "$3"; }

# True when pixel (x, y) is within `tol` of (r, g, b) on every channel.
near() {
  local shot=$1 x=$2 y=$3 r=$4 g=$5 b=$6 tol=$7
  read -r pr pg pb < <(pixel "$shot" "$x" "$y")
  [ -n "$pr" ] || return 1
  local d
  for d in $((pr - r)) $((pg - g)) $((pb - b)); do
    [ "${d#-}" -le "$tol" ] || return 1
  done
}

# Takes a screenshot of the window's client area, 800 x 600; false when the
# window cannot be read.
shoot() { "$shot_tool" take "${2:-$wid}" "$1" 2>/dev/null; }

# True once a screenshot taken into SHOT passes `CHECK SHOT`, before the
# deadline SECS.
shot_until() {
  local shot=$1 secs=$2
  shift 2
  shot_passes() { shoot "$shot" && "$@" "$shot"; }
  poll "$secs" shot_passes "$@"
}

# The water band blended over black: a frame has been drawn and presented.
water_drawn() { near "$1" 400 550 0 0 127 4; }
# Waits until the program has presented a frame.
wait_drawn() { shot_until "$work/drawn.png" "$window_deadline" water_drawn; }

# Pixels of the box picture (warm wood: red well above blue; nothing else in
# the scene is) within the rectangle WxH+X+Y of a screenshot.
warm_pixels() { rect "$2"; "$shot_tool" warm "$1" "${rect_of[@]}"; }
# rect WxH+X+Y: sets rect_of to (W H X Y).
rect() { IFS='x+' read -ra rect_of <<<"$1"; }

# Pure white pixels within the rectangle WxH+X+Y: the overlay's text.
white_pixels() { rect "$2"; "$shot_tool" white "$1" "${rect_of[@]}"; }

# What a line of the program's text at (X, Y) of a screenshot says, CELLS
# characters wide, read in the built-in font.
text_at() { "$shot_tool" text "$1" "$2" "$3" "$4"; }

# The number of boxes dropped, as the overlay's box counter line says; empty
# when the line cannot be read (the pick line may cross it in a frame).
box_count() { text_at "$1" 300 1 20 | sed -n 's/^Box Counter! \([0-9][0-9]*\)$/\1/p'; }
# Sets `boxes` to the box counter of a fresh screenshot; false if unreadable.
read_boxes() {
  readable_count() { boxes=$(box_count "$1"); [ -n "$boxes" ]; }
  shot_until "$work/count.png" "$window_deadline" readable_count
}
# True once a screenshot's box counter says `want`.
count_is() { [ "$(box_count "$1")" = "$want" ]; }
# Sets `boxes` to the counter, runs COMMAND (which drops one box) and waits
# until the counter says one more; false if it never did.
drops_one_box() {
  local want
  read_boxes || return 1
  want=$((boxes + 1))
  "$@"
  shot_until "$work/dropped.png" "$window_deadline" count_is
}
drop_box() { drops_one_box xdotool key space; }

# Starts COMMAND... as the program under test, its output in $work/out.log
# and $work/err.log, and waits for its window (`wid`); false when none came.
start_program() {
  "$@" >"$work/out.log" 2>"$work/err.log" &
  app_pid=$!
  find_window
}

# Waits up to `secs` for the program to exit; sets `status` to its exit
# status, or "timeout". Once it has ended, waits for its window to be gone
# from the server too, so that nothing of it is left when the next program
# starts. Not run in a subshell: only the parent can wait.
# shellcheck disable=SC2034  # status is for the sourcing test to read
wait_exit() {
  local secs=$1
  status=timeout
  app_ended() { ! kill -0 "$app_pid" 2>/dev/null; }
  poll "$secs" app_ended || return 0
  wait "$app_pid"
  status=$?
  wait_window_gone
}

# hold_escape_until_exit SECS: holds Escape until the program under test has
# ended, SECS at most, and lets it go; sets `status` as wait_exit does. Held,
# not tapped: the program reads it once a frame, and a key released after
# its window closed would be refused and left held.
hold_escape_until_exit() {
  xdotool keydown Escape
  wait_exit "$1"
  xdotool keyup Escape
  [ "$status" = timeout ] || app_pid=
}

# Waits until the last program's window has left the server (when a server
# is still there to ask).
wait_window_gone() {
  [ -n "$wid" ] && [ -n "$xvfb_pid" ] && ! poll "$window_deadline" window_gone "$wid" \
    && echo "note: window $wid outlived its program"
  wid=
  return 0
}

# Ends a program still running after a failed check, so the next one starts clean.
end_app() {
  [ -n "$app_pid" ] || return 0
  kill "$app_pid" 2>/dev/null
  wait "$app_pid" 2>/dev/null
  app_pid=
  wait_window_gone
}

# Runs COMMAND in a terminal of its own (`script` gives it a pty), waits for
# its window to draw, runs BEFORE (if given), then types Ctrl+C into the
# terminal, which reaches the program as the terminal's SIGINT; job control
# keeps SIGINT from being ignored, as a background job of a plain script
# would have it. Prints the exit status, or what went wrong; the terminal's
# output is in $work/pty.log. Run it in a subshell.
ctrl_c_in_terminal() {
  local command=$1 before=${2:-} term
  set -m
  rm -f "$work/keys"
  mkfifo "$work/keys"
  script -qfec "$command" /dev/null <"$work/keys" >"$work/pty.log" 2>&1 &
  term=$!
  exec 3>"$work/keys"
  find_window "$term" || { echo "no-window"; return; }
  wait_drawn || { echo "no-frame"; return; }
  if [ -n "$before" ]; then
    "$before"
    kill -0 "$term" 2>/dev/null || { echo "ended-by-$before"; return; }
  fi
  printf '\003' >&3
  term_ended() { ! kill -0 "$term" 2>/dev/null; }
  if ! poll "$window_deadline" term_ended; then
    echo "timeout"
    kill "$term"
    return
  fi
  wait "$term"
  echo "$?"
  poll "$window_deadline" window_gone "$wid" >/dev/null
}

# Whether MESSAGE (carriage returns taken off) is what PROGRAM says when the
# X server goes away under it, on the display DISPLAY. Built with Xlib
# (TUMBLE_X11=1) the program says so itself, in one line. Without, SDL's X11
# driver leaves it to Xlib's own handler, whose words depend on the error the
# connection failed with: "X connection to DISPLAY broken ..." for a broken
# pipe, "XIO:  fatal IO error N (...) on X server ..." for any other (seen:
# 11, "Resource temporarily unavailable"), with a line of request counts
# after it in some of Xlib's versions.
lost_display_said() {
  local program=$1 display=$2 message=$3 first rest
  local x11=${TUMBLE_X11:?the window tests that end the display need TUMBLE_X11, 1 or 0: whether the programs were built with Xlib}
  local xio='^XIO:  fatal IO error [0-9]+ \(.*\) on X server "(.*)"$' after='^ +after [0-9]+ requests'
  if [ "$x11" = 1 ]; then
    [ "$message" = "$program: lost the connection to the display $display" ]
    return
  fi
  first=${message%%$'\n'*}
  rest=${message#"$first"}
  rest=${rest#$'\n'}
  [ "$first" = "X connection to $display broken (explicit kill or server shutdown)." ] ||
    { [[ $first =~ $xio ]] && [ "${BASH_REMATCH[1]}" = "$display" ]; } || return 1
  [ -z "$rest" ] && return 0
  [[ $rest != *$'\n'* && $rest =~ $after ]]
}

# The closing line of a window test.
finish() {
  if [ "$failures" -gt 0 ]; then
    echo "$failures window check(s) failed"
    exit 1
  fi
  echo "all window checks passed"
}

# --- the recorder -----------------------------------------------------------------------

# use_recorder RECORD REPLAY: the recorder's tests' programs, as full paths
# in `record` and `replay`.
use_recorder() {
  record=$(readlink -f "$1")
  replay=$(readlink -f "$2")
}

# Starts tumble-record on FILE, waits for its window to take the focus and
# draw; a recorder that shows no window ends the test.
start_recording() {
  if ! start_program "$record" "$1"; then
    fail "no window appeared: $(cat "$work/err.log")"; exit 1
  fi
  focus_window || fail "the recorder's window did not take the focus"
  wait_drawn || fail "the recorder drew no frame"
}

# What a clean replay of N frames says.
verified() {
  if [ "$1" = 1 ]; then echo "tumble-replay: verified 1 checkpoint"; else echo "tumble-replay: verified $1 checkpoints"; fi
}

# A recording that replays with every one of its frames' checkpoints verified, and status 0.
replays_clean() {
  local rec=$1 frames out
  frames=$(sed -n 's/^frames //p' "$rec")
  out=$("$replay" "$rec" 2>&1) || return 1
  [ -n "$frames" ] && [ "$frames" -gt 0 ] && [ "$out" = "$(verified "$frames")" ]
}

# A recording with its first and last lines.
complete() { [ "$(tail -n 1 "$1")" = end ] && [ "$(head -n 1 "$1")" = "version 1" ]; }

# --- the replay's window ----------------------------------------------------------------

# What the replay window's status line says ("frame N  1x", then "  paused"
# while paused) in a screenshot: right-aligned to x = 799, 30 cells that
# hold the longest line and reach nothing of the overlay's. The pick line may
# cross the cells left of it, so the line is taken from "frame" on.
status_of() { text_at "$1" $((799 - 30 * 8)) 1 30 | sed -n 's/^.*\(frame [0-9].*\)$/\1/p'; }

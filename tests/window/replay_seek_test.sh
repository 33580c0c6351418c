#!/usr/bin/env bash
# The replay's window and its bar, under its own Xvfb server: the window is
# the scene and the bar under it; End, Left, Home, Right, a click and a drag
# on the bar land on frames drawn exactly as the headless replay draws them
# played straight, forwards and backwards, and every frame run again keeps
# the recording's digests; the keys of before still work; a recording cut
# off says so on its bar, seeks go no further than its cut, and playing on
# from the end starts again from a seek.
# Usage: replay_seek_test.sh path/to/tumble-replay RECORDING
set -uo pipefail

replay=$(readlink -f "$1")
recording=$(readlink -f "$2")
work=$(mktemp -d)
. "$(dirname "$0")/../../scripts/lib/window.sh"

start_xvfb
cd "$work" || exit 1

# The frame the status line names.
frame_of() { status_of "$1" | sed -n 's/^frame \([0-9]*\) .*/\1/p'; }
# The bar's label at its right: "F / LAST", and "  cut off" after it. Its
# cells start on a multiple of 8 pixels; the track left of it reads as '?'.
bar_label() { text_at "$1" 552 608 30 | sed -nE 's/^(.*[^0-9])?([0-9]+ \/ [0-9]+( +cut off)?)$/\2/p'; }

# The frame F of the recording as the headless replay draws it, played straight.
straight() {
  local f=$1 png
  png=$(printf 'straight/frame-%06d.png' "$f")
  if [ ! -f "$png" ]; then
    mkdir -p straight
    # Every Fth frame is frame F's: the first one after frame 0.
    "$replay" --png straight --every "$((f > 0 ? f : 1))" "$recording" >/dev/null 2>&1
  fi
  echo "$work/$png"
}
# Pixels of the scene in SHOT that differ from frame F played straight,
# outside the status line's cells at the top right.
differs_from_straight() {
  local shot=$1 png
  png=$(straight "$2")
  echo $(($("$shot_tool" differ "$shot" "$png" 800 582 0 18) + $("$shot_tool" differ "$shot" "$png" 560 18 0 0)))
}

# Waits until the status line says exactly LINE; the screenshot is in SHOT.
status_is() { [ "$(status_of "$1")" = "$want" ]; }
until_status() {
  want=$2
  shot_until "$1" "$window_deadline" status_is
}
# Waits until the window is paused on a frame other than FRAME; sets `at`.
paused_off() { at=$(frame_of "$1"); [ -n "$at" ] && [ "$at" != "$not" ] && grep -q ' paused$' <<<"$(status_of "$1")"; }
until_paused_off() {
  not=$2
  shot_until "$1" "$window_deadline" paused_off
}

# A seek that landed, checked against frame F played straight.
landed() {
  local shot=$1 f=$2 what=$3 n
  n=$(differs_from_straight "$shot" "$f")
  [ "$n" = 0 ] && pass "$what: frame $f, drawn as played straight" \
    || fail "$what: frame $f differs from the frame played straight in $n pixels"
}

last=$(($(sed -n 's/^frames //p' "$recording") - 1))

if ! start_program "$replay" --window "$recording"; then
  fail "the replay's window did not appear: $(cat "$work/err.log")"
  finish
fi
focus_window || fail "the replay's window did not take the focus"
size=$(xwininfo -id "$wid" | sed -n 's/^ *Width: \([0-9]*\)$/\1/p; s/^ *Height: \([0-9]*\)$/x\1/p' | tr -d '\n')
[ "$size" = 800x632 ] && pass "the window is the scene's 800 x 600 with the bar's 32 rows under it" \
  || fail "the window is $size"

# --- straight play, paused ---------------------------------------------------------
status_shown() { grep -q '^frame [0-9]' <<<"$(status_of "$1")"; }
shot_until paused.png "$window_deadline" status_shown || fail "no status line: '$(status_of paused.png)'"
xdotool key p
until_paused_off paused.png -1 || fail "P did not pause: '$(status_of paused.png)'"
label=$(bar_label paused.png)
[ "$label" = "$at / $last" ] && pass "the bar says the frame played of the last: $label" \
  || fail "the bar says '$label' at frame $at of $last"
landed paused.png "$at" "paused in straight play"

# --- forward and backward seeks with the keys ----------------------------------------
xdotool key End
until_status end.png "frame $last  1x  paused" && landed end.png "$last" "End seeks forward to the last frame" \
  || fail "End: '$(status_of end.png)'"
xdotool key Left Left Left
until_status back.png "frame $((last - 3))  1x  paused" \
  && landed back.png "$((last - 3))" "Left three times seeks back three frames" || fail "Left: '$(status_of back.png)'"
xdotool key Home
until_status home.png "frame 0  1x  paused" && landed home.png 0 "Home seeks back to the first frame" \
  || fail "Home: '$(status_of home.png)'"
# The frame is drawn again under the new line, in the state it was drawn in.
xdotool key plus
until_status faster.png "frame 0  2x  paused" && landed faster.png 0 "+ while paused on the first frame" \
  || fail "+: '$(status_of faster.png)'"
xdotool key minus Right
until_status right.png "frame 1  1x  paused" && landed right.png 1 "Right after a seek steps one frame on" \
  || fail "Right: '$(status_of right.png)'"

# --- the bar: a click, a drag --------------------------------------------------------
xdotool mousemove --window "$wid" 400 616 click 1
if until_paused_off click.png 1; then
  [ "$at" -gt $((last / 4)) ] && [ "$at" -lt $((last * 3 / 4)) ] \
    && pass "a click in the bar's middle seeks to a frame in the session's middle ($at of $last)" \
    || fail "a click in the bar's middle went to frame $at of $last"
  landed click.png "$at" "a click on the bar"
else
  fail "a click on the bar: '$(status_of click.png)'"
fi
clicked=$at
xdotool mousemove --window "$wid" 100 616 mousedown 1
until_paused_off drag-1.png "$clicked" || fail "pressed on the bar: '$(status_of drag-1.png)'"
pressed=$at
# Below the window the drag still follows the pointer along the bar.
xdotool mousemove --window "$wid" 700 700
until_paused_off drag-2.png "$pressed" || fail "dragged along the bar: '$(status_of drag-2.png)'"
xdotool mouseup 1
[ "$pressed" -lt "$clicked" ] && [ "$at" -gt "$clicked" ] \
  && pass "a drag on the bar follows the pointer: frame $pressed, then $at" \
  || fail "a drag from frame $pressed went to $at, the click was at $clicked"
landed drag-2.png "$at" "a drag on the bar"
dragged=$at

# --- playing on from a seek, and the end ------------------------------------------------
xdotool key p
playing() { f=$(frame_of "$1"); [ -n "$f" ] && [ "$f" -gt "$dragged" ] && ! grep -q 'paused' <<<"$(status_of "$1")"; }
shot_until play.png "$window_deadline" playing && pass "P plays on from the frame sought" \
  || fail "P after the drag: '$(status_of play.png)'"
xdotool key plus plus plus
until_status over.png "frame $last  8x  end" && pass "the session plays to its end from there" \
  || fail "the end: '$(status_of over.png)'"
xdotool key Home
again() { f=$(frame_of "$1"); [ -n "$f" ] && [ "$f" -lt "$last" ] && ! grep -q 'end' <<<"$(status_of "$1")"; }
shot_until again.png "$window_deadline" again && pass "Home at the end plays the session again" \
  || fail "Home at the end: '$(status_of again.png)'"
hold_escape_until_exit "$window_deadline"
[ "$status" = 0 ] && [ "$(cat "$work/err.log")" = "tumble-replay: verified $((last + 1)) checkpoints" ] \
  && pass "every frame run again kept its digest: status 0, each checkpoint counted once" \
  || fail "after the seeks: status $status, $(cat "$work/err.log")"
app_pid=

# --- a recording cut off ------------------------------------------------------------------
# The lines up to the digest of frame 99 and half of the next line.
cut=$(grep -n '^digest 99 ' "$recording" | cut -d: -f1)
next=$(sed -n "$((cut + 1))p" "$recording")
{ head -n "$cut" "$recording"; printf '%s' "${next:0:5}"; } >cut.rec.partial
if start_program "$replay" --window cut.rec.partial; then
  focus_window || fail "the replay's window did not take the focus"
  xdotool key p End
  until_status cut.png "frame 99  1x  paused" && landed cut.png 99 "End in a recording cut off goes to its cut" \
    || fail "End, cut off: '$(status_of cut.png)'"
  label=$(bar_label cut.png)
  [ "$label" = "99 / 99  cut off" ] && pass "the bar says the recording was cut off there: $label" \
    || fail "the bar of a recording cut off says '$label'"
  xdotool mousemove --window "$wid" 795 616 click 1
  xdotool key Left
  until_status cut-back.png "frame 98  1x  paused" && pass "a click past the cut stays at the cut" \
    || fail "past the cut: '$(status_of cut-back.png)'"
  hold_escape_until_exit "$window_deadline"
  [ "$status" = 4 ] && grep -q "the recording was cut off after frame 99; verified 100 checkpoints$" "$work/err.log" \
    && pass "Escape ends it as a recording cut off: status 4" || fail "cut off: status $status, $(cat "$work/err.log")"
else
  fail "no window for the recording cut off: $(cat "$work/err.log")"
fi
app_pid=
end_app

finish

#!/usr/bin/env bash
# Records the session the cross checks replay on every target
# (tests/recordings/boxes_and_drag.rec): tumble-record in a window of its own
# Xvfb server, eight boxes dropped, one dragged across the water, Escape.
# Usage: record_session.sh path/to/tumble-record OUT.rec
set -uo pipefail
record=$(readlink -f "$1")
out=$(readlink -f "$2")
work=$(mktemp -d)
root=$(cd "$(dirname "$0")/../.." && pwd)
# The window tests' helpers want their screenshot tool, native.
bash "$root/scripts/lib/native_tools.sh" "$work/native-build.log" shot || exit 1
export TUMBLE_SHOT=$root/build-native-tools/tests/window/shot
. "$root/scripts/lib/window.sh"

start_xvfb
"$record" "$out" >"$work/out.log" 2>"$work/err.log" &
app_pid=$!
find_window || { cat "$work/err.log"; echo "no window appeared"; exit 1; }
focus_window || { echo "the recorder's window did not take the focus"; exit 1; }
# Keys through the X server's test extension, to the focused window.
for _ in 1 2 3 4 5 6 7 8; do
  xdotool key space
  sleep 0.5
done
sleep 2
# A box in the water is picked up and carried over the triangle.
xdotool mousemove --window "$wid" 400 420 mousedown 1
for x in 380 350 320 290 260 230 200 170; do
  xdotool mousemove --window "$wid" "$x" 300
  sleep 0.1
done
xdotool mouseup 1
sleep 3
hold_escape_until_exit 10
[ "$status" = 0 ] || { cat "$work/err.log"; echo "tumble-record ended with status $status"; exit 1; }
echo "recorded $(sed -n 's/^frames //p' "$out") frames, $(wc -c <"$out") bytes"

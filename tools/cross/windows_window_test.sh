#!/usr/bin/env bash
# tumble.exe from the zip users get (build-windows/tumble-windows-x64.zip,
# made by bash tools/cross.sh windows), unpacked into a folder of its own and
# run by wine on an Xvfb server of its own: its window appears, Space drops
# boxes that show in a screenshot, and Escape held ends it with status 0.
# Usage: windows_window_test.sh [ZIP]
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
zip=$(readlink -f "${1:-$root/build-windows/tumble-windows-x64.zip}")
[ -f "$zip" ] && [ -f "$root/build-windows/wine.env" ] ||
  { echo "FAIL: no $zip: run bash tools/cross.sh windows first"; exit 1; }
work=$(mktemp -d)
. "$root/tests/window/window_lib.sh"
. "$root/build-windows/wine.env"

# wine's server outlives the program by a few seconds; the next test waits for it.
end_wine() {
  end_app
  wineserver -k 2>/dev/null
  wineserver -w 2>/dev/null
}

(cd "$work" && cmake -E tar xf "$zip") || { echo "FAIL: cannot unpack $zip"; exit 1; }
dir=$work/tumble-windows-x64
for f in tumble.exe tumble-record.exe tumble-replay.exe physimg.png README.txt SDL2.dll; do
  [ -f "$dir/$f" ] || fail "the zip has no $f"
done

start_xvfb
# The program's own process: wine runs the .exe in the process it was started as.
wine "$dir/tumble.exe" >"$work/out.log" 2>"$work/err.log" &
app_pid=$!

# The window of that process, mapped, waiting up to 60 s (wine's first start
# in a prefix is slow).
wid=
for _ in $(seq 1 600); do
  wid=$(xdotool search --onlyvisible --pid "$app_pid" --name '^tumble' 2>/dev/null | head -n 1)
  [ -n "$wid" ] && break
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$wid" ]; then
  fail "no window of tumble.exe appeared: $(head -n 3 "$work/err.log")"
  end_wine
  finish
fi
pass "tumble.exe's window appeared"

xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
shoot "$work/before.png"
before=$(warm_pixels "$work/before.png" 800x600+0+0)
# Boxes in the picture's warm colours, polled for up to 30 s.
seen=0
for _ in $(seq 1 60); do
  xdotool key space
  sleep 0.5
  shoot "$work/after.png"
  seen=$(warm_pixels "$work/after.png" 800x600+0+0)
  [ "$seen" -gt $((before + 2000)) ] && break
done
[ "$seen" -gt $((before + 2000)) ] && pass "Space drops boxes: $seen warm pixels, $before before" ||
  fail "no boxes seen after Space: $seen warm pixels, $before before"
# The counter's text, "Box Counter! N", at the top: its digits changed.
counter() { convert "$1" -crop 200x18+290+0 -depth 8 rgb:- | md5sum; }
[ "$(counter "$work/before.png")" != "$(counter "$work/after.png")" ] && pass "the box counter changed" ||
  fail "the box counter did not change"

xdotool keydown Escape
wait_exit 20
xdotool keyup Escape
app_pid=
[ "$status" = 0 ] && pass "Escape ends tumble.exe with status 0" ||
  fail "Escape: status $status; $(head -n 3 "$work/err.log")"
wineserver -w 2>/dev/null

# tumble-record.exe replaces a file that is there (the rename Windows refuses
# by default), and what it writes is a recording the native replay verifies:
# bytes, with no carriage return added.
native=${TUMBLE_NATIVE_REPLAY:-}
for candidate in "$root/build-test/tools/replay/tumble-replay" "$root/build-cross-native/tools/replay/tumble-replay"; do
  [ -z "$native" ] && [ -x "$candidate" ] && native=$candidate
done
echo "not a recording" >"$work/win.rec"
wine "$dir/tumble-record.exe" "$work/win.rec" >"$work/out.log" 2>"$work/err.log" &
app_pid=$!
wid=
for _ in $(seq 1 600); do
  wid=$(xdotool search --onlyvisible --pid "$app_pid" --name '^tumble' 2>/dev/null | head -n 1)
  [ -n "$wid" ] && break
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
if [ -n "$wid" ]; then
  xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
  for _ in 1 2 3; do
    xdotool key space
    sleep 0.4
  done
  xdotool keydown Escape
  wait_exit 20
  xdotool keyup Escape
  app_pid=
  if [ "$status" != 0 ]; then
    fail "tumble-record.exe: status $status; $(head -n 3 "$work/err.log")"
  elif grep -q $'\r' "$work/win.rec"; then
    fail "tumble-record.exe wrote carriage returns"
  elif [ -z "$native" ]; then
    pass "tumble-record.exe recorded (no native replay here to verify it)"
  else
    frames=$(sed -n 's/^frames //p' "$work/win.rec")
    verdict=$("$native" "$work/win.rec" 2>&1)
    [ "$verdict" = "tumble-replay: verified $frames checkpoints" ] && [ "$(grep -c ' space$' "$work/win.rec")" -ge 1 ] &&
      pass "tumble-record.exe replaced the file with a recording the native replay verifies ($frames frames)" ||
      fail "the recording of tumble-record.exe: $verdict"
  fi
else
  fail "no window of tumble-record.exe appeared: $(head -n 3 "$work/err.log")"
fi
end_wine
finish

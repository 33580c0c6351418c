#!/usr/bin/env bash
# tumble.exe from the zip users get (build-windows/tumble-windows-x64.zip,
# made by bash scripts/cross/build.sh windows), unpacked into a folder of its own and
# run by wine on an Xvfb server of its own: its window appears, Space drops
# boxes that show in a screenshot, and Escape held ends it with status 0.
# Then tumble-record.exe: the recording grows in FILE.partial while it runs
# (an empty one left before is replaced), locked against a second recorder;
# Escape renames it over FILE, a recording the x86-64 replay verifies; a
# recorder killed leaves FILE.partial, which replays as cut off, and which
# the next recorder will not write over.
# Usage: windows_window_test.sh [ZIP]
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
zip=$(readlink -f "${1:-$root/build-windows/tumble-windows-x64.zip}")
[ -f "$zip" ] && [ -f "$root/build-windows/wine.env" ] ||
  { echo "FAIL: no $zip: run bash scripts/cross/build.sh windows first"; exit 1; }
work=$(mktemp -d)
# The screenshot tool and the replay that checks the recordings, native.
native_dir=$root/build-native-tools
bash "$root/scripts/lib/native_tools.sh" "$work/native-build.log" tumble-replay shot focus_thief ||
  { echo "FAIL: $(tail -n 5 "$work/native-build.log")"; exit 1; }
native=${TUMBLE_NATIVE_REPLAY:-$native_dir/tools/replay/tumble-replay}
export TUMBLE_SHOT=$native_dir/tests/window/shot TUMBLE_FOCUS_THIEF=$native_dir/tests/window/focus_thief TUMBLE_X11=0
. "$root/scripts/lib/window.sh"
# shellcheck source=/dev/null  # written by scripts/cross/windows.sh at build time
. "$root/build-windows/wine.env"
# wine's first start in a prefix is slow.
window_deadline=60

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
cd "$work" || exit 1
# The program's own process: wine runs the .exe in the process it was started as.
start_exe() {
  local exe=$1
  shift
  start_program wine "$dir/$exe" "$@" && focus_window
}
# The recorder's status after Escape, with one exception: once in several
# runs of the whole test command (never in ten runs of this test alone under
# load) its wine process ended by SIGKILL, status 137, after Escape, though
# nothing here sends one. Its Windows exit code is then lost, so what it left
# is judged instead: the checks that follow still fail if it ended before
# the recording was whole and in place.
escaped() {
  if [ "$status" = 137 ]; then
    echo "note: $1 ended by SIGKILL after Escape (status 137); judged by what it left"
    status=0
  fi
}
# wine's lines end in a carriage return, as Windows' do.
# The first lines of what the program under test wrote to stderr.
err() { head -n 3 "$work/err.log" | tr -d '\r'; }

if ! start_exe tumble.exe; then
  fail "no window of tumble.exe appeared: $(err)"
  end_wine
  finish
fi
pass "tumble.exe's window appeared"
shoot "$work/before.png"
before=$(warm_pixels "$work/before.png" 800x600+0+0)
read_boxes || fail "the box counter of tumble.exe cannot be read"
boxes_before=$boxes
# Boxes in the picture's warm colours, polled for up to 30 s.
many_boxes() { xdotool key space; [ "$(warm_pixels "$1" 800x600+0+0)" -gt $((before + 2000)) ]; }
shot_until "$work/after.png" 30 many_boxes && pass "Space drops boxes: $(warm_pixels "$work/after.png" 800x600+0+0) warm pixels, $before before" ||
  fail "no boxes seen after Space: $(warm_pixels "$work/after.png" 800x600+0+0) warm pixels, $before before"
read_boxes && [ "$boxes" -gt "$boxes_before" ] && pass "the box counter went from $boxes_before to $boxes" ||
  fail "the box counter did not grow from $boxes_before: ${boxes:-unreadable}"
hold_escape_until_exit 20
[ "$status" = 0 ] && pass "Escape ends tumble.exe with status 0" || fail "Escape: status $status; $(err)"
wineserver -w 2>/dev/null

# --- tumble-record.exe: streamed, locked, renamed over FILE at the end -----------------
# A file that is there already: the rename Windows refuses by default. And
# an empty FILE.partial nobody holds, as a recorder killed before its first
# frame leaves: it is replaced.
echo "not a recording" >win.rec
: >win.rec.partial
digests() { grep -c '^digest ' "$1" 2>/dev/null; }
grown() { [ "$(digests win.rec.partial)" -ge 30 ]; }
if start_exe tumble-record.exe win.rec; then
  for _ in 1 2 3; do xdotool key space; done
  poll "$window_deadline" grown && [ "$(cat win.rec)" = "not a recording" ] &&
    pass "tumble-record.exe replaces an empty win.rec.partial, streams its frames there and leaves win.rec as it was" ||
    fail "win.rec.partial did not grow while recording: $(digests win.rec.partial) frames"
  first=$app_pid
  wine "$dir/tumble-record.exe" win.rec >"$work/second.out" 2>"$work/second.err"
  second=$?
  [ "$second" = 1 ] && [ "$(tr -d '\r' <"$work/second.err")" = \
    "tumble-record: cannot write the recording win.rec: win.rec.partial is being written by another recorder" ] &&
    pass "a second recorder is refused while the first holds win.rec.partial" ||
    fail "second recorder: status $second, $(tr -d '\r' <"$work/second.err")"
  app_pid=$first
  focus_window
  hold_escape_until_exit 20
  escaped tumble-record.exe
  frames=$(sed -n 's/^frames //p' win.rec)
  verdict=$("$native" win.rec 2>&1)
  if [ "$status" != 0 ]; then
    fail "tumble-record.exe: status $status; $(err)"
  elif [ -e win.rec.partial ] || grep -q $'\r' win.rec; then
    fail "tumble-record.exe left win.rec.partial, or wrote carriage returns"
  else
    [ "$verdict" = "tumble-replay: verified $frames checkpoints" ] && [ "$(grep -c ' space$' win.rec)" -ge 1 ] &&
      pass "Escape renames win.rec.partial over win.rec, a recording the native replay verifies ($frames frames)" ||
      fail "the recording of tumble-record.exe: $verdict"
  fi
else
  fail "no window of tumble-record.exe appeared: $(err)"
fi
end_wine

# --- killed while recording ----------------------------------------------------------------
echo "not a recording" >k.rec
long() { [ "$(digests k.rec.partial)" -ge 30 ]; }
if start_exe tumble-record.exe k.rec && poll "$window_deadline" long; then
  kill -KILL "$app_pid"
  wait_exit 20
  app_pid=
  end_wine
  # The last frame whole in the file: a last line may be cut.
  frame=$(head -n -1 k.rec.partial | sed -n 's/^digest \([0-9]*\) .*/\1/p' | tail -n 1)
  out=$("$native" k.rec.partial 2>&1)
  result=$?
  [ "$(cat k.rec)" = "not a recording" ] && [ "$result" = 4 ] &&
    [[ $out == "tumble-replay: k.rec.partial: the recording was cut off after frame "* ]] &&
    pass "a killed tumble-record.exe leaves k.rec as it was and k.rec.partial, which replays as cut off (frame ${frame:-?})" ||
    fail "killed recorder: status $result, $out"
  before=$(md5sum <k.rec.partial)
  wine "$dir/tumble-record.exe" k.rec >"$work/out.log" 2>"$work/err.log"
  status=$?
  [ "$status" = 1 ] && [ "$(err)" = "tumble-record: cannot write the recording k.rec: k.rec.partial already exists (a recording that did not end keeps its frames there): replay it or move it away" ] &&
    [ "$(md5sum <k.rec.partial)" = "$before" ] &&
    pass "the next recorder leaves what the killed one left" ||
    fail "recorder after the killed one: status $status, $(err)"
else
  fail "tumble-record.exe did not record into k.rec.partial: $(err)"
fi
end_wine
finish

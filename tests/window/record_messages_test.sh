#!/usr/bin/env bash
# tumble-record's messages name tumble-record, on every way a session fails
# to start or ends badly: no display, no picture, the display lost while
# recording (in a build without Xlib, Xlib's own line says that). One line
# each and status 1; a session that never started leaves FILE as it was and
# nothing beside it, and a lost display still leaves FILE complete.
# Usage: record_messages_test.sh path/to/tumble-record path/to/tumble-replay
set -uo pipefail

work=$(mktemp -d)
. "$(dirname "$0")/../../scripts/lib/window.sh"
use_recorder "$1" "$2"

cd "$work" || exit 1

# Runs tumble-record on FILE (ARGS... before it: env, or another program
# path) to its end; sets `status`, and `msg` to its standard error.
record_to_end() {
  local file=$1
  shift
  "$@" "$file" >"$work/out.log" 2>"$work/err.log" &
  app_pid=$!
  wait_exit "$window_deadline"
  [ "$status" = timeout ] && end_app
  app_pid=
  msg=$(cat "$work/err.log")
}

# FILE as it was (its old text) and no FILE.partial beside it.
untouched() { [ "$(cat "$1")" = "an older session" ] && [ ! -e "$1.partial" ]; }

# --- no display ----------------------------------------------------------------------
echo "an older session" >n.rec
record_to_end n.rec env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$record"
[ "$status" = 1 ] && [ "$msg" = "tumble-record: cannot open the display: neither DISPLAY nor WAYLAND_DISPLAY is set" ] \
  && untouched n.rec && pass "no display: one line that names tumble-record, status 1, FILE as it was" \
  || fail "no display: status $status, $msg; $(ls)"

start_xvfb

# --- no picture beside the program --------------------------------------------------
mkdir bare
cp "$record" bare/tumble-record
echo "an older session" >p.rec
record_to_end p.rec "$work/bare/tumble-record"
[ "$status" = 1 ] && [ "$(echo "$msg" | wc -l)" = 1 ] \
  && [[ $msg == "tumble-record: cannot load \"physimg.png\" from $work/bare: "* ]] \
  && untouched p.rec && pass "no picture: one line that names tumble-record, status 1, FILE as it was" \
  || fail "no picture: status $status, $msg; $(ls)"

# --- the display lost while recording --------------------------------------------------
"$record" l.rec >"$work/out.log" 2>"$work/err.log" &
app_pid=$!
has_a_frame() { grep -q '^digest ' l.rec.partial 2>/dev/null || ! kill -0 "$app_pid" 2>/dev/null; }
poll "$window_deadline" has_a_frame && grep -q '^digest ' l.rec.partial \
  || fail "l.rec.partial got no frame: $(cat "$work/err.log")"
display_name=$DISPLAY
stop_xvfb
wait_exit "$window_deadline"
app_pid=
msg=$(tr -d '\r' <"$work/err.log")
frames=$(sed -n 's/^frames //p' l.rec 2>/dev/null)
out=$("$replay" l.rec 2>&1)
result=$?
[ "$status" = 1 ] && lost_display_said tumble-record "$display_name" "$msg" \
  && [ ! -e l.rec.partial ] && [ "$(tail -n 1 l.rec)" = end ] \
  && [ "$result" = 0 ] && [ "$out" = "$(verified "$frames")" ] \
  && pass "a lost display: its one line, status 1, FILE complete and replayable" \
  || fail "lost display: status $status, $msg; replay $result, $out; $(ls)"

finish

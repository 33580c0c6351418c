# Helpers shared by the window tests: an Xvfb server of their own, looking at
# the program's window from outside, waiting for the program to end.
# Sourced; the test sets `work` (a temporary folder) first.

failures=0
xvfb_pid=
app_pid=
wid=
thief_pid=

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

# Starts Xvfb on a display number nobody else uses and exports DISPLAY; the
# server picks the number itself. -noreset: by default the server resets when
# its last client leaves, and a client connecting during that reset is turned
# away. Each xdotool call and each program run is a client that comes and
# goes, so without it a start right after an exit can fail to open the display.
# Extra arguments go to Xvfb (-ac).
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset "$@" 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  display=
  for _ in $(seq 1 100); do
    [ -s "$work/display" ] && display=":$(head -n 1 "$work/display")"
    [ -n "$display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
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

# Sets `wid` to the program's window, waiting up to 10 s; false if none came.
# Only a mapped window counts: the program shows its window once it is ready.
find_window() {
  wid=
  for _ in $(seq 1 100); do
    wid=$(xdotool search --onlyvisible --name '^tumble' 2>/dev/null | head -n 1)
    [ -n "$wid" ] && return 0
    sleep 0.1
  done
  return 1
}

# Another window takes the focus, as a user's click elsewhere would; false if
# it did not appear. give_focus_back closes it and focuses the program again.
steal_focus() {
  local thief=
  xmessage -geometry +860+20 'focus elsewhere' >/dev/null 2>&1 &
  thief_pid=$!
  for _ in $(seq 1 50); do
    thief=$(xdotool search --name '^xmessage' 2>/dev/null | head -n 1)
    [ -n "$thief" ] && break
    sleep 0.1
  done
  [ -n "$thief" ] || return 1
  xdotool windowfocus --sync "$thief" 2>/dev/null || xdotool windowfocus "$thief"
}
give_focus_back() {
  kill "$thief_pid" 2>/dev/null; wait "$thief_pid" 2>/dev/null; thief_pid=
  xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
}

# Runs COMMAND in a terminal of its own (`script` gives it a pty), waits for
# its window, runs BEFORE (if given), then types Ctrl+C into the terminal,
# which reaches the program as the terminal's SIGINT; job control keeps
# SIGINT from being ignored, as a background job of a plain script would have
# it. Prints the exit status, or what went wrong; the terminal's output is in
# $work/pty.log. Run it in a subshell.
ctrl_c_in_terminal() {
  local command=$1 before=${2:-} term i
  set -m
  rm -f "$work/keys"
  mkfifo "$work/keys"
  script -qfec "$command" /dev/null <"$work/keys" >"$work/pty.log" 2>&1 &
  term=$!
  exec 3>"$work/keys"
  find_window || { echo "no-window"; return; }
  sleep 1
  if [ -n "$before" ]; then
    "$before"
    kill -0 "$term" 2>/dev/null || { echo "ended-by-$before"; return; }
  fi
  printf '\003' >&3
  for i in $(seq 1 30); do
    kill -0 "$term" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$term" 2>/dev/null; then
    echo "timeout"
    kill "$term"
    return
  fi
  wait "$term"
  echo "$?"
}

# Prints "r g b" of the pixel at (x, y) of a screenshot.
pixel() {
  convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- | awk 'NR == 2 { gsub(/[()]/, "", $2); split($2, c, ","); print int(c[1]), int(c[2]), int(c[3]) }'
}

# True when pixel (x, y) is within `tol` of (r, g, b) on every channel.
near() {
  local shot=$1 x=$2 y=$3 r=$4 g=$5 b=$6 tol=$7
  read -r pr pg pb < <(pixel "$shot" "$x" "$y")
  local d
  for d in $((pr - r)) $((pg - g)) $((pb - b)); do
    [ "${d#-}" -le "$tol" ] || return 1
  done
}

# Takes a screenshot of the program's client area, 800 x 600.
shoot() {
  local out=$1 geo x y
  geo=$(xdotool getwindowgeometry --shell "$wid")
  x=$(echo "$geo" | sed -n 's/^X=//p')
  y=$(echo "$geo" | sed -n 's/^Y=//p')
  import -window root -crop "800x600+$x+$y" +repage "$out"
}

# Pixels of the box picture (warm wood: red well above blue; nothing else in
# the scene is) within the rectangle WxH+X+Y of a screenshot.
warm_pixels() {
  convert "$1" -crop "$2" -depth 8 txt:- |
    awk -F'[(),]' 'NR > 1 { r = $3 + 0; g = $4 + 0; b = $5 + 0; if (r > b + 40 && r > 60) n++ } END { print n + 0 }'
}

# Pure white pixels within the rectangle WxH+X+Y: the overlay's text.
white_pixels() {
  convert "$1" -crop "$2" -depth 8 txt:- |
    awk -F'[(),]' 'NR > 1 { if ($3 + 0 > 200 && $4 + 0 > 200 && $5 + 0 > 200) n++ } END { print n + 0 }'
}

# Waits up to `secs` for the program to exit; sets `status` to its exit
# status, or "timeout". Not run in a subshell: only the parent can wait.
wait_exit() {
  local secs=$1 i
  status=timeout
  for i in $(seq 1 $((secs * 10))); do
    if ! kill -0 "$app_pid" 2>/dev/null; then
      wait "$app_pid"
      status=$?
      return
    fi
    sleep 0.1
  done
}

# Ends a program still running after a failed check, so the next one starts clean.
end_app() {
  [ -n "$app_pid" ] || return 0
  kill "$app_pid" 2>/dev/null
  wait "$app_pid" 2>/dev/null
  app_pid=
}

# The closing line of a window test.
finish() {
  if [ "$failures" -gt 0 ]; then
    echo "$failures window check(s) failed"
    exit 1
  fi
  echo "all window checks passed"
}

# Helpers the recorder's window tests share, beside window_lib.sh's.
# Sourced with the paths of tumble-record and tumble-replay as its two
# arguments: sets `record`, `replay` and `work` (a temporary folder), then
# brings in window_lib.sh.
record=$(readlink -f "$1")
replay=$(readlink -f "$2")
work=$(mktemp -d)
. "$(dirname "${BASH_SOURCE[0]}")/window_lib.sh"

# Starts tumble-record on FILE, waits for its window to take the focus and
# draw; a recorder that shows no window ends the test.
start_recording() {
  "$record" "$1" >"$work/out.log" 2>"$work/err.log" &
  app_pid=$!
  if ! find_window; then
    fail "no window appeared: $(cat "$work/err.log")"; exit 1
  fi
  focus_window || fail "the recorder's window did not take the focus"
  wait_drawn || fail "the recorder drew no frame"
}

# What a clean replay of N frames says.
verified() { [ "$1" = 1 ] && echo "tumble-replay: verified 1 checkpoint" || echo "tumble-replay: verified $1 checkpoints"; }

# A recording that replays with every one of its frames' checkpoints verified, and status 0.
replays_clean() {
  local rec=$1 frames out
  frames=$(sed -n 's/^frames //p' "$rec")
  out=$("$replay" "$rec" 2>&1)
  [ $? = 0 ] && [ -n "$frames" ] && [ "$frames" -gt 0 ] && [ "$out" = "$(verified "$frames")" ]
}

# A recording with its first and last lines.
complete() { [ "$(tail -n 1 "$1")" = end ] && [ "$(head -n 1 "$1")" = "version 1" ]; }

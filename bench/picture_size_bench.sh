#!/usr/bin/env bash
# What a large picture costs the program users run, beside the default
# picture in the same run: tumble in its window under an Xvfb server of its
# own, with 5 and with 20 boxes, and the headless replay of 120 frames.
#
# Usage: bench/picture_size_bench.sh BUILD [PICTURE]
#   BUILD holds tumble, tools/replay/tumble-replay and the window tests' shot
#   tool, tests/window/shot (cmake --build BUILD --target tumble tumble-replay
#   shot), which takes the screenshots and reads the overlay's text off them.
#   PICTURE is the large picture; without it a photo-like 4000 x 3000 one
#   (a gradient with noise, no pure black or white) is made with ImageMagick
#   (apt-get install imagemagick), which also puts the specks in.
#   "specks" is the large picture with a pure black pixel every 200 pixels,
#   which the default flags make clear.
#   WATCH_SECONDS (environment, default 6) is how long the rates are watched;
#   BOX_COUNTS (default "5 20") the sessions' numbers of boxes.
#
# In the window, for each picture and box count: the overlay's current rate
# from a screenshot every second, and its lowest and highest rate over the
# whole watch (reset with A when it begins); the time from Escape's key-down
# to the end of the process; peak resident memory (/usr/bin/time -v). For the
# replays: the median of 3 runs' wall time and the peak resident memory.
set -uo pipefail

build=$(readlink -f "${1:?usage: $0 BUILD [PICTURE]}")
picture=${2:-}
watch=${WATCH_SECONDS:-6}
tumble=$build/tumble
replay=$build/tools/replay/tumble-replay
shot=$build/tests/window/shot
for f in "$tumble" "$replay" "$shot"; do
  [ -x "$f" ] || { echo "missing $f" >&2; exit 2; }
done

work=$(mktemp -d)
export TUMBLE_SHOT=$shot
. "$(dirname "$0")/../scripts/lib/window.sh"
pid=
# The program itself runs under /usr/bin/time, which the window helpers'
# cleanup stops; the program goes too.
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; cleanup' EXIT

now_ms() { echo $(($(date +%s%N) / 1000000)); }

if [ -z "$picture" ]; then
  picture=$work/large.png
  echo "making a 4000x3000 picture..." >&2
  convert -size 4000x3000 gradient:'#203050'-'#d0a060' -attenuate 0.6 +noise Gaussian \
    +level 3%,95% -depth 8 PNG24:"$picture"
fi
size=$(identify -format '%wx%h' "$picture")
for name in default large specks; do
  mkdir -p "$work/$name"
  cp "$tumble" "$replay" "$work/$name/"
done
cp "$(dirname "$tumble")/physimg.png" "$work/default/physimg.png"
cp "$picture" "$work/large/physimg.png"
# The same with a pure black pixel every 200 pixels, which turn clear: every
# box's picture then lets the ones below it show, and each is drawn.
points=$(awk -v s="$size" 'BEGIN { split(s, d, "x"); for (y = 100; y < d[2]; y += 200) for (x = 100; x < d[1]; x += 200) printf "point %d,%d ", x, y }')
convert "$picture" -fill black -draw "$points" PNG24:"$work/specks/physimg.png"

start_xvfb

# The program's process, under /usr/bin/time: the one child of time's.
child_of() {
  local kids
  kids=$(pgrep -P "$1") || return 1
  echo "${kids%%$'\n'*}"
}

# The number after the overlay line's label, from a fresh screenshot.
overlay() {
  shoot "$work/shot.png" || return 1
  { text_at "$work/shot.png" 1 1 16; text_at "$work/shot.png" 1 20 16
    text_at "$work/shot.png" 1 40 16; text_at "$work/shot.png" 300 1 24; } | sed -n "s/^$1 *//p"
}
counter_reads() { [ "$(overlay 'Box Counter!')" = "$1" ]; }

# One session in the window: drops BOXES boxes, one at a time, lets them
# fall for 3 s, then watches the rates.
window_run() {
  local name=$1 boxes=$2 t0 t1 i rates="" low high rss
  /usr/bin/time -v -o "$work/time.txt" "$work/$name/tumble" >/dev/null 2>"$work/err.log" &
  app_pid=$!
  find_window && pid=$(child_of "$app_pid") && [ -n "$pid" ] || {
    echo "$name: no window: $(cat "$work/err.log")" >&2
    pid=
    end_app
    return 1
  }
  focus_window || echo "$name: the window did not take the focus" >&2
  # Keys through the X server's test extension, to the focused window.
  for i in $(seq 1 "$boxes"); do
    xdotool key space
    poll 60 counter_reads "$i" || { echo "$name: box $i not dropped" >&2; break; }
  done
  sleep 3
  xdotool key a
  for i in $(seq 1 "$watch"); do
    sleep 1
    rates="$rates $(overlay 'FPS:')"
  done
  low=$(overlay 'Low FPS:')
  high=$(overlay 'High FPS:')
  rss=$(awk '/VmHWM/ { print int($2 / 1024) }' "/proc/$pid/status")
  t0=$(now_ms)
  xdotool keydown Escape
  wait "$app_pid"
  t1=$(now_ms)
  xdotool keyup Escape
  app_pid=
  pid=
  wait_window_gone
  local peak
  peak=$(awk -F': ' '/Maximum resident/ { print int($2 / 1024) }' "$work/time.txt")
  printf '%-8s %5s %6s %6s %6s %9s %9s   %s\n' "$name" "$boxes" "$low" "$high" "$((t1 - t0))" "$rss" "$peak" "$rates"
}

echo "picture: default $(identify -format '%wx%h' "$work/default/physimg.png"), large $size, specks: large with black specks"
echo
echo "In the window (rates as the overlay shows them, frames per second; memory in MiB):"
printf '%-8s %5s %6s %6s %6s %9s %9s   %s\n' picture boxes low high escape_ms rss_watch rss_peak "FPS every second"
for boxes in ${BOX_COUNTS:-5 20}; do
  for name in default large specks; do
    window_run "$name" "$boxes"
  done
done

# 120 frames with a box dropped every 20 frames and a drag through the middle.
{
  echo "frames 120"
  for f in 0 20 40 60 80; do echo "at $f space"; done
  echo "at 50 mouse 400 200"
  echo "at 50 down"
  echo "at 90 up"
} >"$work/session.txt"

# Median wall milliseconds of 3 runs, and the largest peak resident MiB.
replay_run() {
  local name=$1 label=$2 i t0 t1 times=() peak=0 p
  shift 2
  for i in 1 2 3; do
    rm -rf "$work/out"
    mkdir -p "$work/out"
    t0=$(now_ms)
    /usr/bin/time -v -o "$work/rtime.txt" "$work/$name/tumble-replay" "$@" "$work/session.txt" >/dev/null 2>"$work/rerr.log" ||
      { echo "$name $label: $(cat "$work/rerr.log")" >&2; return 1; }
    t1=$(now_ms)
    times+=($((t1 - t0)))
    p=$(awk -F': ' '/Maximum resident/ { print int($2 / 1024) }' "$work/rtime.txt")
    [ "$p" -gt "$peak" ] && peak=$p
  done
  median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 2p)
  echo "$median $peak"
}

echo
echo "Headless replay of 120 frames, 5 boxes (median of 3 runs):"
printf '%-22s %12s %10s %12s %10s %8s\n' output default_ms default_MiB large_ms large_MiB ratio
for mode in "checked only" "--png" "--gif"; do
  case $mode in
    "checked only") args=() ;;
    --png) args=(--png "$work/out") ;;
    --gif) args=(--gif "$work/out/s.gif") ;;
  esac
  read -r dms dmb < <(replay_run default "$mode" "${args[@]}")
  read -r lms lmb < <(replay_run large "$mode" "${args[@]}")
  printf '%-22s %12s %10s %12s %10s %8s\n' "$mode" "$dms" "$dmb" "$lms" "$lmb" \
    "$(awk -v a="$lms" -v b="$dms" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }')"
done

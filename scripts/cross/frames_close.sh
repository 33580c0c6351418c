#!/usr/bin/env bash
# Whether two drawn frames are the same picture, as SDL's software blitters
# draw it on another processor: every channel within 2/255, and at most 0.1 %
# of the pixels different at all. Prints "PIXELS MAX" (how many pixels differ,
# the largest difference of a channel) and exits 0 when they are close, 1
# when not, 2 when the frames cannot be compared (a different size, no file).
# Usage: frames_close.sh A.png B.png
set -euo pipefail
a=$1 b=$2
max_channel=2
max_per_mille=1

size_a=$(identify -format '%wx%h' "$a" 2>/dev/null) || { echo "cannot read $a"; exit 2; }
size_b=$(identify -format '%wx%h' "$b" 2>/dev/null) || { echo "cannot read $b"; exit 2; }
[ "$size_a" = "$size_b" ] || { echo "sizes differ: $size_a and $size_b"; exit 2; }
w=${size_a%x*} h=${size_a#*x}

# Each pixel's largest channel difference, then how many pixels have each value.
read -r pixels max < <(
  convert "$a" "$b" -alpha off -compose difference -composite -separate -evaluate-sequence max -depth 8 \
    -format %c histogram:info:- |
    awk -F'[:(,)]' '{ n = $1 + 0; v = $3 + 0; if (v > 0) { d += n; if (v > m) m = v } } END { print d + 0, m + 0 }')
echo "$pixels $max"
[ "$max" -le "$max_channel" ] && [ $((pixels * 1000)) -le $((w * h * max_per_mille)) ]

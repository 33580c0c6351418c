#!/usr/bin/env bash
# The frame comparison of the cross checks holds at its stated tolerance and
# no further: 2/255 a channel, on at most 0.1 % of the pixels.
set -uo pipefail
close=$(dirname "$0")/frames_close.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# A 100 x 100 picture (10,000 pixels, so 0.1 % is 10), and copies of it with
# N pixels of the first row changed by D in the green channel.
convert -size 100x100 gradient:'rgb(10,120,200)-rgb(200,60,20)' -depth 8 "$work/base.png"
changed() {
  local n=$1 d=$2 out=$3
  convert "$work/base.png" -channel G -fx "j == 0 && i < $n ? u + $d / 255 : u" +channel -depth 8 "$out"
}

# name, pixels changed, by how much, the verdict wanted (0 close, 1 not)
while read -r name n d want; do
  changed "$n" "$d" "$work/$name.png"
  out=$(bash "$close" "$work/base.png" "$work/$name.png")
  got=$?
  if [ "$got" = "$want" ]; then
    echo "ok: $name ($out)"
  else
    echo "FAIL: $name: status $got, wanted $want ($out)"
    failures=$((failures + 1))
  fi
done <<'CASES'
same 0 0 0
ten-pixels-by-two 10 2 0
ten-pixels-by-one 10 1 0
eleven-pixels 11 1 1
one-pixel-by-three 1 3 1
CASES

convert -size 100x99 xc:black "$work/short.png"
bash "$close" "$work/base.png" "$work/short.png" >/dev/null
[ $? = 2 ] && echo "ok: frames of different sizes are not compared" ||
  { echo "FAIL: frames of different sizes"; failures=$((failures + 1)); }

[ "$failures" = 0 ] && echo "frames_close: all checks passed" || { echo "frames_close: $failures failed"; exit 1; }

#!/usr/bin/env bash
# How far the pile still moves once every box has been dropped: for each
# count of boxes, a session that drops one box every 5 frames and runs
# FRAMES frames in all, replayed headless; then the particles' mean
# displacement in the last step (pixels), the largest, and how many of the
# boxes' corners are above the window.
# Usage: scripts/settling.sh [REPLAY] [FRAMES] [BOXES...]
#   REPLAY defaults to build-test/tools/replay/tumble-replay.
set -euo pipefail
replay=${1:-build-test/tools/replay/tumble-replay}
frames=${2:-3000}
shift $(($# < 2 ? $# : 2))
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(100 130 140 150 300)
[ -x "$replay" ] || { echo "settling: no replay at $replay; build it first" >&2; exit 1; }
script=$(mktemp)
trap 'rm -f "$script"' EXIT
printf '%8s %14s %12s %14s\n' boxes "mean px/step" "max px/step" "corners above"
for n in "${counts[@]}"; do
  { echo "seed 1"; echo "frames $frames"; for ((i = 0; i < n; i++)); do echo "at $((i * 5)) space"; done; } >"$script"
  # verlet ID X Y OX OY ...: the last step moved each particle from (OX, OY) to (X, Y).
  "$replay" --dump "$((frames - 1))" "$script" | awk -v n="$n" '
    $1 == "verlet" && $2 >= 6 { dx = $3 - $5; dy = $4 - $6; d = sqrt(dx * dx + dy * dy); sum += d; k++
                                if (d > max) max = d; if ($4 < 0) above++ }
    END { printf "%8d %14.2f %12.2f %8d of %d\n", n, sum / k, max, above, k }'
done

#!/usr/bin/env bash
# Measures the page beside the window at one size, in pairs, each pair on one
# processor: the window benchmark, then the page benchmark, the thread that
# steps the physics of each kept on the processor a short probe found
# quickest just before, and every other thread of each kept off it. On a
# shared virtual machine the processors run at speeds of their own, which
# change by the minute (a quarter apart on the one these figures come
# from), so that a pair left to the scheduler compares the two programs on
# different processors.
#   bash scripts/web/beside_window.sh [PAIRS] [BOXES]     # default 4 pairs, 2000 boxes
# Needs the Release benchmarks in build-rel/ (tumble_bench, the probe, and
# tumble_window_bench) and the page's (bash scripts/web/build.sh bench); it
# builds neither. Prints a line a pair and, after each, the probe again on
# the processor the pair used, to show whether its speed held.
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")/../.."
. scripts/lib/process_tree.sh
fail() {
  echo "scripts/web/beside_window.sh: $*" >&2
  exit 1
}
pairs=${1:-4}
boxes=${2:-2000}
[[ $pairs =~ ^[1-9][0-9]*$ ]] || fail "PAIRS must be a positive whole number, not '$pairs'"
[[ $boxes =~ ^[1-9][0-9]*$ ]] || fail "BOXES must be a positive whole number, not '$boxes'"
bench=build-rel/bench/tumble_bench
window=build-rel/bench/tumble_window_bench
for f in "$bench" "$window"; do
  [[ -x $f ]] || fail "$f is missing: configure build-rel with -DTUMBLE_BENCH=ON -DCMAKE_BUILD_TYPE=Release and build it"
done
[[ -f build-web/bench/tumble-web-bench.wasm ]] || fail "the page benchmark is missing: bash scripts/web/build.sh bench"
cpus=$(nproc)
((cpus >= 2)) || fail "one processor: the other threads would have nowhere else to run"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# Milliseconds of the fast contact step at 1000 boxes on processor $1.
probe() {
  local ms
  taskset -c "$1" "$bench" --benchmark_filter='BM_Baseline/1000/' >"$out/probe" 2>&1 ||
    fail "the probe failed on processor $1: $(tail -n 1 "$out/probe")"
  ms=$(sed -nE 's|^BM_Baseline/1000/.*manual_time +([0-9.]+) ms.*|\1|p' "$out/probe")
  [[ -n $ms ]] || fail "the probe printed no time on processor $1"
  echo "$ms"
}

# The quickest processor, and its probe's time.
quickest() {
  local c t best=0 bestT=""
  for ((c = 0; c < cpus; c++)); do
    t=$(probe "$c")
    if [[ -z $bestT ]] || awk -v a="$t" -v b="$bestT" 'BEGIN { exit !(a < b) }'; then
      best=$c
      bestT=$t
    fi
  done
  echo "$best $bestT"
}

# Until process $1 ends, keeps one thread under it on processor $3 and every
# other thread under it off it, so that the thread that steps the physics
# has the processor to itself, in the window as in the page. $2 names the
# function that prints that thread once it is there.
isolate() {
  local root=$1 find=$2 cpu=$3 main="" seen=" " others="" c p t tid
  for ((c = 0; c < cpus; c++)); do
    ((c == cpu)) || others+="${others:+,}$c"
  done
  while kill -0 "$root" 2>/dev/null; do
    [[ -n $main ]] || main=$($find "$root")
    for p in $(process_tree "$root"); do
      for t in "/proc/$p/task"/*; do
        tid=${t##*/}
        [[ $seen == *" $tid "* ]] && continue
        if [[ $tid == "$main" ]]; then
          taskset -p -c "$cpu" "$tid" >/dev/null 2>&1 && seen+="$tid "
        elif [[ -n $main ]]; then
          # Threads met before the main one are set again once it is known.
          taskset -p -c "$others" "$tid" >/dev/null 2>&1 && seen+="$tid "
        fi
      done
    done
    sleep 0.5
  done
}

# The window benchmark's process under $1.
window_thread() {
  local p
  for p in $(process_tree "$1"); do
    [[ $(cat "/proc/$p/comm" 2>/dev/null) == tumble_window_b* ]] && echo "$p" && return
  done
  true
}

# The main thread of the page's renderer under $1.
page_thread() {
  local p
  for p in $(process_tree "$1"); do
    grep -qa -- '--type=renderer' "/proc/$p/cmdline" 2>/dev/null && echo "$p" && return
  done
  true
}

# The first "NAME N ms" of line $2, N.
field() {
  local m
  m=$(grep -oE "$1 [0-9.]+ ms" <<<"$2") || fail "no $1 in: $2"
  m=${m%%$'\n'*}
  m=${m#"$1 "}
  echo "${m% ms}"
}

printf '| pair | processor | probe, ms | window work | page work | page / window | window physics | page physics | probe after |\n'
printf '|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n'
for ((i = 1; i <= pairs; i++)); do
  best=$(quickest)
  read -r cpu before <<<"$best"
  xvfb-run -a -s "-screen 0 1024x768x24" "$window" "$boxes" >"$out/window" 2>&1 &
  run=$!
  isolate "$run" window_thread "$cpu"
  wait "$run" || fail "the window benchmark failed: $(tail -n 1 "$out/window")"
  wline=$(grep -E '^ +work .*heap' "$out/window" | tail -n 1) || fail "the window benchmark printed no result"
  node web/measure.mjs "$boxes" >"$out/page" 2>&1 &
  run=$!
  isolate "$run" page_thread "$cpu"
  wait "$run" || fail "the page benchmark failed: $(tail -n 1 "$out/page")"
  pline=$(grep -E "^measured $boxes boxes" "$out/page") || fail "the page benchmark printed no result"
  wheap=${wline##*heap }
  pheap=${pline##*heap }
  [[ $wheap == "$pheap" ]] || fail "pair $i measured two heaps: the window's $wheap, the page's $pheap"
  ww=$(field work "$wline")
  pw=$(field work "$pline")
  wp=$(field 'physics alone' "$wline")
  pp=$(field physics "$pline")
  after=$(probe "$cpu")
  printf '| %d | %d | %s | %s | %s | %.2f | %s | %s | %s |\n' "$i" "$cpu" "$before" "$ww" "$pw" \
    "$(awk -v a="$pw" -v b="$ww" 'BEGIN { print a / b }')" "$wp" "$pp" "$after"
done

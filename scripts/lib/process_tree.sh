# shellcheck shell=bash
# PID and every process below it, one a line. Sourced by the window tests'
# helpers (window.sh) and by the benchmarks that watch a program's processes.
process_tree() {
  local pid
  for pid in "$@"; do
    echo "$pid"
    # ps prints one number a line, which the shell splits into arguments.
    # shellcheck disable=SC2046
    process_tree $(ps -o pid= --ppid "$pid" 2>/dev/null)
  done
}

#!/usr/bin/env bash
# Runs shellcheck on every shell script of the repository (the scripts, the
# tests' and the benchmarks', CI's), following what each sources; the
# settings are .shellcheckrc's. Prints what it finds and exits 1 when it
# finds anything. A quick stage of the test command.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(find scripts tests bench -name '*.sh' | sort; echo .ci/run)
if ! out=$(shellcheck --external-sources "${files[@]}" 2>&1); then
  echo "$out"
  echo "shellcheck: $(grep -c '^In ' <<<"$out") finding(s) in ${#files[@]} scripts"
  exit 1
fi
echo "shellcheck: ${#files[@]} scripts, nothing found"

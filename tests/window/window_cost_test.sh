#!/usr/bin/env bash
# Runs the window cost guard under an Xvfb server of its own.
# Usage: window_cost_test.sh path/to/window_cost
set -uo pipefail

guard=$(readlink -f "$1")
work=$(mktemp -d)
. "$(dirname "$0")/../../scripts/lib/window.sh"

start_xvfb
"$guard"

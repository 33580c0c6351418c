#!/usr/bin/env bash
# Installs what is missing, builds tumble in build/ (the release preset) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh run
# A new cache each time, so that a folder configured before (another
# generator, other options) builds as the preset says.
cmake --preset release --fresh >/dev/null
cmake --build --preset release
exec ./build/tumble

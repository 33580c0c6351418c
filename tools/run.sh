#!/usr/bin/env bash
# Installs what is missing, builds tumble in build/ and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh run
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DTUMBLE_TESTS=OFF -DTUMBLE_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)" --target tumble
exec ./build/tumble

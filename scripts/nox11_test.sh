#!/usr/bin/env bash
# tumble built without Xlib of its own (the nox11 preset: TUMBLE_X11=OFF), as it is where
# there is no X server: it links no Xlib, presents through SDL alone, and
# passes the window tests under Xvfb, which expect the line Xlib itself
# prints when the server goes. A stage of the test command.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build-test-nox11
mkdir -p "$dir"
cmake --preset nox11 --fresh >"$dir/configure.log" 2>&1 || { cat "$dir/configure.log"; exit 1; }
cmake --build --preset nox11 -j"$(nproc)"
# Its own libraries: SDL's X11 driver still loads Xlib underneath.
if readelf -d "$dir/tumble" | grep -E 'NEEDED.*(libX11|libXext)'; then
  echo "FAIL: tumble built with TUMBLE_X11=OFF links Xlib"
  exit 1
fi
echo "ok: tumble links no Xlib of its own"
ctest --preset nox11

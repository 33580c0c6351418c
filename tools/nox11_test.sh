#!/usr/bin/env bash
# tumble built without Xlib of its own (-DTUMBLE_X11=OFF), as it is where
# there is no X server: it links no Xlib, presents through SDL alone, and
# passes the window tests under Xvfb, which expect the line Xlib itself
# prints when the server goes. A stage of the test command.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build-test-nox11
mkdir -p "$dir"
cmake --fresh -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTUMBLE_X11=OFF -DTUMBLE_TESTS=ON -DTUMBLE_BENCH=OFF \
  >"$dir/configure.log" 2>&1 || { cat "$dir/configure.log"; exit 1; }
cmake --build "$dir" -j"$(nproc)" --target tumble tumble-record tumble-replay shot focus_thief close_box window_cost
# Its own libraries: SDL's X11 driver still loads Xlib underneath.
if readelf -d "$dir/tumble" | grep -E 'NEEDED.*(libX11|libXext)'; then
  echo "FAIL: tumble built with TUMBLE_X11=OFF links Xlib"
  exit 1
fi
echo "ok: tumble links no Xlib of its own"
ctest --test-dir "$dir" -L window --output-on-failure

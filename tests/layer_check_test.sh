#!/usr/bin/env bash
# scripts/check_layers.sh against small trees: each case plants one file and
# says whether the check must refuse it, and with which complaint.
# Usage: layer_check_test.sh CHECK_LAYERS_SCRIPT
set -uo pipefail
check=$1
failures=0

# file | its include line | the complaint expected, or "" when it is allowed
cases=(
  # Folders include downwards only.
  'physics/a.cpp|#include "render/physics_image.h"|physics may include only from itself and: platform physics/contact'
  'physics/a.cpp|#include "app/frame_loop.h"|physics may include only from itself and'
  'render/a.cpp|#include "app/spawner.h"|render may include only from itself and'
  'platform/a.cpp|#include "physics/verlet.h"|platform may include only from itself and: nothing else'
  'bench/a.cpp|#include "tests/physics_fixture.h"|bench may include only from itself and'
  'tools/replay/a.cpp|#include "tests/app_fixture.h"|tools/replay may include only from itself and'
  'session/a.cpp|#include "tools/replay/replay.h"|session may include only from itself and'
  'cmake/a.h|#include "platform/platform.h"|cmake may include only from itself and: nothing else'
  # The core sees the platform interface, never a back end.
  'app/a.cpp|#include "platform/sdl/window.h"|app may include only from itself and'
  'physics/a.cpp|#include "platform/scripted/scripted_platform.h"|physics may include only from itself and'
  'render/a.cpp|#include "platform/png/png_decode.h"|render may include only from itself and'
  # Inside platform/, the back ends stand apart.
  'platform/a.cpp|#include "platform/sdl/canvas.h"|platform may include only from itself and'
  'platform/scripted/a.cpp|#include "platform/sdl/canvas.h"|platform/scripted may include only from itself and: platform'
  'platform/png/a.cpp|#include "platform/scripted/call_record.h"|platform/png may include only from itself and'
  'platform/sdl/x11/a.cpp|#include "platform/sdl/canvas.h"|platform/sdl/x11 may include only from itself and: platform'
  # A program's entry wires its back end in; its folder's other files do not.
  'app/main.cpp|#include "platform/sdl/window.h"|'
  'app/frame_loop.cpp|#include "platform/sdl/window.h"|app may include only from itself and'
  # System headers, each in its own back end.
  'app/a.cpp|#include <SDL.h>|only platform/sdl, platform/sdl/x11, platform/sdl/testing, tests may include SDL headers'
  'physics/a.h|  #  include <png.h>|only platform/png, tests may include libpng or zlib headers'
  'platform/sdl/a.cpp|#include <zlib.h>|only platform/png, tests may include libpng or zlib headers'
  'render/a.cpp|#include <SDL2/SDL_render.h>|may include SDL headers'
  'platform/sdl/a.cpp|#include <X11/Xlib.h>|only platform/sdl/x11, tests may include Xlib headers'
  'platform/a.cpp|#include <SDL.h>|may include SDL headers'
  'app/a.cpp|#include <gif_lib.h>|only tools/common, tests may include giflib headers'
  'platform/png/a.cpp|#include <gif_lib.h>|may include giflib headers'
  'tests/a.cpp|#include <gif_lib.h>|'
  'tools/common/a.cpp|#include <gif_lib.h>|'
  'platform/sdl/a.cpp|#include <SDL.h>|'
  'platform/sdl/x11/a.cpp|#include <X11/Xlib.h>|'
  'platform/png/a.cpp|#include <png.h>|'
  'app/a.cpp|#include "render/physics_image.h"|'
  'tools/replay/a.cpp|#include "session/script.h"|'
  'tests/a.cpp|#include "tools/replay/replay.h"|'
  'physics/a.cpp|#include <cmath>|'
  'physics/a.cpp|#include "narrow.h"|'
  'physics/contact/a.cpp|#include "physics/verlet.h"|'
  # A file with an entry of its own keeps to it, and is of its folder to others.
  'session/script.cpp|#include "platform/scripted/scripted_platform.h"|session/script.cpp may include only from itself and: platform'
  'session/script.cpp|#include "session/world_digest.h"|'
  'tools/replay/a.cpp|#include "session/script.h"|'
)

for c in "${cases[@]}"; do
  IFS='|' read -r file line want <<<"$c"
  tree=$(mktemp -d)
  mkdir -p "$tree/$(dirname "$file")"
  printf '#pragma once\n%s\n' "$line" >"$tree/$file"
  out=$(bash "$check" "$tree" 2>&1)
  status=$?
  rm -rf "$tree"
  if [ -z "$want" ]; then
    if [ "$status" -ne 0 ]; then
      echo "FAIL: $file with '$line' was refused: $out"
      failures=$((failures + 1))
    fi
  elif [ "$status" -ne 1 ] || [[ $out != *"$file:2: "*"$want"* ]]; then
    echo "FAIL: $file with '$line' gave status $status and: $out"
    failures=$((failures + 1))
  fi
done

echo "${#cases[@]} cases, $failures failed"
[ "$failures" -eq 0 ]

#!/usr/bin/env bash
# tools/check_layers.sh against small trees: each case plants one file and
# says whether the check must refuse it, and with which complaint.
# Usage: layer_check_test.sh CHECK_LAYERS_SCRIPT
set -uo pipefail
check=$1
failures=0

# file | its include line | the complaint expected, or "" when it is allowed
cases=(
  'physics/a.cpp|#include "render/physics_image.h"|physics/ may include only from: physics platform'
  'physics/a.cpp|#include "app/frame_loop.h"|physics/ may include only from: physics platform'
  'render/a.cpp|#include "app/spawner.h"|render/ may include only from'
  'platform/a.cpp|#include "physics/verlet.h"|platform/ may include only from: platform'
  'bench/a.cpp|#include "tests/physics_fixture.h"|bench/ may include only from'
  'tools/replay/a.cpp|#include "tests/app_fixture.h"|tools/ may include only from'
  'app/a.cpp|#include <SDL.h>|only platform/ may include SDL or libpng headers'
  'physics/a.h|  #  include <png.h>|only platform/ may include SDL or libpng headers'
  'render/a.cpp|#include <SDL2/SDL_render.h>|only platform/ may include SDL or libpng headers'
  'tests/a.cpp|#include <SDL_video.h>|only platform/ may include SDL or libpng headers'
  'app/a.cpp|#include <gif_lib.h>|only platform/ and tests/ may include giflib'
  'tools/replay/a.cpp|#include <gif_lib.h>|only platform/ and tests/ may include giflib'
  'tests/a.cpp|#include <gif_lib.h>|'
  'platform/a.cpp|#include <gif_lib.h>|'
  'app/a.cpp|#include "render/physics_image.h"|'
  'tools/replay/a.cpp|#include "app/frame_loop.h"|'
  'tests/a.cpp|#include "tools/replay/replay.h"|'
  'platform/a.cpp|#include <SDL.h>|'
  'platform/a.cpp|#include <png.h>|'
  'physics/a.cpp|#include <cmath>|'
  'physics/a.cpp|#include "narrow.h"|'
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

#!/usr/bin/env bash
# Builds tumble for a web page into build-web/: index.html (tumble),
# record.html (tumble-record), watch.html (the replay in its window), the
# module tumble-web.js and tumble-web.wasm they load, and physimg.png. Serve
# the folder and open a page:
#   python3 -m http.server -d build-web 8000    # then http://localhost:8000/
# Installs the Debian packages that are missing (emscripten, node) and takes
# zlib, libpng, giflib and SDL2 from the WebAssembly cross build's cache,
# building them there from Debian's source packages the first time.
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")/.."
. tools/cross/common.sh
. tools/cross/libs.sh
. tools/cross/wasm.sh
fail() {
  echo "tools/web.sh: $*" >&2
  exit 1
}
build="$PWD/build-web"

stage_start
install_packages "${target_packages[@]}"
packages_s=$(stage_seconds)

stage_start
target_libraries
libraries_s=$(stage_seconds)

stage_start
mkdir -p "$build"
log="$build/web-build.log"
# The toolchain is the cross build's; its link flags are for node (the host's
# files), so the page's module gives its own. Release: no debug sections in
# what a page downloads.
if ! { cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$PWD/tools/cross/wasm.cmake" \
         -DCMAKE_EXE_LINKER_FLAGS= -DTUMBLE_CROSS_PREFIXES="$cross_prefixes" \
         -DTUMBLE_X11=OFF -DTUMBLE_TESTS=OFF -DTUMBLE_BENCH=OFF -DTUMBLE_WEB=ON &&
       cmake --build "$build" -j"$jobs" --target tumble-web; } >"$log" 2>&1; then
  grep -m 20 -E 'error|Error' "$log" >&2 || true
  fail "the web build failed; its log is $log"
fi
grep -i 'warning' "$log" >&2 || true
build_s=$(stage_seconds)
echo "web: packages ${packages_s}s, libraries ${libraries_s}s, build ${build_s}s; pages in $build"

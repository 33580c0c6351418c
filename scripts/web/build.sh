#!/usr/bin/env bash
# Builds tumble for a web page with the web preset: CMake's build in
# build-web/, and the site in build-web/site/, the folder to upload and
# nothing else: index.html (tumble), record.html (tumble-record), watch.html
# (the replay in its window), the module tumble-web.js and tumble-web.wasm
# they load, their style and script, and physimg.png. Serve it and open a page:
#   python3 -m http.server -d build-web/site 8000    # then http://localhost:8000/
# `bash scripts/web/build.sh bench` builds the page benchmark's own module
# into build-web/bench/ as well (web/measure.mjs plays it).
# Installs the Debian packages that are missing (emscripten, node) and takes
# zlib, libpng, giflib and SDL2 from the WebAssembly cross build's cache,
# building them there from Debian's source packages the first time.
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")/../.."
. scripts/cross/common.sh
. scripts/cross/libs.sh
. scripts/cross/wasm.sh
fail() {
  echo "scripts/web/build.sh: $*" >&2
  exit 1
}
build="$PWD/build-web"
targets=(tumble-web)
case "${1:-}" in
  "") ;;
  bench) targets+=(tumble-web-bench) ;;
  *) fail "unknown argument '$1': give nothing, or bench" ;;
esac

stage_start
install_packages "${target_packages[@]}"
packages_s=$(stage_seconds)

stage_start
target_libraries
libraries_s=$(stage_seconds)

stage_start
mkdir -p "$build"
log="$build/web-build.log"
# A site built before holds only what this build puts there.
rm -rf "$build/site"
export TUMBLE_CROSS_PREFIXES=$cross_prefixes
if ! { cmake --preset web --fresh && cmake --build --preset web -j"$jobs" --target "${targets[@]}"; } >"$log" 2>&1; then
  grep -m 20 -E 'error|Error' "$log" >&2 || true
  fail "the web build failed; its log is $log"
fi
grep -i 'warning' "$log" >&2 || true
build_s=$(stage_seconds)
echo "web: packages ${packages_s}s, libraries ${libraries_s}s, build ${build_s}s; the site in $build/site"

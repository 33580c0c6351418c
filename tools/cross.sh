#!/usr/bin/env bash
# Builds tumble for another processor or system, into build-TARGET/:
#   bash tools/cross.sh arm64     ARM64 Linux, run under qemu
#   bash tools/cross.sh wasm      WebAssembly, run by node
#   bash tools/cross.sh windows   Windows x64, run by wine; also the zip users get
# Installs the Debian packages that are missing, builds the libraries the
# target lacks from Debian's source packages into a cache outside the
# repository (TUMBLE_CROSS_CACHE, default /var/cache/tumble-cross), and
# leaves build-TARGET/tumble-replay, which runs the target's replay with the
# native replay's arguments. tools/cross/check.sh TARGET then checks it.
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")/.."
. tools/cross/common.sh

target=${1:-}
case "$target" in
  arm64 | wasm | windows) ;;
  *) fail "unknown target '${target}': give one of arm64, wasm, windows" ;;
esac
[ $# -eq 1 ] || fail "one target only, got: $*"
. tools/cross/libs.sh
. "tools/cross/$target.sh"
build="$PWD/build-$target"

stage_start
# ImageMagick: tools/cross/check.sh compares the drawn frames with it.
install_packages imagemagick "${target_packages[@]}"
packages_s=$(stage_seconds)

stage_start
target_libraries
libraries_s=$(stage_seconds)

stage_start
log="$build/cross-build.log"
mkdir -p "$build"
target_cmake_args
if ! { cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${cmake_args[@]}" &&
       cmake --build "$build" -j"$jobs" --target "${target_builds[@]}"; } >"$log" 2>&1; then
  grep -m 20 -E 'error|Error' "$log" >&2 || true
  fail "the $target build failed; its log is $log"
fi
grep -i 'warning' "$log" >&2 || true
target_finish
build_s=$(stage_seconds)
echo "cross $target: packages ${packages_s}s, libraries ${libraries_s}s, build ${build_s}s; launcher $build/tumble-replay"

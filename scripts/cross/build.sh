#!/usr/bin/env bash
# Builds tumble for another processor or system, into build-TARGET/:
#   bash scripts/cross/build.sh arm64     ARM64 Linux, run under qemu
#   bash scripts/cross/build.sh wasm      WebAssembly, run by node
#   bash scripts/cross/build.sh windows   Windows x64, run by wine; also the zip users get
# Installs the Debian packages that are missing, builds the libraries the
# target lacks from Debian's source packages into a cache outside the
# repository (TUMBLE_CROSS_CACHE, default /var/cache/tumble-cross), and
# leaves build-TARGET/tumble-replay, which runs the target's replay with the
# native replay's arguments. scripts/cross/check.sh TARGET then checks it.
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")/../.."
. scripts/cross/common.sh

target=${1:-}
case "$target" in
  arm64 | wasm | windows) ;;
  *) fail "unknown target '${target}': give one of arm64, wasm, windows" ;;
esac
[ $# -eq 1 ] || fail "one target only, got: $*"
. scripts/cross/libs.sh
# shellcheck source=scripts/cross/arm64.sh  # or wasm.sh or windows.sh, which define the same names
. "scripts/cross/$target.sh"
build="$PWD/build-$target"

stage_start
# ImageMagick: scripts/cross/check.sh compares the drawn frames with it.
install_packages imagemagick "${target_packages[@]}"
packages_s=$(stage_seconds)

stage_start
target_libraries
libraries_s=$(stage_seconds)

stage_start
log="$build/cross-build.log"
mkdir -p "$build"
# The target's preset, with the libraries' folders the cache gave.
export TUMBLE_CROSS_PREFIXES=${cross_prefixes:-}
if ! { cmake --preset "$target" --fresh && cmake --build --preset "$target" -j"$jobs"; } >"$log" 2>&1; then
  grep -m 20 -E 'error|Error' "$log" >&2 || true
  fail "the $target build failed; its log is $log"
fi
grep -i 'warning' "$log" >&2 || true
target_finish
build_s=$(stage_seconds)
echo "cross $target: packages ${packages_s}s, libraries ${libraries_s}s, build ${build_s}s; launcher $build/tumble-replay"

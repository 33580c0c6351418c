# shellcheck shell=bash disable=SC2034,SC2154  # sets what scripts/cross/build.sh reads, reads what it sets
# WebAssembly: Debian's emscripten, the libraries built from Debian's source
# packages, the replay run by node. Sourced by scripts/cross/build.sh.

target_packages=(cmake make ninja-build pkg-config dpkg-dev emscripten nodejs)
# emcc's JavaScript tools (acorn, terser) are Debian's node modules.
export NODE_PATH=/usr/share/nodejs
# emscripten's scripts start python3 from PATH, several times for every
# compile and every check SDL's configure makes: Debian's own starts at once,
# where a version manager's shim in front of it (pyenv) takes most of a second.
export PATH=/usr/bin:$PATH

cross_cc=emcc
cross_ar=emar
cross_cflags=-O2
cross_cmake="cmake -DCMAKE_TOOLCHAIN_FILE=$PWD/cmake/wasm.cmake"

target_libraries() {
  # No threads: a browser gives them only to pages served with special headers.
  build_libraries wasm -DSDL_STATIC=ON -DSDL_SHARED=OFF -DSDL_THREADS=OFF
}

target_finish() {
  cat >"$build/tumble-replay" <<'LAUNCH'
#!/bin/sh
# The WebAssembly tumble-replay, run by node. Without fetch: emscripten 3.1.6's
# loader takes a node that has it for a browser, and fetches the .wasm file
# as a URL instead of reading it.
exec node --no-experimental-fetch "$(dirname "$0")/tools/replay/tumble-replay.js" "$@"
LAUNCH
  chmod +x "$build/tumble-replay"
}

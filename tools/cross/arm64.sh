# ARM64 Linux: Debian's cross compiler and :arm64 libraries, run under qemu.
# Sourced by tools/cross.sh.

target_packages=(cmake make pkg-config crossbuild-essential-arm64 qemu-user libsdl2-dev:arm64 libpng-dev:arm64
                 zlib1g-dev:arm64 libgif-dev:arm64 libx11-dev:arm64 libxext-dev:arm64 libgtest-dev:arm64)
# What the checks run: the replay, and the unit tests under the emulator.
target_builds=(tumble-replay tumble_tests)

target_libraries() { :; }

target_cmake_args() {
  cmake_args=(-DCMAKE_TOOLCHAIN_FILE="$PWD/tools/cross/arm64.cmake" -DTUMBLE_BENCH=OFF)
}

target_finish() {
  cat >"$build/tumble-replay" <<'LAUNCH'
#!/bin/sh
# The ARM64 tumble-replay, under qemu's user-mode emulator.
exec qemu-aarch64 -L /usr/aarch64-linux-gnu "$(dirname "$0")/tools/replay/tumble-replay" "$@"
LAUNCH
  chmod +x "$build/tumble-replay"
}

# ARM64 Linux: Debian's cross compiler and :arm64 libraries, run under qemu.
# Sourced by tools/cross.sh.

# The programs run on the :arm64 C and C++ libraries (see arm64.cmake).
target_packages=(cmake make pkg-config crossbuild-essential-arm64 qemu-user libc6:arm64 libstdc++6:arm64
                 libsdl2-dev:arm64 libpng-dev:arm64 zlib1g-dev:arm64 libgif-dev:arm64 libx11-dev:arm64
                 libxext-dev:arm64 libgtest-dev:arm64)
# What the checks run: the replay, and the unit-test programs under the emulator.
target_builds=(tumble-replay tumble_tests tumble_sdl_tests tumble_scalar_lanes_tests)

target_libraries() { :; }

target_cmake_args() {
  cmake_args=(-DCMAKE_TOOLCHAIN_FILE="$PWD/tools/cross/arm64.cmake" -DTUMBLE_BENCH=OFF)
}

target_finish() {
  cat >"$build/tumble-replay" <<'LAUNCH'
#!/bin/sh
# The ARM64 tumble-replay, under qemu's user-mode emulator, on the :arm64 libraries.
exec qemu-aarch64 -L / "$(dirname "$0")/tools/replay/tumble-replay" "$@"
LAUNCH
  chmod +x "$build/tumble-replay"
}

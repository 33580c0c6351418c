# ARM64 Linux with Debian's cross compiler and its :arm64 libraries (multiarch:
# /usr/lib/aarch64-linux-gnu, headers shared in /usr/include). Programs run
# under qemu's user-mode emulator, test discovery included, on the :arm64 C
# and C++ libraries of the multiarch folders (-L /): under qemu 7.2 the cross
# compiler's own copy of the C library (libc6-arm64-cross 2.36-8cross1)
# never returns from starting a thread.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /)
# pkg-config reads only the ARM64 libraries' files, never the host's.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

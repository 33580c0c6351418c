# shellcheck shell=bash disable=SC2034,SC2154  # reads the target's and common.sh's settings, sets cross_prefixes for build.sh
# The libraries that Windows and WebAssembly lack, built from Debian's own
# source packages at these versions (the security pocket serves no sources,
# so the binary packages' versions may be newer). Sourced after common.sh.
# Each build_* installs into the PREFIX it is given, with the compiler the
# target set: cross_cc, cross_ar, cross_cmake (CMake with the toolchain).

zlib_version=1:1.2.13.dfsg-1
libpng_version=1.6.39-2+deb12u5
giflib_version=5.2.1-2.5+deb12u1
sdl2_version=2.26.5+dfsg-1

# A copy of the source tree to build in: the tree in the cache is shared by
# every target, and targets build side by side.
work_copy() {
  rm -rf "$1/.build"
  cp -a "$2" "$1/.build"
  cd "$1/.build" || return 1
}

# Compiles the C files given into PREFIX/lib/LIB.a, all cores at once.
static_library() {
  local prefix=$1 lib=$2
  shift 2
  mkdir -p "$prefix/lib" objects
  printf '%s\n' "$@" | xargs -P "$jobs" -I{} sh -c \
    "$cross_cc $cross_cflags -I. -c {} -o objects/\$(basename {} .c).o"
  rm -f "$prefix/lib/$lib.a"
  $cross_ar rcs "$prefix/lib/$lib.a" objects/*.o
}

build_zlib() {
  local prefix=$1 src=$2
  work_copy "$prefix" "$src"
  cross_cflags="$cross_cflags -DHAVE_UNISTD_H -DHAVE_STDARG_H" static_library "$prefix" libz adler32.c compress.c crc32.c deflate.c gzclose.c gzlib.c gzread.c gzwrite.c \
    infback.c inffast.c inflate.c inftrees.c trees.c uncompr.c zutil.c
  mkdir -p "$prefix/include"
  cp zlib.h zconf.h "$prefix/include/"
  rm -rf "$prefix/.build"
}

build_libpng() {
  local prefix=$1 src=$2 zlib=$3
  work_copy "$prefix" "$src"
  cp scripts/pnglibconf.h.prebuilt pnglibconf.h
  cross_cflags="$cross_cflags -I$zlib/include" static_library "$prefix" libpng png.c pngerror.c pngget.c pngmem.c \
    pngpread.c pngread.c pngrio.c pngrtran.c pngrutil.c pngset.c pngtrans.c pngwio.c pngwrite.c pngwtran.c pngwutil.c
  mkdir -p "$prefix/include"
  cp png.h pngconf.h pnglibconf.h "$prefix/include/"
  rm -rf "$prefix/.build"
}

build_giflib() {
  local prefix=$1 src=$2
  work_copy "$prefix" "$src"
  static_library "$prefix" libgif dgif_lib.c egif_lib.c gifalloc.c gif_err.c gif_font.c gif_hash.c \
    openbsd-reallocarray.c quantize.c
  mkdir -p "$prefix/include"
  cp gif_lib.h "$prefix/include/"
  rm -rf "$prefix/.build"
}

# SDL2 with its own CMake; the rest of the arguments are the target's options.
# Its sdl2.pc names the folder it was installed into, the temporary one:
# it is made to name the cache's. A target may define sdl2_pc_libs to give
# the link line a program of its own main needs.
build_sdl2() {
  local prefix=$1 src=$2 pc
  shift 2
  $cross_cmake -S "$src" -B "$prefix/.build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DSDL_TEST=OFF -DSDL_TESTS=OFF "$@"
  cmake --build "$prefix/.build" -j"$jobs"
  cmake --install "$prefix/.build"
  rm -rf "$prefix/.build"
  pc="$prefix/lib/pkgconfig/sdl2.pc"
  sed -i "s|^prefix=.*|prefix=$cached_dest|" "$pc"
  if declare -F sdl2_pc_libs >/dev/null; then
    sed -i "s|^Libs:.*|Libs: $(sdl2_pc_libs)|" "$pc"
  fi
}

# Builds (or finds in the cache) all four for target TARGET; sets
# cross_prefixes to their folders, in the order a linker wants them.
build_libraries() {
  local target=$1 src zlib png gif sdl
  shift
  src=$(source_package zlib "$zlib_version")
  zlib=$(cached "$target/zlib-${zlib_version#*:}" build_zlib "$src")
  src=$(source_package libpng1.6 "$libpng_version")
  png=$(cached "$target/libpng-$libpng_version" build_libpng "$src" "$zlib")
  src=$(source_package giflib "$giflib_version")
  gif=$(cached "$target/giflib-$giflib_version" build_giflib "$src")
  src=$(source_package libsdl2 "$sdl2_version")
  sdl=$(cached "$target/sdl2-$sdl2_version" build_sdl2 "$src" "$@")
  cross_prefixes="$sdl;$png;$gif;$zlib"
}

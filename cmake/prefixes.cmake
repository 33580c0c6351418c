# The cache's library folders, TUMBLE_CROSS_PREFIXES (a CMake list), searched
# as roots of their own; pkg-config reads only theirs. Kept in the cache, as
# try_compile projects read the toolchain file without the command line.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TUMBLE_CROSS_PREFIXES)
if(TUMBLE_CROSS_PREFIXES)
  list(APPEND CMAKE_FIND_ROOT_PATH ${TUMBLE_CROSS_PREFIXES})
  set(pc_dirs "")
  foreach(prefix IN LISTS TUMBLE_CROSS_PREFIXES)
    list(APPEND pc_dirs ${prefix}/lib/pkgconfig)
  endforeach()
  string(REPLACE ";" ":" pc_dirs "${pc_dirs}")
  set(ENV{PKG_CONFIG_LIBDIR} "${pc_dirs}")
  set(ENV{PKG_CONFIG_PATH} "")
  # Paths from the .pc files are absolute already.
  set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# WebAssembly with Debian's emscripten, its programs run by node. The
# libraries are the ones scripts/cross/build.sh built into folders of the cache,
# given as TUMBLE_CROSS_PREFIXES.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/prefixes.cmake)
# emscripten 3.1.6's C++ library has no std::bit_cast.
set(CMAKE_CXX_FLAGS_INIT "-include ${CMAKE_CURRENT_LIST_DIR}/bit_cast_shim.h")
# Programs read and write the host's files under node (NODERAWFS), grow their
# memory as the world grows, and return their exit status to node.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1")
set(CMAKE_CROSSCOMPILING_EMULATOR node --no-experimental-fetch)

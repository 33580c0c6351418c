# shellcheck shell=bash disable=SC2034,SC2154  # sets what scripts/cross/build.sh reads, reads what it sets
# Windows x64: Debian's MinGW-w64, the libraries built from Debian's source
# packages, the programs run by wine. Sourced by scripts/cross/build.sh.

target_packages=(cmake make ninja-build pkg-config dpkg-dev g++-mingw-w64-x86-64-posix wine wine64)

cross_cc=x86_64-w64-mingw32-gcc-posix
cross_ar=x86_64-w64-mingw32-ar
cross_cflags=-O2
cross_cmake="cmake -DCMAKE_TOOLCHAIN_FILE=$PWD/cmake/windows.cmake"

# SDL2.dll without SDL2main and -mwindows: the programs have their own main
# and are console programs, so their one-line errors reach the terminal.
# shellcheck disable=SC2016  # ${libdir} is pkg-config's, left for it to expand
sdl2_pc_libs() { echo '-L${libdir} -lSDL2'; }

target_libraries() {
  build_libraries windows -DSDL_SHARED=ON -DSDL_STATIC=OFF
}

# The DLLs a program or DLL loads that Windows itself does not have, found
# in the folders given, with theirs in turn.
windows_dlls() {
  local todo=("$1") seen=" " file dll dir
  shift
  while [ ${#todo[@]} -gt 0 ]; do
    file=${todo[0]}
    todo=("${todo[@]:1}")
    for dll in $(x86_64-w64-mingw32-objdump -p "$file" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr -d '\r'); do
      case "$seen" in *" $dll "*) continue ;; esac
      seen="$seen$dll "
      for dir in "$@"; do
        if [ -f "$dir/$dll" ]; then
          echo "$dir/$dll"
          todo+=("$dir/$dll")
          break
        fi
      done
    done
  done
}

# wine's prefix (its C: drive and registry), made once in the cache: a first
# start makes one itself, slowly, and a test waiting for a window would pay
# for it. Without mono and gecko, which it would offer to download.
make_wine_prefix() {
  WINEPREFIX=$1 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY="" wineboot -i
  WINEPREFIX=$1 wineserver -w
}

target_finish() {
  local stage="$build/tumble-windows-x64" sdl=${cross_prefixes%%;*} dirs
  dirs=("$sdl/bin" "$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")"
        /usr/x86_64-w64-mingw32/lib)
  rm -rf "$stage" "$build/tumble-windows-x64.zip"
  mkdir -p "$stage"
  cp "$build/tumble.exe" "$build/tools/record/tumble-record.exe" "$build/tools/replay/tumble-replay.exe" \
    assets/physimg.png "$stage/"
  sed 's/$/\r/' scripts/cross/windows-README.txt >"$stage/README.txt"  # Windows line ends
  for exe in "$stage"/*.exe; do windows_dlls "$exe" "${dirs[@]}"; done | sort -u | xargs -r cp -t "$stage/"
  # Without their debugging sections, which users do not need: a third of the size.
  x86_64-w64-mingw32-strip --strip-debug "$stage"/*.exe "$stage"/*.dll
  (cd "$build" && cmake -E tar cf tumble-windows-x64.zip --format=zip tumble-windows-x64)
  local prefix
  prefix=$(cached "windows/wine-$(dpkg-query -W -f='${Version}' wine64)" make_wine_prefix)
  # How wine runs the programs: in that prefix, without its own messages.
  cat >"$build/wine.env" <<ENV
export WINEPREFIX=\${WINEPREFIX:-$prefix}
export WINEDEBUG=\${WINEDEBUG:--all} WINEDLLOVERRIDES="mscoree,mshtml="
ENV
  cat >"$build/tumble-replay" <<'LAUNCH'
#!/bin/sh
# The Windows tumble-replay, from the folder the zip holds, run by wine.
. "$(dirname "$0")/wine.env"
exec wine "$(dirname "$0")/tumble-windows-x64/tumble-replay.exe" "$@"
LAUNCH
  chmod +x "$build/tumble-replay"
}

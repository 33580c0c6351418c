#!/usr/bin/env bash
# Checks the include layers of the source tree under ROOT (default: this
# repository) and prints one line per include that breaks them. Exits 1
# when anything is found. The build runs it before it compiles anything, so
# a file that breaks a layer fails the build.
#
# Each folder of the table below may include from itself and from the
# folders it lists. A file belongs to the longest entry of the table that its
# path starts with (an entry may name one file), and so does an included
# header. The system headers of the libraries behind the platform are each
# allowed in their own back end only.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

# entry: the folders it may include from, beside itself; * for any.
layers=(
  "platform:"
  "platform/system:platform"
  "platform/png:platform platform/system"
  "platform/scripted:platform"
  "platform/sdl:platform platform/system platform/png platform/sdl/x11"
  "platform/sdl/x11:platform"
  "platform/sdl/testing:platform"
  "physics:platform physics/contact"
  "physics/contact:platform physics"
  "render:platform physics"
  "app:platform physics render"
  # The program's entry, the one place that wires the back end in.
  "app/main.cpp:platform platform/sdl physics render app"
  "session:platform platform/scripted physics render app"
  # The format itself needs nothing but the platform's plain values.
  "session/script.h:platform"
  "session/script.cpp:platform"
  "tools:platform platform/system platform/png tools/common"
  "tools/common:platform platform/system platform/png app"
  "tools/replay:platform platform/system platform/png platform/scripted physics render app session tools/common"
  "tools/replay/drawn:platform platform/system platform/png platform/scripted platform/sdl physics render app session tools/common tools/replay"
  "tools/replay/main.cpp:platform platform/system platform/scripted platform/sdl physics render app session tools/common tools/replay tools/replay/drawn"
  "tools/record:platform platform/system platform/sdl app session tools/common"
  "tools/web:platform platform/sdl platform/sdl/testing physics app session tools/common tools/replay tools/replay/drawn"
  "bench:platform platform/system platform/png platform/scripted platform/sdl platform/sdl/testing physics physics/contact render app session tools/common tools/replay tools/replay/drawn"
  "tests:*"
  # What the cross toolchains put ahead of every file stands on nothing.
  "cmake:"
)
# pattern;library;the only entries that may include its headers
system_headers=(
  '^(SDL[^/]*\.h|SDL2/.*)$;SDL;platform/sdl platform/sdl/x11 platform/sdl/testing tests'
  '^X11/.*$;Xlib;platform/sdl/x11 tests'
  '^(png\.h|pngconf\.h|pnglibconf\.h|zlib\.h|zconf\.h)$;libpng or zlib;platform/png tests'
  '^gif_lib\.h$;giflib;tools/common tests'
)
include_line='^[[:space:]]*#[[:space:]]*include[[:space:]]*([<"])([^>"]+)[>"]'

declare -A allowed=()
entries=()
for entry in "${layers[@]}"; do
  allowed[${entry%%:*}]=${entry#*:}
  entries+=("${entry%%:*}")
done

# Sets `found` to the entry that PATH belongs to; empty for none. With a
# second argument, only folders count: an included header is of its folder.
entry_of() {
  local e
  found=
  for e in "${entries[@]}"; do
    [ $# -gt 1 ] && [[ $e == *.* ]] && continue
    if [[ $1 == "$e" || $1 == "$e"/* ]] && [ ${#e} -gt ${#found} ]; then found=$e; fi
  done
}

faults=0
report() {
  echo "$1" >&2
  faults=$((faults + 1))
}

while IFS= read -r -d '' file; do
  entry_of "$file"
  layer=$found
  [ -n "$layer" ] || continue
  while IFS=: read -r line text; do
    [[ $text =~ $include_line ]] || continue
    kind=${BASH_REMATCH[1]}
    header=${BASH_REMATCH[2]}
    if [ "$kind" = "<" ]; then
      for rule in "${system_headers[@]}"; do
        IFS=';' read -r pattern library owners <<<"$rule"
        [[ $header =~ $pattern ]] || continue
        for owner in $owners; do
          [[ $file == "$owner"/* ]] && continue 2
        done
        report "$file:$line: includes <$header>; only ${owners// /, } may include $library headers"
      done
      continue
    fi
    [ "${allowed[$layer]}" = "*" ] && continue
    [[ $header == */* ]] || continue  # a header beside the file
    entry_of "$header" folder
    target=$found
    [ "$target" = "$layer" ] && continue
    # A file of its own entry belongs with its folder's other files.
    [[ $layer == *.* && $target == "${layer%/*}" ]] && continue
    case " ${allowed[$layer]} " in
      *" $target "*) ;;
      *) report "$file:$line: includes \"$header\"; $layer may include only from itself and: ${allowed[$layer]:-nothing else}" ;;
    esac
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include' "$file" || true)
done < <(find app physics render platform session bench tools tests cmake -type f \
           \( -name '*.h' -o -name '*.hpp' -o -name '*.c' -o -name '*.cpp' \) -print0 2>/dev/null | sort -z)

if [ "$faults" -gt 0 ]; then
  echo "check_layers: $faults include(s) break the layers" >&2
  exit 1
fi

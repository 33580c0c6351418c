#!/usr/bin/env bash
# Checks the include layers of the source tree under ROOT (default: this
# repository) and prints one line per include that breaks them:
#   - each folder includes only from itself and the folders below it:
#     platform/ < physics/ < render/ < app/, with bench/ and tools/ above app/
#     and tests/ on top; nothing outside tests/ includes from tests/;
#   - SDL and libpng headers are included only in platform/, behind the
#     platform interface; giflib's only in platform/ and tests/.
# Exits 1 when anything is found. The build runs it before it compiles the
# program, so a file that breaks a layer fails the build.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

# The folders each folder may include from.
declare -A allowed=(
  [platform]="platform"
  [physics]="physics platform"
  [render]="render physics platform"
  [app]="app render physics platform"
  [bench]="bench app render physics platform"
  [tools]="tools app render physics platform"
)
# System headers that only platform/ includes.
platform_only='^(SDL[^/]*\.h|SDL2/.*|png\.h|pngconf\.h|pnglibconf\.h)$'
# giflib's header: the platform writes GIFs, and the tests read what it wrote
# with the library itself rather than with the writer's own code.
gif_header='^gif_lib\.h$'
include_line='^[[:space:]]*#[[:space:]]*include[[:space:]]*([<"])([^>"]+)[>"]'

faults=0
report() {
  echo "$1" >&2
  faults=$((faults + 1))
}

while IFS= read -r -d '' file; do
  folder=${file%%/*}
  while IFS=: read -r line text; do
    [[ $text =~ $include_line ]] || continue
    kind=${BASH_REMATCH[1]}
    header=${BASH_REMATCH[2]}
    if [ "$kind" = "<" ]; then
      if [[ $header =~ $platform_only ]] && [ "$folder" != platform ]; then
        report "$file:$line: includes <$header>; only platform/ may include SDL or libpng headers"
      fi
      if [[ $header =~ $gif_header ]] && [ "$folder" != platform ] && [ "$folder" != tests ]; then
        report "$file:$line: includes <$header>; only platform/ and tests/ may include giflib's header"
      fi
      continue
    fi
    [ "$folder" = tests ] && continue
    target=${header%%/*}
    [ "$target" = "$header" ] && continue  # a header beside the file, not a layer
    case " ${allowed[$folder]} " in
      *" $target "*) ;;
      *) report "$file:$line: includes \"$header\"; $folder/ may include only from: ${allowed[$folder]}" ;;
    esac
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include' "$file" || true)
done < <(find app physics render platform bench tools tests -type f \
           \( -name '*.h' -o -name '*.hpp' -o -name '*.c' -o -name '*.cpp' \) -print0 2>/dev/null | sort -z)

if [ "$faults" -gt 0 ]; then
  echo "check_layers: $faults include(s) break the layers" >&2
  exit 1
fi

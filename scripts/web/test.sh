#!/usr/bin/env bash
# The browser tests: builds the site (scripts/web/build.sh, quick when build-web is
# up to date), checks that it holds the pages, the module and the picture and
# nothing else, and that the module exports the pages' programs and nothing
# of the benchmark's or the tests'; builds the native tumble-replay and screenshot reader
# (scripts/lib/native_tools.sh, unless NATIVE_BUILD names a build that has both),
# installs Debian's chromium and, from web/package-lock.json, playwright-core,
# which drives it headless and downloads no browser; then plays the pages in
# it (web/test/run.mjs), checking what record.html downloads with the native
# tumble-replay.
# Usage: bash scripts/web/test.sh [NATIVE_BUILD]
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")/../.."
. scripts/cross/common.sh
fail() {
  echo "scripts/web/test.sh: $*" >&2
  exit 1
}
native=${1:-}

start=$(date +%s)
bash scripts/web/build.sh
if [ -z "$native" ]; then
  # Beside the test command's own builds, which may not be there yet.
  native=build-native-tools
  mkdir -p build-web
  bash scripts/lib/native_tools.sh build-web/native-build.log tumble-replay shot || exit 1
fi
[ -x "$native/tools/replay/tumble-replay" ] && [ -x "$native/tests/window/shot" ] ||
  fail "$native has no tools/replay/tumble-replay and tests/window/shot"
built=$(date +%s)
built_s=$((built - start))

# What is uploaded: the pages of web/pages, the module and the picture.
site=build-web/site
want=$( (cd web/pages && ls; printf '%s\n' tumble-web.js tumble-web.wasm physimg.png) | sort)
have=$(cd "$site" && find . -mindepth 1 | sed 's|^\./||' | sort)
[ "$have" = "$want" ] || fail "$site holds $(tr '\n' ' ' <<<"$have")instead of $(tr '\n' ' ' <<<"$want")"
# The module's entries, as its JavaScript names them (the release build
# shortens the WebAssembly's own export names).
exports=$(grep -o '_tumble_[a-z_]*' "$site/tumble-web.js" | sort -u | tr '\n' ' ') || true
[ "$exports" = "_tumble_link_text _tumble_link_text_size _tumble_play _tumble_record _tumble_recording _tumble_recording_size _tumble_stop _tumble_watch " ] ||
  fail "the shipped module's entries are: ${exports:-none}"
# Nor any of the benchmark's code or the tests' key presses: their words
# would stand in the module's data.
for words in "Escape ended the measurement" "cannot queue a key event"; do
  if grep -qF "$words" "$site/tumble-web.wasm"; then fail "the shipped module holds \"$words\""; fi
done
echo "ok: $site holds the pages, the module and the picture alone; the module's entries: $exports"

install_packages chromium
command -v npm >/dev/null || install_packages npm
# Debian 12's node is 18: web/package-lock.json pins a playwright-core that runs on it.
node_major=$(node -p 'process.versions.node.split(".")[0]')
[ "$node_major" -ge 18 ] || fail "playwright-core needs node 18 or later; this node is $(node --version)"
# Exactly what the lock names; the browser is Debian's, so none is downloaded.
(cd web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error >/dev/null) ||
  fail "npm ci in web/ failed"

node web/test/run.mjs "$native" "$site"
echo "web tests: builds ${built_s} s, tests $(( $(date +%s) - built )) s"

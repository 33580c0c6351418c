#!/usr/bin/env bash
# The browser tests: builds the pages (tools/web.sh, quick when build-web is
# up to date) and the native tumble-replay and screenshot reader
# (tools/native_tools.sh, unless NATIVE_BUILD names a build that has both),
# installs Debian's chromium and, from web/package-lock.json, playwright-core,
# which drives it headless and downloads no browser; then plays the pages in
# it (web/test/run.mjs), checking what record.html downloads with the native
# tumble-replay.
# Usage: bash tools/web_test.sh [NATIVE_BUILD]
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")/.."
. tools/cross/common.sh
fail() {
  echo "tools/web_test.sh: $*" >&2
  exit 1
}
native=${1:-}

start=$(date +%s)
bash tools/web.sh
if [ -z "$native" ]; then
  # Beside the test command's own builds, which may not be there yet.
  native=build-native-tools
  mkdir -p build-web
  bash tools/native_tools.sh build-web/native-build.log tumble-replay shot || exit 1
fi
[ -x "$native/tools/replay/tumble-replay" ] && [ -x "$native/tests/window/shot" ] ||
  fail "$native has no tools/replay/tumble-replay and tests/window/shot"
built=$(date +%s)
built_s=$((built - start))

install_packages chromium
command -v npm >/dev/null || install_packages npm
# Debian 12's node is 18: web/package-lock.json pins a playwright-core that runs on it.
node_major=$(node -p 'process.versions.node.split(".")[0]')
[ "$node_major" -ge 18 ] || fail "playwright-core needs node 18 or later; this node is $(node --version)"
# Exactly what the lock names; the browser is Debian's, so none is downloaded.
(cd web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error >/dev/null) ||
  fail "npm ci in web/ failed"

node web/test/run.mjs "$native" build-web
echo "web tests: builds ${built_s} s, tests $(( $(date +%s) - built )) s"

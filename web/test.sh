#!/usr/bin/env bash
# The browser tests: builds the pages (tools/web.sh, quick when build-web is
# up to date), installs Debian's chromium and, from web/package-lock.json,
# playwright-core, which drives it headless and downloads no browser; then
# plays the pages in it (web/test/run.mjs) and checks what record.html
# downloads with the native tumble-replay of NATIVE_BUILD.
# Usage: bash web/test.sh [NATIVE_BUILD]   (default build-test, the test command's)
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")/.."
native=${1:-build-test}
. tools/cross/common.sh
fail() {
  echo "web/test.sh: $*" >&2
  exit 1
}
[ -x "$native/tools/replay/tumble-replay" ] && [ -x "$native/tests/window/shot" ] ||
  fail "$native has no tools/replay/tumble-replay and tests/window/shot: build it first (cmake --build $native)"

start=$(date +%s)
bash tools/web.sh
built=$(date +%s)

install_packages chromium
command -v npm >/dev/null || install_packages npm
node_major=$(node -p 'process.versions.node.split(".")[0]')
[ "$node_major" -ge 20 ] || fail "playwright-core needs node 20 or later; this node is $(node --version)"
# Exactly what the lock names; the browser is Debian's, so none is downloaded.
(cd web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error >/dev/null) ||
  fail "npm ci in web/ failed"

node web/test/run.mjs "$native" build-web
echo "web tests: pages built in $((built - start)) s, tests run in $(( $(date +%s) - built )) s"

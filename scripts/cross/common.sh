# shellcheck shell=bash
# Helpers of the cross builds, sourced by scripts/cross/build.sh and scripts/cross/*.sh.
# Libraries built from source are cached outside the repository, one folder
# per target, package and version, so a second run does not build them again.

cross_cache=${TUMBLE_CROSS_CACHE:-/var/cache/tumble-cross}
# shellcheck disable=SC2034  # the scripts that source this build with it
jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))

# One line naming what failed, status 1.
fail() {
  echo "scripts/cross/build.sh: $*" >&2
  exit 1
}

. "$(dirname "${BASH_SOURCE[0]}")/../lib/packages.sh"

# Unpacks Debian's source package PKG at VERSION (Debian's patches applied)
# into the cache once, and prints its folder; adds Debian's source lists
# the first time one is needed.
source_package() {
  local pkg=$1 version=$2 dir tmp log found
  dir="$cross_cache/src/$pkg-${version#*:}"
  if [ ! -d "$dir" ]; then
    add_source_lists
    mkdir -p "$cross_cache/src"
    tmp=$(mktemp -d "$cross_cache/src/.$pkg.XXXXXX")
    log="$tmp.log"
    if ! (cd "$tmp" && apt-get source -q --only-source "$pkg=$version") >"$log" 2>&1; then
      found=$(apt-cache showsrc "$pkg" 2>/dev/null | sed -n 's/^Version: //p' | sort -u | tr '\n' ' ' | sed 's/ $//')
      rm -rf "$tmp" "$log"
      fail "source package $pkg $version cannot be had (the archive has: ${found:-none})"
    fi
    found=$(find "$tmp" -mindepth 1 -maxdepth 1 -type d -print -quit)
    [ -n "$found" ] || fail "source package $pkg $version unpacked to nothing"
    mv "$found" "$tmp/tree"
    chmod 755 "$tmp/tree"
    # Renamed into place whole, so a run stopped half-way leaves nothing trusted.
    mv -T "$tmp/tree" "$dir" 2>/dev/null || [ -d "$dir" ] || fail "cannot move $pkg into $cross_cache/src"
    rm -rf "$tmp" "$log"
  fi
  echo "$dir"
}

# cached KEY FUNCTION ARGS...: runs FUNCTION PREFIX ARGS... to install into a
# temporary PREFIX, then renames it to $cross_cache/KEY (cached_dest, for
# files that must name where they end up); nothing is done when KEY is there
# already. A build that fails or is stopped leaves only a
# temporary folder, which no later run reads. Prints the cached folder.
cached() {
  local key=$1 fn=$2 dest tmp log lock
  shift 2
  dest="$cross_cache/$key"
  if [ -d "$dest" ]; then
    echo "$dest"
    return 0
  fi
  mkdir -p "$(dirname "$dest")"
  # One build of KEY at a time; a second run waits and then finds it built.
  # Inside the lock, a temporary folder of KEY is one a stopped run left.
  exec {lock}>"$dest.lock"
  flock "$lock"
  if [ -d "$dest" ]; then
    echo "$dest"
    return 0
  fi
  rm -rf "$dest".tmp.*
  tmp=$(mktemp -d "$dest.tmp.XXXXXX")
  log="$tmp.log"
  echo "building $key (log: $log)" >&2
  # In the background and waited for: a function called as an if's
  # condition would run with set -e turned off, and go on past a failure.
  (cached_dest=$dest "$fn" "$tmp" "$@") >"$log" 2>&1 &
  if ! wait $!; then
    tail -n 30 "$log" >&2
    rm -rf "$tmp"
    fail "building $key failed; its log is $log"
  fi
  chmod 755 "$tmp"
  mv -T "$tmp" "$dest" 2>/dev/null || [ -d "$dest" ] || fail "cannot move $key into place"
  rm -rf "$tmp" "$log"
  echo "$dest"
}

# Seconds since the stage began, for the closing line.
stage_start() { stage_t0=$(date +%s); }
stage_seconds() { echo $(( $(date +%s) - stage_t0 )); }

#!/usr/bin/env bash
# Runs COMMAND as root on a pristine Debian 12 made for the run: a minbase
# root from mmdebstrap with git and ca-certificates, this repository's
# commit cloned into it at /root/tumble (with shared/ beside it, when this
# checkout has one), proc, dev and sys mounted, and nothing of this
# machine's but the download caches below and, as mmdebstrap copies its
# resolv.conf, the certificate authorities it was given locally
# (/usr/local/share/ca-certificates): where this machine's connections pass
# a proxy that signs for the sites they reach, the root must trust it too. The root lives in mount and PID
# namespaces of its own, so its mounts and every process it starts end with
# the run however the run ends, and no unmount inside can reach this
# machine's mounts (the bind mounts are slaves besides).
#   bash scripts/fresh_machine.sh [COMMAND]     (default: bash scripts/test.sh)
# Needs root. The caches live in TUMBLE_FRESH_CACHE (default
# /var/cache/tumble-fresh): an empty folder there gives a run from nothing.
# TUMBLE_STAGES is handed in as scripts/test.sh reads it; TUMBLE_FRESH_KEEP=1
# keeps the root (unmounted) in /var/tmp to look at afterwards.
#
# The caches carried in, and why none can stand in for a step that a fresh
# machine must take:
# - apt's downloaded .deb files, at /var/cache/apt/archives: apt takes a file
#   from there only for a package a script asked it for, and only when the
#   lists fetched afresh inside name that version with that file's hash;
#   dpkg unpacks and configures every one of them inside.
# - npm's cache, at /root/.npm: tarballs found by their content's hash; npm
#   ci still installs web/node_modules, which a clone has none of, from the
#   lock file.
# - the libraries the cross builds make from Debian's source packages, at
#   /var/cache/tumble-cross/TARGET, each named by its target and the pinned
#   version of its source (the wine prefix by wine's version): what a pinned
#   source builds to. The source packages themselves, and Debian's source
#   lists that fetching them needs, are had afresh inside (the cache's src/
#   is not carried), and every tool a build uses is installed inside.
set -euo pipefail

cache=${TUMBLE_FRESH_CACHE:-/var/cache/tumble-fresh}
cross_targets=(wasm windows)   # the targets whose libraries are built from source
release=bookworm
needed_gib=15                  # the root with every stage's packages and builds: about 7 GiB

fail() {
  echo "scripts/fresh_machine.sh: $*" >&2
  exit 1
}

# --- inside the namespaces: the root made, used, taken down ---------------------------
if [ "${1:-}" = --inside ]; then
  # Only as the first process of a PID namespace of its own: ending every
  # other process (kill -1) must never reach this machine's.
  [ "$$" = 1 ] || fail "--inside is this script's own step, run in its namespaces"
  root=$2 commit=$3 repo=$4 command=$5
  mounted=()
  # Everything mounted here, innermost first; every other process of the
  # namespace ended before, since a process inside would keep a mount busy.
  take_down() {
    local i
    kill -KILL -1 2>/dev/null || true
    while wait -n 2>/dev/null; do :; done
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
      umount -R "${mounted[$i]}" 2>/dev/null || umount -R -l "${mounted[$i]}" || true
    done
  }
  trap take_down EXIT
  bind() {  # bind FOLDER_OUTSIDE PATH_INSIDE
    mkdir -p "$1" "$root$2"
    mount --bind "$1" "$root$2"
    mounted+=("$root$2")
  }

  echo "=== a pristine Debian 12 root in $root"
  t0=$(date +%s)
  mkdir -p "$cache/apt"
  # The base system's .deb files come from and go to the cache too; the
  # hooks are given its path in the environment.
  export FRESH_APT_CACHE=$cache/apt
  # shellcheck disable=SC2016  # the hooks' code is expanded by mmdebstrap's shell
  if ! mmdebstrap --variant=minbase --include=git,ca-certificates --skip=essential/unlink \
      --setup-hook='mkdir -p "$1/var/cache/apt/archives" && mount --bind "$FRESH_APT_CACHE" "$1/var/cache/apt/archives"' \
      --customize-hook='umount "$1/var/cache/apt/archives"' \
      "$release" "$root" </dev/null >"$root.mmdebstrap.log" 2>&1; then
    tail -n 20 "$root.mmdebstrap.log" >&2
    fail "mmdebstrap could not make the root; its log is $root.mmdebstrap.log"
  fi
  rm -f "$root.mmdebstrap.log"
  # What an installed machine has and a minbase root lacks.
  [ -e "$root/etc/hosts" ] || printf '127.0.0.1\tlocalhost\n::1\t\tlocalhost ip6-localhost ip6-loopback\n' >"$root/etc/hosts"
  if compgen -G '/usr/local/share/ca-certificates/*.crt' >/dev/null; then
    cp /usr/local/share/ca-certificates/*.crt "$root/usr/local/share/ca-certificates/"
    chroot "$root" update-ca-certificates >/dev/null 2>&1 || fail "cannot add this machine's certificate authorities to the root"
  fi

  git clone --quiet --no-checkout "$repo" "$root/root/tumble"
  git -C "$root/root/tumble" checkout --quiet --detach "$commit"
  if [ -d "$repo/../shared" ]; then cp -r "$repo/../shared" "$root/root/shared"; fi
  echo "=== root made in $(($(date +%s) - t0)) s; $(git -C "$root/root/tumble" log -1 --format='%h %s' | cut -c1-80)"

  mount -t proc proc "$root/proc"
  mounted+=("$root/proc")
  for fs in dev sys; do
    mount --rbind "/$fs" "$root/$fs"
    mount --make-rslave "$root/$fs"
    mounted+=("$root/$fs")
  done
  # Shared memory of its own (the X server's and the browser's), not this machine's.
  mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$root/dev/shm"
  mounted+=("$root/dev/shm")
  bind "$cache/apt" /var/cache/apt/archives
  bind "$cache/npm" /root/.npm
  for target in "${cross_targets[@]}"; do
    bind "$cache/cross/$target" "/var/cache/tumble-cross/$target"
  done

  echo "=== running as root in the fresh root: $command"
  # A login's environment, nothing of this one's but TUMBLE_STAGES.
  environment=(HOME=/root USER=root LOGNAME=root LANG=C.UTF-8 "TERM=${TERM:-dumb}"
               PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin)
  if [ -n "${TUMBLE_STAGES+set}" ]; then environment+=("TUMBLE_STAGES=$TUMBLE_STAGES"); fi
  status=0
  # shellcheck disable=SC2016  # $1 is the command, expanded by the shell inside
  chroot "$root" /usr/bin/env -i "${environment[@]}" /bin/bash -c 'cd /root/tumble && eval "$1"' fresh "$command" </dev/null || status=$?
  exit "$status"
fi

# --- outside: checks, the namespaces, the root removed --------------------------------
[ $# -le 1 ] || fail "one COMMAND only (quote it): got $#"
command=${1:-bash scripts/test.sh}
[ "$(id -u)" -eq 0 ] || fail "needs root, to make the root and mount into it"
repo=$(cd "$(dirname "$0")/.." && pwd)
commit=$(git -C "$repo" rev-parse HEAD)
if [ -n "$(git -C "$repo" status --porcelain --untracked-files=no)" ]; then
  echo "scripts/fresh_machine.sh: note: the run takes commit ${commit:0:12}; uncommitted changes stay out" >&2
fi
mkdir -p /var/tmp "$cache"
free_kib=$(df -Pk /var/tmp | awk 'NR == 2 { print $4 }')
[ "$free_kib" -ge $((needed_gib * 1024 * 1024)) ] ||
  fail "needs $needed_gib GiB free in /var/tmp for the root and its builds; it has $((free_kib / 1024 / 1024)) GiB"
if ! command -v mmdebstrap >/dev/null; then
  . "$repo/scripts/lib/packages.sh"
  install_packages mmdebstrap
fi

root=$(mktemp -d /var/tmp/tumble-fresh.XXXXXX)
child=
remove_root() {
  local left
  # unshare passes no signal on to the namespace, whose first process
  # ignores them besides: SIGKILL to unshare ends it, and --kill-child ends
  # the namespace with it.
  if [ -n "$child" ]; then
    kill -KILL "$child" 2>/dev/null || true
    wait "$child" 2>/dev/null || true
  fi
  # The mounts were the namespace's and went with it; never delete through one.
  left=$(findmnt -rn -o TARGET | grep -F "$root" || true)
  if [ -n "$left" ]; then
    echo "scripts/fresh_machine.sh: still mounted, so $root is kept: $left" >&2
  elif [ "${TUMBLE_FRESH_KEEP:-}" = 1 ]; then
    echo "scripts/fresh_machine.sh: the root is kept in $root" >&2
  else
    rm -rf --one-file-system "$root" "$root.mmdebstrap.log"
  fi
}
trap remove_root EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

started=$(date +%s)
# --kill-child: should this script die, everything inside dies with it.
unshare --mount --propagation private --pid --fork --kill-child --mount-proc \
  bash "$0" --inside "$root" "$commit" "$repo" "$command" &
child=$!
status=0
wait "$child" || status=$?
child=
echo "=== fresh machine: status $status in $(($(date +%s) - started)) s"
exit "$status"

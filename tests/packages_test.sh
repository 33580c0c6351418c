#!/usr/bin/env bash
# The installer (scripts/lib/packages.sh) against stand-ins: its archive check
# against an apt-cache that says more than a pipe holds, its installed check
# for a machine of two architectures, and the deb-src
# entries it adds for a table of apt folders, the way machines keep them.
# Usage: packages_test.sh PACKAGES_SCRIPT
set -uo pipefail
installer=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
check() {
  if [ "$2" = "$3" ]; then
    echo "ok: $1"
  else
    echo "FAIL: $1"; echo "  wanted: ${3//$'\n'/$'\n'          }"; echo "  got:    ${2//$'\n'/$'\n'          }"
    failures=$((failures + 1))
  fi
}

# --- the archive check ------------------------------------------------------------------
# apt-cache policy as it answers for a package with many versions: the
# candidate first, then more than the 64 KiB a pipe buffers.
mkdir -p "$work/bin"
cat >"$work/bin/apt-cache" <<'FAKE'
#!/usr/bin/env bash
[ "$1" = policy ] || exit 100
echo "$2:"
case "$2" in
  offered) echo "  Installed: (none)"; echo "  Candidate: 1.0-1" ;;
  absent) echo "  Installed: (none)"; echo "  Candidate: (none)" ;;
  *) exit 0 ;;
esac
for i in $(seq 1 4000); do echo "     1.0-$i 500 http://deb.debian.org/debian bookworm/main amd64 Packages"; done
FAKE
chmod +x "$work/bin/apt-cache"
in_archive_says() {
  PATH=$work/bin:$PATH bash -c 'set -euo pipefail; fail() { echo "fail: $*"; exit 1; }; . "$1"
    if in_archive "$2"; then echo yes; else echo no; fi' check "$installer" "$1" 2>&1
}
check "a package with a candidate is in the archive, however long apt-cache's answer" "$(in_archive_says offered)" yes
check "a package whose candidate is (none) is not" "$(in_archive_says absent)" no
check "a package apt-cache does not know is not" "$(in_archive_says unknown)" no

# --- the installed check --------------------------------------------------------------
# dpkg-query as it answers for a package held for one architecture or two,
# for none, or only as configuration files left behind; the machine is amd64.
cat >"$work/bin/dpkg-query" <<'FAKE'
#!/usr/bin/env bash
# dpkg-query -W -f=FORMAT NAME: FORMAT once for each architecture NAME is held for.
format=${2#-f=}
case "$3" in
  both) held=("install ok installed amd64" "install ok installed arm64") ;;
  foreign | foreign:arm64) held=("install ok installed arm64") ;;
  free) held=("install ok installed all") ;;
  removed) held=("deinstall ok config-files amd64") ;;
  *) echo "dpkg-query: no packages found matching $3" >&2; exit 1 ;;
esac
for h in "${held[@]}"; do
  line=${format//'${Status}'/${h% *}}
  printf '%b' "${line//'${Architecture}'/${h##* }}"
done
FAKE
cat >"$work/bin/dpkg" <<'FAKE'
#!/usr/bin/env bash
[ "$1" = --print-architecture ] && echo amd64
FAKE
chmod +x "$work/bin/dpkg-query" "$work/bin/dpkg"
installed_says() {
  PATH=$work/bin:$PATH bash -c 'set -euo pipefail; fail() { echo "fail: $*"; exit 1; }; . "$1"
    if installed "$2"; then echo yes; else echo no; fi' check "$installer" "$1" 2>&1
}
for c in "both:held for this architecture and another:yes" "foreign:held only for another architecture:no" \
  "free:held for no architecture:yes" "removed:removed, its configuration left:no" "absent:never installed:no" \
  "foreign:arm64:asked for by its architecture:yes"; do
  name=${c%:*:*} rest=${c#"$name":}
  check "a package ${rest%:*} is installed: ${c##*:}" "$(installed_says "$name")" "${c##*:}"
done

# --- Debian's source lists ------------------------------------------------------------
# Each case is an apt folder: files given as NAME=CONTENT (\n for a line
# end), and the deb-src entries wanted in tumble-sources.list and
# tumble-sources.sources, or the refusal wanted.
deb822_main='Types: deb\nURIs: http://deb.debian.org/debian\nSuites: bookworm bookworm-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n'
deb822_security='\nTypes: deb\nURIs: http://deb.debian.org/debian-security\nSuites: bookworm-security\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n'
src822='Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: bookworm bookworm-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg'
oneline='deb http://deb.debian.org/debian bookworm main\ndeb http://deb.debian.org/debian bookworm-updates main\ndeb http://security.debian.org/debian-security bookworm-security main\n'
srcline='deb-src http://deb.debian.org/debian bookworm main\ndeb-src http://deb.debian.org/debian bookworm-updates main'
nodesource='Types: deb\nURIs: https://deb.nodesource.com/node_20.x\nSuites: nodistro\nComponents: main\n'
cases=(
  "Debian's own deb822 file|sources.list.d/debian.sources=$deb822_main$deb822_security||$src822"
  "a deb822 file of another name|sources.list.d/0000debian.sources=$deb822_main$deb822_security||$src822"
  "one-line entries in sources.list (as mmdebstrap writes)|sources.list=$oneline|$srcline|"
  "one-line entries in a .list file, with options|sources.list.d/mirror.list=# a mirror\ndeb [arch=amd64 signed-by=/k.gpg] http://ftp.example.org/debian/ bookworm main contrib\n|deb-src [arch=amd64 signed-by=/k.gpg] http://ftp.example.org/debian/ bookworm main contrib|"
  "both kinds, another vendor's list beside them, a disabled file ignored|sources.list=# empty\n;sources.list.d/nodesource.sources=$nodesource;sources.list.d/debian.list=deb http://deb.debian.org/debian bookworm main\n;sources.list.d/old.list.disabled=deb http://old.example.org/debian bookworm main\n;sources.list.d/z.sources=$deb822_main|deb-src http://deb.debian.org/debian bookworm main|$src822"
  "a stanza with Enabled: no is left out|sources.list.d/debian.sources=Types: deb\nEnabled: no\nURIs: http://x.example.org/debian\nSuites: bookworm\nComponents: main\n\n$deb822_main||$src822"
  "only another vendor's entries: refused|sources.list.d/nodesource.sources=$nodesource|REFUSED"
  "no lists at all: refused||REFUSED"
)
for c in "${cases[@]}"; do
  IFS='|' read -r name files want_list want_sources <<<"$c"
  etc=$work/etc-$RANDOM
  mkdir -p "$etc/sources.list.d"
  IFS=';' read -ra entries <<<"$files"
  for e in "${entries[@]}"; do
    [ -n "$e" ] && printf '%b' "${e#*=}" >"$etc/${e%%=*}"
  done
  printf 'ID=debian\nVERSION_CODENAME=bookworm\n' >"$etc/os-release"
  # apt-get is a stand-in that notes what it was asked.
  out=$(TUMBLE_APT_ETC=$etc TUMBLE_OS_RELEASE=$etc/os-release TUMBLE_APT_LOCK=$work/lock bash -c \
    'set -euo pipefail; fail() { echo "refused: $*"; exit 1; }; . "$1"; apt_get() { echo "$*" >>"$TUMBLE_APT_ETC/calls"; }; add_source_lists' \
    check "$installer" 2>&1)
  status=$?
  if [ "$want_list" = REFUSED ]; then
    check "$name" "$status ${out%%:*}" "1 refused"
    continue
  fi
  got_list=$(cat "$etc/sources.list.d/tumble-sources.list" 2>/dev/null)
  got_sources=$(cat "$etc/sources.list.d/tumble-sources.sources" 2>/dev/null)
  check "$name: one-line entries" "$got_list" "$(printf '%b' "$want_list")"
  check "$name: deb822 stanzas" "$got_sources" "$(printf '%b' "$want_sources")"
  check "$name: the lists are updated" "$status $out$(cat "$etc/calls" 2>/dev/null)" "0 update"
done

if [ "$failures" -gt 0 ]; then
  echo "packages: $failures failed"
  exit 1
fi
echo "packages: all checks passed"

# shellcheck shell=bash
# The one installer: every change to this machine's packages (installing,
# removing, apt-get update, a foreign architecture, Debian's source lists)
# goes through here. Sourced by scripts/deps.sh, the cross builds' helpers and
# the package test. Scripts that run side by side (the test command's
# stages) take one lock, TUMBLE_APT_LOCK, and take turns; apt-get waits for
# dpkg's own lock where another program, not started through here, holds it.
# A failure of install_packages or add_source_lists is the sourcing script's
# `fail`: one line, then exit.

packages_lock=${TUMBLE_APT_LOCK:-/tmp/tumble-apt.lock}
install_options=(--no-install-recommends)
# Where apt keeps its lists and this system says which release it is; the
# tests point them at folders of their own.
apt_etc=${TUMBLE_APT_ETC:-/etc/apt}
os_release=${TUMBLE_OS_RELEASE:-/etc/os-release}
if [ "$(id -u)" -ne 0 ]; then sudo=sudo; else sudo=; fi

# Another apt-get may hold dpkg's lock for a while; wait for it rather than fail.
apt_get() {
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 -q "$@"
}

# with_package_lock COMMAND...: COMMAND alone among the scripts that install.
with_package_lock() {
  local lock status=0
  exec {lock}>"$packages_lock"
  flock "$lock"
  "$@" || status=$?
  exec {lock}>&-
  return "$status"
}

# Whole answers are read into variables before they are matched: a reader
# that stops at its first match (grep -q) would end the writer with SIGPIPE,
# which pipefail reports as a failure.
# NAME:ARCH is held for ARCH; a NAME without one for the machine's own
# architecture or none: dpkg answers for every architecture it holds NAME in,
# and NAME held only for another one (libsdl2-dev:arm64) does not build for
# this one.
installed() {
  local answer arch
  arch=$(dpkg --print-architecture)
  [[ $1 == *:* ]] && arch=${1##*:}
  answer=$(dpkg-query -W -f='${Status} ${Architecture}\n' "$1" 2>/dev/null) || return 1
  answer=$'\n'$answer$'\n'
  [[ $answer == *$'\n'"install ok installed $arch"$'\n'* || $answer == *$'\n'"install ok installed all"$'\n'* ]]
}

# True when the archive offers a version of package NAME (or NAME:ARCH).
in_archive() {
  local policy
  policy=$(apt-cache policy "$1" 2>/dev/null) || return 1
  [[ $policy =~ Candidate:\ [^\(] ]]
}

# The first line of FILE that starts "E:" (apt's errors), else its last line.
apt_error() {
  local line
  line=$(grep -m 1 '^E:' "$1") || line=$(tail -n 1 "$1")
  echo "$line"
}

add_architecture() {
  local foreign
  foreign=$(dpkg --print-foreign-architectures)
  grep -qx "$1" <<<"$foreign" || $sudo dpkg --add-architecture "$1"
}

# Installs the packages that are missing (NAME or NAME:ARCH): a second call
# needs no network. Recommended packages come too only where the caller
# empties install_options.
install_packages() {
  local missing=() p
  for p in "$@"; do installed "$p" || missing+=("$p"); done
  [ ${#missing[@]} -eq 0 ] && return 0
  with_package_lock install_missing "$@"
}

# The locked half of install_packages: what is still missing once the lock
# is ours, since another stage may have installed it meanwhile.
install_missing() {
  local missing=() p log
  for p in "$@"; do installed "$p" || missing+=("$p"); done
  [ ${#missing[@]} -eq 0 ] && return 0
  for p in "${missing[@]}"; do
    case "$p" in *:*) add_architecture "${p#*:}" ;; esac
  done
  log=$(mktemp)
  echo "installing: ${missing[*]}"
  apt_get update >"$log" 2>&1 || fail "apt-get update failed: $(apt_error "$log")"
  for p in "${missing[@]}"; do
    in_archive "$p" || { rm -f "$log"; fail "package $p is not in the archive"; }
  done
  # The :arm64 libraries pull the amd64 ones up to the same version.
  if ! apt_get install -y "${install_options[@]}" "${missing[@]}" >"$log" 2>&1; then
    fail "cannot install ${missing[*]}: $(apt_error "$log")"
  fi
  rm -f "$log"
}

# install_deb FILE LOG: the package file installed as a user would, with
# what it depends on from the archive. apt-get's output goes to LOG.
install_deb() {
  local deb
  deb=$(realpath "$1")
  with_package_lock apt_get install -y --no-install-recommends "$deb" >"$2" 2>&1
}

# remove_packages LOG NAME...: removed, as a user would; output to LOG.
remove_packages() {
  local log=$1
  shift
  with_package_lock apt_get remove -y "$@" >"$log" 2>&1
}

# Prints deb-src entries for the Debian archive that the lists under
# $apt_etc name for this release (its codename and -updates; the security
# pocket's sources are not needed), in each list's own format:
#   list    the one-line entries of sources.list and sources.list.d/*.list
#   sources the deb822 stanzas of sources.list.d/*.sources
debian_source_entries() {
  local format=$1 codename files=() f
  codename=$(sed -n 's/^VERSION_CODENAME=//p' "$os_release" 2>/dev/null) || return 1
  codename=${codename//[\"\']/}
  [ -n "$codename" ] || return 1
  if [ "$format" = list ]; then
    [ -f "$apt_etc/sources.list" ] && files+=("$apt_etc/sources.list")
    for f in "$apt_etc"/sources.list.d/*.list; do [ -f "$f" ] && files+=("$f"); done
    [ ${#files[@]} -gt 0 ] || return 0
    # deb [options] URI SUITE COMPONENT...
    awk -v rel="$codename" '$1 == "deb" {
        line = $0
        sub(/\[[^]]*\][ \t]*/, "", line)
        split(line, field, " ")
        if (field[3] == rel || field[3] == rel "-updates") { sub(/^deb/, "deb-src"); print }
      }' "${files[@]}"
  else
    for f in "$apt_etc"/sources.list.d/*.sources; do [ -f "$f" ] && files+=("$f"); done
    [ ${#files[@]} -gt 0 ] || return 0
    # One stanza a paragraph; its Suites cut down to the release's own.
    awk -v rel="$codename" 'BEGIN { RS = ""; FS = "\n" }
      {
        types = ""; suites = ""; enabled = "yes"; out = ""
        for (i = 1; i <= NF; i++) {
          line = $i
          if (line ~ /^[Tt]ypes:/) types = line
          else if (line ~ /^[Ee]nabled:/) enabled = tolower(line)
          if (line ~ /^[Ss]uites:/) {
            n = split(substr(line, index(line, ":") + 1), s, " ")
            suites = ""
            for (j = 1; j <= n; j++) if (s[j] == rel || s[j] == rel "-updates") suites = suites " " s[j]
            line = "Suites:" suites
          } else if (line ~ /^[Tt]ypes:/) line = "Types: deb-src"
          if (line !~ /^#/) out = out line "\n"
        }
        if (enabled ~ /no$/ || suites == "") next
        if (types !~ /[: ]deb( |$)/) next
        printf "%s\n", out
      }' "${files[@]}"
  fi
}

# Debian's source packages for apt-get source, in lists of our own beside
# the system's and never in them, and the lists updated.
add_source_lists() {
  local own=$apt_etc/sources.list.d/tumble-sources
  if [ -f "$own.sources" ] || [ -f "$own.list" ]; then return 0; fi
  with_package_lock write_source_lists "$own"
}

write_source_lists() {
  local own=$1 lines stanzas log
  if [ -f "$own.sources" ] || [ -f "$own.list" ]; then return 0; fi
  lines=$(debian_source_entries list) || fail "cannot read the release's codename from $os_release"
  stanzas=$(debian_source_entries sources)
  if [ -z "$lines$stanzas" ]; then
    fail "cannot add Debian's source packages: no deb entries for this release in $apt_etc/sources.list, $apt_etc/sources.list.d/*.list or *.sources"
  fi
  [ -z "$lines" ] || $sudo tee "$own.list" <<<"$lines" >/dev/null
  [ -z "$stanzas" ] || $sudo tee "$own.sources" <<<"$stanzas" >/dev/null
  log=$(mktemp)
  apt_get update >"$log" 2>&1 || fail "apt-get update failed after adding Debian's source packages: $(apt_error "$log")"
  rm -f "$log"
}

# Installing the Debian packages a script needs and lacks; sourced by
# tools/deps.sh and the cross builds' helpers. Scripts that run side by side
# (the test command's stages) install one after another. A failure is the
# sourcing script's `fail`: one line, then exit.

packages_lock=${TUMBLE_APT_LOCK:-/tmp/tumble-apt.lock}
install_options=(--no-install-recommends)
if [ "$(id -u)" -ne 0 ]; then sudo=sudo; else sudo=; fi

# Another apt-get (one not started through here) may hold dpkg's lock for a
# while; wait for it rather than fail.
apt_get() {
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 -q "$@"
}

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

# Installs the packages that are missing (NAME or NAME:ARCH): a second call
# needs no network. Recommended packages come too only where the caller
# empties install_options.
install_packages() {
  local missing=() p log lock
  for p in "$@"; do installed "$p" || missing+=("$p"); done
  [ ${#missing[@]} -eq 0 ] && return 0
  # Targets built side by side install one after another (apt-get update
  # does not wait for another's lock), each taking what is still missing.
  exec {lock}>"$packages_lock"
  flock "$lock"
  missing=()
  for p in "$@"; do installed "$p" || missing+=("$p"); done
  if [ ${#missing[@]} -eq 0 ]; then
    exec {lock}>&-
    return 0
  fi
  for p in "${missing[@]}"; do
    case "$p" in
      *:*) dpkg --print-foreign-architectures | grep -qx "${p#*:}" || $sudo dpkg --add-architecture "${p#*:}" ;;
    esac
  done
  log=$(mktemp)
  echo "installing: ${missing[*]}"
  apt_get update >"$log" 2>&1 || fail "apt-get update failed: $(grep -m1 '^E:' "$log" || tail -n 1 "$log")"
  for p in "${missing[@]}"; do
    apt-cache policy "$p" 2>/dev/null | grep -q 'Candidate: [^(]' || { rm -f "$log"; fail "package $p is not in the archive"; }
  done
  # The :arm64 libraries pull the amd64 ones up to the same version.
  if ! apt_get install -y "${install_options[@]}" "${missing[@]}" >"$log" 2>&1; then
    fail "cannot install ${missing[*]}: $(grep -m1 '^E:' "$log" || tail -n 1 "$log")"
  fi
  rm -f "$log"
  exec {lock}>&-
}

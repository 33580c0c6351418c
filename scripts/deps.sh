#!/usr/bin/env bash
# Installs the Debian packages tumble needs; "run" for building and running the
# program, "test" for everything the tests use as well, "package" for building
# and checking its Debian package. Installs only what is missing, so a second
# call is quick and needs no network.
set -euo pipefail

run_pkgs=(g++ cmake ninja-build pkg-config libsdl2-dev libx11-dev libxext-dev libpng-dev zlib1g-dev libgif-dev)
# libclang-rt-14-dev holds clang's libFuzzer and sanitizer runtimes, which the
# fuzz stage links; Debian 12's clang is clang 14, and its package does not
# pull them in.
test_pkgs=("${run_pkgs[@]}" shellcheck libgtest-dev libgmock-dev libbenchmark-dev xvfb xdotool x11-utils
           clang libclang-rt-14-dev)
# What scripts/package/build.sh builds and checks the Debian package with: CPack's
# shlibdeps step runs dpkg-shlibdeps and asks `file` which files are programs.
package_pkgs=("${run_pkgs[@]}" dpkg-dev file lintian desktop-file-utils appstream)

case "${1:-run}" in
  run) wanted=("${run_pkgs[@]}") ;;
  test) wanted=("${test_pkgs[@]}") ;;
  package) wanted=("${package_pkgs[@]}") ;;
  *) echo "usage: $0 run|test|package" >&2; exit 2 ;;
esac

fail() {
  echo "scripts/deps.sh: $*" >&2
  exit 1
}
. "$(dirname "$0")/lib/packages.sh"
# As apt-get would install them by hand, recommended packages too.
install_options=()
install_packages "${wanted[@]}"

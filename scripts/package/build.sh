#!/usr/bin/env bash
# Builds the Debian package build-package/tumble_VERSION_ARCH.deb with CPack
# and checks it: lintian with no error, the desktop entry and the AppStream
# metainfo as their validators see them. Installs what is missing first.
# The version is project()'s; Depends come from the shared libraries the
# programs load (dpkg-shlibdeps). Prints the package's path last.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/deps.sh package
build="build-package"
jobs=$(nproc)

# Debian's own compiler and linker flags, with all of its hardening (stack
# protector, fortified calls, relocations read-only and bound at start-up),
# beside the project's.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cppflags=$(dpkg-buildflags --get CPPFLAGS)
CFLAGS="$(dpkg-buildflags --get CFLAGS) $cppflags"
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $cppflags"
LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
export CFLAGS CXXFLAGS LDFLAGS

# The package preset, with a new cache each time, so nothing an earlier
# configure chose carries over; what is already built stays built.
mkdir -p "$build"
cmake --preset package --fresh >"$build/configure.log" 2>&1 \
  || { cat "$build/configure.log"; echo "package: configuring $build failed" >&2; exit 1; }
cmake --build --preset package -j"$jobs"
rm -f "$build"/tumble_*.deb
(cd "$build" && cpack -G DEB) >"$build/cpack.log" 2>&1 \
  || { cat "$build/cpack.log"; echo "package: cpack failed" >&2; exit 1; }
debs=("$build"/tumble_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "package: cpack made no tumble_*.deb in $build" >&2; exit 1; }
deb=${debs[0]}

echo "=== lintian $deb"
lintian --fail-on error "$deb" || { echo "package: lintian reports errors" >&2; exit 1; }

contents=$(mktemp -d)
trap 'rm -rf "$contents"' EXIT
dpkg-deb -x "$deb" "$contents"
echo "=== desktop-file-validate, appstreamcli validate"
desktop-file-validate "$contents/usr/share/applications/tumble.desktop" \
  || { echo "package: the desktop entry does not validate" >&2; exit 1; }
appstreamcli validate --no-net "$contents"/usr/share/metainfo/*.metainfo.xml \
  || { echo "package: the metainfo does not validate" >&2; exit 1; }

echo "Depends: $(dpkg-deb -f "$deb" Depends)"
echo "$deb"

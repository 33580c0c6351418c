#!/usr/bin/env bash
# The Debian package on this machine, as a user gets it: built by
# scripts/package/build.sh, installed with apt-get install ./FILE.deb, the programs run from /usr/bin
# (the sandbox under Xvfb: its window with the water, its title and icon,
# Escape; a session recorded and replayed), the desktop entry's Exec and Icon
# resolved, then removed with apt-get remove, leaving nothing it installed. Then
# `DESTDIR=... cmake --install` under another prefix into a scratch folder,
# which must hold what the package holds, the sandbox run from there, with
# its picture and without, and the uninstall target.
#
# The package is installed system-wide, through the one installer
# (scripts/lib/packages.sh), which takes turns with the other stages' installs:
# it is removed when the test ends,
# however it ends. Where a tumble package is installed already the test
# refuses to run, as it would remove it.
set -uo pipefail
cd "$(dirname "$0")/../.." || exit 1
root=$PWD
started=$(date +%s)
bash scripts/deps.sh test
bash scripts/deps.sh package

# The window checks' screenshot tool and focus thief.
tools_build=build-native-tools
mkdir -p build-package
bash scripts/lib/native_tools.sh build-package/native-build.log shot focus_thief || exit 1
export TUMBLE_SHOT=$root/$tools_build/tests/window/shot
export TUMBLE_FOCUS_THIEF=$root/$tools_build/tests/window/focus_thief

state=$(dpkg-query -W -f='${db:Status-Status}' tumble 2>/dev/null)
if [ -n "$state" ] && [ "$state" != not-installed ] && [ "$state" != config-files ]; then
  echo "FAIL: a tumble package is installed already ($state); this test installs its own and removes it:"
  echo "      apt-get remove tumble first"
  exit 1
fi

work=$(mktemp -d)
. scripts/lib/window.sh
. scripts/lib/packages.sh
# Whatever happens, the package goes with the rest.
installed=
finally() {
  if [ -n "$installed" ] && ! remove_packages "$work/remove-at-exit.log" tumble; then
    echo "FAIL: apt-get remove tumble failed when the test ended:"; cat "$work/remove-at-exit.log"
  fi
  cleanup
}
trap finally EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

phase_started=$(date +%s)
phase() {
  local now
  now=$(date +%s)
  echo "--- $1 ($((now - phase_started)) s)"
  phase_started=$now
}

bash scripts/package/build.sh >"$work/package.log" 2>&1
built=$?
grep -vE '^\[ *[0-9]+(%|/[0-9]+)\]' "$work/package.log"
[ "$built" = 0 ] || { echo "FAIL: scripts/package/build.sh failed"; exit 1; }
deb=$root/$(tail -n 1 "$work/package.log")
version=$(dpkg-deb -f "$deb" Version)
phase "package built: $deb"

# Every path the package holds, folders too, without the leading "./".
dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's|^\./||; s|/$||' | grep -v '^$' | sort >"$work/paths"
exists() { [ -e "$1" ] || [ -L "$1" ]; }
while read -r path; do
  exists "/$path" && echo "$path"
done <"$work/paths" >"$work/there-before"

# --- installed with apt-get install ./FILE.deb -----------------------------------------
installed=1
if install_deb "$deb" "$work/install.log"; then
  pass "apt-get install ./$(basename "$deb") installs it"
else
  fail "apt-get install ./$(basename "$deb") failed"; cat "$work/install.log"; exit 1
fi
[ "$(dpkg-query -W -f='${db:Status-Status} ${Version}' tumble)" = "installed $version" ] \
  && pass "dpkg knows tumble $version as installed" || fail "dpkg's status: $(dpkg-query -W tumble 2>&1)"
not_installed=$(while read -r path; do exists "/$path" || echo "/$path"; done <"$work/paths")
[ -z "$not_installed" ] && pass "every path of the package is installed" || fail "not installed: $not_installed"

for program in tumble tumble-record tumble-replay; do
  [ "$(readlink "/usr/bin/$program")" = "../lib/tumble/$program" ] && [ -x "/usr/lib/tumble/$program" ] \
    || fail "/usr/bin/$program is $(ls -l "/usr/bin/$program" 2>&1), not a link to ../lib/tumble/$program"
done
[ "$(readlink -f /usr/lib/tumble/physimg.png)" = /usr/lib/tumble/physimg.png ] \
  && pass "the programs are linked from /usr/bin, their picture beside them" || fail "no /usr/lib/tumble/physimg.png"

# The desktop entry as a menu reads it: Exec's program found on PATH, Icon
# found in the hicolor theme at every size, each PNG as large as its folder says.
entry=/usr/share/applications/tumble.desktop
key() { sed -n "/^$1=/{s///p;q}" "$entry"; }
exec_program=$(key Exec | cut -d' ' -f1)
[ "$(command -v "$exec_program")" = /usr/bin/tumble ] && [ "$(command -v "$(key TryExec)")" = /usr/bin/tumble ] \
  && pass "the desktop entry's Exec ($(key Exec)) is /usr/bin/tumble" \
  || fail "the desktop entry's Exec '$(key Exec)' is '$(command -v "$exec_program")', not /usr/bin/tumble"
# Width and height, the big-endian words at bytes 16 and 20 of a PNG.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}'; }
icon=$(key Icon)
sizes=""
for side in 16 32 48 128 256; do
  file=/usr/share/icons/hicolor/${side}x${side}/apps/$icon.png
  [ -f "$file" ] && [ "$(png_size "$file")" = "${side}x$side" ] && sizes="$sizes $side" \
    || fail "icon $icon at $side px: $file is $(png_size "$file" 2>&1)"
done
[ "$sizes" = " 16 32 48 128 256" ] && pass "the desktop entry's Icon ($icon) is in hicolor at$sizes px"

[ "$(tumble-replay --version)" = "tumble-replay $version" ] && [ "$(tumble-record --version)" = "tumble-record $version" ] \
  && pass "tumble-replay --version and tumble-record --version say $version" \
  || fail "--version says '$(tumble-replay --version 2>&1)' and '$(tumble-record --version 2>&1)', not $version"
# The package's own build, with Debian's flags, gives the same physics.
out=$(/usr/bin/tumble-replay tests/recordings/boxes_and_drag.rec 2>&1) && [[ $out =~ ^tumble-replay:\ verified\ [0-9]+\ checkpoints$ ]] \
  && pass "the installed replay verifies a committed recording: ${out#tumble-replay: }" \
  || fail "the installed replay of tests/recordings/boxes_and_drag.rec: $out"
phase "installed and checked"

# --- the installed programs in their windows ------------------------------------------
start_xvfb
cd "$work" || exit 1

# Starts COMMAND... as the program under test and waits for its first frame;
# false, having said why, when none came.
start_drawn() {
  start_program "$@" || { fail "$1: no window appeared"; cat "$work/err.log"; end_app; return 1; }
  wait_drawn || { fail "$1: no frame with the water band was drawn"; end_app; return 1; }
}
# Escape held ends the program under test; sets `status`.
escape() {
  focus_window || fail "the window did not take the focus"
  hold_escape_until_exit "$window_deadline"
}
# The window's icon, as the window manager reads it: "22 x 22" for the picture.
icon_size() {
  local props
  props=$(xprop -id "$wid" _NET_WM_ICON 2>/dev/null) || return 0
  [[ $props =~ Icon\ \(([0-9]+\ x\ [0-9]+)\) ]] && echo "${BASH_REMATCH[1]}"
}
has_icon() { [ -n "$(icon_size)" ]; }
titled() { [ "$(xdotool getwindowname "$wid" 2>/dev/null)" = "$1" ]; }

if start_drawn /usr/bin/tumble; then
  pass "/usr/bin/tumble opens its window with the water band"
  titled tumble && pass "its window is titled tumble" || fail "its title is '$(xdotool getwindowname "$wid")'"
  poll "$window_deadline" has_icon && [ "$(icon_size)" = "22 x 22" ] \
    && pass "its window's icon is the picture, $(icon_size)" || fail "its window's icon: '$(icon_size)'"
  escape
  [ "$status" = 0 ] && pass "Escape ends /usr/bin/tumble with status 0" \
    || { fail "after Escape, /usr/bin/tumble's status is $status"; cat "$work/err.log"; }
fi

if start_drawn /usr/bin/tumble-record "$work/session.rec"; then
  titled tumble-record && pass "tumble-record's window is titled tumble-record" \
    || fail "tumble-record's title is '$(xdotool getwindowname "$wid")'"
  focus_window && drop_box || fail "Space dropped no box in tumble-record"
  escape
  out=$(/usr/bin/tumble-replay "$work/session.rec" 2>&1)
  [ "$status" = 0 ] && [[ $out =~ ^tumble-replay:\ verified ]] \
    && pass "a session recorded by the installed tumble-record replays: ${out#tumble-replay: }" \
    || fail "tumble-record ended with $status; its replay says: $out"
fi
if [ -f "$work/session.rec" ] && start_drawn /usr/bin/tumble-replay --window "$work/session.rec"; then
  titled tumble-replay && pass "tumble-replay's window is titled tumble-replay" \
    || fail "tumble-replay's title is '$(xdotool getwindowname "$wid")'"
  escape
  [ "$status" = 0 ] || fail "after Escape, tumble-replay --window's status is $status"
fi
cd "$root" || exit 1
phase "the installed programs ran"

# --- removed with apt-get remove -------------------------------------------------------
if remove_packages "$work/remove.log" tumble; then
  installed=
  pass "apt-get remove tumble removes it"
else
  fail "apt-get remove tumble failed"; cat "$work/remove.log"
fi
state=$(dpkg-query -W -f='${db:Status-Status}' tumble 2>/dev/null)
[ "$state" = not-installed ] || [ -z "$state" ] || fail "after apt-get remove, dpkg says tumble is $state"
left=$(while read -r path; do
  exists "/$path" && ! grep -qxF "$path" "$work/there-before" && echo "/$path"
done <"$work/paths")
[ -z "$left" ] && pass "nothing the package installed is left" || fail "left behind: $left"
phase "removed"

# --- cmake --install under another prefix, into a scratch folder ------------------------
stage=$work/stage
prefix=/opt/tumble-test
if DESTDIR=$stage cmake --install build-package --prefix "$prefix" >"$work/cmake-install.log" 2>&1; then
  pass "DESTDIR=... cmake --install --prefix $prefix"
else
  fail "cmake --install failed"; cat "$work/cmake-install.log"
fi
(cd "$stage$prefix" && find . -mindepth 1 | sed 's|^\./||' | sort) >"$work/staged"
sed -n 's|^usr/||p' "$work/paths" >"$work/packaged"
differs=$(diff "$work/packaged" "$work/staged")
[ -z "$differs" ] && pass "it installs what the package holds ($(wc -l <"$work/staged") paths)" \
  || fail "cmake --install and the package differ (< package, > install): $differs"

cd "$work" || exit 1
folder=$stage$prefix/lib/tumble
if start_drawn "$stage$prefix/bin/tumble"; then
  pass "the staged bin/tumble opens its window with the water band"
  escape
  [ "$status" = 0 ] && pass "Escape ends it with status 0" || fail "after Escape, the staged tumble's status is $status"
fi
# Without its picture: one line that names the folder it looked in, status 1.
rm -f "$folder/physimg.png"
"$stage$prefix/bin/tumble" >/dev/null 2>"$work/bare.err" &
app_pid=$!
wait_exit "$window_deadline"
app_pid=
[ "$status" = 1 ] && [ "$(wc -l <"$work/bare.err")" = 1 ] \
  && grep -q "^tumble: cannot load \"physimg.png\" from $folder: " "$work/bare.err" \
  && pass "without its picture: one line naming $folder, status 1" \
  || fail "without its picture: status $status, said: $(cat "$work/bare.err")"
cd "$root" || exit 1
stop_xvfb
# The uninstall target takes back what cmake --install put there.
if DESTDIR=$stage cmake --build build-package --target uninstall >"$work/uninstall.log" 2>&1; then
  left=$(find "$stage" -type f -o -type l -o -path "*/tumble" -type d)
  [ -z "$left" ] && pass "the uninstall target leaves no file, and no folder of tumble's own, behind" || fail "after uninstall: $left"
else
  fail "the uninstall target failed"; cat "$work/uninstall.log"
fi
phase "installed with cmake --install, run and uninstalled"

echo "package test: $(($(date +%s) - started)) s"
finish

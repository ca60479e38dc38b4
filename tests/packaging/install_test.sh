#!/bin/bash
# cmake --install into a temporary DESTDIR, for a prefix with a space in
# it and under a strict umask, then the installed programs and files
# checked from there, and `make uninstall` taking all of it away again.
# Then the menu entry for prefixes that Exec must quote, the entry started
# by GLib's launcher with a PATH that lacks the prefix, an uninstall beside
# files and folders that were there before, two installs to one place, and
# the prefixes an install refuses.
# Usage: install_test.sh BIN_DIR SOURCE_DIR HELPER_DIR VERSION WITH_DOS
set -eu
bin=$(cd "$1" && pwd)
build=$(dirname "$bin")
source=$(cd "$2" && pwd)
work=$(mktemp -d)
. "$source/tests/e2e/xvfb.sh"
trap 'stop_xvfb; rm -rf "$work"' EXIT
trap 'exit 1' INT TERM
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
for tool in make desktop-file-validate gio Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "SKIP: no $tool here" >&2; exit 77; }
done

# A strict umask, so that no mode comes from the installer's own.
umask 077

# install_into DESTDIR PREFIX: what `make install` runs once it has built.
install_into() {
    DESTDIR=$1 cmake --install "$build" --prefix "$2" >"$work/log" 2>&1 || {
        cat "$work/log" >&2
        fail "cmake --install into '$1' for '$2' failed"
    }
}
# uninstall_from DESTDIR PREFIX: what `make uninstall` runs.
uninstall_from() {
    DESTDIR=$1 cmake -DBUILD_DIR="$build" -DPREFIX="$2" -P "$source/packaging/uninstall.cmake" \
        >"$work/log" 2>&1 || {
        cat "$work/log" >&2
        fail "uninstalling from '$1' for '$2' failed"
    }
}
# What CMake said, in one line: it wraps its messages at spaces.
said() {
    tr -s ' \n' '  ' <"$work/log"
}
# What is left under a folder, itself included; nothing when it is gone.
left_in() {
    [ ! -e "$1" ] || find "$1" | LC_ALL=C sort
}

prefix="/opt/flagwave test"
install_into "$work/root" "$prefix"
"$source/tests/packaging/check_installed.sh" "$work/root" "$prefix" "$source" "$3" "$4" "$5" \
    'Exec="/opt/flagwave test/bin/flagwave"'
# The real command, as a user types it, from anywhere.
(cd / && env -u MAKEFLAGS -u MAKELEVEL -u MFLAGS make -s -C "$source" uninstall BUILD="$build" \
    PREFIX="$prefix" DESTDIR="$work/root") >"$work/log" 2>&1 || {
    cat "$work/log" >&2
    fail "make uninstall failed"
}
left=$(left_in "$work/root")
[ -z "$left" ] || fail "make uninstall left: $left"

# The menu entry's Exec and Path lines, written out by hand for each prefix:
# a reserved character puts Exec in quotes, where " ` $ take a backslash;
# % is doubled; then every backslash is doubled again, as in any string.
# Path names the prefix in its shortest form, where the entry is too. From
# here on in a locale of plain ASCII, which a name in UTF-8 has to survive.
export LC_ALL=C
tab=$(printf '\t')
while IFS=$tab read -r prefix exec path; do
    install_into "$work/odd" "$prefix"
    at=${path#Path=}
    entry=$work/odd${at%/share/flagwave}/share/applications/flagwave.desktop
    grep -qxF "$exec" "$entry" || fail "for '$prefix' the menu entry says $(grep '^Exec=' "$entry")"
    grep -qxF "$path" "$entry" || fail "for '$prefix' the menu entry says $(grep '^Path=' "$entry")"
    desktop-file-validate "$entry" >&2 || fail "desktop-file-validate refused it for '$prefix'"
    uninstall_from "$work/odd" "$prefix"
    left=$(left_in "$work/odd")
    [ -z "$left" ] || fail "uninstalling '$prefix' left: $left"
done <<'EOF'
/usr	Exec=/usr/bin/flagwave	Path=/usr/share/flagwave
/o/it's "$H" 5%	Exec="/o/it's \\"\\$H\\" 5%%/bin/flagwave"	Path=/o/it's "$H" 5%/share/flagwave
/o/a|b&c `d`	Exec="/o/a|b&c \\`d\\`/bin/flagwave"	Path=/o/a|b&c `d`/share/flagwave
/o/é ü	Exec="/o/é ü/bin/flagwave"	Path=/o/é ü/share/flagwave
/opt/x/../flagwave/	Exec=/opt/flagwave/bin/flagwave	Path=/opt/flagwave/share/flagwave
EOF

# Without DESTDIR: what was there before stays, a folder that was empty
# too, and so does a file of the user's in a folder the install made, and
# what a folder it made, now a link, leads to; a second install to the
# same place is taken away with the first.
mine=$work/mine
mkdir -p "$mine/bin" "$mine/share/man/man1"
echo "the user's" >"$mine/share/man/man1/other.1"
install_into "" "$mine"
install_into "" "$mine"

# The menu entry as a desktop starts it, where PATH has no $mine/bin: the
# window shows only once the demo has found its flag in the entry's Path.
start_xvfb
env -i PATH=/usr/bin:/bin HOME="$work" DISPLAY="$DISPLAY" \
    gio launch "$mine/share/applications/flagwave.desktop" >"$work/log" 2>&1 ||
    fail "gio could not launch the menu entry: $(cat "$work/log")"
wait_for_window '^flagwave$' 30 >/dev/null ||
    fail "the menu entry did not start the demo: $(cat "$work/log")"
# The key goes to the window shown at the time, sent again while the demo
# is there: the first one found may be gone, made anew for the renderer.
tries=0
while window=$(xdotool search --name '^flagwave$' 2>/dev/null | head -1) && [ -n "$window" ]; do
    [ $((tries % 10)) -ne 0 ] || xdotool key --window "$window" q 2>/dev/null || true
    tries=$((tries + 1))
    [ "$tries" -lt 100 ] || fail "the demo started from the menu did not end on a key"
    sleep 0.1
done
stop_xvfb

echo "the user's" >"$mine/share/flagwave/my-flag.bmp"
mkdir "$work/elsewhere"
echo "the user's" >"$work/elsewhere/copyright"
rm -r "$mine/share/doc/flagwave"
ln -s "$work/elsewhere" "$mine/share/doc/flagwave"
uninstall_from "" "$mine"
left=$(left_in "$mine")
[ "$left" = "$(printf '%s\n' "$mine" "$mine/bin" "$mine/share" "$mine/share/doc" \
    "$mine/share/doc/flagwave" "$mine/share/flagwave" "$mine/share/flagwave/my-flag.bmp" \
    "$mine/share/man" "$mine/share/man/man1" "$mine/share/man/man1/other.1")" ] ||
    fail "uninstalling beside the user's files left: $left"
[ "$(cat "$work/elsewhere/copyright")" = "the user's" ] ||
    fail "uninstalling went through a link and removed a file of the user's"

# Nothing to take away: said so, and nothing touched.
if DESTDIR="" cmake -DBUILD_DIR="$build" -DPREFIX="$mine" -P "$source/packaging/uninstall.cmake" \
    >"$work/log" 2>&1; then
    fail "a second uninstall did not fail"
fi
said | grep -qF "nothing was installed in $mine from" || fail "a second uninstall said: $(said)"
[ "$(left_in "$mine")" = "$left" ] || fail "a second uninstall changed the tree"

# Prefixes that CMake cannot install to, or its lists or a line of the note
# cannot hold: refused before anything is installed, and no note left.
newline='
'
for prefix in "/opt/back\\slash" "/opt/semi;colon" "/opt/square[bracket" "/opt/square]bracket" \
              "/opt/line${newline}break" "/opt/tab${tab}stop"; do
    if DESTDIR=$work/refused cmake --install "$build" --prefix "$prefix" >"$work/log" 2>&1; then
        fail "an install for '$prefix' did not fail"
    fi
    said | grep -qF "cannot install in $work/refused/opt/" ||
        fail "an install for '$prefix' said: $(said)"
    [ ! -e "$work/refused" ] || fail "an install for '$prefix' made: $(left_in "$work/refused")"
done
! grep -lF "$work/" "$build/packaging/"installed-*.txt 2>/dev/null ||
    fail "notes are left of the installs above"
echo "installed, checked and uninstalled: all well"

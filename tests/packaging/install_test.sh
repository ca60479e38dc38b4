#!/bin/sh
# cmake --install into a temporary DESTDIR, for a prefix with a space in
# it and under a strict umask, then the installed programs and files
# checked from there.
# Usage: install_test.sh BIN_DIR SOURCE_DIR HELPER_DIR VERSION WITH_DOS
set -eu
bin=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trap 'exit 1' INT TERM
prefix="/opt/flagwave test"

# A strict umask, so that no mode comes from the installer's own.
umask 077
DESTDIR=$work/root cmake --install "$bin/.." --prefix "$prefix" >"$work/log" 2>&1 || {
    cat "$work/log" >&2
    echo "FAIL: cmake --install failed" >&2
    exit 1
}
"$2/tests/packaging/check_installed.sh" "$work/root" "$prefix" "$2" "$3" "$4" "$5"

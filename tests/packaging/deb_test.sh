#!/bin/sh
# The Debian packages, made by CPack from the build as `make deb` makes
# them, the demo's and the tools': their control fields, dependencies
# worked out here from the programs' own NEEDED libraries, owners and
# modes, lintian's verdict at its most pedantic, an install and a purge by
# dpkg of the demo alone and of both, and then the two unpacked into one
# tree checked as an installed one.
# Usage: deb_test.sh BIN_DIR SOURCE_DIR HELPER_DIR VERSION WITH_DOS
set -eu
bin=$(cd "$1" && pwd)
version=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trap 'exit 1' INT TERM
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
for tool in cpack dpkg-deb dpkg-shlibdeps dpkg lintian objdump ldd; do
    command -v "$tool" >/dev/null || { echo "SKIP: no $tool here" >&2; exit 77; }
done

# Under a strict umask, so that no mode comes from the packager's own.
(umask 077 && cpack --config "$bin/../CPackConfig.cmake" -G DEB -B "$work/out" \
    >"$work/log" 2>&1) || {
    cat "$work/log" >&2
    fail "cpack failed"
}
architecture=$(dpkg --print-architecture)
demo_deb=$work/out/flagwave_${version}_$architecture.deb
tools_deb=$work/out/flagwave-tools_${version}_$architecture.deb
for deb in "$demo_deb" "$tools_deb"; do
    [ -f "$deb" ] || fail "no $(basename "$deb"); cpack made: $(ls "$work/out")"
done
[ "$(ls "$work/out"/*.deb | wc -l)" = 2 ] || fail "cpack made more: $(ls "$work/out")"

# The package that holds a library, under whichever of its names dpkg knows.
owner() {
    real=$(readlink -f "$1")
    for name in "$1" "$real" "${real#/usr}" "/usr$1"; do
        found=$(dpkg -S "$name" 2>/dev/null | head -1)
        [ -z "$found" ] || { echo "${found%%:*}"; return; }
    done
    fail "no package holds $1"
}

# check_package DEB NAME: its control fields; every file root's, every
# folder 755, every file 644 or, in usr/bin, 755; and Depends naming exactly
# the packages of the libraries its programs need, after the packages it
# names itself. The tree is unpacked into $work/root, which both share.
check_package() {
    deb=$1
    field() { dpkg-deb -f "$deb" "$1"; }
    for pair in "Package=$2" "Version=$version" "Architecture=$architecture" \
                "Section=graphics" "Priority=optional"; do
        [ "$(field "${pair%%=*}")" = "${pair#*=}" ] ||
            fail "$2: ${pair%%=*} is \"$(field "${pair%%=*}")\""
    done
    field Maintainer | grep -q '^[^<]* <[^@]*@[^>]*>$' ||
        fail "$2: Maintainer is \"$(field Maintainer)\""
    [ "$(field Description | wc -l)" -gt 3 ] || fail "$2: no long description"

    dpkg-deb -c "$deb" >"$work/contents"
    odd=$(awk '$2 != "root/root" || ($1 ~ /^d/ && $1 != "drwxr-xr-x") ||
               ($1 !~ /^d/ && $1 != ($6 ~ /^\.\/usr\/bin\// ? "-rwxr-xr-x" : "-rw-r--r--"))' \
              "$work/contents")
    [ -z "$odd" ] || fail "$2: owned or moded otherwise: $odd"

    rm -rf "$work/one"
    dpkg-deb -x "$deb" "$work/one"
    dpkg-deb -x "$deb" "$work/root"
    # Each program's own NEEDED libraries, where the loader finds them.
    for program in "$work/one/usr/bin/"*; do
        ldd "$program" >"$work/ldd"
        objdump -p "$program" | awk '$1 == "NEEDED" { print $2 }' | while read -r soname; do
            awk -v name="$soname" '$1 == name && $2 == "=>" { print $3 }' "$work/ldd"
        done
    done | sort -u >"$work/needed"
    while read -r path; do
        owner "$path"
    done <"$work/needed" | sort -u >"$work/wanted"
    [ -s "$work/wanted" ] || fail "$2: the programs need no library, which cannot be"
    field Depends | tr ',' '\n' | sed 's/^ *//; s/[ (].*//' | grep -vxF "$3" |
        sort -u >"$work/depends"
    diff "$work/wanted" "$work/depends" >&2 ||
        fail "$2: Depends is not the packages of the needed libraries (< needed, > Depends)"
    field Depends | tr ',' '\n' | grep -qv '(>=\|(=\|(>>' &&
        fail "$2: a dependency without a version: $(field Depends)"
    return 0
}
check_package "$demo_deb" flagwave ""
check_package "$tools_deb" flagwave-tools flagwave
dpkg-deb -f "$tools_deb" Depends | tr ',' '\n' | grep -qxF "flagwave (= $version)" ||
    fail "flagwave-tools does not depend on this flagwave: $(dpkg-deb -f "$tools_deb" Depends)"
# The demo stays light: no picture or video library among its dependencies.
heavy=$(dpkg-deb -f "$demo_deb" Depends | tr ',' '\n' |
        grep -E 'lib(av|sw|vips|png|gif|jpeg|webp|tiff|heif|gdk-pixbuf|magick|x264)' || true)
[ -z "$heavy" ] || fail "the demo's package depends on picture or video libraries: $heavy"
# Who holds what: the demo's package no tool, the tools' package nothing of the demo's.
dpkg-deb -c "$demo_deb" | grep -q 'flagwave-\(export\|mkflag\)' &&
    fail "the demo's package holds a tool"
dpkg-deb -c "$tools_deb" | grep -q 'usr/share/\(flagwave\|applications\|icons\)/\|/flagwave$' &&
    fail "the tools' package holds the demo's files"

# Every tag lintian has, down to the pedantic, informational and
# experimental ones: the hardening of the programs, their stripping, the
# copyright file. Its complaint about running as root, on its error stream,
# is no finding.
lintian --pedantic --display-info --display-experimental --fail-on none "$demo_deb" "$tools_deb" \
    >"$work/lintian" 2>"$work/lintian-log" || {
    cat "$work/lintian" "$work/lintian-log" >&2
    fail "lintian could not check the packages"
}
[ ! -s "$work/lintian" ] || { cat "$work/lintian" >&2; fail "lintian has tags for the packages"; }

# Installed and purged by dpkg, into a tree and a package database of the
# test's own (the libraries are the system's, so their dependencies are let
# be): the demo alone, then both, and each time nothing left after a purge.
db=$work/dpkg
mkdir -p "$db/updates" "$db/info" "$work/installed"
: >"$db/status"
dpkg_here() {
    dpkg --admindir="$db" --instdir="$work/installed" --force-not-root --force-script-chrootless \
        --log=/dev/null "$@" >"$work/dpkg-log" 2>&1
}
left() {
    (cd "$work/installed" && find . -mindepth 1 ! -type d | LC_ALL=C sort)
}
dpkg_here --force-depends -i "$demo_deb" || { cat "$work/dpkg-log" >&2; fail "dpkg -i flagwave"; }
[ -x "$work/installed/usr/bin/flagwave" ] || fail "the demo alone did not install its program"
dpkg_here --purge flagwave || { cat "$work/dpkg-log" >&2; fail "dpkg --purge flagwave"; }
[ -z "$(left)" ] || fail "the demo's purge left: $(left)"
dpkg_here --force-depends -i "$demo_deb" "$tools_deb" ||
    { cat "$work/dpkg-log" >&2; fail "dpkg -i of both"; }
[ -x "$work/installed/usr/bin/flagwave-export" ] || fail "the tools did not install"
# The tools need the demo: dpkg will not take it away under them.
dpkg_here --remove flagwave && fail "dpkg removed flagwave from under flagwave-tools"
dpkg_here --purge flagwave-tools flagwave || { cat "$work/dpkg-log" >&2; fail "purging both"; }
[ -z "$(left)" ] || fail "the purge of both left: $(left)"
[ -z "$(cd "$work/installed" && find . -mindepth 1)" ] ||
    fail "the purge of both left folders: $(cd "$work/installed" && find . -mindepth 1)"

"$2/tests/packaging/check_installed.sh" "$work/root" /usr "$2" "$3" "$version" "$5" \
    "Exec=/usr/bin/flagwave"

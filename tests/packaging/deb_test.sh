#!/bin/sh
# The Debian package, made by CPack from the build as `make deb` makes it:
# its control fields, dependencies worked out here from the programs' own
# NEEDED libraries, owners and modes, lintian's verdict at its most
# pedantic, and then the unpacked tree checked as an installed one.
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
deb=$work/out/flagwave_${version}_$architecture.deb
[ -f "$deb" ] || fail "no $(basename "$deb"); cpack made: $(ls "$work/out")"

field() { dpkg-deb -f "$deb" "$1"; }
for pair in "Package=flagwave" "Version=$version" "Architecture=$architecture" "Section=graphics" \
            "Priority=optional"; do
    [ "$(field "${pair%%=*}")" = "${pair#*=}" ] || fail "${pair%%=*} is \"$(field "${pair%%=*}")\""
done
field Maintainer | grep -q '^[^<]* <[^@]*@[^>]*>$' || fail "Maintainer is \"$(field Maintainer)\""
[ "$(field Description | wc -l)" -gt 3 ] || fail "no long description"

# Every file root's, every folder 755, every file 644 or, in usr/bin, 755.
dpkg-deb -c "$deb" >"$work/contents"
odd=$(awk '$2 != "root/root" || ($1 ~ /^d/ && $1 != "drwxr-xr-x") ||
           ($1 !~ /^d/ && $1 != ($6 ~ /^\.\/usr\/bin\// ? "-rwxr-xr-x" : "-rw-r--r--"))' \
          "$work/contents")
[ -z "$odd" ] || fail "owned or moded otherwise: $odd"

# Depends names exactly the packages of the libraries the programs need.
dpkg-deb -x "$deb" "$work/root"
# Each program's own NEEDED libraries, where the loader finds them.
for program in "$work/root/usr/bin/"*; do
    ldd "$program" >"$work/ldd"
    objdump -p "$program" | awk '$1 == "NEEDED" { print $2 }' | while read -r soname; do
        awk -v name="$soname" '$1 == name && $2 == "=>" { print $3 }' "$work/ldd"
    done
done | sort -u >"$work/needed"
# The package that holds a library, under whichever of its names dpkg knows.
owner() {
    real=$(readlink -f "$1")
    for name in "$1" "$real" "${real#/usr}" "/usr$1"; do
        found=$(dpkg -S "$name" 2>/dev/null | head -1)
        [ -z "$found" ] || { echo "${found%%:*}"; return; }
    done
    fail "no package holds $1"
}
while read -r path; do
    owner "$path"
done <"$work/needed" | sort -u >"$work/wanted"
[ -s "$work/wanted" ] || fail "the programs need no library, which cannot be"
field Depends | tr ',' '\n' | sed 's/^ *//; s/[ (].*//' | sort -u >"$work/depends"
diff "$work/wanted" "$work/depends" >&2 ||
    fail "Depends is not the packages of the needed libraries (< needed, > Depends)"
field Depends | tr ',' '\n' | grep -qvE '\((>=|>>)' &&
    fail "a dependency without a version: $(field Depends)"

# Every tag lintian has, down to the pedantic, informational and
# experimental ones: the hardening of the programs, their stripping, the
# copyright file. Its complaint about running as root, on its error stream,
# is no finding.
lintian --pedantic --display-info --display-experimental --fail-on none "$deb" \
    >"$work/lintian" 2>"$work/lintian-log" || {
    cat "$work/lintian" "$work/lintian-log" >&2
    fail "lintian could not check the package"
}
[ ! -s "$work/lintian" ] || { cat "$work/lintian" >&2; fail "lintian has tags for the package"; }

"$2/tests/packaging/check_installed.sh" "$work/root" /usr "$2" "$3" "$version" "$5" \
    "Exec=/usr/bin/flagwave"

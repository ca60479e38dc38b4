#!/bin/sh
# Checks an installed flagwave as a user would meet it: the files and their
# modes, the tools run from there, the demo started in its share folder in
# a terminal, the man pages, the licence, the menu entry and the icon.
# Usage: check_installed.sh ROOT PREFIX SOURCE_DIR HELPER_DIR VERSION WITH_DOS EXEC
# ROOT is where the tree was put (DESTDIR, or an unpacked package), PREFIX
# the prefix it was installed for; WITH_DOS is yes when FLAGWAVE.COM is
# expected beside the flag; EXEC is the menu entry's Exec line, as the
# caller writes it out for its prefix.
set -eu
root=$(cd "$1" && pwd)
prefix=$2
source=$(cd "$3" && pwd)
helpers=$(cd "$4" && pwd)
version=$5
with_dos=$6
exec_line=$7
installed=$root$prefix
share=$prefix/share/flagwave
work=$(mktemp -d)

tmux_socket=$work/tmux.sock
. "$source/tests/e2e/tmux.sh"
cleanup() {
    stop_tmux
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
for tool in tmux groff desktop-file-validate convert gzip; do
    command -v "$tool" >/dev/null || { echo "SKIP: no $tool here" >&2; exit 77; }
done
/usr/bin/python3 -c "import debian.copyright" 2>/dev/null ||
    { echo "SKIP: no python3-debian here" >&2; exit 77; }
PATH=$installed/bin:$PATH
export PATH

# The files, each with its mode; nothing else anywhere under ROOT.
{
    echo "755 $prefix/bin/flagwave"
    echo "755 $prefix/bin/flagwave-export"
    echo "755 $prefix/bin/flagwave-mkflag"
    echo "644 $share/flag.bmp"
    [ "$with_dos" != yes ] || echo "644 $share/FLAGWAVE.COM"
    echo "644 $prefix/share/applications/flagwave.desktop"
    echo "644 $prefix/share/doc/flagwave/copyright"
    echo "644 $prefix/share/doc/flagwave/changelog.gz"
    echo "644 $prefix/share/doc/flagwave-tools/copyright"
    echo "644 $prefix/share/doc/flagwave-tools/changelog.gz"
    for size in 48 64 128 256; do
        echo "644 $prefix/share/icons/hicolor/${size}x$size/apps/flagwave.png"
    done
    echo "644 $prefix/share/man/man1/flagwave-export.1.gz"
    echo "644 $prefix/share/man/man1/flagwave-mkflag.1.gz"
    echo "644 $prefix/share/man/man6/flagwave.6.gz"
} | LC_ALL=C sort >"$work/expected"
(cd "$root" && find . ! -type d -printf '%m /%P\n') | LC_ALL=C sort >"$work/found"
diff "$work/expected" "$work/found" >&2 ||
    fail "the installed files are not the expected ones (< expected, > found)"
odd_folders=$(cd "$root" && find . -type d ! -perm 755)
[ -z "$odd_folders" ] || fail "folders not 755: $odd_folders"
cmp "$source/assets/flag.bmp" "$root$share/flag.bmp" ||
    fail "the installed flag is not the shipped one"

# The version, from the tools on the PATH.
for tool in flagwave-export flagwave-mkflag; do
    said=$("$tool" --version) || fail "$tool --version failed"
    [ "$said" = "$tool $version" ] || fail "$tool --version said \"$said\", not \"$tool $version\""
done

# The exporter makes the README's picture from the installed flag, and frames.
"$source/docs/make_picture.sh" flagwave-export "$root$share/flag.bmp" "$work/wave.gif" ||
    fail "the installed flagwave-export could not export"
cmp "$work/wave.gif" "$source/docs/flagwave.gif" || fail "the installed exporter drew other frames"
flagwave-export --flag "$root$share/flag.bmp" --png "$work/frames" || fail "no PNG frames exported"
[ "$(ls "$work/frames" | tr '\n' ' ')" = "frame-000.png frame-030.png frame-060.png frame-090.png \
frame-120.png frame-150.png frame-180.png frame-210.png frame-240.png frame-270.png frame-300.png \
frame-330.png " ] || fail "the frames exported were: $(ls "$work/frames")"

# mkflag: a picture bright on its left half makes a flag of that half.
convert -size 100x120 xc:white -size 100x120 xc:black +append "$work/half.png"
said=$(cd "$work" && flagwave-mkflag half.png) || fail "the installed flagwave-mkflag failed"
case "$said" in
    "wrote flag.bmp: threshold "*" (Otsu), 50.0% foreground") ;;
    *) fail "flagwave-mkflag said: $said" ;;
esac
tail -c +1079 "$work/flag.bmp" | od -An -v -tu1 -w200 |
    awk '{ for (i = 1; i <= 200; i++) if (($i != 0) != (i <= 100)) bad++ }
         END { exit bad || NR != 120 }' ||
    fail "the flag made is not the picture's bright half"

# The demo, started in its share folder from the PATH, in a real terminal.
tm new-session -d -x 120 -y 40 -s installed -c "$root$share" \
    "env -u DISPLAY -u WAYLAND_DISPLAY -u FLAGWAVE_FPS -u LC_ALL LANG=C.UTF-8 \
     FLAGWAVE_OUTPUT=terminal COLORTERM=truecolor \
     PATH='$PATH' sh -c 'flagwave; echo \$? > \"$work/status\"'"
tries=0
until coloured_screen_of installed 2>/dev/null |
    "$helpers/flagwave-cells-match" "$source/assets/flag.bmp" 120 40 | grep -q 'shows frame'; do
    tries=$((tries + 1))
    [ "$tries" -lt 100 ] || fail "the installed demo did not show the shipped flag in the terminal"
    sleep 0.05
done
tm send-keys -t installed -l q
tries=0
until [ -s "$work/status" ]; do
    tries=$((tries + 1))
    [ "$tries" -lt 100 ] || fail "the installed demo did not end on a key"
    sleep 0.05
done
[ "$(cat "$work/status")" = 0 ] || fail "the installed demo ended with status $(cat "$work/status")"

# Man pages: compressed as Debian has them, naming this install's folder,
# and rendering with no warning.
for page in man6/flagwave.6 man1/flagwave-export.1 man1/flagwave-mkflag.1; do
    file=$installed/share/man/$page.gz
    # gzip -9n: no name, no time stamp, maximum compression.
    [ "$(od -An -tx1 -N9 "$file" | tr -d ' \n')" = 1f8b08000000000002 ] ||
        fail "$page.gz is not compressed with gzip -9n"
    gzip -dc "$file" >"$work/page"
    warnings=$(groff -man -ww -z "$work/page" 2>&1) || fail "groff failed on $page: $warnings"
    [ -z "$warnings" ] || fail "groff warns on $page: $warnings"
    grep -q "^\.TH .* \"flagwave $version\"" "$work/page" ||
        fail "$page does not name version $version"
    grep -qF "$share" "$work/page" || fail "$page does not say the flag is in $share"
done
gzip -dc "$installed/share/doc/flagwave/changelog.gz" | head -1 | grep -q "^flagwave ($version) " ||
    fail "the changelog's last entry is not for $version"

# The copyright file, read by python3-debian's strict parser of Debian's
# machine-readable format, grants every file the MIT licence (Expat to
# Debian), with LICENSE's text word for word.
copyright=$installed/share/doc/flagwave/copyright
grep -qxF "Copyright (c) 2026 the flagwave developers" "$source/LICENSE" ||
    fail "LICENSE does not name the flagwave developers"
/usr/bin/python3 - "$copyright" "$source/LICENSE" <<'EOF' || fail "the copyright file is wrong"
import sys
import debian.copyright

with open(sys.argv[1], encoding="utf-8") as file:
    granted = debian.copyright.Copyright(file, strict=True)
with open(sys.argv[2], encoding="utf-8") as file:
    licence = file.read()
problems = []
dep5 = "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
if granted.header.format != dep5:
    problems.append("its Format is %r" % granted.header.format)
for path in ["usr/bin/flagwave", "usr/share/flagwave/flag.bmp", "anything/else"]:
    files = granted.find_files_paragraph(path)
    if files is None or files.license.synopsis != "Expat" or \
            files.copyright != "2026 the flagwave developers":
        problems.append("%s is not the flagwave developers' under Expat" % path)
texts = [p.license.text for p in granted.all_license_paragraphs() if p.license.synopsis == "Expat"]
wanted = licence[licence.index("Permission"):].split()
if [text.split() for text in texts] != [wanted]:
    problems.append("its Expat text is not LICENSE's")
for problem in problems:
    print("the copyright file: " + problem, file=sys.stderr)
sys.exit(1 if problems else 0)
EOF

# The menu entry starts the demo in the share folder, with the icon.
entry=$installed/share/applications/flagwave.desktop
desktop-file-validate "$entry" >&2 || fail "desktop-file-validate refused the menu entry"
[ -z "$(desktop-file-validate "$entry")" ] || fail "desktop-file-validate warns on the menu entry"
for line in "$exec_line" "Path=$share" "Icon=flagwave" "Type=Application"; do
    grep -qxF "$line" "$entry" || fail "the menu entry has no line $line"
done
for size in 48 64 128 256; do
    icon=$installed/share/icons/hicolor/${size}x$size/apps/flagwave.png
    facts=$(convert "$icon" -format '%w %h %[channels] %[fx:p{0,0}.a] %[fx:p{w/2,h/2}.a]' info:)
    [ "$facts" = "$size $size srgba 0 1" ] ||
        fail "the ${size}x$size icon is \"$facts\":" \
            "not a $size-pixel square, clear round an opaque middle"
done
echo "installed under $prefix: all well"

#!/bin/sh
# The layers' rules, read off the sources: which folder may include which,
# and where each platform's own names may appear. Each broken rule is
# printed as FILE:LINE: RULE, and fails the test.
# Usage: layers_test.sh BIN_DIR SOURCE_DIR HELPER_DIR
set -eu
cd "$2"

# Places that break a rule for a reason of their own, as PLACE|RULE, each
# with that reason. One that no longer breaks it is reported, so that it
# can go.
exceptions='
'

broken=0
used=""

sources() {
    find "$@" -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.S' \) | sort
}

# Whether file breaking rule is one of the exceptions; marks it used.
excepted() {
    echo "$exceptions" | while IFS='|' read -r place rule; do
        [ -n "$place" ] || continue
        case "$1" in "$place"*) [ "$rule" = "$2" ] && echo "$place|$rule" && return ;; esac
    done
}

# Rule $1: no line of the sources in the folders $3 matches the extended
# regular expression $2, but in the files and folders that $4 names.
forbid() {
    rule=$1 pattern=$2 where=$3 allowed=$4
    for file in $(sources $where); do
        skip=""
        for place in $allowed; do
            case "$file" in "$place"*) skip=yes ;; esac
        done
        [ -z "$skip" ] || continue
        lines=$(grep -nE -- "$pattern" "$file" | cut -d: -f1 | tr '\n' ' ') || true
        [ -n "$lines" ] || continue
        exception=$(excepted "$file" "$rule")
        if [ -n "$exception" ]; then
            used="$used
$exception"
            continue
        fi
        for line in $lines; do
            echo "$file:$line: $rule"
            broken=$((broken + 1))
        done
    done
}

include='^[[:space:]]*#[[:space:]]*include[[:space:]]*'
displays='vga/display vga/window vga/terminal vga/headless vga/web'

forbid "vga includes app, image, wave or tools" "$include\"(app|image|wave|tools)/" vga ""
forbid "the host includes a display or a choice of one" \
    "$include\"vga/(window|terminal|headless|web|desktop|dos)/" vga/host ""
# The page's choice of display and its one file stand where the host's do.
forbid "a display includes what lies above it" \
    "$include\"vga/(host|desktop)/|$include\"vga/vga\\.h\"" "$displays" \
    "vga/web/choose_display.cpp vga/web/page_flag_file.cpp"
forbid "the demo includes a platform's folder" "$include\"vga/[a-z_]+/" "app image wave" ""
forbid "the demo carries a platform #if" \
    '^[[:space:]]*#[[:space:]]*(if|ifdef|ifndef|elif)([^a-z_]|$)' "app image wave" ""
forbid "SDL" "$include<SDL|SDL_[A-Za-z]" "app image wave vga tools" "vga/window/"
forbid "termios" 'termios|tc[gs]etattr|TIOC[A-Z]' "app image wave vga tools" "vga/terminal/"
forbid "Emscripten" 'emscripten|EM_JS|EM_ASM|EMSCRIPTEN_' "app image wave vga tools" "vga/web/"
# DOS's own structures, its folder, software interrupts and port I/O.
ports='(^|[^a-z_])(inb|outb|inw|outw)([^a-z_]|$)'
forbid "DOS registers" "dos_registers|far_address|$include\"vga/dos/|int[[:space:]]+[\$]0x|$ports" \
    "app image wave vga tools" "vga/dos/"

echo "$exceptions" | while IFS='|' read -r place rule; do
    [ -n "$place" ] || continue
    echo "$used" | grep -qxF "$place|$rule" ||
        echo "note: $place no longer breaks \"$rule\": its exception can go"
done

if [ "$broken" -gt 0 ]; then
    echo "$broken lines break the layers' rules" >&2
    exit 1
fi
echo "the layers' rules hold"

#!/bin/sh
# The demo in GNU screen, on a pty whose outer side flagwave-slow-terminal
# reads, as the terminal outside screen would: screen keeps a string it is
# sent as its window's title and shows it outside, so the demo asks
# nothing there and draws half blocks; forced to real pixels, it sends
# them through screen's passthrough, whole. No run changes the title.
# Usage: terminal_screen.sh BIN_DIR SOURCE_DIR HELPER_DIR
set -eu
bin=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
helpers=$(cd "$3" && pwd)
command -v screen >/dev/null || { echo "GNU screen is not installed"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trap 'exit 1' INT TERM
cp "$source/assets/flag.bmp" "$work/"
# Debian's own settings, less the greeting that waits for a key.
printf 'startup_message off\ndeflogin off\n' >"$work/.screenrc"
mkdir -m 700 "$work/screens"

esc=$(printf '\033')
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# Each row: name, FLAGWAVE_GRAPHICS, and what the outer side must show:
# cells, kitty or sixel.
row() {
    name=$1 graphics=$2 shows=$3
    if ! (cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY -u TMUX -u STY HOME="$work" \
        SCREENDIR="$work/screens" FLAGWAVE_GRAPHICS="$graphics" FLAGWAVE_FPS=5 \
        FLAGWAVE_OUTPUT=terminal COLORTERM=truecolor LANG=C.UTF-8 TERM=xterm-256color \
        "$helpers/flagwave-slow-terminal" 10000000 key 1 0 --act-after 2 \
        --record "$work/$name.stream" -- screen "$bin/flagwave") >"$work/$name.log" 2>&1; then
        fail "$name: $(cat "$work/$name.log")"
        return
    fi
    stream=$work/$name.stream
    # A title set outside: OSC 0 or 2 with anything in it.
    if grep -q "$esc][02];[^$(printf '\007')$esc]" "$stream"; then
        fail "$name: screen set the title outside: $(grep -ao "$esc][02];[^$(printf '\007')]*" \
            "$stream" | head -1 | cut -c2-)"
        return
    fi
    if grep -q "Gi=31" "$stream"; then
        fail "$name: the question reached the terminal outside"
        return
    fi
    kitty_images=$(grep -c "${esc}_Ga=T" "$stream" || true)
    kitty_deleted=$(grep -c "${esc}_Ga=d,d=I,i=320200,q=2$esc\\\\" "$stream" || true)
    sixel_images=$(grep -c "${esc}P0;1;0q" "$stream" || true)
    blocks=$(grep -c "$(printf '\342\226\200')" "$stream" || true)
    case "$shows:$kitty_images:$kitty_deleted:$sixel_images:$blocks" in
        cells:0:0:0:[1-9]* | kitty:[1-9]*:[1-9]*:0:* | sixel:0:0:[1-9]*:*)
            echo "ok: $name: $shows; $(cat "$work/$name.log")" ;;
        *)
            fail "$name: wanted $shows, got $kitty_images kitty images ($kitty_deleted" \
                "deleted), $sixel_images sixel images, $blocks lines of blocks" ;;
    esac
}

row chosen "" cells
row forced-kitty kitty kitty
row forced-sixel sixel sixel
[ "$failures" = 0 ] || { echo "$failures rows failed" >&2; exit 1; }
echo "every row passed"

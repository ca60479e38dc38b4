#!/bin/sh
# What the demo asks a terminal at the start, and what it draws for the
# answer, on a terminal of our own (a pty, flagwave-slow-terminal) that
# answers as kitty, as xterm as a VT340, or not at all, or whose user
# presses a key while it is asked: kitty's images, sixel, or half blocks,
# read from the bytes the terminal took.
# Usage: terminal_detection.sh BIN_DIR SOURCE_DIR HELPER_DIR
set -eu
bin=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
helpers=$(cd "$3" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trap 'exit 1' INT TERM
cp "$source/assets/flag.bmp" "$work/"

kitty='\eP>|kitty(0.26.5)\e\\\e_Gi=31;OK\e\\\e[6;17;8t\e[?62;c'
xterm='\eP>|XTerm(379)\e\\\e[?1;0;256S\e[?2;0;1200;1000S\e[6;13;6t\e[?63;1;2;4;6;9;15;16;22;28c'
xterm_few_registers='\eP>|XTerm(379)\e\\\e[?1;0;16S\e[?2;0;1200;1000S\e[6;13;6t\e[?63;1;4c'
# tmux keeps the terminal outside to itself, whatever it says of its cells.
tmux='\eP>|tmux 3.3a\e\\\e[6;32;16t\e[?1;2;4c'
linux='\e[?6c'

# The same, without the fence: device attributes, which come last.
xterm_unfenced='\eP>|XTerm(379)\e\\\e[?1;0;256S\e[?2;0;1200;1000S\e[6;13;6t'

# Each row: name, the answer (- for none), what the user does, the seconds
# allowed, the status, what the bytes must show (kitty, sixel or cells),
# and options for flagwave-slow-terminal.
# A silent terminal costs the timeout, a second: the key comes after it,
# and a picture must have come before it; the end then waits a tenth of a
# second more for the fence still owed. At 2 frames a second the
# key comes when the last frame has long gone: nothing was cut short, and
# nothing is sent to end what was. A key while it is asked comes before the
# first frame has gone.
failures=0
row() {
    name=$1 answer=$2 action=$3 within=$4 status=$5 shows=$6
    shift 6
    set -- --act-after 2.5 "$@"
    [ "$answer" = - ] || set -- "$@" --answer "$answer"
    if ! (cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY -u TMUX -u FLAGWAVE_GRAPHICS \
        FLAGWAVE_FPS=2 FLAGWAVE_OUTPUT=terminal COLORTERM=truecolor LANG=C.UTF-8 TERM=xterm-256color \
        "$helpers/flagwave-slow-terminal" 10000000 "$action" "$within" "$status" "$@" \
        --record "$work/$name.stream" -- "$bin/flagwave") >"$work/$name.log" 2>&1; then
        echo "FAIL: $name: $(cat "$work/$name.log")" >&2
        failures=$((failures + 1))
        return
    fi
    stream=$work/$name.stream
    kitty_images=$(grep -c "$(printf '\033')_Ga=T" "$stream" || true)
    sixel_images=$(grep -c "$(printf '\033')P0;1;0q" "$stream" || true)
    blocks=$(grep -c "$(printf '\342\226\200')" "$stream" || true)
    if [ "$action" = key ] && grep -q "$(printf '\030')" "$stream"; then
        echo "FAIL: $name: the give-back ended a code that was not cut short" >&2
        failures=$((failures + 1))
        return
    fi
    case "$shows:$kitty_images:$sixel_images:$blocks" in
        kitty:[1-9]*:0:0 | sixel:0:[1-9]*:0 | cells:0:0:[1-9]* | nothing:0:0:0)
            echo "ok: $name: $shows; $(cat "$work/$name.log")" ;;
        *)
            echo "FAIL: $name: wanted $shows, got $kitty_images kitty images," \
                "$sixel_images sixel images, $blocks lines of blocks" >&2
            failures=$((failures + 1)) ;;
    esac
}

row kitty "$kitty" key 0.2 0 kitty
row xterm-as-a-vt340 "$xterm" key 0.2 0 sixel
row xterm-with-16-registers "$xterm_few_registers" key 0.2 0 cells
row tmux "$tmux" key 0.2 0 cells
row linux-console "$linux" key 0.2 0 cells
row silent - key 0.3 0 cells
# A key while it is asked ends the demo at once, silent terminal or not,
# but for a tenth of a second spent on the rest of the answers, lest they
# reach the shell.
row key-while-asked - asked-key 0.3 0 nothing
# Answers are answers however late they come, in any order, fenced or not:
# none ends the demo or is left for the shell. Past the timeout the
# picture is half blocks; without the fence sixel is not known. Where the
# fence is owed, the end waits a tenth of a second for it.
row answers-after-the-timeout - key 0.2 0 cells --late 1.3 "$xterm"
row all-answers-at-1.2s - key 0.2 0 cells --late 1.2 "$kitty"
row the-fence-first-the-rest-50ms-later '\e[?63;1;2;4c' key 0.2 0 cells \
    --late 0.05 "$xterm_unfenced"
row no-fence "$xterm_unfenced" key 0.3 0 cells
# Always a picture: half blocks where real pixels would not fit at 1x
# (320x240 in 41x13 cells of 8x17 clear of the last column and row is
# not), or the cells said are larger than the window; real pixels where
# the window's size gives the cells that the terminal said were 0.
row kitty-in-42x14-cells "$kitty" key 0.2 0 cells --size 42x14:336x238
row kitty-in-43x16-cells "$kitty" key 0.2 0 kitty --size 43x16:344x272
row kitty-with-cells-larger-than-the-window \
    '\eP>|kitty(0.26.5)\e\\\e_Gi=31;OK\e\\\e[6;5000;5000t\e[?62;c' key 0.2 0 cells \
    --size 200x67:1600x1139
row kitty-with-cells-of-0 '\eP>|kitty(0.26.5)\e\\\e_Gi=31;OK\e\\\e[6;0;0t\e[?62;c' key 0.2 0 \
    kitty --size 200x67:1600x1139
row sixel-in-42x14-cells "$xterm" key 0.2 0 cells --size 42x14:252x182
# Answers that come only as the demo ends are taken before the give-back.
row answers-just-after-the-key - key 0.3 0 cells --after-key "$xterm"
[ "$failures" = 0 ] || { echo "$failures rows failed" >&2; exit 1; }
echo "every row passed"

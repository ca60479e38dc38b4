#!/bin/sh
# The demo on a terminal that takes its output at 20 kB a second, or stops
# taking it: a key or a signal must end it at once all the same, and the
# screen must come back. Each row runs on a pty of its own, timed by
# flagwave-slow-terminal; a few of the byte streams are then played back
# into tmux, to see that what a terminal made of them ends in the shell's
# own screen.
# Usage: slow_terminal.sh BIN_DIR SOURCE_DIR HELPER_DIR
set -eu
bin=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
helpers=$(cd "$3" && pwd)
. "$(dirname "$0")/tmux.sh"
work=$(mktemp -d)
tmux_socket=$work/tmux.sock
trap 'stop_tmux; rm -rf "$work"' EXIT
trap 'exit 1' INT TERM
# Readable by the user the --shared rows run as, the demo too: the build
# may lie in a folder that user cannot enter.
chmod 755 "$work"
cp "$source/assets/flag.bmp" "$bin/flagwave" "$work/"

# What the terminal answers when the demo asks what it can show: nothing
# (it draws half blocks), as kitty (kitty's images), or as xterm as a VT340
# (sixel).
kitty='\eP>|kitty(0.26.5)\e\\\e_Gi=31;OK\e\\\e[6;17;8t\e[?62;c'
xterm='\eP>|XTerm(379)\e\\\e[?1;0;256S\e[?2;0;1200;1000S\e[6;13;6t\e[?63;1;2;4;6;9;15;16;22;28c'

# Each row: name, how fast the terminal takes the output, what is done to
# the demo, the seconds allowed, the status, what the terminal answers,
# and options. The rows run a few at a time, each on its own pty, at 2
# frames a second and acting between two, so that a key or a signal left
# until the next frame would come too late; all at once, they would load a
# small machine enough to miss the times themselves.
rows='
key-at-20kB 20000 key 0.2 0 -
sigterm-at-20kB 20000 TERM 0.2 0 -
sigint-at-20kB 20000 INT 0.2 0 -
sighup-at-20kB 20000 HUP 0.2 0 -
key-stuck stuck key 0.2 0 -
sigterm-stuck stuck TERM 1 0 -
sigint-stuck stuck INT 1 0 -
sighup-stuck stuck HUP 1 0 -
sigsegv-stuck stuck SEGV 1 139 -
sigkill-stuck stuck KILL 1 137 -
shared-key-at-20kB 20000 key 0.2 0 - --shared
shared-sigterm-stuck stuck TERM 1 0 - --shared
shared-sigsegv-stuck stuck SEGV 1 139 - --shared
kitty-key-at-20kB 20000 key 0.2 0 kitty
kitty-sigterm-at-20kB 20000 TERM 0.2 0 kitty
kitty-key-stuck stuck key 0.2 0 kitty
kitty-sighup-stuck stuck HUP 1 0 kitty
kitty-sigsegv-stuck stuck SEGV 1 139 kitty
kitty-shared-sigterm-stuck stuck TERM 1 0 kitty --shared
sixel-key-at-20kB 20000 key 0.2 0 sixel
sixel-sigint-at-20kB 20000 INT 0.2 0 sixel
sixel-key-stuck stuck key 0.2 0 sixel
sixel-sigterm-stuck stuck TERM 1 0 sixel
sixel-sigsegv-stuck stuck SEGV 1 139 sixel
'
at_once=6
running=0
while read -r name rate action within status answers options; do
    [ -n "$name" ] || continue
    if [ "$running" -eq "$at_once" ]; then
        wait
        running=0
    fi
    running=$((running + 1))
    case $answers in
        kitty) set -- --answer "$kitty" ;;
        sixel) set -- --answer "$xterm" ;;
        *) set -- ;;
    esac
    # shellcheck disable=SC2086
    (cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY -u TMUX -u FLAGWAVE_GRAPHICS FLAGWAVE_FPS=2 \
        FLAGWAVE_OUTPUT=terminal COLORTERM=truecolor LANG=C.UTF-8 TERM=xterm-256color \
        "$helpers/flagwave-slow-terminal" "$rate" "$action" "$within" "$status" "$@" $options \
        --record "$work/$name.stream" -- "$work/flagwave") \
        >"$work/$name.log" 2>&1 && echo pass >"$work/$name.result" || echo fail >"$work/$name.result" &
done <<ROWS
$rows
ROWS
wait
failures=0
for name in $(echo "$rows" | cut -d' ' -f1); do
    if [ "$(cat "$work/$name.result")" = pass ]; then
        echo "ok: $name: $(cat "$work/$name.log")"
    else
        echo "FAIL: $name: $(cat "$work/$name.log")" >&2
        failures=$((failures + 1))
    fi
done

# Played back into a terminal, a stream cut short by a key or a signal
# leaves the shell's screen as it was, with nothing of the picture on it.
# What tmux answers to the demo's questions in the stream is not echoed.
for name in key-at-20kB sigterm-stuck shared-key-at-20kB kitty-key-stuck sixel-sigterm-stuck; do
    if [ ! -s "$work/$name.stream" ]; then
        echo "FAIL: $name played back: nothing was recorded" >&2
        failures=$((failures + 1))
        continue
    fi
    tm new-session -d -x 200 -y 67 -s "$name" \
        "stty -echo; printf 'before\\n'; cat '$work/$name.stream'; printf 'after\\n'; sleep 60"
    if ! wait_until "screen_of $name | grep -q '^after'"; then
        echo "FAIL: $name played back: the stream did not end on the main screen" >&2
        failures=$((failures + 1))
    elif ! given_back "$name" || [ "$(screen_of "$name" | grep -v '^$')" != "$(printf 'before\nafter')" ]; then
        echo "FAIL: $name played back: the screen shows" >&2
        screen_of "$name" >&2
        failures=$((failures + 1))
    elif coloured_screen_of "$name" | grep -q "$(printf '\033')\\["; then
        echo "FAIL: $name played back: colours are left in force" >&2
        failures=$((failures + 1))
    else
        echo "ok: $name played back"
    fi
done

[ "$failures" = 0 ] || { echo "$failures rows failed" >&2; exit 1; }
echo "every row passed"

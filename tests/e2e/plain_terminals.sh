#!/bin/sh
# Terminals that cannot do all that is sent elsewhere, driven in tmux as a
# person would: TERM=dumb, as Emacs' shell sets it, gets the message that
# there is no display and why, and status 1, not escape codes; tmux with its
# alternate screen off, and GNU screen with no settings, have no alternate
# screen, and the demo still leaves a cleared screen with the prompt on a
# clean line and nothing stray on it.
# Usage: plain_terminals.sh BIN_DIR SOURCE_DIR HELPER_DIR
set -eu
. "$(dirname "$0")/tmux.sh"
set_up_shell_test "$1" "$2" plain
no_window="flagwave: no display: the window: DISPLAY is not set"

# Colours on the pane, on whichever screen.
showing_colours() { coloured_screen_of "$1" | grep -q "$(printf '\033')\\[[34]8;"; }

# The pane's lines that are not blank.
lines_of() { screen_of "$1" | grep -v '^$' || true; }

open_shell plain 120 40 "$work" || fail "no shell prompt"

# TERM=dumb: the message, status 1, and nothing but text on the screen.
type_line plain "clear; TERM=dumb $flagwave > /dev/null 2> dumb.err < /dev/tty; echo status=\$?"
wait_until "on_screen plain status=1" || fail "no status 1 with TERM=dumb"
[ "$(cat "$work/dumb.err")" = "$no_window; the terminal: standard output is not a terminal" ] ||
    fail "TERM=dumb said: $(cat "$work/dumb.err")"
# A status of its own, lest the last row's, still on the screen until the
# shell clears it, be taken for this one's.
type_line plain "clear; TERM=dumb script -qefc $flagwave /dev/null > dumb.out; echo script-status=\$?"
wait_until "on_screen plain script-status=1" || fail "no status 1 with TERM=dumb on its terminal"
if grep -q "$(printf '\033')" "$work/dumb.out"; then
    fail "escape codes with TERM=dumb: $(od -c "$work/dumb.out" | head -5)"
fi
grep -qF "$no_window; the terminal: its terminfo entry (TERM) has no way to move the cursor" \
    "$work/dumb.out" || fail "TERM=dumb on its terminal said: $(cat "$work/dumb.out")"

# tmux with no alternate screen: the picture is drawn on the shell's own
# screen; at the end it is cleared, and the prompt is on its first line.
tm set-option -w -t plain alternate-screen off
type_line plain "clear; echo before; $flagwave; echo status=\$?"
wait_until "showing_colours plain" || fail "no picture without an alternate screen"
tm send-keys -t plain -l q
wait_until "on_screen plain status=0" || fail "no status 0 without an alternate screen"
[ "$(lines_of plain)" = "$(printf 'status=0\nready$')" ] ||
    fail "the screen after the demo without an alternate screen"
[ "$(pane_value plain '#{cursor_y}')" = 1 ] || fail "the prompt is not on the second line"

# GNU screen with no settings, in the same pane: it has no alternate screen
# unless told to.
if command -v screen >/dev/null; then
    mkdir -m 700 "$work/screens"
    type_line plain "clear; SCREENDIR='$work/screens' screen -c /dev/null -q bash --norc --noprofile -i"
    wait_until "[ \"\$(lines_of plain)\" = 'ready\$' ]" 10 || fail "GNU screen did not start a shell"
    type_line plain "clear; echo before; $flagwave; echo status=\$?"
    wait_until "showing_colours plain" || fail "no picture in GNU screen"
    tm send-keys -t plain -l q
    wait_until "on_screen plain status=0" || fail "no status 0 in GNU screen"
    [ "$(lines_of plain)" = "$(printf 'status=0\nready$')" ] ||
        fail "the screen after the demo in GNU screen"
    type_line plain exit
fi
echo "plain terminals: all well"

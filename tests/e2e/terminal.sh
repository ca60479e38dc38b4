#!/bin/sh
# The terminal display driven as a person would drive it, in a real
# terminal: a 200x66 tmux pane running bash, with no X display.
# Usage: terminal.sh BIN_DIR SOURCE_DIR HELPER_DIR
set -eu
bin=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
helpers=$(cd "$3" && pwd)
work=$(mktemp -d)
socket=$work/tmux.sock
prompt='ready$ '

tm() { tmux -S "$socket" -f /dev/null "$@"; }
cleanup() {
    tm kill-server 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

screen() { tm capture-pane -p -t e2e; }
pane() { tm display -p -t e2e "$1"; }
fail() {
    echo "FAIL: $*" >&2
    screen >&2 2>/dev/null || true
    exit 1
}
# Types text at the pane's shell, then Enter.
type_line() {
    tm send-keys -t e2e -l "$1"
    tm send-keys -t e2e Enter
}
# Polls a condition every 50 ms, for 5 seconds at most.
wait_for() {
    tries=0
    until eval "$1"; do
        tries=$((tries + 1))
        [ "$tries" -lt 100 ] || return 1
        sleep 0.05
    done
}
showing_picture() { [ "$(pane '#{alternate_on}')" = 1 ] && screen | grep -q '▀'; }
given_back() { [ "$(pane '#{alternate_on}:#{cursor_flag}')" = 0:1 ]; }
# A whole line of the screen; capture-pane leaves out trailing blanks.
on_screen() { screen | grep -qxF -- "$1"; }
# The frame the pane shows, or nothing while it is between two; $1 is
# empty or --256.
frame_shown() {
    tm capture-pane -p -e -t e2e |
        "$helpers/flagwave-cells-match" "$work/flag.bmp" "$(pane '#{pane_width}')" \
            "$(pane '#{pane_height}')" $1 |
        sed -n 's/^the terminal shows frame //p'
}
# Waits until the pane shows two different frames, exactly, where they fit.
wait_for_animation() {
    first=""
    tries=0
    while :; do
        frame=$(frame_shown "${1:-}")
        if [ -n "$frame" ] && [ -z "$first" ]; then
            first=$frame
        elif [ -n "$frame" ] && [ "$frame" != "$first" ]; then
            return 0
        fi
        tries=$((tries + 1))
        [ "$tries" -lt 100 ] || fail "the pane did not show two frames of the demo (first: ${first:-none})"
        sleep 0.05
    done
}

cp "$source/assets/flag.bmp" "$work/"
mkdir "$work/empty"
flagwave="'$bin/flagwave'"

# No window and no terminal: a clear refusal.
if (cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY FLAGWAVE_OUTPUT= "$bin/flagwave" \
    </dev/null >/dev/null 2>"$work/refusal"); then
    fail "flagwave ran with neither a display nor a terminal"
fi
grep -q 'no display and no terminal' "$work/refusal" || fail "refusal said: $(cat "$work/refusal")"

tm new-session -d -x 200 -y 66 -s e2e -c "$work" \
    "env -u DISPLAY -u WAYLAND_DISPLAY -u FLAGWAVE_OUTPUT -u FLAGWAVE_FPS PS1='$prompt' \
     COLORTERM=truecolor bash --norc --noprofile -i"
wait_for "on_screen '${prompt% }'" || fail "no shell prompt"

# Two keys at once: the first ends the demo, the second is left for the shell.
type_line "echo shell-before; stty -a > stty-before; $flagwave; echo status=\$?; stty -a > stty-after"
wait_for showing_picture || fail "no picture in 24-bit colour"
wait_for_animation
tm send-keys -t e2e -l qz
wait_for "on_screen status=0" || fail "no exit status 0 after two keys"
wait_for "on_screen '${prompt}z'" || fail "the second key did not reach the prompt"
given_back || fail "screen or cursor not given back after two keys"
on_screen shell-before || fail "the shell's screen did not come back"
[ "$(pane '#{cursor_x}')" = "$(printf %s "${prompt}z" | wc -c)" ] || fail "cursor not after the prompt"
cmp -s "$work/stty-before" "$work/stty-after" || fail "terminal settings changed after two keys"
tm send-keys -t e2e C-u

# Signals, with 256 colours: SIGTERM and SIGHUP through the normal shut-down,
# SIGSEGV taking its own course; each leaves the terminal as it was.
for case in TERM:0 HUP:0 SEGV:139; do
    signal=${case%:*}
    status=${case#*:}
    rm -f "$work/stty-after"
    type_line "clear; stty -a > stty-before; COLORTERM= sh -c 'echo \$\$ > pid; exec \"\$0\"' $flagwave; echo status=\$?; stty -a > stty-after"
    wait_for showing_picture || fail "no picture in 256 colours before SIG$signal"
    [ "$signal" != TERM ] || wait_for_animation --256
    kill -"$signal" "$(cat "$work/pid")"
    wait_for "on_screen status=$status" || fail "no exit status $status after SIG$signal"
    given_back || fail "screen or cursor not given back after SIG$signal"
    wait_for "[ -s '$work/stty-after' ]" || fail "no settings after SIG$signal"
    cmp -s "$work/stty-before" "$work/stty-after" || fail "terminal settings changed after SIG$signal"
done

# Ctrl-Z gives the terminal back; fg takes it again and the picture returns.
type_line "clear; $flagwave"
wait_for showing_picture || fail "no picture before Ctrl-Z"
tm send-keys -t e2e C-z
wait_for "screen | grep -q Stopped" || fail "Ctrl-Z did not stop the demo"
given_back || fail "screen or cursor not given back on Ctrl-Z"
type_line fg
wait_for showing_picture || fail "fg did not bring the picture back"
wait_for_animation
# A smaller terminal: the picture is fitted to it afresh.
tm resize-window -t e2e -x 120 -y 40
wait_for "[ \"\$(pane '#{pane_width}x#{pane_height}')\" = 120x40 ]" || fail "tmux did not resize"
wait_for_animation
tm send-keys -t e2e -l x
wait_for given_back || fail "screen or cursor not given back after fg and a key"
type_line "echo status=\$?"
wait_for "on_screen status=0" || fail "no exit status 0 after fg and a key"

# Ctrl-C and Ctrl-\ are keys like any other: status 0, not a signal's.
for key in C-c 'C-\'; do
    type_line "clear; $flagwave; echo status=\$?"
    wait_for showing_picture || fail "no picture before $key"
    tm send-keys -t e2e "$key"
    wait_for "on_screen status=0" || fail "no exit status 0 after $key"
    given_back || fail "screen or cursor not given back after $key"
done

# A missing flag.bmp is reported on the shell's own screen.
type_line "clear; cd empty; $flagwave; echo status=\$?; cd .."
wait_for "on_screen status=1" || fail "no exit status 1 without flag.bmp"
given_back || fail "screen or cursor not given back without flag.bmp"
screen | grep -q '^flagwave: cannot open flag.bmp' || fail "no message about flag.bmp"
echo "terminal display: all well"

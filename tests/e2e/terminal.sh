#!/bin/sh
# The terminal display driven as a person would drive it, in a real
# terminal: a 200x66 tmux pane running bash, with no X display.
# Usage: terminal.sh BIN_DIR SOURCE_DIR HELPER_DIR
set -eu
bin=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
helpers=$(cd "$3" && pwd)
. "$(dirname "$0")/tmux.sh"
work=$(mktemp -d)
tmux_socket=$work/tmux.sock
prompt='ready$ '

cleanup() {
    stop_tmux
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

fail() {
    echo "FAIL: $*" >&2
    screen_of e2e >&2 2>/dev/null || true
    exit 1
}
# The frame the pane shows, or nothing while it is between two; $1 holds
# flagwave-cells-match's options.
frame_shown() {
    # shellcheck disable=SC2086
    coloured_screen_of e2e |
        "$helpers/flagwave-cells-match" "$work/flag.bmp" "$(pane_value e2e '#{pane_width}')" \
            "$(pane_value e2e '#{pane_height}')" $1 |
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
        [ "$tries" -lt 100 ] || fail "the pane did not show two frames of the demo (${1:-24-bit, blocks}; first: ${first:-none})"
        sleep 0.05
    done
}

cp "$source/assets/flag.bmp" "$work/"
mkdir "$work/empty"
flagwave="'$bin/flagwave'"

# No window and no terminal: what the user can do about it.
if (cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY FLAGWAVE_OUTPUT= "$bin/flagwave" \
    </dev/null >/dev/null 2>"$work/refusal"); then
    fail "flagwave ran with neither a display nor a terminal"
fi
[ "$(cat "$work/refusal")" = "flagwave: no display: set DISPLAY to an X display, or run flagwave in a terminal" ] ||
    fail "refusal said: $(cat "$work/refusal")"

open_shell e2e 200 66 "$work" COLORTERM=truecolor || fail "no shell prompt"

# Two keys at once: the first ends the demo, the second is left for the shell.
type_line e2e "echo shell-before; stty -a > stty-before; $flagwave; echo status=\$?; stty -a > stty-after"
wait_until "showing_picture e2e" || fail "no picture in 24-bit colour"
wait_for_animation
tm send-keys -t e2e -l qz
wait_until "on_screen e2e status=0" || fail "no exit status 0 after two keys"
wait_until "on_screen e2e '${prompt}z'" || fail "the second key did not reach the prompt"
given_back e2e || fail "screen or cursor not given back after two keys"
on_screen e2e shell-before || fail "the shell's screen did not come back"
[ "$(pane_value e2e '#{cursor_x}')" = "$(printf %s "${prompt}z" | wc -c)" ] || fail "cursor not after the prompt"
cmp -s "$work/stty-before" "$work/stty-after" || fail "terminal settings changed after two keys"
tm send-keys -t e2e C-u

# Each way of drawing: 24-bit colour or 256, blocks where the locale has
# UTF-8 and spaces on their colour where it has not (the C locale), each
# read back through tmux and matched against the frames.
for case in 'COLORTERM=:--256' 'LC_ALL=C:--spaces' 'COLORTERM= LC_ALL=C:--256 --spaces'; do
    settings=${case%:*}
    options=${case#*:}
    type_line e2e "clear; $settings $flagwave; echo status=\$?"
    wait_until "showing_picture e2e" || fail "no picture with $settings"
    wait_for_animation "$options"
    if printf %s "$options" | grep -q spaces && screen_of e2e | grep -q "$(printf '\342\226')"; then
        fail "block characters with $settings"
    fi
    tm send-keys -t e2e -l q
    wait_until "on_screen e2e status=0" || fail "no exit status 0 with $settings"
    given_back e2e || fail "screen or cursor not given back with $settings"
done

# Signals, with 256 colours: SIGTERM and SIGHUP through the normal shut-down,
# SIGSEGV taking its own course; each leaves the terminal as it was.
for case in TERM:0 HUP:0 SEGV:139; do
    signal=${case%:*}
    status=${case#*:}
    rm -f "$work/stty-after"
    type_line e2e "clear; stty -a > stty-before; COLORTERM= sh -c 'echo \$\$ > pid; exec \"\$0\"' $flagwave; echo status=\$?; stty -a > stty-after"
    wait_until "showing_picture e2e" || fail "no picture in 256 colours before SIG$signal"
    [ "$signal" != TERM ] || wait_for_animation --256
    kill -"$signal" "$(cat "$work/pid")"
    wait_until "on_screen e2e status=$status" || fail "no exit status $status after SIG$signal"
    given_back e2e || fail "screen or cursor not given back after SIG$signal"
    wait_until "[ -s '$work/stty-after' ]" || fail "no settings after SIG$signal"
    cmp -s "$work/stty-before" "$work/stty-after" || fail "terminal settings changed after SIG$signal"
done

# Ctrl-Z gives the terminal back; fg takes it again and the picture returns.
type_line e2e "clear; $flagwave"
wait_until "showing_picture e2e" || fail "no picture before Ctrl-Z"
tm send-keys -t e2e C-z
wait_until "screen_of e2e | grep -q Stopped" || fail "Ctrl-Z did not stop the demo"
given_back e2e || fail "screen or cursor not given back on Ctrl-Z"
type_line e2e fg
wait_until "showing_picture e2e" || fail "fg did not bring the picture back"
wait_for_animation
# A smaller terminal, after a storm of sizes: the picture is fitted to the
# last afresh.
for size in 150x50 90x30 170x60 60x20 130x45 100x35 180x62 70x25; do
    tm resize-window -t e2e -x "${size%x*}" -y "${size#*x}"
done
tm resize-window -t e2e -x 120 -y 40
wait_until "[ \"\$(pane_value e2e '#{pane_width}x#{pane_height}')\" = 120x40 ]" || fail "tmux did not resize"
wait_for_animation
tm send-keys -t e2e -l x
wait_until "given_back e2e" || fail "screen or cursor not given back after fg and a key"
type_line e2e "echo status=\$?"
wait_until "on_screen e2e status=0" || fail "no exit status 0 after fg and a key"

# Every way a key can arrive, a row each: what tmux sends, and what is
# left for the shell once the demo has ended with status 0, having taken
# that key and nothing after it; Enter then runs what is left, so that
# bash says exactly what it was given. Ctrl-C and Ctrl-\ are keys, not
# signals; with flow control off Ctrl-S and Ctrl-Q are keys too, not a
# pause of the output; a lone Escape ends once nothing follows it; the
# bytes of a UTF-8 character are one key.
key_rows='
ctrl-c|C-c z|z
ctrl-backslash|C-\ z|z
ctrl-s|C-s z|z
ctrl-q|C-q z|z
lone-escape|Escape|
utf-8-character|-H c3 a9 7a|z
'
last_line() { screen_of e2e | grep -v '^$' | tail -1; }
bare_prompts() { screen_of e2e | grep -cxF 'ready$'; }
set -f
while IFS='|' read -r name keys left; do
    [ -n "$name" ] || continue
    type_line e2e "clear; $flagwave; echo status=\$?"
    wait_until "showing_picture e2e" || fail "no picture before $name"
    # shellcheck disable=SC2086
    tm send-keys -t e2e $keys
    wait_until "on_screen e2e status=0" || fail "no exit status 0 after $name"
    given_back e2e || fail "screen or cursor not given back after $name"
    sleep 0.2
    tm send-keys -t e2e Enter
    if [ -n "$left" ]; then
        wait_until "on_screen e2e 'bash: $left: command not found'" ||
            fail "after $name the shell was left: $(screen_of e2e | grep 'bash:' || echo nothing)"
    else
        wait_until '[ "$(bare_prompts)" = 2 ]' ||
            fail "after $name the shell shows: $(last_line)"
        ! screen_of e2e | grep -q 'bash:' || fail "after $name the shell was left a key"
    fi
done <<ROWS
$key_rows
ROWS
set +f

# A missing flag.bmp is reported on the shell's own screen.
type_line e2e "clear; cd empty; $flagwave; echo status=\$?; cd .."
wait_until "on_screen e2e status=1" || fail "no exit status 1 without flag.bmp"
given_back e2e || fail "screen or cursor not given back without flag.bmp"
screen_of e2e | grep -q '^flagwave: cannot open flag.bmp' || fail "no message about flag.bmp"
echo "terminal display: all well"

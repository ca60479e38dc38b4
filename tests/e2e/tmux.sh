# A private tmux server for an end-to-end test, and the ways to drive a
# shell in one of its panes and read the pane back. Sourced by the terminal
# tests, as xvfb.sh is by the window tests; set tmux_socket first, and
# call stop_tmux when the test ends.

tm() { tmux -S "$tmux_socket" -f /dev/null "$@"; }

# The set-up of a test of the demo at a shell in session $3, for a test
# whose arguments $1 and $2 are BIN_DIR and SOURCE_DIR: sets $bin, $source,
# $work (the shell's folder, with the shipped flag) and $flagwave (the
# demo, quoted for the shell); fail prints the session's screen too.
# tmux and $work go at the exit.
set_up_shell_test() {
    bin=$(cd "$1" && pwd)
    source=$(cd "$2" && pwd)
    shell_session=$3
    work=$(mktemp -d)
    tmux_socket=$work/tmux.sock
    trap 'stop_tmux; rm -rf "$work"' EXIT
    trap 'exit 1' INT TERM
    cp "$source/assets/flag.bmp" "$work/"
    flagwave="'$bin/flagwave'"
    fail() {
        echo "FAIL: $*" >&2
        screen_of "$shell_session" >&2 2>/dev/null || true
        exit 1
    }
}

stop_tmux() { tm kill-server 2>/dev/null || true; }

# Polls a condition every 50 ms, for $2 seconds at most (default 5).
wait_until() {
    local tries=$((${2:-5} * 20))
    until eval "$1"; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.05
    done
}

# Opens session $1, $2 columns by $3 rows, running an interactive bash in
# folder $4 with no X display, a UTF-8 locale, the prompt "ready$ ", and
# whatever more variables follow, as NAME=VALUE.
open_shell() {
    local session=$1 columns=$2 rows=$3 folder=$4
    shift 4
    tm new-session -d -x "$columns" -y "$rows" -s "$session" -c "$folder" \
        "env -u DISPLAY -u WAYLAND_DISPLAY -u FLAGWAVE_OUTPUT -u FLAGWAVE_FPS -u LC_ALL \
         LANG=C.UTF-8 PS1='ready\$ ' $* bash --norc --noprofile -i"
    wait_until "screen_of $session | grep -q '^ready\\$'"
}

screen_of() { tm capture-pane -p -t "$1"; }

# The screen with its colours, bright spaces kept, as flagwave-cells-match reads it.
coloured_screen_of() { tm capture-pane -p -e -N -t "$1"; }

# A tmux format of the pane, such as '#{pane_width}'.
pane_value() { tm display -p -t "$1" "$2"; }

# Types text at the pane's shell, then Enter.
type_line() {
    tm send-keys -t "$1" -l "$2"
    tm send-keys -t "$1" Enter
}

# A whole line of the screen; capture-pane leaves out trailing blanks.
on_screen() { screen_of "$1" | grep -qxF -- "$2"; }

# The alternate screen with something in colour on it.
showing_picture() {
    [ "$(pane_value "$1" '#{alternate_on}')" = 1 ] &&
        coloured_screen_of "$1" | grep -q "$(printf '\033')\\[[34]8;"
}

# The main screen, and the cursor shown.
given_back() { [ "$(pane_value "$1" '#{alternate_on}:#{cursor_flag}')" = 0:1 ]; }

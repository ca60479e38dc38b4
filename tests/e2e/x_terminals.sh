# The demo in a real terminal emulator under Xvfb, for the tests of real
# pixels: the terminal runs a shell command, screenshots of the whole
# screen are matched with the exporter's frames, keys go to its window.
# What the demo chose to draw is read off the screen: the frames pixel
# for pixel, or half blocks.
# Sourced by a test whose arguments are BIN_DIR SOURCE_DIR HELPER_DIR:
#   . x_terminals.sh; set_up_x_terminal TERMINAL "$@"
# sets $bin, $source, $helpers and $work, defines fail, exits 77 where
# TERMINAL is not installed, exports the frames to $work/frames and
# starts Xvfb; all of it goes at the exit.
. "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"

set_up_x_terminal() {
    command -v "$1" >/dev/null || { echo "$1 is not installed"; exit 77; }
    bin=$(cd "$2" && pwd)
    source=$(cd "$3" && pwd)
    helpers=$(cd "$4" && pwd)
    work=$(mktemp -d)
    trap 'stop_terminal; stop_xvfb; rm -rf "$work"' EXIT
    mkdir "$work/run" "$work/frames"
    cp "$source/assets/flag.bmp" "$work/run/"
    "$bin/flagwave-export" --flag "$work/run/flag.bmp" --png "$work/frames" || fail "cannot export"
    start_xvfb 1280x1024x24
}

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Runs the demo in $work/run in a terminal, "$2"... being its command line
# up to the -e that names what it runs, which names its window $1; the
# demo's status lands in $work/status. Sets terminal_pid and
# terminal_window.
start_in_terminal() {
    local name=$1
    shift
    rm -f "$work/status"
    "$@" -e sh -c "cd '$work/run' && FLAGWAVE_OUTPUT=terminal '$bin/flagwave' 2>'$work/stderr'; \
        echo \$? > '$work/status'; printf '\033[?25l'; exec sleep 600" >"$work/terminal.log" 2>&1 &
    terminal_pid=$!
    terminal_window=$(wait_for_window "^$name\$" 20) || fail "the terminal opened no window"
}

stop_terminal() {
    [ -n "${terminal_pid:-}" ] && kill "$terminal_pid" 2>/dev/null && wait "$terminal_pid" 2>/dev/null
    terminal_pid=""
    return 0
}

# What flagwave-pixels-match says of a screenshot now; $1: its options.
pixels_now() {
    import -window root "$work/shot.png" 2>/dev/null || return 1
    # shellcheck disable=SC2086
    "$helpers/flagwave-pixels-match" "$work/shot.png" "$work/frames" ${1:-}
}

# Waits until the screen shows two different frames exactly, at $2 times;
# $1: the checker's options. Prints the second.
wait_for_frames() {
    local first="" said tries=0
    while [ "$tries" -lt 150 ]; do
        tries=$((tries + 1))
        if said=$(pixels_now "${1:-}"); then
            case "$said" in *" at ${2}x at "*) ;; *) fail "the picture is not at ${2}x: $said" ;; esac
            if [ -z "$first" ]; then
                first=$said
            elif [ "${said%% at *}" != "${first%% at *}" ]; then
                echo "$first; then $said"
                return 0
            fi
        fi
        sleep 0.1
    done
    fail "the screen did not show two frames of the demo: ${said:-nothing}"
}

# Waits until the screen shows a picture that is not one of real pixels:
# the half blocks. Prints what the checker said of it.
wait_for_blocks() {
    local said tries=0
    while [ "$tries" -lt 150 ]; do
        tries=$((tries + 1))
        said=$(pixels_now "${1:-}") && fail "real pixels where half blocks were wanted: $said"
        case "$said" in
            "the screen is black" | "") ;;
            *) echo "$said"; return 0 ;;
        esac
        sleep 0.1
    done
    fail "the screen stayed black"
}

# Presses a key in the terminal's window and waits for the demo to end.
press_and_wait() {
    xdotool mousemove --window "$terminal_window" 20 20 windowfocus --sync "$terminal_window" \
        key "$1" 2>/dev/null
    local tries=0
    until [ -s "$work/status" ]; do
        tries=$((tries + 1))
        [ "$tries" -lt 100 ] || fail "the demo did not end after $1"
        sleep 0.05
    done
}

# After the demo: its status, no message, and nothing of the picture left
# on a screen the terminal draws black, the cursor hidden once it ended.
check_given_back() {
    [ "$(cat "$work/status")" = "${1:-0}" ] || fail "status $(cat "$work/status"), stderr: $(cat "$work/stderr")"
    [ ! -s "$work/stderr" ] || fail "unexpected messages: $(cat "$work/stderr")"
    # A terminal on a loaded machine may take its time to draw it.
    local said tries=0
    until said=$(pixels_now) ; [ "$said" = "the screen is black" ]; do
        tries=$((tries + 1))
        [ "$tries" -lt 100 ] || fail "the screen after the demo: $said"
        sleep 0.1
    done
}

# The demo in a real terminal emulator under Xvfb, for the tests of real
# pixels: the terminal runs a shell command, screenshots of the whole
# screen are matched with the exporter's frames, keys go to its window.
# Sourced after xvfb.sh, with $bin, $helpers and $work set and the frames
# exported to $work/frames; fail must be defined.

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

# What the terminal that "$@" starts answers to the demo's question, as
# flagwave-graphics-probe writes it down; "$@" as for start_in_terminal,
# less the name.
probe_terminal() {
    rm -f "$work/probe"
    "$@" -e "$helpers/flagwave-graphics-probe" "$work/probe" >"$work/terminal.log" 2>&1 &
    local pid=$! tries=0
    until [ -s "$work/probe" ]; do
        tries=$((tries + 1))
        [ "$tries" -lt 400 ] || { kill "$pid" 2>/dev/null; fail "the probe wrote nothing"; }
        sleep 0.05
    done
    wait "$pid" 2>/dev/null
    cat "$work/probe"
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

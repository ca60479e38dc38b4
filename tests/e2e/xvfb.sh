# Starts a private Xvfb for an end-to-end test, with a screen of $1
# (default 1280x1024x24), and sets DISPLAY. Sourced by every test that
# needs an X display; stop_xvfb stops it.
start_xvfb() {
    local screen=${1:-1280x1024x24} fifo
    fifo=$(mktemp -u)
    mkfifo "$fifo"
    # -noreset: between two clients the server would reset, refusing any
    # that came in the meantime.
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
    xvfb_pid=$!
    local number
    read -r -t 10 number <"$fifo" || { echo "Xvfb did not start" >&2; rm -f "$fifo"; exit 1; }
    rm -f "$fifo"
    export DISPLAY=":$number"
}

stop_xvfb() {
    [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    return 0
}

# Waits up to $2 seconds (default 10) for a window named $1; prints its id.
wait_for_window() {
    local name=$1 seconds=${2:-10} id=""
    for _ in $(seq $((seconds * 10))); do
        id=$(xdotool search --onlyvisible --name "$name" 2>/dev/null | head -1) && [ -n "$id" ] && break
        sleep 0.1
    done
    [ -n "$id" ] && echo "$id"
}

# Waits up to $2 seconds for process $1 to end; its status is in $status.
wait_for_exit() {
    local pid=$1 seconds=${2:-10}
    for _ in $(seq $((seconds * 10))); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
        kill -9 "$pid"
        status=timeout
        return 1
    fi
    status=0
    wait "$pid" || status=$?
}

# The windows titled $1, one id a line. xdotool's search misses a title
# given only as UTF8_STRING, as SDL gives its dialogs'.
windows_titled() {
    xwininfo -root -tree 2>/dev/null | awk -v title="\"$1\":" '$2 == title {print $1}'
}

# Waits up to $1 seconds (default 10) for a dialog titled flagwave; prints its id.
wait_for_dialog() {
    local seconds=${1:-10} window
    for _ in $(seq $((seconds * 10))); do
        for window in $(windows_titled flagwave); do
            if xprop -id "$window" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q '_NET_WM_WINDOW_TYPE_DIALOG'; then
                echo "$window"
                return 0
            fi
        done
        sleep 0.1
    done
    return 1
}

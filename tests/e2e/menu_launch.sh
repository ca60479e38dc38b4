#!/bin/bash
# The demo started as the desktop's menu starts it, with no terminal and
# standard error going nowhere anyone reads: a failure before the first
# frame is shown in a dialog, which goes when it is closed or the demo is
# ended, and the status is still 1. Where standard error is a terminal, or
# there is no X display, no dialog comes.
# Usage: menu_launch.sh BIN_DIR SOURCE_DIR HELPER_DIR
set -u
bin=$(cd "$1" && pwd)
helpers=$(cd "$3" && pwd)
here=$(dirname "$0")
source "$here/xvfb.sh"
source "$here/tmux.sh"
work=$(mktemp -d)
chmod 755 "$work"
tmux_socket="$work/tmux.sock"
trap 'stop_xvfb; stop_tmux; rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

start_xvfb
"$bin/flagwave-draw-shipped-flag" "$work/good.bmp"
missing="flagwave: cannot open flag.bmp: No such file or directory"

# Waits up to 5 seconds for no window titled flagwave, dialog or demo.
no_window_left() {
    for _ in $(seq 50); do
        [ -z "$(windows_titled flagwave)" ] && return 0
        sleep 0.1
    done
    return 1
}

# Each row: name; "flag" or "no-flag" in its folder; how the demo is
# started (words for eval, $err naming a file for standard error); what is
# done once its dialog shows ("key", "close" as a window manager closes,
# "sigterm", "sigkill", "sighup-ignored" then a key, "x-server-gone"), or
# "no-dialog" when none may come, or "runs" when the demo is to show its
# window and end by a key; the status; and the message standard error
# holds, when it goes to $err.
launch_row() {
    local name=$1 flag=$2 start=$3 action=$4 expect=$5 message=${6:-}
    local dir="$work/$name" err="$work/$name.err"
    mkdir -p "$dir"
    [ "$flag" = no-flag ] || cp "$work/good.bmp" "$dir/flag.bmp"
    (cd "$dir" && eval "exec $start") &
    local pid=$! dialog
    case $action in
        no-dialog) ;;
        runs)
            local id
            id=$(wait_for_window '^flagwave$' 10) || { fail "$name: no window"; kill "$pid"; return; }
            xdotool windowfocus --sync "$id" key space
            ;;
        *)
            if ! dialog=$(wait_for_dialog 10); then
                fail "$name: no dialog"
                kill "$pid" 2>/dev/null
                return
            fi
            # The demo's own window is given back before the dialog shows.
            [ "$(windows_titled flagwave)" = "$dialog" ] \
                || fail "$name: another window beside the dialog: $(windows_titled flagwave)"
            kill -0 "$pid" 2>/dev/null || { fail "$name: ended with its dialog showing"; return; }
            # A standard stream that was closed is /dev/null, not a file or
            # a connection the demo opened and would write its message into.
            local stream target
            for stream in 0 1 2; do
                target=$(readlink "/proc/$pid/fd/$stream")
                case $target in
                    /dev/null | /dev/full | "$err") ;;
                    *) fail "$name: standard stream $stream is ${target:-closed}" ;;
                esac
            done
            case $action in
                key) xdotool windowfocus --sync "$dialog" key Return ;;
                close) "$helpers/flagwave-close-window" "$dialog" ;;
                sigterm) kill -TERM "$pid" ;;
                sigkill) kill -KILL "$pid" ;;
                sighup-ignored)
                    kill -HUP "$pid"
                    sleep 0.5
                    kill -0 "$pid" 2>/dev/null || { fail "$name: an ignored SIGHUP ended it"; return; }
                    xdotool windowfocus --sync "$dialog" key Return
                    ;;
                x-server-gone) stop_xvfb ;;
            esac
            ;;
    esac
    wait_for_exit "$pid" 10
    [ "$status" = "$expect" ] || { fail "$name: status $status, not $expect"; return; }
    if [ -n "$message" ]; then
        [ "$(cat "$err")" = "$message" ] || { fail "$name: said $(cat "$err")"; return; }
    fi
    if [ "$action" = x-server-gone ]; then
        start_xvfb
    elif ! no_window_left; then
        fail "$name: left $(windows_titled flagwave)"
        return
    fi
    pass "$name"
}

menu='"$bin/flagwave" </dev/null >/dev/null 2>&-'
to_err='"$bin/flagwave" </dev/null >/dev/null 2>"$err"'
launch_row menu-no-flag no-flag "$menu" key 1
launch_row menu-no-flag-closed-by-the-window-manager no-flag "$menu" close 1
launch_row menu-every-stream-closed no-flag '"$bin/flagwave" <&- >&- 2>&-' key 1
launch_row menu-with-the-flag flag "$menu" runs 0
launch_row error-stream-to-a-file no-flag "$to_err" key 1 "$missing"
# Before any display opens, the dialog has no window of the demo's to go with.
launch_row bad-setting flag "env FLAGWAVE_FPS=fast $to_err" key 1 \
    'flagwave: FLAGWAVE_FPS must be a whole number from 0 to 1000, not "fast"'
# What a user might set: bytes that are not UTF-8, which the dialog cannot
# show as they are; a value far longer than a message, which is cut.
not_utf8=$'\xff\xfe'
launch_row setting-not-utf-8 flag 'env FLAGWAVE_FPS="$not_utf8" '"$to_err" key 1 \
    "flagwave: FLAGWAVE_FPS must be a whole number from 0 to 1000, not \"$not_utf8\""
long=$(head -c 100000 /dev/zero | tr '\0' 7)
cut="FLAGWAVE_FPS must be a whole number from 0 to 1000, not \"$long\""
launch_row setting-of-100-kB flag 'env FLAGWAVE_FPS="$long" '"$to_err" key 1 \
    "flagwave: ${cut:0:2044}..."
launch_row c-locale no-flag "env LC_ALL=C $menu" key 1
launch_row error-stream-a-full-disk no-flag '"$bin/flagwave" </dev/null >/dev/null 2>/dev/full' key 1
launch_row terminal-from-the-menu flag "env FLAGWAVE_OUTPUT=terminal $to_err" key 1 \
    "flagwave: no display: the terminal: standard output is not a terminal"
launch_row sigterm-at-the-dialog no-flag "$to_err" sigterm 1 "$missing"
launch_row sigkill-at-the-dialog no-flag "$menu" sigkill 137
launch_row sighup-ignored-at-the-dialog no-flag 'bash -c '\''trap "" HUP; exec "$0"'\'' '"$menu" \
    sighup-ignored 1
launch_row x-server-gone-at-the-dialog no-flag "$menu" x-server-gone 1
dead=99
while [ -e "/tmp/.X11-unix/X$dead" ] || [ -e "/tmp/.X$dead-lock" ]; do dead=$((dead + 1)); done
launch_row x-display-not-running no-flag "env DISPLAY=:$dead $menu" no-dialog 1
launch_row no-x-display no-flag "env -u DISPLAY -u WAYLAND_DISPLAY $to_err" no-dialog 1 \
    "flagwave: no display: set DISPLAY to an X display, or run flagwave in a terminal"

# Standard error a terminal, an X display there: the message is on the
# terminal, with no dialog, and the demo ends at once.
dir="$work/error-stream-a-terminal"
mkdir -p "$dir"
if open_shell on-a-terminal 120 40 "$dir" "DISPLAY=$DISPLAY"; then
    type_line on-a-terminal "'$bin/flagwave'; echo status=\$? > status"
    if ! wait_until "[ -s '$dir/status' ]" 10; then
        fail "error-stream-a-terminal: the demo did not end ($(windows_titled flagwave))"
    elif [ "$(cat "$dir/status")" != status=1 ]; then
        fail "error-stream-a-terminal: $(cat "$dir/status"), not 1"
    elif ! on_screen on-a-terminal "$missing"; then
        fail "error-stream-a-terminal: said $(screen_of on-a-terminal | grep flagwave)"
    else
        pass "error-stream-a-terminal"
    fi
else
    fail "error-stream-a-terminal: no shell"
fi

# Asked to end while it waits in the background for its terminal: the user
# ended it, so it says so on standard error alone, with no dialog to close.
dir="$work/ended-in-the-background"
mkdir -p "$dir" && cp "$work/good.bmp" "$dir/flag.bmp"
if open_shell in-the-background 120 40 "$dir" "DISPLAY=$DISPLAY" FLAGWAVE_OUTPUT=terminal; then
    type_line in-the-background "{ sh -c 'echo \$\$ > pid; exec \"\$0\" 2> err' '$bin/flagwave'; echo status=\$? > status; } &"
    stopped() { [ "$(sed 's/.*) //' "/proc/$(cat "$dir/pid")/stat" 2>/dev/null | cut -d' ' -f1)" = T ]; }
    if ! wait_until "[ -s '$dir/pid' ] && stopped"; then
        fail "ended-in-the-background: it did not stop in the background"
    else
        # The job's shell stopped with it: the whole job goes on.
        kill -TERM "$(cat "$dir/pid")"
        kill -CONT -- "-$(ps -o pgid= -p "$(cat "$dir/pid")" | tr -d ' ')"
        if ! wait_until "[ -s '$dir/status' ]" 10; then
            fail "ended-in-the-background: the demo did not end ($(windows_titled flagwave))"
        elif [ "$(cat "$dir/status")" != status=1 ]; then
            fail "ended-in-the-background: $(cat "$dir/status"), not 1"
        elif [ "$(cat "$dir/err")" != \
               "flagwave: ended while waiting in the background for the terminal" ]; then
            fail "ended-in-the-background: said $(cat "$dir/err")"
        else
            pass "ended-in-the-background"
        fi
    fi
else
    fail "ended-in-the-background: no shell"
fi

[ "$failures" = 0 ] || { echo "$failures rows failed" >&2; exit 1; }
echo "every row passed"

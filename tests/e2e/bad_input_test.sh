#!/bin/bash
# Everything a user can feed the programs that is not what they expect, a
# row at a time: the status, the message, the screen given back, and no
# output file left behind or changed.
# Usage: bad_input_test.sh BIN_DIR SOURCE_DIR HELPER_DIR
set -u
bin=$(cd "$1" && pwd)
helpers=$(cd "$3" && pwd)
here=$(dirname "$0")
source "$here/xvfb.sh"
work=$(mktemp -d)
chmod 755 "$work"
trap 'stop_xvfb; tmux -S "$work/tmux.sock" kill-server 2>/dev/null; umount "$work/full" 2>/dev/null; rm -rf "$work"' EXIT
failures=0
skipped=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }
# A row this machine cannot run: the test as a whole then reports a skip.
skip() { echo "SKIP: $*"; skipped=$((skipped + 1)); }

# Runs a command as a user who is not root, where permissions mean something.
as_user() {
    if [ "$(id -u)" -eq 0 ]; then
        setpriv --reuid=65534 --regid=65534 --clear-groups -- "$@"
    else
        "$@"
    fi
}

start_xvfb
"$bin/flagwave-make-flag" "$work/good.bmp"

# --- flag.bmp, read by the demo in a window -------------------------------
# Each row: name, how to make flag.bmp in a fresh folder, then either
# "runs" (the demo shows its window and a key ends it with status 0) or the
# status and the message it must end with.
flag_row() {
    local name=$1 make=$2 expect=$3 message=${4:-}
    local dir="$work/flag-$name"
    mkdir -p "$dir" && chmod 755 "$dir"
    (cd "$dir" && eval "$make")
    local started=$SECONDS
    (cd "$dir" && ${run_as:-} "$bin/flagwave") 2>"$dir.err" &
    local pid=$!
    if [ "$expect" = runs ]; then
        local id
        if ! id=$(wait_for_window '^flagwave$' 10); then
            fail "flag.bmp $name: no window; $(cat "$dir.err")"
            kill "$pid" 2>/dev/null
            return
        fi
        xdotool windowfocus --sync "$id" key space
        wait_for_exit "$pid" 10
        [ "$status" = 0 ] || { fail "flag.bmp $name: status $status; $(cat "$dir.err")"; return; }
    else
        wait_for_exit "$pid" 10
        [ "$status" = "$expect" ] || { fail "flag.bmp $name: status $status, not $expect"; return; }
        grep -qF "$message" "$dir.err" || { fail "flag.bmp $name: said $(cat "$dir.err")"; return; }
    fi
    if xdotool search --name '^flagwave$' >/dev/null 2>&1; then
        fail "flag.bmp $name: the window is still there"
        return
    fi
    pass "flag.bmp $name ($((SECONDS - started)) s)"
}

flag_row missing ":" 1 "flagwave: cannot open flag.bmp: No such file or directory"
flag_row directory "mkdir flag.bmp" 1 "flagwave: cannot open flag.bmp: Is a directory"
flag_row empty ": > flag.bmp" runs
flag_row one-byte "printf B > flag.bmp" runs
flag_row headers-only "head -c 1078 '$work/good.bmp' > flag.bmp" runs
flag_row 100-MB-of-zeros "head -c 100000000 /dev/zero > flag.bmp" runs
flag_row symlink-loop "ln -s flag.bmp flag.bmp" 1 \
    "flagwave: cannot open flag.bmp: Too many levels of symbolic links"
run_as=as_user flag_row unreadable "cp '$work/good.bmp' flag.bmp && chmod 000 flag.bmp" 1 \
    "flagwave: cannot open flag.bmp: Permission denied"

# --- the tools -----------------------------------------------------------
# What each tool refuses, and what it does with links, devices and FIFOs, is
# in the tools' own tests (export_test, tests/mkflag); here are the rows
# that need another user, a small file system or signals.

# A folder the user may not write to.
locked="$work/locked"
mkdir -p "$locked" && chmod 555 "$locked"
if as_user "$bin/flagwave-export" --flag "$work/good.bmp" --gif "$locked/wave.gif" \
    >"$work/locked.log" 2>&1; then
    fail "export read-only-folder: succeeded"
elif ! grep -qF "cannot write $locked/wave.gif: Permission denied" "$work/locked.log"; then
    fail "export read-only-folder: said $(cat "$work/locked.log")"
elif [ -n "$(ls -A "$locked")" ]; then
    fail "export read-only-folder: left $(ls -A "$locked")"
else
    pass "export read-only-folder"
fi

# A full disk: a tiny tmpfs, where mounting one is allowed.
mkdir -p "$work/full"
if mount -t tmpfs -o size=64k tmpfs "$work/full" 2>/dev/null; then
    for tool in export mkflag make-flag; do
        case $tool in
            export) command=("$bin/flagwave-export" --flag "$work/good.bmp" --gif "$work/full/wave.gif" --scale 4) ;;
            mkflag) command=("$bin/flagwave-mkflag" "$work/good.bmp" -o "$work/full/flag.bmp") ;;
            make-flag) command=("$bin/flagwave-make-flag" "$work/full/flag.bmp") ;;
        esac
        # A flag is small: the filler leaves room for all but its last bytes.
        [ $tool = export ] || head -c 40000 /dev/zero >"$work/full/filler"
        if "${command[@]}" >"$work/full.log" 2>&1; then
            fail "$tool disk-full: succeeded"
        elif ! grep -qF "No space left on device" "$work/full.log"; then
            fail "$tool disk-full: said $(cat "$work/full.log")"
        elif ls -A "$work/full" | grep -qv '^filler$'; then
            fail "$tool disk-full: left $(ls -A "$work/full")"
        else
            pass "$tool disk-full"
        fi
        rm -f "$work/full/filler"
    done
else
    skip "disk-full rows: cannot mount a small tmpfs here ($(id -un))"
fi

# --- an interrupted write leaves no partial file ---------------------------
# A signal as soon as a temporary file appears. A signal that ends the tool
# leaves no temporary file (its scratch files in TMPDIR included) and no
# folder it made; whatever it finished before the signal is whole. A signal
# that was ignored when the tool started (nohup, a job started with the
# signal ignored) stays ignored: the tool goes on and writes it all.
whole_file() {
    case $1 in
        *.bmp) [ "$(stat -c %s "$1")" = 25078 ] ;;
        *) identify -regard-warnings "$1" >/dev/null 2>&1 ;;
    esac
}

# Each row: name, signal, "ends" or "goes-on", the temporary file to wait
# for, how many finished files a tool that goes on leaves, the command. A
# tool that is to go on gets the signal again and again until it is done.
interrupt_row() {
    local name=$1 signal=$2 expect=$3 pattern=$4 outputs=$5
    shift 5
    local dir="$work/interrupt-$name" seen="" got file attempt
    # A run that ends before its temporary file is seen proves nothing: try
    # again, and skip the row only when every try loses that race.
    for attempt in 1 2 3; do
        rm -rf "$dir"
        mkdir -p "$dir/tmp"
        (cd "$dir" && TMPDIR="$dir/tmp" exec "$@") >/dev/null 2>&1 &
        local pid=$!
        for _ in $(seq 2000); do
            if [ -n "$(find "$dir" -name "$pattern" -print -quit)" ]; then
                seen=yes
                [ "$expect" = goes-on ] || break
            fi
            kill -0 "$pid" 2>/dev/null || break
            [ "$expect" = ends ] || kill -"$signal" "$pid" 2>/dev/null
            sleep 0.002
        done
        kill -"$signal" "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
        got=$?
        if [ -n "$seen" ] || [ "$expect" = goes-on ]; then break; fi
    done
    if [ -z "$seen" ] && [ "$expect" = ends ]; then
        skip "interrupt $name: finished before its temporary file was seen, $attempt times"
        return
    fi
    if [ "$expect" = ends ]; then
        [ "$got" = $((128 + $(kill -l "$signal"))) ] || [ "$got" = 0 ] \
            || { fail "interrupt $name: status $got"; return; }
    else
        [ "$got" = 0 ] || { fail "interrupt $name: status $got, not 0: the ignored $signal was taken"; return; }
        local finished
        finished=$(find "$dir" -type f | wc -l)
        [ "$finished" = "$outputs" ] || { fail "interrupt $name: $finished files, not $outputs"; return; }
    fi
    if [ -n "$(find "$dir" -name '.*.*' -o -path "$dir/tmp/*")" ]; then
        fail "interrupt $name: left $(cd "$dir" && find . -mindepth 1)"
        return
    fi
    if [ -d "$dir/frames" ] && [ -z "$(ls -A "$dir/frames")" ]; then
        fail "interrupt $name: left the folder it made, empty"
        return
    fi
    while read -r file; do
        whole_file "$file" || { fail "interrupt $name: left a partial $(basename "$file")"; return; }
    done < <(find "$dir" -type f)
    pass "interrupt $name"
}

export_gif=("$bin/flagwave-export" --flag "$work/good.bmp" --gif wave.gif --scale 8)
export_png=("$bin/flagwave-export" --flag "$work/good.bmp" --png frames --scale 8)
convert -size 4000x3000 plasma:fractal "$work/big.png" 2>/dev/null
mkflag_preview=("$bin/flagwave-mkflag" "$work/big.png" --preview preview.png)
ignoring_hup_and_int=(bash -c "trap '' HUP INT; exec \"\$@\"" -)
interrupt_row export-gif INT ends ".wave.gif.*" 0 "${export_gif[@]}"
interrupt_row export-png INT ends ".frame-*.png.*" 0 "${export_png[@]}"
interrupt_row mkflag-preview INT ends ".preview.png.*" 0 "${mkflag_preview[@]}"
interrupt_row export-gif-hup HUP ends ".wave.gif.*" 0 "${export_gif[@]}"
interrupt_row export-gif-nohup HUP goes-on ".wave.gif.*" 1 nohup "${export_gif[@]}"
interrupt_row export-png-hup-ignored HUP goes-on ".frame-*.png.*" 12 \
    "${ignoring_hup_and_int[@]}" "${export_png[@]}"
interrupt_row export-png-int-ignored INT goes-on ".frame-*.png.*" 12 \
    "${ignoring_hup_and_int[@]}" "${export_png[@]}"
interrupt_row mkflag-preview-int-ignored INT goes-on ".preview.png.*" 2 \
    "${ignoring_hup_and_int[@]}" "${mkflag_preview[@]}"

# --- the demo's window, taken away from it -------------------------------
window_row() {
    local name=$1 action=$2 expect=$3 message=${4:-}
    local dir="$work/window-$name"
    mkdir -p "$dir" && cp "$work/good.bmp" "$dir/flag.bmp"
    (cd "$dir" && exec "$bin/flagwave") 2>"$dir.err" &
    local pid=$! id
    id=$(wait_for_window "^flagwave$" 10) || { fail "window $name: no window; $(cat "$dir.err")"; kill "$pid"; return; }
    eval "$action"
    wait_for_exit "$pid" 10
    [ "$status" = "$expect" ] || { fail "window $name: status $status, not $expect"; return; }
    [ -z "$message" ] || grep -qE "$message" "$dir.err" \
        || { fail "window $name: said $(cat "$dir.err")"; return; }
    pass "window $name"
}

window_row closed-by-the-window-manager '"$helpers/flagwave-close-window" "$id"' 0
window_row sigterm 'kill -TERM "$pid"' 0
# Xlib words it one way or the other, depending on where it notices.
window_row x-server-killed 'stop_xvfb' 1 "X connection|XIO: +fatal IO error"

# --- the demo in a terminal, a real one under tmux --------------------------
socket="$work/tmux.sock"
tm() { tmux -S "$socket" -f /dev/null "$@"; }
screen_of() { tm capture-pane -p -t "$1"; }
# Polls a condition every 50 ms, for 5 seconds at most.
wait_until() {
    local tries=0
    until eval "$1"; do
        tries=$((tries + 1))
        [ "$tries" -lt 100 ] || return 1
        sleep 0.05
    done
}
# A pane running a shell with no X display, in its own folder with a flag.
open_pane() {
    local name=$1 dir="$work/terminal-$1"
    mkdir -p "$dir" && cp "$work/good.bmp" "$dir/flag.bmp"
    tm new-session -d -x 120 -y 40 -s "$name" -c "$dir" \
        "env -u DISPLAY -u WAYLAND_DISPLAY -u FLAGWAVE_OUTPUT PS1='ready\$ ' bash --norc --noprofile -i"
    wait_until "screen_of $name | grep -q 'ready\\$'"
}
run_in_pane() {
    tm send-keys -t "$1" -l "$2"
    tm send-keys -t "$1" Enter
}

# Each row: name, what is done to the running demo, and its status.
terminal_row() {
    local name=$1 action=$2 expect=$3 dir="$work/terminal-$1"
    open_pane "$name" || { fail "terminal $name: no shell"; return; }
    run_in_pane "$name" "stty -a > before; sh -c 'echo \$\$ > pid; exec \"\$0\"' '$bin/flagwave'; echo status=\$? > status; stty -a > after"
    wait_until "screen_of $name | grep -q '▀'" || { fail "terminal $name: no picture"; return; }
    local pid
    pid=$(cat "$dir/pid")
    eval "$action"
    if ! wait_until "! kill -0 $pid 2>/dev/null"; then
        kill -9 "$pid"
        fail "terminal $name: the demo did not end"
        return
    fi
    if [ "$expect" != gone ]; then
        wait_until "[ -s '$dir/after' ]" || { fail "terminal $name: the shell did not go on"; return; }
        [ "$(cat "$dir/status")" = "status=$expect" ] \
            || { fail "terminal $name: $(cat "$dir/status"), not $expect"; return; }
        cmp -s "$dir/before" "$dir/after" || { fail "terminal $name: settings changed"; return; }
        [ "$(tm display -p -t "$name" '#{alternate_on}:#{cursor_flag}')" = 0:1 ] \
            || { fail "terminal $name: screen or cursor not given back"; return; }
    fi
    tm kill-session -t "$name" 2>/dev/null
    pass "terminal $name"
}

terminal_row sigterm 'kill -TERM $pid' 0
terminal_row sighup 'kill -HUP $pid' 0
# The terminal closed under it: the demo must end, not spin.
terminal_row terminal-closed 'tm kill-session -t terminal-closed' gone

# Output to a file, input from the terminal: a clear message, and the
# terminal left as it was, not in raw mode.
if open_pane redirected; then
    dir="$work/terminal-redirected"
    run_in_pane redirected "stty -a > before; '$bin/flagwave' > out.txt 2> err.txt; echo status=\$? > status; stty -a > after"
    if ! wait_until "[ -s '$dir/after' ]"; then
        fail "terminal redirected: the demo did not end"
    elif [ "$(cat "$dir/status")" != status=1 ]; then
        fail "terminal redirected: $(cat "$dir/status"), not 1"
    elif ! grep -q "no display and no terminal" "$dir/err.txt"; then
        fail "terminal redirected: said $(cat "$dir/err.txt")"
    elif ! cmp -s "$dir/before" "$dir/after"; then
        fail "terminal redirected: settings changed"
    else
        pass "terminal redirected"
    fi
    tm kill-session -t redirected 2>/dev/null
else
    fail "terminal redirected: no shell"
fi
tm kill-server 2>/dev/null

[ "$failures" = 0 ] || { echo "$failures rows failed" >&2; exit 1; }
[ "$skipped" = 0 ] || { echo "every row run passed; $skipped skipped"; exit 77; }
echo "every row passed"

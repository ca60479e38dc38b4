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
source "$here/tmux.sh"
work=$(mktemp -d)
chmod 755 "$work"
tmux_socket="$work/tmux.sock"
trap 'stop_xvfb; stop_tmux; umount "$work/full" 2>/dev/null; rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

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
# A FIFO opens at once, with no writer or with one, and cannot be read
# as a file.
flag_row fifo "mkfifo flag.bmp" 1 "flagwave: cannot open flag.bmp: Illegal seek"
flag_row symlink-loop "ln -s flag.bmp flag.bmp" 1 \
    "flagwave: cannot open flag.bmp: Too many levels of symbolic links"
run_as=as_user flag_row unreadable "cp '$work/good.bmp' flag.bmp && chmod 000 flag.bmp" 1 \
    "flagwave: cannot open flag.bmp: Permission denied"

# --- the exporter ----------------------------------------------------------
# Each row: name, arguments, status, message. Nothing may be left in out/
# but what was there before.
export_row() {
    local name=$1 args=$2 expect=$3 message=$4
    local dir="$work/export-$name"
    mkdir -p "$dir/out" && chmod -R 777 "$dir"
    echo before >"$dir/out/kept"
    (cd "$dir" && eval "${run_as:-} '$bin/flagwave-export' --flag '$work/good.bmp' $args") \
        >"$dir.log" 2>&1
    local got=$?
    [ "$got" = "$expect" ] || { fail "export $name: status $got, not $expect; $(cat "$dir.log")"; return; }
    grep -qF -- "$message" "$dir.log" || { fail "export $name: said $(cat "$dir.log")"; return; }
    [ "$(ls -A "$dir/out")" = kept ] && [ "$(cat "$dir/out/kept")" = before ] \
        || { fail "export $name: out/ now holds $(ls -A "$dir/out")"; return; }
    pass "export $name"
}

export_row folder-is-a-file "--png out/kept" 1 "cannot write to out/kept: it is not a folder"
export_row scale-0 "--png out --scale 0" 2 "usage: flagwave-export"
export_row scale-99 "--png out --scale 99" 2 "--scale takes 1 to 8"
export_row fps-minus-1 "--gif out/wave.gif --fps -1" 2 "--fps takes 1 to 100"
export_row unknown-option "--png out --colour red" 2 "unknown option \"--colour\""
export_row missing-value "--png out --gif" 2 "--gif needs a value"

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
    for tool in export mkflag; do
        if [ $tool = export ]; then
            command=("$bin/flagwave-export" --flag "$work/good.bmp" --gif "$work/full/wave.gif" --scale 4)
        else
            head -c 40000 /dev/zero >"$work/full/filler"
            command=("$bin/flagwave-mkflag" "$work/good.bmp" -o "$work/full/flag.bmp")
        fi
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
    echo "skip: disk-full rows: cannot mount a small tmpfs here ($(id -un))"
fi

# --- an interrupted write leaves no partial file ---------------------------
# SIGINT as soon as the temporary file appears: no temporary file may stay,
# and whatever files were finished before the signal must be whole.
whole_file() {
    case $1 in
        *.bmp) [ "$(stat -c %s "$1")" = 25078 ] ;;
        *) identify -regard-warnings "$1" >/dev/null 2>&1 ;;
    esac
}

interrupt_row() {
    local name=$1 pattern=$2
    shift 2
    local dir="$work/interrupt-$name"
    mkdir -p "$dir"
    (cd "$dir" && exec "$@") >/dev/null 2>&1 &
    local pid=$! seen=""
    for _ in $(seq 2000); do
        if compgen -G "$dir/$pattern" >/dev/null; then seen=yes; break; fi
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.005
    done
    kill -INT "$pid" 2>/dev/null
    wait "$pid"
    local got=$? file
    if [ -z "$seen" ]; then
        echo "skip: interrupt $name: finished before its temporary file was seen"
        return
    fi
    [ "$got" = 130 ] || [ "$got" = 0 ] || { fail "interrupt $name: status $got"; return; }
    if compgen -G "$dir/.*.*" >/dev/null; then
        fail "interrupt $name: left $(ls -A "$dir")"
        return
    fi
    for file in "$dir"/*; do
        [ -e "$file" ] || continue
        whole_file "$file" || { fail "interrupt $name: left a partial $(basename "$file")"; return; }
    done
    pass "interrupt $name"
}

interrupt_row export-gif ".wave.gif.*" "$bin/flagwave-export" --flag "$work/good.bmp" \
    --gif wave.gif --scale 8
interrupt_row export-png ".frame-*.png.*" "$bin/flagwave-export" --flag "$work/good.bmp" \
    --png . --scale 8
convert -size 4000x3000 plasma:fractal "$work/big.png" 2>/dev/null
interrupt_row mkflag-preview ".preview.png.*" "$bin/flagwave-mkflag" "$work/big.png" \
    --preview preview.png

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
    [ -z "$message" ] || grep -qF "$message" "$dir.err" \
        || { fail "window $name: said $(cat "$dir.err")"; return; }
    pass "window $name"
}

window_row closed-by-the-window-manager '"$helpers/flagwave-close-window" "$id"' 0
window_row sigterm 'kill -TERM "$pid"' 0
window_row x-server-killed 'stop_xvfb' 1 "X connection"

# --- the demo in a terminal, a real one under tmux --------------------------
good="cp '$work/good.bmp' flag.bmp"

# Each row: name, how to make flag.bmp in a fresh folder, what the pane's
# shell does first (a size it claims, a memory limit), what is done to the
# running demo once it shows the picture ("none": it ends by itself; "now
# ...": done at once, as it starts), then the status (a choice such as
# "1|143" where the moment decides), or "gone" when the terminal itself
# went, and the message it ends with when its status is 1.
terminal_row() {
    local name=$1 make=$2 first=$3 action=$4 expect=$5 message=${6:-} dir="$work/terminal-$1"
    mkdir -p "$dir" && chmod 755 "$dir"
    (cd "$dir" && eval "$make")
    open_shell "$name" 120 40 "$dir" || { fail "terminal $name: no shell"; return; }
    type_line "$name" "stty -a > before; $first sh -c 'echo \$\$ > pid; exec \"\$0\"' '$bin/flagwave'; echo status=\$? > status; stty rows 40 cols 120; stty -a > after"
    wait_until "[ -s '$dir/pid' ]" || { fail "terminal $name: the demo did not start"; return; }
    local pid
    pid=$(cat "$dir/pid")
    case $action in
        none) ;;
        now\ *) eval "${action#now }" ;;
        *)
            wait_until "showing_picture $name" || { fail "terminal $name: no picture"; return; }
            peak_kb=$(sed -n 's/^VmPeak:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$pid/status" 2>/dev/null)
            eval "$action"
            ;;
    esac
    if ! wait_until "! kill -0 $pid 2>/dev/null"; then
        kill -9 "$pid"
        fail "terminal $name: the demo did not end"
        return
    fi
    if [ "$expect" != gone ]; then
        wait_until "[ -s '$dir/after' ]" || { fail "terminal $name: the shell did not go on"; return; }
        grep -qE "^status=($expect)\$" "$dir/status" \
            || { fail "terminal $name: $(cat "$dir/status"), not $expect"; return; }
        cmp -s "$dir/before" "$dir/after" || { fail "terminal $name: settings changed"; return; }
        given_back "$name" || { fail "terminal $name: screen or cursor not given back"; return; }
        [ -z "$message" ] || [ "$(cat "$dir/status")" != status=1 ] || screen_of "$name" | grep -qxF "$message" \
            || { fail "terminal $name: said $(screen_of "$name" | grep flagwave)"; return; }
    fi
    tm kill-session -t "$name" 2>/dev/null
    pass "terminal $name"
}

terminal_row sigterm "$good" "" 'kill -TERM $pid' 0
terminal_row sighup "$good" "" 'kill -HUP $pid' 0
# The terminal closed under it: the demo must end, not spin.
terminal_row terminal-closed "$good" "" 'tm kill-session -t terminal-closed' gone
# A FIFO as flag.bmp opens at once, and the demo says it cannot be read as
# a file, with the terminal given back, whether a writer holds it or not.
terminal_row fifo "mkfifo flag.bmp" "" none 1 "flagwave: cannot open flag.bmp: Illegal seek"
terminal_row fifo-with-a-writer "mkfifo flag.bmp && { sleep 10 > flag.bmp & }" "" none 1 \
    "flagwave: cannot open flag.bmp: Illegal seek"
# Ctrl-C or SIGTERM as it opens the FIFO: it ends, by the signal if that
# came before the demo took the terminal, otherwise as above.
terminal_row fifo-and-ctrl-c "mkfifo flag.bmp" "" 'now tm send-keys -t fifo-and-ctrl-c C-c' "1|130" \
    "flagwave: cannot open flag.bmp: Illegal seek"
terminal_row fifo-and-sigterm "mkfifo flag.bmp" "" 'now kill -TERM $pid 2>/dev/null' "1|143" \
    "flagwave: cannot open flag.bmp: Illegal seek"
# A size as large as a terminal can claim, in far less memory than cells
# of that many would take: the picture stays the size of its pixels.
terminal_row size-65535x65535 "$good" "stty rows 65535 cols 65535; ulimit -v 100000;" \
    'tm send-keys -t size-65535x65535 q' 0
terminal_row size-4000x1500 "$good" "stty rows 1500 cols 4000; ulimit -v 100000;" \
    'tm send-keys -t size-4000x1500 q' 0

# Short of memory: under limits from a megabyte below what the demo needs
# (VmPeak, just measured) up to it, each run either cannot start, its
# libraries failing to load, or says it has not the memory with the
# terminal already given back, or runs until a key; and the terminal is
# always as it was. The terminal only: SDL, trying for a window first,
# may crash when it runs short.
if [ -n "${peak_kb:-}" ]; then
    limits=$(seq $((peak_kb - 1000)) 50 "$peak_kb")
    for limit in $limits; do
        dir="$work/memory-$limit"
        mkdir -p "$dir" && cp "$work/good.bmp" "$dir/flag.bmp"
        open_shell "memory-$limit" 120 40 "$dir" FLAGWAVE_OUTPUT=terminal \
            || { fail "memory $limit: no shell"; continue; }
        type_line "memory-$limit" "stty -a > before; (ulimit -v $limit; exec '$bin/flagwave'); echo \$? > status; stty -a > after"
    done
    sleep 1.5
    for limit in $limits; do
        tm send-keys -t "memory-$limit" q 2>/dev/null
    done
    outcomes=""
    for limit in $limits; do
        name="memory-$limit" dir="$work/memory-$limit"
        wait_until "[ -s '$dir/after' ]" || { fail "$name: the demo did not end"; continue; }
        got=$(cat "$dir/status")
        case $got in
            0) outcome=ran ;;
            127) outcome=did-not-start ;;
            1) screen_of "$name" | grep -qE '^flagwave: .*(not enough memory|Cannot allocate memory)' \
                   && outcome=out-of-memory || outcome="said $(screen_of "$name" | grep flagwave)" ;;
            *) outcome="status $got" ;;
        esac
        case $outcome in
            ran | did-not-start | out-of-memory) ;;
            *) fail "$name: $outcome"; continue ;;
        esac
        cmp -s "$dir/before" "$dir/after" || { fail "$name: settings changed"; continue; }
        given_back "$name" || { fail "$name: screen or cursor not given back"; continue; }
        outcomes="$outcomes $outcome"
        tm kill-session -t "$name" 2>/dev/null
    done
    pass "terminal short of memory:$(echo $outcomes | tr ' ' '\n' | sort | uniq -c | awk '{printf " %s %s", $1, $2}')"
else
    fail "terminal short of memory: the demo's need was not measured"
fi

# Output to a file, input from the terminal: what the user can do, and
# the terminal left as it was, not in raw mode.
dir="$work/terminal-redirected"
mkdir -p "$dir" && cp "$work/good.bmp" "$dir/flag.bmp"
if open_shell redirected 120 40 "$dir"; then
    type_line redirected "stty -a > before; '$bin/flagwave' > out.txt 2> err.txt; echo status=\$? > status; stty -a > after"
    if ! wait_until "[ -s '$dir/after' ]"; then
        fail "terminal redirected: the demo did not end"
    elif [ "$(cat "$dir/status")" != status=1 ]; then
        fail "terminal redirected: $(cat "$dir/status"), not 1"
    elif ! grep -qxF "flagwave: no display: set DISPLAY to an X display, or run flagwave in a terminal" "$dir/err.txt"; then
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
stop_tmux

[ "$failures" = 0 ] || { echo "$failures rows failed" >&2; exit 1; }
echo "every row passed"

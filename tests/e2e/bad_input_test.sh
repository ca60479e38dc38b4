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
"$bin/flagwave-draw-shipped-flag" "$work/good.bmp"

# --- flag.bmp and the settings, read by the demo in a window --------------
# Each row: name, how to make flag.bmp in a fresh folder, then either
# "runs" (the demo shows its window and a key ends it with status 0) or the
# status and the message it must end with, which, standard error being a
# file, a dialog shows too, until a key closes it. $run_as, when set, is
# what runs the demo (another user, a setting), and $what what the row is of.
flag_row() {
    local name=$1 make=$2 expect=$3 message=${4:-} what=${what:-flag.bmp}
    local dir="$work/flag-$name"
    mkdir -p "$dir" && chmod 755 "$dir"
    (cd "$dir" && eval "$make")
    local started=$SECONDS
    (cd "$dir" && ${run_as:-} "$bin/flagwave") 2>"$dir.err" &
    local pid=$!
    if [ "$expect" = runs ]; then
        local id
        if ! id=$(wait_for_window '^flagwave$' 10); then
            fail "$what $name: no window; $(cat "$dir.err")"
            kill "$pid" 2>/dev/null
            return
        fi
        xdotool windowfocus --sync "$id" key space
        wait_for_exit "$pid" 10
        [ "$status" = 0 ] || { fail "$what $name: status $status; $(cat "$dir.err")"; return; }
    else
        local dialog
        if ! dialog=$(wait_for_dialog 10); then
            fail "$what $name: no dialog; $(cat "$dir.err")"
            kill "$pid" 2>/dev/null
            return
        fi
        xdotool windowfocus --sync "$dialog" key Return
        wait_for_exit "$pid" 10
        [ "$status" = "$expect" ] || { fail "$what $name: status $status, not $expect"; return; }
        grep -qxF "$message" "$dir.err" || { fail "$what $name: said $(cat "$dir.err")"; return; }
    fi
    if [ -n "$(windows_titled flagwave)" ]; then
        fail "$what $name: a window is still there"
        return
    fi
    pass "$what $name ($((SECONDS - started)) s)"
}

flag_row missing ":" 1 "flagwave: cannot open flag.bmp: No such file or directory"
flag_row directory "mkdir flag.bmp" 1 "flagwave: cannot read flag.bmp: Is a directory"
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

# An empty setting is the default; a bad one is refused before anything opens.
copy_good="cp '$work/good.bmp' flag.bmp"
what=setting run_as="env FLAGWAVE_FPS=" flag_row empty-fps "$copy_good" runs
what=setting run_as="env FLAGWAVE_OUTPUT=" flag_row empty-output "$copy_good" runs
what=setting run_as="env FLAGWAVE_FPS=1001" flag_row fps-1001 "$copy_good" 1 \
    'flagwave: FLAGWAVE_FPS must be a whole number from 0 to 1000, not "1001"'
what=setting run_as="env FLAGWAVE_FPS=-1" flag_row fps-negative "$copy_good" 1 \
    'flagwave: FLAGWAVE_FPS must be a whole number from 0 to 1000, not "-1"'
what=setting run_as="env FLAGWAVE_OUTPUT=tty" flag_row output-tty "$copy_good" 1 \
    'flagwave: FLAGWAVE_OUTPUT must be "window" or "terminal", not "tty"'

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
    for tool in export mkflag draw-shipped-flag; do
        case $tool in
            export) command=("$bin/flagwave-export" --flag "$work/good.bmp" --gif "$work/full/wave.gif" --scale 4) ;;
            mkflag) command=("$bin/flagwave-mkflag" "$work/good.bmp" -o "$work/full/flag.bmp") ;;
            draw-shipped-flag) command=("$bin/flagwave-draw-shipped-flag" "$work/full/flag.bmp") ;;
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
    for attempt in 1 2 3 4 5; do
        rm -rf "$dir"
        mkdir -p "$dir/tmp"
        (cd "$dir" && TMPDIR="$dir/tmp" exec "$@") >/dev/null 2>&1 &
        local pid=$!
        for _ in $(seq 2000); do
            # Globs, not find: a file that lives for a millisecond or two
            # is missed by anything that forks.
            if compgen -G "$dir/$pattern" >/dev/null || compgen -G "$dir/*/$pattern" >/dev/null; then
                seen=yes
                [ "$expect" = goes-on ] || break
            fi
            kill -0 "$pid" 2>/dev/null || break
            # Only once the tool is at work: before, the signal could come
            # ahead of whatever has it ignored.
            [ "$expect" = ends ] || [ -z "$seen" ] || kill -"$signal" "$pid" 2>/dev/null
            sleep 0.002
        done
        kill -"$signal" "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
        got=$?
        if [ -n "$seen" ]; then break; fi
    done
    if [ -z "$seen" ]; then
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
    if [ -n "$(find "$dir" -name '.flagwave-*' -o -path "$dir/tmp/*")" ]; then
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
interrupt_row export-gif INT ends ".flagwave-*" 0 "${export_gif[@]}"
interrupt_row export-png INT ends ".flagwave-*" 0 "${export_png[@]}"
interrupt_row mkflag-preview INT ends ".flagwave-*" 0 "${mkflag_preview[@]}"
interrupt_row export-gif-hup HUP ends ".flagwave-*" 0 "${export_gif[@]}"
interrupt_row export-gif-nohup HUP goes-on ".flagwave-*" 1 nohup "${export_gif[@]}"
interrupt_row export-png-hup-ignored HUP goes-on ".flagwave-*" 12 \
    "${ignoring_hup_and_int[@]}" "${export_png[@]}"
interrupt_row export-png-int-ignored INT goes-on ".flagwave-*" 12 \
    "${ignoring_hup_and_int[@]}" "${export_png[@]}"
interrupt_row mkflag-preview-int-ignored INT goes-on ".flagwave-*" 2 \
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
    elif ! grep -qxF "flagwave: no display: the window: DISPLAY is not set; the terminal: standard output is not a terminal" "$dir/err.txt"; then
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

# --- no display the demo can use, and why --------------------------------
# Each row: name, the variables the pane's shell gets, what follows the
# demo on its command line, and the line it ends with, on the terminal,
# with status 1: what each display tried said, or, where nothing at all
# was there, what the user can do.
display_row() {
    local name=$1 variables=$2 redirections=$3 message=$4 dir="$work/display-$1"
    mkdir -p "$dir" && cp "$work/good.bmp" "$dir/flag.bmp"
    open_shell "$name" 200 40 "$dir" $variables || { fail "display $name: no shell"; return; }
    type_line "$name" "'$bin/flagwave' $redirections; echo status=\${PIPESTATUS[0]} > status"
    wait_until "[ -s '$dir/status' ]" 10 || { fail "display $name: the demo did not end"; return; }
    [ "$(cat "$dir/status")" = status=1 ] || { fail "display $name: $(cat "$dir/status"), not 1"; return; }
    screen_of "$name" | grep -qxF "$message" \
        || { fail "display $name: said $(screen_of "$name" | grep flagwave:)"; return; }
    tm kill-session -t "$name" 2>/dev/null
    pass "display $name"
}

# An X display that no server answers, and one whose 8-bit screen SDL
# cannot draw on.
stop_xvfb
start_xvfb 1280x1024x8
dead=99
while [ -e "/tmp/.X11-unix/X$dead" ] || [ -e "/tmp/.X$dead-lock" ]; do dead=$((dead + 1)); done
no_window="the window: DISPLAY is not set"
no_x="the window: cannot open X display \":$dead\""
eight_bit="the window: cannot draw on X display \"$DISPLAY\": Couldn't find matching render driver"
piped="the terminal: standard output is not a terminal"
display_row piped-output "" "| cat" "flagwave: no display: $no_window; $piped"
display_row piped-output-x-not-running "DISPLAY=:$dead" "| cat" "flagwave: no display: $no_x; $piped"
display_row piped-output-8-bit-screen "DISPLAY=$DISPLAY" "| cat" "flagwave: no display: $eight_bit; $piped"
display_row only-the-window-8-bit-screen "DISPLAY=$DISPLAY FLAGWAVE_OUTPUT=window" "" \
    "flagwave: no display: $eight_bit"
display_row only-the-terminal-piped-output "FLAGWAVE_OUTPUT=terminal" "| cat" \
    "flagwave: no display: $piped"
display_row input-from-a-file "" "</dev/null" \
    "flagwave: no display: $no_window; the terminal: standard input is not a terminal"
display_row nothing-there "" "</dev/null >/dev/null" \
    "flagwave: no display: set DISPLAY to an X display, or run flagwave in a terminal"
stop_tmux

[ "$failures" = 0 ] || { echo "$failures rows failed" >&2; exit 1; }
[ "$skipped" = 0 ] || { echo "every row run passed; $skipped skipped"; exit 77; }
echo "every row passed"

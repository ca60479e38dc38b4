#!/bin/sh
# The demo as a job of an interactive shell in a tmux pane: started in the
# background it waits, stopped, for the terminal; fg gives it the terminal,
# and a signal while it waits ends it with a message; under timeout, from
# the shell or from a script, it ends in time.
# Usage: terminal_jobs.sh BIN_DIR SOURCE_DIR HELPER_DIR
set -eu
bin=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
. "$(dirname "$0")/tmux.sh"
work=$(mktemp -d)
tmux_socket=$work/tmux.sock
trap 'stop_tmux; rm -rf "$work"' EXIT
trap 'exit 1' INT TERM
cp "$source/assets/flag.bmp" "$work/"
flagwave="'$bin/flagwave'"
waiting='flagwave: ended while waiting in the background for the terminal'

# The message of a job in the background may come with the shell's prompt
# in the middle of it, the prompt being printed meanwhile.
said() { screen_of jobs | sed 's/ready\$ //g' | grep -qF -- "$1"; }

fail() {
    echo "FAIL: $*" >&2
    screen_of jobs >&2 2>/dev/null || true
    exit 1
}

open_shell jobs 120 40 "$work" || fail "no shell prompt"
# Job changes are told at once, not at the next prompt.
type_line jobs "set -b"

# In the background: stopped as job control expects, the terminal untouched;
# fg brings it to the foreground, where it takes the terminal as usual.
type_line jobs "clear; stty -a > before; $flagwave &"
wait_until "screen_of jobs | grep -q 'Stopped.*flagwave'" || fail "the background demo did not stop"
given_back jobs || fail "the background demo took the screen"
type_line jobs "stty -a > after; cmp before after && echo settings-kept"
wait_until "on_screen jobs settings-kept" || fail "the background demo changed the settings"
type_line jobs fg
wait_until "showing_picture jobs" || fail "no picture after fg"
tm send-keys -t jobs -l q
wait_until "given_back jobs" || fail "screen not given back after fg and a key"
type_line jobs "echo status=\$?"
wait_until "on_screen jobs status=0" || fail "no status 0 after fg and a key"

# A signal while it waits ends it with status 1 and a message, and the
# terminal is as it was. The shell continues a stopped job it sends
# SIGTERM or SIGHUP to; SIGINT waits for the job to be continued. The job
# is a shell that keeps the demo's status, for bash can miss the end of a
# job it has just signalled and continued.
for kill in 'kill -TERM %1' 'kill -HUP %1' 'kill -INT %1; kill -CONT %1'; do
    rm -f "$work/status"
    type_line jobs clear
    wait_until "! screen_of jobs | grep -q Stopped" || fail "the screen was not cleared"
    type_line jobs "stty -a > before; sh -c 'trap : TERM HUP INT; \"\$0\"; echo status=\$? > status' $flagwave &"
    wait_until "screen_of jobs | grep -q 'Stopped.*trap'" || fail "no stop before $kill"
    type_line jobs "$kill"
    wait_until "[ -s '$work/status' ]" || fail "the demo did not end after $kill"
    [ "$(cat "$work/status")" = status=1 ] || fail "$(cat "$work/status") after $kill, not 1"
    wait_until "said '$waiting'" 1 || fail "no message after $kill"
    type_line jobs "stty -a > after; cmp before after && echo settings-kept"
    wait_until "on_screen jobs settings-kept" || fail "settings changed after $kill"
    given_back jobs || fail "screen not as it was after $kill"
done

# In the background of a subshell that has gone: nothing can bring it to
# the foreground, so it says so at once rather than wait for ever.
type_line jobs clear
type_line jobs "stty -a > before; (FLAGWAVE_OUTPUT=terminal $flagwave < /dev/tty &); sleep 1; stty -a > after; cmp before after && echo settings-kept"
wait_until "said 'flagwave: cannot draw in the terminal: it is in the background, and nothing can bring it to the foreground'" ||
    fail "no message in an orphaned background"
wait_until "on_screen jobs settings-kept" || fail "settings changed in an orphaned background"
given_back jobs || fail "the screen was taken in an orphaned background"

# Under timeout: from the shell it runs in the foreground and timeout's
# SIGTERM ends it; from a script timeout puts it in the background, where
# it waits until the SIGTERM. Either way the shell has its prompt back
# within 3 seconds.
for case in "timeout 2 $flagwave|" "sh -c \"timeout 2 $flagwave\"|$waiting"; do
    command=${case%|*}
    message=${case#*|}
    type_line jobs clear
    wait_until "! screen_of jobs | grep -q '^status='" || fail "the screen was not cleared"
    type_line jobs "stty -a > before; start=\$(date +%s%N); $command; echo status=\$? ms=\$(( (\$(date +%s%N) - start) / 1000000 )); stty -a > after; cmp before after && echo settings-kept"
    wait_until "screen_of jobs | grep -q '^status='" 6 || fail "$command did not end"
    line=$(screen_of jobs | grep '^status=')
    [ "${line%% *}" = status=124 ] || fail "$command: $line, not status 124"
    [ "${line##*ms=}" -le 3000 ] || fail "$command took ${line##*ms=} ms"
    [ -z "$message" ] || said "$message" || fail "$command: no message"
    wait_until "on_screen jobs settings-kept" || fail "$command changed the settings"
    given_back jobs || fail "$command left the screen taken"
done
echo "terminal jobs: all well"

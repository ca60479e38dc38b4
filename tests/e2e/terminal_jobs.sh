#!/bin/sh
# The demo as a job of an interactive shell in a tmux pane: started in the
# background it waits, stopped, for the terminal; fg gives it the terminal,
# and a signal while it waits ends it with a message; under timeout, from
# the shell or from a script, it ends in time. What is checked is read
# from the processes and from files the shell writes, not from the screen,
# where the shell's notices wrap at any width and come when they will.
# Usage: terminal_jobs.sh BIN_DIR SOURCE_DIR HELPER_DIR
set -eu
. "$(dirname "$0")/tmux.sh"
set_up_shell_test "$1" "$2" jobs
waiting='flagwave: ended while waiting in the background for the terminal'

# Whether the process whose id is in file $1 is stopped.
stopped() {
    [ -s "$work/$1" ] && [ "$(sed 's/.*) //' "/proc/$(cat "$work/$1")/stat" 2>/dev/null |
                              cut -d' ' -f1)" = T ]
}

# Whether file $1 holds exactly the line $2.
holds() { [ -f "$work/$1" ] && [ "$(cat "$work/$1")" = "$2" ]; }

# Runs $1 at the shell's prompt with the terminal's settings kept before,
# once the last command is over.
run() {
    rm -f "$work/pid" "$work/status" "$work/message" "$work/kept"
    type_line jobs "stty -a > before; $1"
}

# After the shell has run what follows a command: its settings as before.
settings_kept() {
    type_line jobs "stty -a > after; cmp before after && echo yes > kept"
    wait_until "holds kept yes" || fail "$1 changed the settings"
}

open_shell jobs 120 40 "$work" || fail "no shell prompt"

# In the background: stopped as job control expects, the terminal untouched;
# fg brings it to the foreground, where it takes the terminal as usual.
run "$flagwave & echo \$! > pid"
wait_until "stopped pid" || fail "the background demo did not stop"
given_back jobs || fail "the background demo took the screen"
settings_kept "the background demo"
type_line jobs "fg; echo status=\$? > status"
wait_until "showing_picture jobs" || fail "no picture after fg"
tm send-keys -t jobs -l q
wait_until "[ -s '$work/status' ]" || fail "the demo did not end after fg and a key"
holds status status=0 || fail "$(cat "$work/status") after fg and a key, not 0"
given_back jobs || fail "screen not given back after fg and a key"

# A signal while it waits ends it with status 1 and a message, and the
# terminal is as it was. The shell continues a stopped job it sends
# SIGTERM or SIGHUP to; SIGINT waits for the job to be continued. The job
# is a shell that keeps the demo's status, for bash can miss the end of a
# job it has just signalled and continued.
for kill in 'kill -TERM %1' 'kill -HUP %1' 'kill -INT %1; kill -CONT %1'; do
    job="trap : TERM HUP INT; \"\$0\" 2> message; echo status=\$? > status"
    run "sh -c '$job' $flagwave & echo \$! > pid"
    wait_until "stopped pid" || fail "no stop before $kill"
    type_line jobs "$kill"
    wait_until "[ -s '$work/status' ]" || fail "the demo did not end after $kill"
    holds status status=1 || fail "$(cat "$work/status") after $kill, not 1"
    holds message "$waiting" || fail "after $kill it said: $(cat "$work/message")"
    settings_kept "$kill"
    given_back jobs || fail "screen not as it was after $kill"
done

# In the background of a subshell that has gone: nothing can bring it to
# the foreground, so it says so at once rather than wait for ever.
run "({ FLAGWAVE_OUTPUT=terminal $flagwave < /dev/tty 2> message; echo status=\$? > status; } &)"
wait_until "[ -s '$work/status' ]" || fail "the demo did not end in an orphaned background"
orphaned="it is in the background, and nothing can bring it to the foreground"
holds message "flagwave: no display: the terminal: $orphaned" ||
    fail "in an orphaned background it said: $(cat "$work/message")"
holds status status=1 || fail "$(cat "$work/status") in an orphaned background, not 1"
settings_kept "an orphaned background"
given_back jobs || fail "the screen was taken in an orphaned background"

# Under timeout: from the shell it runs in the foreground and timeout's
# SIGTERM ends it; from a script timeout puts it in the background, where
# it waits until the SIGTERM. Either way the shell has its prompt back
# within 3 seconds.
for case in "timeout 2 $flagwave|" "sh -c \"timeout 2 $flagwave\"|$waiting"; do
    command=${case%|*}
    expected=${case#*|}
    elapsed='$(( ($(date +%s%N) - start) / 1000000 ))'
    run "start=\$(date +%s%N); $command 2> message; echo status=\$? ms=$elapsed > status"
    wait_until "[ -s '$work/status' ]" 6 || fail "$command did not end"
    line=$(cat "$work/status")
    [ "${line%% *}" = status=124 ] || fail "$command: $line, not status 124"
    [ "${line##*ms=}" -le 3000 ] || fail "$command took ${line##*ms=} ms"
    holds message "$expected" || fail "$command said: $(cat "$work/message")"
    settings_kept "$command"
    given_back jobs || fail "$command left the screen taken"
done
echo "terminal jobs: all well"

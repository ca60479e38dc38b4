#!/bin/bash
# FLAGWAVE.COM as a person meets it in DOSBox, under a private Xvfb: without
# FLAG.BMP, or with a folder of that name, it ends with its message, text
# mode and errorlevel 1; with it the window shows the host's frames, and a
# key (space, or Ctrl-C) ends it with text mode back, after which the batch
# file goes on. With its input from a file it still waits for a real key.
# Usage: dos_demo.sh BIN_DIR SOURCE_DIR HELPER_DIR
set -euo pipefail
bin=$1
source_dir=$2
helpers=$3
. "$source_dir/tests/e2e/dosbox.sh"
. "$source_dir/tests/e2e/xvfb.sh"

if [ ! -f "$bin/FLAGWAVE.COM" ]; then
    echo "SKIP: FLAGWAVE.COM was not built (no g++ for 16-bit code)"
    exit 77
fi

work=$(mktemp -d)
dosbox_pid=""
cleanup() {
    [ -n "$dosbox_pid" ] && kill "$dosbox_pid" 2>/dev/null
    stop_xvfb
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    [ -n "${window:-}" ] && import -window "$window" "$failures/last-screen.png" 2>/dev/null &&
        echo "the screen at the time: $failures/last-screen.png"
    echo "DOSBox said:"
    cat "$work/dosbox.log"
    exit 1
}

# Each run: its name, the folder it runs in (only C:\ holds FLAG.BMP, and
# in C:\FOLDER it is a folder), the file its input comes from (- for the
# keyboard), the key that ends it, the errorlevel it ends with, and for a
# run that fails, what the text screen says after it. DOS tells a program
# whose input is a file that a key is waiting, and the demo then waits for
# a real one in its place.
cases=(
    'NOFLAG \NOFLAG - none 1 flagwave: cannot open flag.bmp: No such file or directory'
    'FOLDER \FOLDER - none 1 flagwave: cannot open flag.bmp: Permission denied'
    'SPACE \ - space 0'
    'CTRLC \ - ctrl+c 0'
    'REDIRECT \ C:\IN.TXT space 0'
)

drive=$work/c
mkdir -p "$drive/NOFLAG" "$drive/FOLDER/FLAG.BMP"
cp "$bin/FLAGWAVE.COM" "$helpers/FWTEXT.COM" "$drive/"
cp "$source_dir/assets/flag.bmp" "$drive/FLAG.BMP"
printf 'x\r\n' >"$drive/IN.TXT"
"$bin/flagwave-export" --png "$work/frames" --flag "$drive/FLAG.BMP"

# Each run leaves its errorlevel and the text screen after it, then pauses
# so that the window can be looked at while it is still in that state.
batch=("@echo off")
for entry in "${cases[@]}"; do
    read -r name folder input _ <<<"$entry"
    if [ "$input" = - ]; then
        batch+=("cd $folder" "C:\\FLAGWAVE.COM")
    else
        batch+=("cd $folder" "C:\\FLAGWAVE.COM < $input")
    fi
    mapfile -t -O "${#batch[@]}" batch < <(dos_errorlevel_lines "$name")
    batch+=("C:\\FWTEXT.COM > C:\\$name.SCR" "pause > NUL")
done
batch+=("exit")
dos_batch "$drive/TEST.BAT" "${batch[@]}"
dosbox_config "$work/dosbox.conf" "$drive" "TEST.BAT"

failures=$bin/../test-failures/dos-demo
rm -rf "$failures"
mkdir -p "$failures"

start_xvfb 800x600x24

HOME=$work SDL_AUDIODRIVER=dummy dosbox -conf "$work/dosbox.conf" >"$work/dosbox.log" 2>&1 &
dosbox_pid=$!

window=""
for _ in $(seq 100); do
    window=$(xdotool search --name '^DOSBox' 2>/dev/null | head -n 1) && [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || fail "no DOSBox window"

window_size() {
    xwininfo -id "$window" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'
}

# DOSBox's window follows the mode: 320x200 in mode 13h, 640x400 in text.
wait_for_size() {
    for _ in $(seq 100); do
        [ "$(window_size)" = "$1" ] && return 0
        sleep 0.1
    done
    return 1
}

# The key goes to the window itself. After the last one DOSBox may be gone
# before the key's release, which is no fault.
press() {
    xdotool key --window "$window" "$1" 2>>"$work/xdotool.log" || true
}

# A shot can catch a copy half done, so a few are allowed.
shows_a_frame() {
    for attempt in $(seq 20); do
        import -window "$window" "$work/shot.png"
        if "$helpers/flagwave-shot-match" "$work/shot.png" "$work/frames" --exact --levels \
            >>"$work/shots.log"; then
            return 0
        fi
        cp "$work/shot.png" "$failures/shot-$attempt.png"
    done
    return 1
}

for entry in "${cases[@]}"; do
    read -r name _ input key errorlevel message <<<"$entry"
    if [ "$key" != none ]; then
        wait_for_size 320x200 || fail "$name: the window never showed mode 13h"
        if [ "$input" = - ]; then
            shows_a_frame || fail "$name: no shot showed one of the host's frames:
$(cat "$work/shots.log")
the shots are in $failures"
        else
            sleep 2
            [ ! -e "$drive/$name.TXT" ] && [ "$(window_size)" = 320x200 ] ||
                fail "$name: the demo ended on its redirected input"
        fi
        # A key can be lost on a loaded machine: press again while the demo
        # still shows mode 13h, and only then.
        for _ in 1 2 3; do
            press "$key"
            wait_for_file "$drive/$name.TXT" 3 && break
            [ "$(window_size)" = 320x200 ] || break
        done
    fi
    wait_for_file "$drive/$name.TXT" 10 || fail "$name: the batch did not go on after the demo"
    got=$(first_word "$drive/$name.TXT")
    [ "$got" = "$errorlevel" ] || fail "$name: errorlevel $got, not $errorlevel"
    wait_for_file "$drive/$name.SCR" 10 || fail "$name: no copy of the text screen"
    wait_for_size 640x400 || fail "$name: the window is $(window_size), not text mode"
    if [ -n "$message" ]; then
        # Every other byte of text memory is a character.
        screen=$(od -An -v -tu1 -w2 "$drive/$name.SCR" | awk '{ printf "%c", $1 }')
        [[ "$screen" == *"$message"* ]] || fail "$name: the screen does not say \"$message\""
    fi
    echo "$name: ends with errorlevel $errorlevel, in text mode"
    press space
done

for _ in $(seq 100); do
    kill -0 "$dosbox_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$dosbox_pid" 2>/dev/null && fail "DOSBox did not leave at the batch's end"
dosbox_pid=""
rm -rf "$failures"
echo "PASS: FLAGWAVE.COM in DOSBox"

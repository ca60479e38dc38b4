#!/bin/bash
# The DOS build's arithmetic, clip test, retrace wait, break handling and
# lack of memory, in DOSBox with no window: FWDUMP.COM's frames equal the
# host's index for index, for a whole flag and for a short file whose
# missing bytes count as 0; FWCLIP.COM's plot_pair writes just the bytes
# the table below says; FWWAIT.COM's copies come one a refresh; FWBREAK.COM
# finds a raised break taken as the key and INT 23h given back by the way
# out; FLAGWAVE.COM short of memory ends in text mode with its message.
# Usage: dos_runtime.sh BIN_DIR SOURCE_DIR HELPER_DIR
set -euo pipefail
bin=$1
source_dir=$2
helpers=$3
. "$source_dir/tests/e2e/dosbox.sh"

for program in "$bin/FLAGWAVE.COM" "$helpers/FWDUMP.COM" "$helpers/FWBREAK.COM" \
    "$helpers/FWCLIP.COM" "$helpers/FWWAIT.COM" "$helpers/FWTEXT.COM"; do
    if [ ! -f "$program" ]; then
        echo "SKIP: $program was not built (no g++ for 16-bit code)"
        exit 77
    fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
drive=$work/c
mkdir -p "$drive/WHOLE" "$drive/SHORT"
cp "$bin/FLAGWAVE.COM" "$helpers/FWDUMP.COM" "$helpers/FWBREAK.COM" "$helpers/FWCLIP.COM" \
    "$helpers/FWWAIT.COM" "$helpers/FWTEXT.COM" "$drive/"
cp "$source_dir/assets/flag.bmp" "$drive/WHOLE/FLAG.BMP"
# Ends part-way through row 50 of the pixels.
head -c 11111 "$source_dir/assets/flag.bmp" >"$drive/SHORT/FLAG.BMP"

# DOSBox leaves 632 KiB free. LOADFIX takes this many KiB before the demo
# starts; the demo must then say what it lacks. LOADFIX does not pass the
# errorlevel on, so only the screen tells.
memory_cases=(
    "540 BUFFER flagwave: not enough memory for the back buffer (64000 bytes)"
    "600 PROGRAM flagwave: needs 64 KiB of free memory"
)

# plot_pair at the edges: the calls, as x y colour in order, on a cleared
# buffer, and every byte then not 0, as offset=value. A pair starts at most
# at column 318 and row 199; the test is unsigned, and only the colour's
# low byte counts; of two pairs on one byte the later wins.
clip_cases=(
    "318 199 7 | 63998=7 63999=7"
    "319 0 7 |"
    "0 200 7 |"
    "-1 5 7 |"
    "5 -1 7 |"
    "0 0 263 | 0=7 1=7"
    "100 10 5 101 10 6 | 3300=5 3301=6 3302=6"
)

batch=("@echo off"
    "cd \\WHOLE" "C:\\FWDUMP.COM > FRAMES.RAW"
    "cd \\SHORT" "C:\\FWDUMP.COM > FRAMES.RAW"
    "cd \\" "C:\\FWBREAK.COM > BREAK.TXT" "C:\\FWWAIT.COM > WAIT.TXT"
    "cd \\WHOLE")
for entry in "${memory_cases[@]}"; do
    read -r taken name _ <<<"$entry"
    batch+=("loadfix -$taken C:\\FLAGWAVE.COM" "C:\\FWTEXT.COM > C:\\$name.SCR")
done
for i in "${!clip_cases[@]}"; do
    batch+=("C:\\FWCLIP.COM ${clip_cases[$i]%% |*} > C:\\CLIP$i.RAW")
done
batch+=("exit")
dos_batch "$drive/TEST.BAT" "${batch[@]}"
dosbox_config "$work/dosbox.conf" "$drive" "TEST.BAT"

if ! HOME=$work SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    timeout 40 dosbox -conf "$work/dosbox.conf" >"$work/dosbox.log" 2>&1; then
    echo "FAIL: DOSBox did not finish the batch in time"
    cat "$work/dosbox.log"
    exit 1
fi

status=0
# Frames that differ are kept in the build tree, for a person to look at.
failures=$bin/../test-failures/dos-runtime
rm -rf "$failures"
for flag in WHOLE SHORT; do
    echo "frames for the $flag flag:"
    mkdir -p "$failures/$flag"
    if ! "$helpers/flagwave-frames-match" "$drive/$flag/FRAMES.RAW" "$drive/$flag/FLAG.BMP" \
        "$failures/$flag"; then
        echo "FAIL: the DOS frames differ from the host's; see $failures/$flag"
        status=1
    fi
done
[ "$status" -eq 0 ] && rm -rf "$failures"
for i in "${!clip_cases[@]}"; do
    calls=${clip_cases[$i]%% |*}
    want=${clip_cases[$i]#*|}
    want=${want# }
    dump=$drive/CLIP$i.RAW
    size=$(stat -c %s "$dump" 2>/dev/null || echo 0)
    got=$(od -An -v -tu1 -w1 "$dump" 2>/dev/null |
        awk '$1 != 0 { printf "%s%d=%d", sep, NR - 1, $1; sep = " " }')
    if [ "$size" -ne 64000 ] || [ "$got" != "$want" ]; then
        echo "FAIL: plot_pair $calls wrote \"$got\" in $size bytes, not \"$want\" in 64000"
        status=1
    fi
done
# Mode 13h draws 449 lines of 800 dots at 25.175 MHz; the BIOS clock ticks
# 1193182 / 65536 times a second. From a tick's edge, N copies that each
# wait for a retrace's start take from N - 1 to N refreshes; copies a
# refresh late would take twice that, and copies that never wait no time.
# The waits alone likewise: one that returned within the retrace it was
# called in would take half.
wait_result=$(tr -d '\r' <"$drive/WAIT.TXT" 2>/dev/null || true)
read -r presents present_ticks wait_ticks < <(awk '{ print $1, $4, $8 }' <<<"$wait_result")
read -r least most < <(awk -v n="${presents:-0}" 'BEGIN {
    refresh = 800 * 449 / 25175000; tick = 65536 / 1193182
    printf "%d %d\n", int((n - 1) * refresh / tick), int(1.25 * n * refresh / tick) + 1 }')
if ! [[ "${presents:-} ${present_ticks:-} ${wait_ticks:-}" =~ ^[1-9][0-9]*\ [0-9]+\ [0-9]+$ ]] ||
    [ "$present_ticks" -lt "$least" ] || [ "$present_ticks" -gt "$most" ] ||
    [ "$wait_ticks" -lt "$least" ] || [ "$wait_ticks" -gt "$most" ]; then
    echo "FAIL: FWWAIT.COM: \"$wait_result\", not each from $least to $most ticks"
    status=1
fi
break_result=$(tr -d '\r' <"$drive/BREAK.TXT" 2>/dev/null || true)
if [ "$break_result" != "ok" ]; then
    echo "FAIL: break check: ${break_result:-no answer}"
    status=1
fi
for entry in "${memory_cases[@]}"; do
    read -r taken name message <<<"$entry"
    # Every other byte of text memory is a character.
    screen=$(od -An -v -tu1 -w2 "$drive/$name.SCR" 2>/dev/null | awk '{ printf "%c", $1 }')
    if [[ "$screen" != *"$message"* ]]; then
        echo "FAIL: with $taken KiB taken the text screen lacks \"$message\""
        status=1
    fi
done
[ "$status" -eq 0 ] && echo "PASS: frames equal the host's, pairs are clipped, copies wait for" \
    "the retrace, a break is taken as the key, and want of memory is reported"
exit "$status"

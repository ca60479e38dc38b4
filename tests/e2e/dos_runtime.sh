#!/bin/bash
# The DOS build's arithmetic, clip test, retrace wait, break handling and
# lack of memory, in DOSBox with no window: FWDUMP.COM's frames equal the
# host's index for index, for a whole flag and for a short file whose
# missing bytes count as 0; FWCLIP.COM's plot_pair writes just the bytes
# the table below says; FWWAIT.COM's frames come at every other retrace,
# however long the drawing; FWBREAK.COM finds a raised break taken as the
# key and INT 23h given back by the way out; FLAGWAVE.COM short of memory
# ends in text mode with its message.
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
# 1193182 / 65536 times a second, both in DOSBox's own time however loaded
# the machine is. A frame is shown at every other retrace: presents back to
# back come two refreshes apart, as do presents after a drawing longer
# than a refresh (one retrace waited for between); after one longer than
# two (three waited for), at the next retrace, four apart. From a tick's
# edge, N presents k apart take from (N - 1)k refreshes to two more, the
# first waiting for the retrace that follows the last run's by two; N waits
# for a retrace's start alone from N - 1 to N. Each row: the name, the
# field of FWWAIT.COM's line, the refreshes each adds.
wait_rows=(
    "presents-at-once 4 2"
    "presents-after-a-refresh 5 2"
    "presents-after-two-refreshes 6 4"
    "retrace-waits 10 1"
)
wait_result=$(tr -d '\r' <"$drive/WAIT.TXT" 2>/dev/null || true)
presents=$(awk '{ print $1 }' <<<"$wait_result")
line='^[1-9][0-9]* presents in [0-9]+ [0-9]+ [0-9]+ ticks, waits in [0-9]+$'
if ! [[ "$wait_result" =~ $line ]]; then
    echo "FAIL: FWWAIT.COM: \"$wait_result\""
    status=1
else
    for row in "${wait_rows[@]}"; do
        read -r name field each <<<"$row"
        ticks=$(awk -v f="$field" '{ print $f + 0 }' <<<"$wait_result")
        read -r least most < <(awk -v n="$presents" -v k="$each" 'BEGIN {
            per_tick = 800 * 449 / 25175000 / (65536 / 1193182)
            low = (n - 1) * k * per_tick; high = ((n - 1) * k + (k > 1 ? 2 : 1)) * per_tick
            printf "%d %d\n", int(low), int(high) + 2 }')
        if [ "$ticks" -lt "$least" ] || [ "$ticks" -gt "$most" ]; then
            echo "FAIL: FWWAIT.COM: $name took $ticks ticks, not from $least to $most" \
                "($each refreshes each): \"$wait_result\""
            status=1
        fi
    done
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
[ "$status" -eq 0 ] && echo "PASS: frames equal the host's, pairs are clipped, frames come at" \
    "every other retrace, a break is taken as the key, and want of memory is reported"
exit "$status"

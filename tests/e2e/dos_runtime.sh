#!/bin/bash
# The DOS build's arithmetic and break handling, in DOSBox with no window:
# FWDUMP.COM's frames equal the host's index for index, for a whole flag
# and for a short file whose missing bytes count as 0; FWBREAK.COM finds
# a raised break taken as the key and INT 23h given back.
# Usage: dos_runtime.sh BIN_DIR SOURCE_DIR
set -euo pipefail
bin=$1
source_dir=$2
. "$source_dir/tests/e2e/dosbox.sh"

for program in FWDUMP.COM FWBREAK.COM; do
    if [ ! -f "$bin/$program" ]; then
        echo "SKIP: $program was not built (no g++ for 16-bit code)"
        exit 77
    fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
drive=$work/c
mkdir -p "$drive/WHOLE" "$drive/SHORT"
cp "$bin/FWDUMP.COM" "$bin/FWBREAK.COM" "$drive/"
cp "$source_dir/assets/flag.bmp" "$drive/WHOLE/FLAG.BMP"
# Ends part-way through row 50 of the pixels.
head -c 11111 "$source_dir/assets/flag.bmp" >"$drive/SHORT/FLAG.BMP"

dos_batch "$drive/TEST.BAT" \
    "@echo off" \
    "cd \\WHOLE" \
    "C:\\FWDUMP.COM > FRAMES.RAW" \
    "cd \\SHORT" \
    "C:\\FWDUMP.COM > FRAMES.RAW" \
    "cd \\" \
    "C:\\FWBREAK.COM > BREAK.TXT" \
    "exit"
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
    if ! "$bin/flagwave-frames-match" "$drive/$flag/FRAMES.RAW" "$drive/$flag/FLAG.BMP" \
        "$failures/$flag"; then
        echo "FAIL: the DOS frames differ from the host's; see $failures/$flag"
        status=1
    fi
done
[ "$status" -eq 0 ] && rm -rf "$failures"
break_result=$(tr -d '\r' <"$drive/BREAK.TXT" 2>/dev/null || true)
if [ "$break_result" != "ok" ]; then
    echo "FAIL: break check: ${break_result:-no answer}"
    status=1
fi
[ "$status" -eq 0 ] && echo "PASS: frames equal the host's, and a break is taken as the key"
exit "$status"

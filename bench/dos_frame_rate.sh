#!/bin/bash
# Frames a second of the DOS build in DOSBox at a fixed speed, core=normal
# and cycles=fixed $CYCLES (default 30000, about a 486DX2-66; 10000 is
# about a 386DX-33), which gives the same figures on every run. FWSPEED.COM
# makes frames with the demo's own make_frame, without the wait for the
# retrace, then only clears and copies, five seconds of each by the BIOS
# clock. FWPACE.COM makes the demo's frames as FLAGWAVE.COM does, at its
# own pace of a frame every other retrace. DOSBox runs with no window, so
# that the host's drawing of it costs nothing. Takes about 30 seconds. The
# last two lines:
#   <fps> fps at cycles=<CYCLES> (<thousands> thousand cycles a frame;
#   clear and copy alone: <thousands>), on one line
#   paced: <fps> fps
# Usage: [CYCLES=N] bench/dos_frame_rate.sh BIN_DIR [SOURCE_DIR]
set -euo pipefail
bin=$1
source_dir=${2:-$(dirname "$0")/..}
cycles=${CYCLES:-30000}
. "$source_dir/tests/e2e/dosbox.sh"

if ! [[ "$cycles" =~ ^[1-9][0-9]{0,6}$ ]]; then
    echo "CYCLES must be a whole number of cycles a millisecond, not \"$cycles\"" >&2
    exit 2
fi
speed=$bin/../bench/FWSPEED.COM
paced=$bin/../bench/FWPACE.COM
for program in "$speed" "$paced"; do
    [ -f "$program" ] || { echo "$(basename "$program") was not built" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/c"
cp "$speed" "$paced" "$work/c/"
cp "$source_dir/assets/flag.bmp" "$work/c/FLAG.BMP"
dosbox_core=normal dosbox_cycles="fixed $cycles" \
    dosbox_config "$work/dosbox.conf" "$work/c" "FWSPEED.COM > SPEED.TXT" \
    "FWPACE.COM > PACE.TXT" "exit"
HOME=$work SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    timeout 300 dosbox -conf "$work/dosbox.conf" >"$work/dosbox.log" 2>&1 || true
# "F frames in T ticks, C clears and copies in U ticks"
counts_of() {
    local result
    result=$(tr -d '\r' <"$work/c/$1" 2>/dev/null || true)
    read -r frames frame_ticks copies copy_ticks < <(awk '{ print $1, $4, $6, $11 }' <<<"$result")
    if ! [[ "$frames $frame_ticks $copies $copy_ticks" =~ ^[0-9]+\ [1-9][0-9]*\ [0-9]+\ [1-9][0-9]*$ ]]
    then
        echo "${1%.TXT}: no counts: ${result:-nothing}" >&2
        cat "$work/dosbox.log" >&2
        exit 1
    fi
    echo "$result"
}
counts_of PACE.TXT >/dev/null
paced_frames=$frames paced_ticks=$frame_ticks
counts_of SPEED.TXT
# The BIOS clock ticks 1193182 / 65536 times a second; cycles=fixed N runs
# N cycles a millisecond, so N / (per second) is thousands a time.
awk -v frames="$frames" -v frame_ticks="$frame_ticks" -v copies="$copies" \
    -v copy_ticks="$copy_ticks" -v cycles="$cycles" -v paced_frames="$paced_frames" \
    -v paced_ticks="$paced_ticks" 'BEGIN {
    tick_rate = 1193182 / 65536
    fps = frames * tick_rate / frame_ticks
    copy_rate = copies * tick_rate / copy_ticks
    printf "%.1f fps at cycles=%d (%.0f thousand cycles a frame; clear and copy alone: %.0f)\n",
        fps, cycles, cycles / fps, cycles / copy_rate
    printf "paced: %.1f fps\n", paced_frames * tick_rate / paced_ticks
}'

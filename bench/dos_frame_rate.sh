#!/bin/bash
# Frames a second of the DOS build in DOSBox at a fixed speed, core=normal
# and cycles=fixed $CYCLES (default 30000, about a 486DX2-66; 10000 is
# about a 386DX-33), which gives the same figures on every run. FWSPEED.COM
# makes frames with the demo's own make_frame, without the wait for the
# retrace, then only clears and copies, five seconds of each by the BIOS
# clock. DOSBox runs with no window, so that the host's drawing of it costs
# nothing. Takes about 15 seconds. The last line:
#   <fps> fps at cycles=<CYCLES> (<thousands> thousand cycles a frame;
#   clear and copy alone: <thousands>), on one line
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
[ -f "$speed" ] || { echo "FWSPEED.COM was not built" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/c"
cp "$speed" "$work/c/"
cp "$source_dir/assets/flag.bmp" "$work/c/FLAG.BMP"
dosbox_core=normal dosbox_cycles="fixed $cycles" \
    dosbox_config "$work/dosbox.conf" "$work/c" "FWSPEED.COM > SPEED.TXT" "exit"
HOME=$work SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    timeout 300 dosbox -conf "$work/dosbox.conf" >"$work/dosbox.log" 2>&1 || true
result=$(tr -d '\r' <"$work/c/SPEED.TXT" 2>/dev/null || true)
# "F frames in T ticks, C clears and copies in U ticks"
read -r frames frame_ticks copies copy_ticks < <(awk '{ print $1, $4, $6, $11 }' <<<"$result")
counts="$frames $frame_ticks $copies $copy_ticks"
if ! [[ "$counts" =~ ^[0-9]+\ [1-9][0-9]*\ [0-9]+\ [1-9][0-9]*$ ]]; then
    echo "FWSPEED.COM gave no counts: ${result:-nothing}" >&2
    cat "$work/dosbox.log" >&2
    exit 1
fi
echo "$result"
# The BIOS clock ticks 1193182 / 65536 times a second; cycles=fixed N runs
# N cycles a millisecond, so N / (per second) is thousands a time.
awk -v frames="$frames" -v frame_ticks="$frame_ticks" -v copies="$copies" \
    -v copy_ticks="$copy_ticks" -v cycles="$cycles" 'BEGIN {
    tick_rate = 1193182 / 65536
    fps = frames * tick_rate / frame_ticks
    copy_rate = copies * tick_rate / copy_ticks
    printf "%.1f fps at cycles=%d (%.0f thousand cycles a frame; clear and copy alone: %.0f)\n",
        fps, cycles, cycles / fps, cycles / copy_rate
}'

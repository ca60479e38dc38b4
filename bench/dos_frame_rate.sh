#!/bin/bash
# Frames a second of the DOS build in DOSBox at cycles=max, as FWSPEED.COM
# counts them by the BIOS clock. DOSBox runs with no window, so that the
# host's drawing of it costs nothing. Takes half a minute or so.
# Usage: bench/dos_frame_rate.sh BIN_DIR [SOURCE_DIR]
set -euo pipefail
bin=$1
source_dir=${2:-$(dirname "$0")/..}
. "$source_dir/tests/e2e/dosbox.sh"

speed=$bin/../bench/FWSPEED.COM
[ -f "$speed" ] || { echo "FWSPEED.COM was not built" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/c"
cp "$speed" "$work/c/"
cp "$source_dir/assets/flag.bmp" "$work/c/FLAG.BMP"
dosbox_config "$work/dosbox.conf" "$work/c" "FWSPEED.COM > SPEED.TXT" "exit"
HOME=$work SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    timeout 300 dosbox -conf "$work/dosbox.conf" >"$work/dosbox.log" 2>&1
tr -d '\r' <"$work/c/SPEED.TXT"

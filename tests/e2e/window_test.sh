#!/bin/bash
# The demo in a real X window, as a person runs it: it shows the exporter's
# frames, keys that make no keystroke leave it running, one key ends it
# with status 0, and a missing flag.bmp gets its message, in a dialog too,
# and status 1.
# Usage: window_test.sh BIN_DIR SOURCE_DIR HELPER_DIR
set -u
bin=$(cd "$1" && pwd)
helpers=$(cd "$3" && pwd)
source "$(dirname "$0")/xvfb.sh"
work=$(mktemp -d)
trap 'stop_xvfb; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

start_xvfb
mkdir "$work/run" "$work/frames"
"$bin/flagwave-draw-shipped-flag" "$work/run/flag.bmp" || fail "cannot make a flag"
"$bin/flagwave-export" --flag "$work/run/flag.bmp" --png "$work/frames" || fail "cannot export"

cd "$work/run"
"$bin/flagwave" 2>"$work/stderr" &
pid=$!
id=$(wait_for_window '^flagwave$') || fail "no window appeared"

shown=""
for _ in 1 2 3 4 5; do
    import -window "$id" "$work/shot.png" 2>/dev/null
    if shown=$("$helpers/flagwave-shot-match" "$work/shot.png" "$work/frames"); then break; fi
    shown=""
    sleep 0.2
done
[ -n "$shown" ] || fail "no shot showed a frame: $("$helpers/flagwave-shot-match" "$work/shot.png" "$work/frames")"
echo "$shown"

# The picture moves: a later shot shows another frame.
moved=""
for _ in $(seq 20); do
    sleep 0.1
    import -window "$id" "$work/later.png" 2>/dev/null
    if later=$("$helpers/flagwave-shot-match" "$work/later.png" "$work/frames") && [ "$later" != "$shown" ]; then
        moved=yes
        break
    fi
done
[ -n "$moved" ] || fail "the picture did not move on from: $shown"

xdotool windowfocus --sync "$id" key Shift_L key Control_L key Caps_Lock key Caps_Lock
sleep 0.5
kill -0 "$pid" 2>/dev/null || fail "a modifier key alone ended the demo"

xdotool windowfocus --sync "$id" key space
wait_for_exit "$pid" 10 || fail "the demo did not end after a key"
[ "$status" = 0 ] || fail "status $status after a key; stderr: $(cat "$work/stderr")"
[ ! -s "$work/stderr" ] || fail "unexpected messages: $(cat "$work/stderr")"

# Without flag.bmp, standard error being a file: the message in a dialog too.
mkdir "$work/empty"
cd "$work/empty"
"$bin/flagwave" 2>"$work/stderr" &
pid=$!
dialog=$(wait_for_dialog) || fail "no dialog without flag.bmp: $(cat "$work/stderr")"
xdotool windowfocus --sync "$dialog" key Return
wait_for_exit "$pid" 10
[ "$status" = 1 ] || fail "status $status without flag.bmp"
grep -qx "flagwave: cannot open flag.bmp: No such file or directory" "$work/stderr" \
    || fail "message without flag.bmp: $(cat "$work/stderr")"

# With no X server to open a window on.
cp "$work/run/flag.bmp" .
env -u DISPLAY -u WAYLAND_DISPLAY FLAGWAVE_OUTPUT=window "$bin/flagwave" 2>"$work/stderr" </dev/null
status=$?
[ "$status" = 1 ] || fail "status $status with no display"
grep -qx "flagwave: no display: the window: DISPLAY is not set" "$work/stderr" \
    || fail "message with no display: $(cat "$work/stderr")"

echo "ok"

#!/bin/bash
# The demo in a real X window, as a person runs it: it shows the exporter's
# frames, keys that make no keystroke leave it running, one key ends it
# with status 0, and a missing flag.bmp gets its message, in a dialog too,
# and status 1. Then keys typed into the real window reach the host's key
# queue as a PC's BIOS would queue them, and a close ends it.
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

# Each row: the keys xdotool types, and what a PC's BIOS queues for them
# (INT 16h, function 00h: scan code and character), "none" where it queues
# nothing: the shift keys, Ctrl, Alt, the locks and the Windows keys alone
# only change the state of the others. Each is followed by a space, the
# marker, and what came before the marker is the row's.
key_rows=(
    "a 1E61"
    "shift+a 1E41"
    "ctrl+c 2E03"
    "Escape 011B"
    "Return 1C0D"
    "KP_Enter 1C0D"
    "BackSpace 0E08"
    "Tab 0F09"
    "F1 3B00"
    "F10 4400"
    "Up 4800"
    "Home 4700"
    "Insert 5200"
    "Delete 5300"
    "Shift_L none"
    "Shift_R none"
    "Control_L none"
    "Control_R none"
    "Alt_L none"
    "Alt_R none"
    "Super_L none"
    "Caps_Lock none"
    "Num_Lock none"
    "Scroll_Lock none"
)
"$helpers/flagwave-window-keys" >"$work/keys" 2>"$work/keys.err" &
keys_pid=$!
keys_id=$(wait_for_window '^flagwave$') || fail "no window for the keys: $(cat "$work/keys.err")"
xdotool windowfocus --sync "$keys_id"

# Waits until line $1 of the codes has come; true then.
line_came() {
    for _ in $(seq 100); do
        [ "$(wc -l <"$work/keys")" -ge "$1" ] && return 0
        sleep 0.1
    done
    return 1
}
code_at() { sed -n "$1p" "$work/keys"; }

xdotool key space
line_came 1 || fail "no keystroke for a space: $(cat "$work/keys.err")"
marker=$(code_at 1)
seen=1
for row in "${key_rows[@]}"; do
    read -r keys bios <<<"$row"
    # A lock pressed twice is left as it was.
    case $keys in *_Lock) typed="$keys $keys" ;; *) typed=$keys ;; esac
    # shellcheck disable=SC2086
    xdotool key $typed space
    want=$([ "$bios" = none ] && echo 0 || echo 1)
    line_came $((seen + want + 1)) || fail "$keys: the BIOS gives $bios; came: $(tail -n +$((seen + 1)) "$work/keys" | tr '\n' ' ')"
    sleep 0.2
    got=$(($(wc -l <"$work/keys") - seen - 1))
    [ "$got" = "$want" ] && [ "$(code_at $((seen + want + 1)))" = "$marker" ] ||
        fail "$keys: the BIOS gives $bios, but the window queued: $(tail -n +$((seen + 1)) "$work/keys" | tr '\n' ' ')"
    [ "$keys" = a ] && letter_a=$(code_at $((seen + 1)))
    seen=$((seen + want + 1))
done
echo "every key queues a keystroke where the BIOS would, and only there"

# Twenty letters at once, more than one look at the window holds: each
# comes, in order, none written over.
xdotool key a b c d e f g h i j k l m n o p q r s t space
line_came $((seen + 21)) || fail "twenty keys at once: $(tail -n +$((seen + 1)) "$work/keys" | tr '\n' ' ')"
burst=$(tail -n +$((seen + 1)) "$work/keys" | head -20)
[ "$(head -1 <<<"$burst")" = "$letter_a" ] && [ "$(sort -u <<<"$burst" | wc -l)" = 20 ] ||
    fail "twenty keys at once came as: $(tr '\n' ' ' <<<"$burst")"
echo "twenty keys at once all come, in order"

# Closed as a window manager closes it: the end keystroke.
"$helpers/flagwave-close-window" "$keys_id"
wait_for_exit "$keys_pid" 10 || fail "a close did not reach the key queue"
[ "$status" = 0 ] || fail "status $status after a close: $(cat "$work/keys.err")"

echo "ok"

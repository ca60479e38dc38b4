#!/bin/bash
# The demo in kitty, as a person runs it there: kitty says it speaks its
# graphics protocol when asked, so the screen shows the exporter's frames
# pixel for pixel in the 4:3 shape at the largest whole scale, with cells
# that kitty enlarges the picture over and with cells it does not, and
# half blocks in a window too small for them; a key ends it with status 0
# and takes the picture away.
# Usage: kitty_test.sh BIN_DIR SOURCE_DIR HELPER_DIR
set -u
. "$(dirname "$0")/x_terminals.sh"
set_up_x_terminal kitty "$@"

# kitty draws with OpenGL, here Mesa's software one; its own settings only.
kitty=(env LIBGL_ALWAYS_SOFTWARE=1 kitty --config NONE -o background=#000000
    -o foreground=#ffffff -o cursor=#000000 -o cursor_blink_interval=0 -o window_padding_width=0
    -o font_size=10 -o remember_window_size=no -o initial_window_width=1280
    -o initial_window_height=1000 -o enable_audio_bell=no)

# DejaVu Sans Mono at 10 points makes cells of 8x17: 160x58 of them. Clear of
# the last column and row that is 1272x969, a 4:3 box of 1272x954, so 3x,
# 960x720; 720 rows are no whole number of cells, so the picture is sent
# at that size.
start_in_terminal kitty-8x17 "${kitty[@]}" --title kitty-8x17
echo "cells of 8x17: $(wait_for_frames "" 3)"
press_and_wait q
check_given_back 0
stop_terminal

# Three pixels more a line make cells of 8x20, 160x50: 1272x980 clear, the
# same box and scale, and 960x720 pixels are 120x36 whole cells, over which
# kitty enlarges the screen sent as it is.
start_in_terminal kitty-8x20 "${kitty[@]}" --title kitty-8x20 -o adjust_line_height=3
echo "cells of 8x20: $(wait_for_frames "" 3)"
press_and_wait space
check_given_back 0
stop_terminal

# 42x14 cells of 8x17 are 328x221 clear, too small for 320x240: half
# blocks draw the picture; grown to 160x58 cells, the window gets real
# pixels again, at 3x.
start_in_terminal kitty-small "${kitty[@]}" --title kitty-small -o initial_window_width=42c \
    -o initial_window_height=14c
echo "42x14 cells: $(wait_for_blocks)"
xdotool windowsize "$terminal_window" 1280 1000
echo "grown: $(wait_for_frames "" 3)"
press_and_wait q
check_given_back 0
echo "ok"

#!/bin/bash
# The demo in xterm as a VT340 with 256 colour registers, as a person runs
# it there: xterm says it speaks sixel, so the screen shows the exporter's
# frames pixel for pixel in the 4:3 shape at the largest whole scale that
# fits both the window and xterm's largest image, each colour the nearest
# xterm can show for sixel's percents; a key ends it with status 0 and
# takes the picture away. As it comes, xterm is no VT340 and gets half
# blocks.
# Usage: xterm_test.sh BIN_DIR SOURCE_DIR HELPER_DIR
set -u
. "$(dirname "$0")/x_terminals.sh"
set_up_x_terminal xterm "$@"

# $1: the window's name; $2: the columns and rows; $3: the largest image
# xterm takes.
xterm_in() {
    xterm -ti vt340 -xrm 'XTerm*numColorRegisters: 256' -xrm "XTerm*maxGraphicSize: $3" \
        -bg black -fg white -cr black -title "$1" -geometry "$2+0+0" "${@:4}"
}

# Cells of 6x13: 200x70 of them are 1194x897 clear of the last column and
# row, a 4:3 box of 1194x895, so 3x: 960x720.
start_in_terminal xterm-large xterm_in xterm-large 200x70 1280x1024
echo "at most 1280x1024: $(wait_for_frames --sixel 3)"
press_and_wait q
check_given_back 0
stop_terminal

# The same window, but xterm takes images of 700x500 at most: 2x, 640x480.
start_in_terminal xterm-bounded xterm_in xterm-bounded 200x70 700x500
echo "at most 700x500: $(wait_for_frames --sixel 2)"
press_and_wait space
check_given_back 0
stop_terminal

# 80x24 cells are 474x299 clear: a box of 398x299, so 1x, 320x240.
start_in_terminal xterm-small xterm_in xterm-small 80x24 1280x1024
echo "80x24: $(wait_for_frames --sixel 1)"
press_and_wait x
check_given_back 0
stop_terminal

# xterm as it comes has no sixel: half blocks.
start_in_terminal xterm-plain xterm -bg black -fg white -cr black -title xterm-plain \
    -geometry 80x24+0+0
echo "xterm as it comes: $(wait_for_blocks)"
press_and_wait q
check_given_back 0
echo "ok"

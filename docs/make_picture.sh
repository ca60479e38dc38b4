#!/bin/sh
# The README's picture: the shipped flag waving at the demo's own 35 frames
# a second, every pixel made 2 by 2 so that it shows at a readable size.
# Usage: make_picture.sh FLAGWAVE_EXPORT FLAG.bmp OUTPUT.gif
set -eu
exec "$1" --flag "$2" --gif "$3" --scale 2 --fps 35

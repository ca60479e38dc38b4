// The picture as real pixels, an image of kitty's graphics protocol or of
// sixel a frame, drawn through the terminal display's pieces: a frame once
// begun is sent to its end, so that no image is left half open, and then
// the newest picture that came meanwhile, so that a slow terminal skips
// frames rather than falls behind. A picture the same as the last one
// sent is not sent again.
#pragma once

#include "vga/terminal/terminal_drawing.h"

// Draws as the abilities' graphics says, in cells of their size.
extern const terminal_drawing pixel_drawing;

// The codes that take the image away, for the give-back once drawing has
// started: kitty's delete, wrapped for the multiplexer where frames are; ""
// for sixel, whose images go with the screen.
const char* pixel_farewell();

// Whether the picture fits at 1x, at least, on columns by rows cells of
// the size pixel_drawing was started with: elsewhere half blocks draw it.
bool pixels_fit(int columns, int rows);

// Frames as real pixels, kitty's or sixel's, sent to a terminal that may
// take them slowly: a frame once begun is sent to its end, so that no
// image is left half open, and then the newest picture that came
// meanwhile, so that a slow terminal skips frames rather than falls
// behind. A picture the same as the last one sent is not sent again.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "vga/terminal/graphics_choice.h"
#include "vga/terminal/pixel_fit.h"

// What closes an image cut short, whatever the protocol: CAN ends a sixel
// string, and the string terminator a kitty command, which CAN does not.
extern const char pixels_closer[];

struct pixel_screen {
    int columns, rows;                // cells
    int cell_width, cell_height;      // pixels
    int most_width, most_height;      // the largest image the terminal takes; 0: no limit
};

// Sends frames as kind, wrapped for tmux's passthrough where through_tmux,
// on screen. The first frame clears the screen first.
void start_pixels(graphics_kind kind, bool through_tmux, pixel_screen screen);

// The screen has a new size, or has lost what it showed: the next frame
// clears it, goes where the new size puts it, and is sent however little
// the picture changed.
void resize_pixels(pixel_screen screen);

// Where frames go now.
pixel_place pixels_place();

// The newest picture: 320x200 indices into colours (0xRRGGBB in the low bits).
void show_pixels(const uint8_t* pixels, const uint32_t* colours);

// How the terminal is written: how many bytes it took now, 0 when it
// takes none for the moment, -1 once it takes nothing any more.
typedef long (*pixel_writer)(const char* bytes, size_t size);

// Sends what the terminal takes without waiting; -1 when it has gone,
// otherwise 1 while something is left to send, 0 when all has gone.
int send_pixels(pixel_writer write);

// A frame has begun and not ended on the terminal: what was sent of it
// must be closed with pixels_closer before anything else is sent.
bool pixels_cut_short();

// Forgets the frame under way, as a stop that threw it away does; the
// next one is sent afresh.
void drop_pixels();

// The codes that take the image away, for the give-back, safe to send
// from a signal handler; "" for sixel, whose images go with the screen.
const char* pixels_farewell();

// What the demo's pictures look like: a frame as a renderer draws it on
// the host stand-in, the colour a VGA shows for each index, and a flag
// file as a program of another's shows it (ImageMagick, which has its own
// reading of the BMP format, checks what the tools write).
#pragma once

#include <stdint.h>

#include <array>
#include <string>
#include <vector>

// The back buffer as draw (draw_wave or the literal rule) leaves it for
// phase, drawn over a cleared one.
std::vector<uint8_t> frame_of(void (*draw)(int16_t), int16_t phase);

// The demo's palette as a VGA shows it, worked out here from its ramps:
// 64 levels each of red, green, blue and grey, each 6-bit level v made 8
// bits as (v * 255 + 31) / 63.
using rgb_bytes = std::array<uint8_t, 3>;
rgb_bytes vga_colour(int index);

// That ImageMagick reads the file at path as the flag the demo waves, a
// failure of the test if not: an uncompressed BMP of 200x120 with a
// palette of 256 colours, that shows each pixel, top row first, in the
// demo's red (index 0) or grey (index 1) at mid level, where the demo's
// loader reads that index 1078 bytes in.
void expect_viewers_see_the_flag(const std::string& path);

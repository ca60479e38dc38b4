// A flag file as a program of another's reads it: ImageMagick, which has
// its own reading of the BMP format, checks what the tools write.
#pragma once

#include <string>

// That ImageMagick reads the file at path as the flag the demo waves, a
// failure of the test if not: an uncompressed BMP of 200x120 with a
// palette of 256 colours, that shows each pixel, top row first, in the
// demo's red (index 0) or grey (index 1) at mid level, where the demo's
// loader reads that index 1078 bytes in.
void expect_viewers_see_the_flag(const std::string& path);

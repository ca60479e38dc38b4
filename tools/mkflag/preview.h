// The preview: the first frame the demo will show of a flag file, drawn
// by its own loader and renderer and shown in the 4:3 shape the demo
// gives the screen, as an indexed PNG of 640x480: each pixel made two
// across, and each row two or three times down, by nearest neighbour.
#pragma once

#include <stdint.h>

#include "tools/common/atomic_file.h"
#include "tools/common/flag_bmp.h"

// flag_file: the flag as it is to be written. The preview is written into
// out, opened at png_path and finished, for the caller to commit. False,
// with errno and the reason in why, if it cannot be.
bool write_preview(const uint8_t flag_file[flag_file_size], const char* png_path, bool replace,
                   atomic_file* out, char* why, int why_size);

// A looping GIF89a animation of indexed frames, written whole or not at all.
#pragma once

#include <stdint.h>

#include "tools/common/atomic_file.h"

constexpr int min_gif_delay = 2;  // hundredths; viewers slow anything shorter

// Each frame's delay in hundredths of a second at fps, rounded so that the
// running total never drifts from the true time, and never below the minimum.
void gif_delays(int fps, int count, int delays[]);

// frames: count pointers to height rows of width indices; palette: 256
// 0xAARRGGBB. Written into out, opened at path and finished, for the
// caller to commit. False, with the reason in why, if it cannot be.
bool prepare_gif(atomic_file* out, const char* path, const uint8_t* const* frames, int count,
                 int width, int height, const uint32_t palette[256], int fps, char* why,
                 int why_size);

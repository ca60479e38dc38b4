// The flag's two tones from the resampled picture: foreground (1) where it
// is opaque and at least as bright as the threshold, background (0) else.
#pragma once

#include <stdint.h>

#include "tools/mkflag/resample.h"

constexpr int automatic_threshold = -1;  // choose it by Otsu's method

struct two_tone_result {
    int threshold;   // the one used, 0 to 255
    int foreground;  // pixels of index 1
};

// A flag pixel counts as transparent when less than half of it is opaque:
// at full size, when its alpha is below 128. Transparent pixels are
// background, with invert or without; invert swaps the others' tones.
two_tone_result make_two_tone(const flag_samples* samples, int threshold, bool invert,
                              uint8_t pixels[flag_pixels]);

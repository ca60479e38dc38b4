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

// What was made, as the tools say it: "threshold 96 (Otsu), inverted, 40.2%
// foreground"; the length written, as snprintf gives it.
int describe_two_tone(const two_tone_result& result, bool by_otsu, bool inverted, char* line,
                      int size);

// What a flag of one tone only waves as, "the flag is all background, so
// it will wave as plain red"; null for a flag of two tones.
const char* one_tone_warning(const two_tone_result& result);

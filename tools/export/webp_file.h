// A looping lossless WebP animation of indexed frames, through libwebp's
// animation encoder: every pixel comes back as the palette gives it.
#pragma once

#include <stdio.h>

// An encoder (tools/common/atomic_file.h) of an animation (animation.h).
bool encode_webp(FILE* stream, const void* animation, char* why, int why_size);

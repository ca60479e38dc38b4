// A looping GIF89a animation of indexed frames.
#pragma once

#include <stdio.h>

// An encoder (tools/common/atomic_file.h) of an animation (animation.h).
bool encode_gif(FILE* stream, const void* animation, char* why, int why_size);

#include "tools/export/animation.h"

void frame_delays(frame_timing timing, int fps, int count, int delays[])
{
    // Each frame's end time rounded to the nearest unit, and the difference
    // taken, so that the error never builds up.
    auto end_of = [&](long frames) {
        return (frames * timing.units_per_second * 2 + fps) / (2L * fps);
    };
    for (int k = 0; k < count; ++k)
        delays[k] = int(end_of(k + 1) - end_of(k));
}

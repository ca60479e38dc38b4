// Holds the frame loop to a steady rate on the host, where drawing a frame
// takes far less time than the original machines needed: the arithmetic
// of when each frame is due, which the screen asks and waits by.
#pragma once

#include <stdint.h>

// One frame's time at fps, in nanoseconds; 0, unpaced, for fps 0.
int64_t frame_interval_ns(int fps);

// When the next frame is due, the last having been due at due (0 before
// the first) and it being now: a frame's time after the last, or now when
// the loop has fallen more than a frame behind, so as to start afresh
// rather than rush to catch up.
int64_t next_frame_due(int64_t due, int64_t now, int64_t interval);

// Sets the rate; 0, or never starting, leaves the loop unpaced.
void start_pacing(int fps);

// When the frame after the one just shown is due, it being now on the
// monotonic clock; 0 when unpaced.
int64_t frame_due(int64_t now);

// Holds the frame loop to a steady rate on the host, where drawing a frame
// takes far less time than the original machines needed.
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

// Passes what is left of this frame's time listening to the display, so
// that a keystroke or a close that comes meanwhile ends the wait at once.
void wait_for_next_frame();

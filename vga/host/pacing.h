// Holds the frame loop to a steady rate on the host, where drawing a frame
// takes far less time than the original machines needed.
#pragma once

// Sets the rate; 0 leaves the loop unpaced.
void start_pacing(int fps);

// Sleeps what remains of this frame's time, measured on a monotonic clock.
void pace_frame();

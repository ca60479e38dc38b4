// The demo from start to end: set-up, the frame loop until a key, shut-down.
#pragma once

// Graphics mode, the flag read and the palette programmed, the back buffer.
void start_demo();

// Both blocks given back, the flag first, then text mode.
void end_demo();

// The whole demo; returns the program's exit status.
int run_demo();

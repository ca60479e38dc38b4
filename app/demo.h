// The demo from start to end: set-up, the frame loop until a key, shut-down.
#pragma once

// Returns the program's exit status.
int run_demo();

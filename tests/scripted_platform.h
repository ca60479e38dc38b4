// A stand-in platform that writes down what the demo asks of it, and
// answers key tests from a script.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

struct plot_call {
    int16_t x, y, colour;
};

extern std::vector<std::string> platform_calls;  // every call but plot_pair, in order
extern std::vector<plot_call> plots;             // every plot_pair, in order
extern int frames_before_key;   // key_waiting turns true after this many presents
extern int keys_typed;          // keystrokes that arrive at that point
extern int keys_left;           // keystrokes still queued

// Forgets all calls and sets a new script.
void reset_platform(int frames, int keys);

// A stand-in platform that writes down what the demo asks of it, and
// answers key tests from a script. Linked into a test, the test sets the
// script; linked with the demo's own main, FLAGWAVE_SCRIPT="FRAMES KEYS"
// sets it and every call is printed as a line, then "at exit: ..." with
// what was left.
#pragma once

#include <stddef.h>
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

// A digest of the plots from the first'th on, in order, for telling
// whether two frames were drawn alike.
uint32_t plots_digest(size_t first);

// The demo's frames, drawn by its own renderer into the headless display.
#pragma once

#include <stdint.h>

#include "vga/back_buffer.h"

constexpr int frames_per_cycle = 12;  // phases 0, 30, ..., 330

// Loads the flag and programs the palette as the demo does; a file that
// cannot be read ends the tool with its message.
void start_frames(const char* flag_path);

// The frame for a phase, as the demo would show it: clear, draw, present.
const uint8_t* draw_frame(int16_t phase);

// The phase of frame k of the cycle.
int16_t frame_phase(int k);

// Every pixel of frame made scale by scale, into out (320*scale by 200*scale).
void enlarge_frame(const uint8_t* frame, int scale, uint8_t* out);

void stop_frames();

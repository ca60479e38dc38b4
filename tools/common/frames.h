// The demo's frames, drawn by its own renderer into the headless display.
#pragma once

#include <stdint.h>

#include "vga/back_buffer.h"

// Loads the flag and programs the palette as the demo does; a file that
// cannot be read ends the tool with its message.
void start_frames(const char* flag_path);

// The frame for a phase, as the demo shows it.
const uint8_t* draw_frame(int16_t phase);

// Every pixel of frame made scale by scale, into out (320*scale by 200*scale).
void enlarge_frame(const uint8_t* frame, int scale, uint8_t* out);

void stop_frames();

// The demo's frames, drawn by its own loader and renderer into the
// headless display.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "vga/back_buffer.h"

// Loads the flag and programs the palette as the demo does; "-" reads the
// flag from the standard input, a pipe too. A flag that cannot be read
// ends the tool with its message.
void start_frames(const char* flag_path);

// The same for a flag file's bytes, a flag not written anywhere yet.
void start_frames_of(const uint8_t* flag_file, size_t size);

// The frame for a phase, as the demo shows it.
const uint8_t* draw_frame(int16_t phase);

// The palette the frames are shown in: 256 red, green, blue triples, each
// level brought from the DAC's 6 bits to 8 as the displays do.
void frame_palette(uint8_t rgb[256 * 3]);

// Every pixel of frame made scale by scale, into out (320*scale by 200*scale).
void enlarge_frame(const uint8_t* frame, int scale, uint8_t* out);

void stop_frames();

// The demo's pieces, for main's frame loop and for every tool, test and
// benchmark that wants the demo's own frames.
#pragma once

#include <stdint.h>
#include <stdio.h>

// Graphics mode, the flag read from flag_name and the palette programmed,
// the back buffer.
void start_demo(const char* flag_name);
// The same with the flag read from a stream already open at its first
// byte, which stays open; flag_name is what a failure calls it.
void start_demo_from(FILE* flag_stream, const char* flag_name);

// Both blocks given back, the flag first, then text mode.
void end_demo();

// Draws the frame for phase off screen and shows it.
void make_frame(int16_t phase);

// The phase after this one: 0, 30, ..., 330, then 0 again.
int16_t next_phase(int16_t phase);

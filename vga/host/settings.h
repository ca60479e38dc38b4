// The host's settings, read from the environment by the platform layer
// alone: the demo itself reads none.
#pragma once

constexpr int default_fps = 35;  // half the 70 Hz refresh of mode 13h
constexpr int max_fps = 1000;

enum output_kind { output_any, output_window, output_terminal };

// "N" for 0 to max_fps; unset or empty is default_fps. False otherwise.
bool parse_fps(const char* text, int* fps);

// "window" or "terminal"; unset or empty is output_any. False otherwise.
bool parse_output(const char* text, output_kind* kind);

// FLAGWAVE_FPS, or default_fps; 0 means unpaced. A bad value ends the program.
int fps_setting();

// FLAGWAVE_OUTPUT. A bad value ends the program.
output_kind output_setting();


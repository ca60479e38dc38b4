// The host's settings, read from the environment by the platform layer
// alone: the demo itself reads none.
#pragma once

constexpr int default_fps = 35;  // half the 70 Hz refresh of mode 13h
constexpr int max_fps = 1000;

enum output_kind { output_any, output_window, output_terminal };

// What a terminal is drawn with: chosen by what it says it can show, or
// forced.
enum terminal_picture { picture_chosen, picture_cells, picture_kitty, picture_sixel };

// "N" for 0 to max_fps; unset or empty is default_fps. False otherwise.
bool parse_fps(const char* text, int* fps);

// "window" or "terminal"; unset or empty is output_any. False otherwise.
bool parse_output(const char* text, output_kind* kind);

// "cells", "kitty" or "sixel"; unset or empty is picture_chosen. False
// otherwise.
bool parse_picture(const char* text, terminal_picture* picture);

// FLAGWAVE_FPS, or default_fps; 0 means unpaced. A bad value ends the program.
int fps_setting();

// FLAGWAVE_OUTPUT. A bad value ends the program.
output_kind output_setting();

// FLAGWAVE_GRAPHICS. A bad value ends the program.
terminal_picture picture_setting();

// The escape codes a pass sends, each written into a piece and, so that a
// planner can weigh one way against another before writing either, its
// length known without writing it. Lengths and writers are kept side by
// side here, since a pass is only as short as they agree.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "vga/terminal/drawing_types.h"

void append_bytes(code_piece* out, const char* bytes, size_t size);

// One code that sets the foreground to fg and the background to bg, each
// left out when unknown_colour; its length, 0 when both are.
int colour_code_length(uint32_t fg, uint32_t bg, colour_depth depth);
void append_colour_code(code_piece* out, uint32_t fg, uint32_t bg, colour_depth depth);

// The cursor by count cells or rows one way: 'A' up, 'B' down, 'C' right,
// 'D' left; a count of 1 is left out.
int step_length(int count);
void append_step(code_piece* out, int count, char direction);

// The cursor to 0-based column along its row; the first is left out.
int column_length(int column);
void append_column(code_piece* out, int column);

// The cursor to 0-based column and row.
int position_length(int column, int row);
void append_position(code_piece* out, int column, int row);

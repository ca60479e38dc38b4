// A way to draw the picture on a terminal, made in pieces of bytes that the
// terminal display sends as the terminal takes them: the seam where a way
// of drawing other than half blocks plugs in.
#pragma once

#include <stddef.h>

#include "vga/display/display.h"
#include "vga/terminal/drawing_types.h"
#include "vga/terminal/terminal_abilities.h"

struct terminal_drawing {
    // Starts drawing on a terminal that can show what abilities says.
    void (*start)(const terminal_abilities& abilities);
    // The terminal is columns by rows, and nothing on it is known: the
    // next pass draws it all afresh.
    void (*fit)(int columns, int rows);
    // The newest picture: the pass under way goes on with it, or one begins.
    void (*want)(const display_frame& frame);
    // The pass's next bytes, into piece from empty; empty when it has none.
    void (*next_piece)(code_piece* piece);
    // Whether a pass is under way, with bytes still to make.
    bool (*under_way)();
    // Where sending piece may stop, sent bytes of it having gone: the end
    // of the code or character the terminal has begun to take.
    size_t (*unit_end)(const code_piece& piece, size_t sent);
    // The codes that end what this drawing leaves on the terminal, once the
    // pieces made so far have gone, for another drawing to take over: a
    // static string. Its passes are over then.
    const char* (*parting)();
};


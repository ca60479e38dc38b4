// The picture sent as the terminal takes it, never waiting for it: first
// the codes that take its screen over, then the drawing's passes, piece by
// piece, so that a slow terminal holds up nothing and a late frame sends
// the newest picture rather than the ones it missed.
#pragma once

#include "vga/terminal/terminal_drawing.h"

// Sends from the start again, with drawing's pieces.
void start_sending(const terminal_drawing* drawing);

// The drawing whose pieces are sent: the one drawing in use.
const terminal_drawing* drawing_in_use();

// Sends to's pieces from now on, started as abilities say, once what is
// left of the piece under way has gone and then the parting codes of the
// drawing before it.
void switch_drawing(const terminal_drawing* to, const terminal_abilities& abilities);

// Sends what the terminal takes now, and no more.
void send_what_it_takes();

// Whether bytes wait to be sent: the terminal's output is then worth
// polling for room.
bool sending();

// Marks the terminal gone: it takes nothing any more.
void lose_terminal();

// Whether it has gone, found so by a write or by the caller.
bool terminal_gone();

// Whether a resize or a stop has taken the screen since the drawing was
// last fitted: the frame is then to be shown again.
bool screen_lost();

// Forgets what was still to be sent for a screen that was lost to a resize
// or a stop; true when one was, and the drawing is then to be fitted to
// the terminal afresh.
bool take_lost_screen();

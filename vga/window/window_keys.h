// Which keys of today's keyboards put a keystroke in a PC's keyboard queue.
#pragma once

#include <SDL.h>

// False for keys that only change the state of others (Shift, Ctrl, Alt,
// the locks and the like): pressed alone, they make no keystroke.
bool makes_keystroke(SDL_Scancode key);

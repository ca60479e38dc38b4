/*
 * Sorts keys by scancode, the physical key, so the keyboard layout makes no difference; a key not
 * listed counts as a keystroke.
 */
#include "vga/window/window_keys.h"

bool makes_keystroke(SDL_Scancode key)
{
    switch (key) {
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
    case SDL_SCANCODE_LGUI:
    case SDL_SCANCODE_RGUI:
    case SDL_SCANCODE_MODE:
    case SDL_SCANCODE_CAPSLOCK:
    case SDL_SCANCODE_NUMLOCKCLEAR:
    case SDL_SCANCODE_SCROLLLOCK:
    // A key SDL has no scancode for.
    case SDL_SCANCODE_UNKNOWN:
        return false;
    default:
        return true;
    }
}

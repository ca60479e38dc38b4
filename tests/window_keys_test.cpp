/*
 * Checks makes_keystroke by scan code alone, with no event or window. Keys that type, move or
 * command count as keystrokes; modifiers and locks do not.
 */
#include <gtest/gtest.h>

#include "vga/window/window_keys.h"

namespace {

TEST(WindowKeys, OnlyKeysThatMakeAKeystrokeEndTheDemo)
{
    // Left and right Shift, Ctrl and Alt have scan codes of their own, so each side needs its own
    // row.
    const struct {
        SDL_Scancode key;
        bool keystroke;
    } cases[] = {
        {SDL_SCANCODE_A, true},        {SDL_SCANCODE_SPACE, true},    {SDL_SCANCODE_ESCAPE, true},
        {SDL_SCANCODE_RETURN, true},   {SDL_SCANCODE_F1, true},       {SDL_SCANCODE_UP, true},
        {SDL_SCANCODE_KP_5, true},     {SDL_SCANCODE_LSHIFT, false},  {SDL_SCANCODE_RSHIFT, false},
        {SDL_SCANCODE_LCTRL, false},   {SDL_SCANCODE_RCTRL, false},   {SDL_SCANCODE_LALT, false},
        {SDL_SCANCODE_RALT, false},    {SDL_SCANCODE_CAPSLOCK, false}, {SDL_SCANCODE_NUMLOCKCLEAR, false},
        {SDL_SCANCODE_SCROLLLOCK, false}, {SDL_SCANCODE_LGUI, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(makes_keystroke(c.key), c.keystroke) << SDL_GetScancodeName(c.key);
}

}  // namespace

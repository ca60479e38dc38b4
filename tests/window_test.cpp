/*
 * Builds SDL events by hand and gives them to take_window_event, so that no window has to be open.
 * The function adds what an event means to a display_events: a key to the list, a close or a lost
 * picture to a flag. The tests therefore start from a zeroed one, and the last keeps the same one
 * through many events to fill it.
 */
#include <gtest/gtest.h>

#include "vga/window/window.h"

namespace {

// SDL_Event is a union: it is zeroed first so that the fields not set here, such as the repeat
// count, hold no chance values.
SDL_Event key_event(Uint32 type, SDL_Scancode key)
{
    SDL_Event event = {};
    event.type = type;
    event.key.keysym.scancode = key;
    return event;
}

// SDL puts all window events under one type and tells them apart by a second field, a Uint8, hence
// the cast.
SDL_Event window_event(SDL_WindowEventID what)
{
    SDL_Event event = {};
    event.type = SDL_WINDOWEVENT;
    event.window.event = Uint8(what);
    return event;
}

SDL_Event quit_event()
{
    SDL_Event event = {};
    event.type = SDL_QUIT;
    return event;
}

TEST(WindowEvents, OnlyKeysThatMakeAKeystrokeEndTheDemo)
{
    const struct {
        SDL_Scancode key;
        bool keystroke;
    } cases[] = {
        {SDL_SCANCODE_A, true},        {SDL_SCANCODE_SPACE, true},    {SDL_SCANCODE_ESCAPE, true},
        {SDL_SCANCODE_RETURN, true},   {SDL_SCANCODE_F1, true},       {SDL_SCANCODE_UP, true},
        {SDL_SCANCODE_KP_5, true},     {SDL_SCANCODE_LSHIFT, false},  {SDL_SCANCODE_RSHIFT, false},
        {SDL_SCANCODE_LCTRL, false},   {SDL_SCANCODE_RCTRL, false},   {SDL_SCANCODE_LALT, false},
        {SDL_SCANCODE_RALT, false},    {SDL_SCANCODE_CAPSLOCK, false}, {SDL_SCANCODE_NUMLOCKCLEAR, false},
        {SDL_SCANCODE_SCROLLLOCK, false}, {SDL_SCANCODE_LGUI, false},  {SDL_SCANCODE_RGUI, false},
        {SDL_SCANCODE_MODE, false},    {SDL_SCANCODE_UNKNOWN, false},
    };
    for (const auto& c : cases) {
        // Fresh for each key, so the count can only be 0 or 1 and says what this key did.
        display_events events = {};
        take_window_event(key_event(SDL_KEYDOWN, c.key), &events);
        ASSERT_EQ(events.key_count, c.keystroke ? 1 : 0) << SDL_GetScancodeName(c.key);
        // Without a keystroke the list is empty, and keys[0] would say nothing.
        if (c.keystroke) {
            EXPECT_EQ(events.keys[0], c.key) << SDL_GetScancodeName(c.key);
        }
        EXPECT_FALSE(events.closed || events.picture_lost) << SDL_GetScancodeName(c.key);
    }
}

TEST(WindowEvents, EachEventMeansWhatItShould)
{
    // Letting a key go adds nothing, so a press and its release count once. Moving or focusing the
    // window leaves its picture whole, while resizing or uncovering it calls for a new one.
    const struct {
        const char* what;
        SDL_Event event;
        int keys;
        bool closed, picture_lost;
    } cases[] = {
        {"a key let go", key_event(SDL_KEYUP, SDL_SCANCODE_A), 0, false, false},
        {"the window closed", quit_event(), 0, true, false},
        {"the window resized", window_event(SDL_WINDOWEVENT_SIZE_CHANGED), 0, false, true},
        {"the window uncovered", window_event(SDL_WINDOWEVENT_EXPOSED), 0, false, true},
        {"the window moved", window_event(SDL_WINDOWEVENT_MOVED), 0, false, false},
        {"the window focused", window_event(SDL_WINDOWEVENT_FOCUS_GAINED), 0, false, false},
    };
    for (const auto& c : cases) {
        display_events events = {};
        take_window_event(c.event, &events);
        EXPECT_EQ(events.key_count, c.keys) << c.what;
        EXPECT_EQ(events.closed, c.closed) << c.what;
        EXPECT_EQ(events.picture_lost, c.picture_lost) << c.what;
    }
}

TEST(WindowEvents, KeysBeyondWhatEventsHoldAreRefusedNotWrittenOver)
{
    // One display_events takes three presses more than it holds. The scan codes are consecutive
    // and so all different: a late key written over an early one would show in the comparison
    // below.
    display_events events = {};
    for (int k = 0; k < max_display_keys + 3; ++k)
        take_window_event(key_event(SDL_KEYDOWN, SDL_Scancode(SDL_SCANCODE_A + k)), &events);
    ASSERT_EQ(events.key_count, max_display_keys);
    for (int k = 0; k < max_display_keys; ++k)
        EXPECT_EQ(events.keys[k], SDL_SCANCODE_A + k) << k;
}

}  // namespace

// What a display is handed and what it hands back: the one way between the
// host stand-in and whatever shows the picture. A display shows the frame
// it is given and tells what happened since it was last asked; it calls
// nothing above it.
#pragma once

#include <stdint.h>

#include "vga/back_buffer.h"

// A frame to show: video memory and the DAC's colours.
struct display_frame {
    const uint8_t* pixels;    // screen_bytes palette indices, row-major
    const uint32_t* colours;  // dac_entries colours, 0xAARRGGBB
    bool colours_changed;     // since the frame before: tables made from them are out of date
};

constexpr int max_display_keys = 16;  // keystrokes one look can bring

// What happened on a display.
struct display_events {
    uint16_t keys[max_display_keys];  // keystroke codes, oldest first
    int key_count;
    bool closed;        // asked to end without a key: closed, gone, or sent a signal to end
    bool picture_lost;  // resized, or its picture spoilt: showing the frame again mends it
    const char* failure;  // why it can show nothing more, which ends the program; null while it can
};

// Adds a keystroke; false, and nothing changed, when there is no room.
inline bool add_key(display_events* events, uint16_t code)
{
    if (events->key_count == max_display_keys)
        return false;
    events->keys[events->key_count++] = code;
    return true;
}

constexpr int64_t forever_ns = INT64_MAX;  // a time on the monotonic clock that never comes

struct display_ops {
    // Shows frame; what happened meanwhile.
    display_events (*show)(const display_frame& frame);
    // Passes the time until until_ns on the monotonic clock, doing what the
    // display must meanwhile, and returns then, or as soon as a keystroke,
    // a close or a lost picture comes. Once until_ns has passed it only
    // looks; with forever_ns it waits for one of them. Null for a display
    // that hears nothing.
    display_events (*wait)(int64_t until_ns);
    // Gives the screen back as it was.
    void (*close)();
};

// The display a program shows on, and the frames a second it is paced to,
// 0 for unpaced.
struct chosen_display {
    const display_ops* display;
    int fps;
};

// Opens the display this program shows on, or ends the program saying why
// none could be opened. Each program links the one choice that is its own:
// vga/desktop/ for flagwave, vga/headless/ for the tools and tests,
// vga/web/ for the page.
chosen_display open_display();

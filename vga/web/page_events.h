// What the page's events are to the demo: a key press is a keystroke,
// unless its key only changes the state of others; a click or a tap is
// Enter.
#pragma once

#include <stdint.h>

#include "vga/display/display.h"

enum page_event_kind { page_event_none, page_event_key, page_event_click };

constexpr uint16_t click_keystroke = 0x1C0D;  // a click or a tap, queued as Enter

// key: the press's KeyboardEvent.key. False for keys that only change the
// state of others (Shift, Control, Alt, Meta, the locks and the like) and
// for keys the browser cannot name: pressed alone, they make no keystroke.
bool key_makes_keystroke(const char* key);

// What one event puts in events: for a key press, its KeyboardEvent.key
// and its key code.
void take_page_event(page_event_kind kind, const char* key, int code, display_events* events);

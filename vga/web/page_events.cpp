/*
 * Turns a page event into at most one add_key call: a key press must first pass the name filter,
 * while a click goes straight in and page_event_none leaves events as it was.
 */
#include "vga/web/page_events.h"

#include <string.h>

// The key names browsers give modifiers and locks, old names among them.
static const char* const state_keys[] = {
    "Shift",  "Control", "Alt",        "AltGraph", "Meta",    "OS",
    "Super",  "Hyper",   "Fn",         "FnLock",   "CapsLock", "NumLock",
    "ScrollLock", "Symbol", "SymbolLock", "Unidentified",
};

bool key_makes_keystroke(const char* key)
{
    // Tested before the loop, since strcmp must not be given null.
    if (!key || !*key)
        return false;
    for (const char* state_key : state_keys) {
        if (strcmp(key, state_key) == 0)
            return false;
    }
    return true;
}

void take_page_event(page_event_kind kind, const char* key, int code, display_events* events)
{
    if (kind == page_event_key && key_makes_keystroke(key))
        add_key(events, uint16_t(code));
    else if (kind == page_event_click)
        add_key(events, click_keystroke);
}

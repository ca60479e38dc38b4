#include "vga/web/page_keys.h"

#include <string.h>

// The key names browsers give modifiers and locks, old names among them.
static const char* const state_keys[] = {
    "Shift",  "Control", "Alt",        "AltGraph", "Meta",    "OS",
    "Super",  "Hyper",   "Fn",         "FnLock",   "CapsLock", "NumLock",
    "ScrollLock", "Symbol", "SymbolLock", "Unidentified",
};

bool key_makes_keystroke(const char* key)
{
    if (!key || !*key)
        return false;
    for (const char* state_key : state_keys) {
        if (strcmp(key, state_key) == 0)
            return false;
    }
    return true;
}

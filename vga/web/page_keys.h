// Which key presses in a web page put a keystroke in a PC's keyboard queue.
#pragma once

// key: the press's KeyboardEvent.key. False for keys that only change the
// state of others (Shift, Control, Alt, Meta, the locks and the like) and
// for keys the browser cannot name: pressed alone, they make no keystroke.
bool key_makes_keystroke(const char* key);

/*
 * Keystrokes leave in the order they came, and first_key and key_count alone say which slots are
 * live.
 */
#include "vga/host/keyboard.h"

static uint16_t keys[key_queue_size];  // ring of queued keystroke codes
static int first_key;                  // the oldest one
static int key_count;

bool push_key(uint16_t code)
{
    if (key_count == key_queue_size)
        return false;
    // With first_key 14 and key_count 3, the code wraps round to slot 1.
    keys[(first_key + key_count) % key_queue_size] = code;
    ++key_count;
    return true;
}

bool keys_queued()
{
    return key_count != 0;
}

bool take_key(uint16_t* code)
{
    if (key_count == 0)
        return false;
    *code = keys[first_key];
    first_key = (first_key + 1) % key_queue_size;
    --key_count;
    return true;
}

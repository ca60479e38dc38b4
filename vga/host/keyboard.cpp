/*
 * Holds keystrokes in a fixed ring between the display, which adds them, and the program, which
 * takes them in order. With the ring empty, key_waiting looks at the display once, while read_key
 * blocks on it.
 */
#include "vga/host/keyboard.h"

#include "vga/display/display.h"
#include "vga/host/screen.h"
#include "vga/vga.h"

static uint16_t keys[key_queue_size];  // ring of queued keystroke codes
static int first_key;                  // the oldest one
static int key_count;

bool push_key(uint16_t code)
{
    if (key_count == key_queue_size)
        return false;
    // With first_key 14 and 3 queued, slot 17 % 16 = 1 is next.
    keys[(first_key + key_count) % key_queue_size] = code;
    ++key_count;
    return true;
}

bool keys_queued()
{
    return key_count != 0;
}

void clear_keys()
{
    first_key = key_count = 0;
}

int16_t key_waiting()
{
    if (key_count == 0)
        listen_to_display(0);
    return key_count != 0;
}

void read_key()
{
    // Listening can return with nothing queued, as after a lost picture is redrawn.
    while (key_count == 0) {
        if (!listen_to_display(forever_ns))
            fatal_error("waiting for a key that no one can type");
    }
    first_key = (first_key + 1) % key_queue_size;
    --key_count;
}

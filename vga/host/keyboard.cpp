#include "vga/host/keyboard.h"

#include "vga/host/display.h"
#include "vga/vga.h"

static uint16_t keys[key_queue_size];  // ring of queued keystroke codes
static int first_key;                  // the oldest one
static int key_count;

bool push_key(uint16_t code)
{
    if (key_count == key_queue_size)
        return false;
    keys[(first_key + key_count) % key_queue_size] = code;
    ++key_count;
    return true;
}

void clear_keys()
{
    first_key = key_count = 0;
}

int16_t key_waiting()
{
    if (key_count == 0 && display)
        display->poll();
    return key_count != 0;
}

void read_key()
{
    while (key_count == 0) {
        if (!display)
            fatal_error("waiting for a key that no one can type");
        display->wait();
    }
    first_key = (first_key + 1) % key_queue_size;
    --key_count;
}

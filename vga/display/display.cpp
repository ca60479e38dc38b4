/*
 * Queues keystrokes up to a fixed limit and turns palette indices into 32-bit pixels by table
 * lookup.
 */
#include "vga/display/display.h"

bool add_key(display_events* events, uint16_t code)
{
    if (events->key_count == max_display_keys)
        return false;
    events->keys[events->key_count++] = code;
    return true;
}

void indices_to_pixels(const uint8_t* pixels, const uint32_t table[dac_entries], uint32_t* out,
                       int pitch)
{
    for (int y = 0; y < screen_height; ++y) {
        // pitch counts bytes, not pixels, so the row is found through a byte pointer.
        auto* row = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(out) + y * pitch);
        for (int x = 0; x < screen_width; ++x)
            row[x] = table[*pixels++];
    }
}

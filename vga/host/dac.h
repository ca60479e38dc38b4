// The VGA's colour DAC as the host stand-in keeps it: 256 entries of three
// 6-bit levels, written by set_palette_entry.
#pragma once

#include <stdint.h>

#include "vga/back_buffer.h"

extern uint8_t dac[dac_entries][3];  // red, green, blue, 0 to 63

// A 6-bit level as an 8-bit one, rounded: 0 stays 0, 63 becomes 255.
constexpr uint8_t expand_dac_level(uint8_t level)
{
    return uint8_t((level * 255 + 31) / 63);
}

// Entry index as 0xAARRGGBB, fully opaque.
uint32_t dac_argb(uint8_t index);

// All 256 entries as 0xAARRGGBB.
void dac_argb_table(uint32_t table[dac_entries]);

// All 256 as 0xAARRGGBB for the frame about to be shown, worked out again
// only when an entry has been written since the last call, which *changed
// tells.
const uint32_t* dac_colours_for_frame(bool* changed);

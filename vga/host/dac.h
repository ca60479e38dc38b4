// The VGA's colour DAC as the host stand-in keeps it: 256 entries of three
// 6-bit levels, written through an index that steps on after each triple.
#pragma once

#include <stdint.h>

constexpr int dac_entries = 256;

extern uint8_t dac[dac_entries][3];  // red, green, blue, 0 to 63
extern unsigned dac_generation;      // changes whenever an entry is written

void dac_write_index(uint8_t index);
void dac_write_data(uint8_t level);

// A 6-bit level as an 8-bit one, rounded: 0 stays 0, 63 becomes 255.
constexpr uint8_t expand_dac_level(uint8_t level)
{
    return uint8_t((level * 255 + 31) / 63);
}

// Entry index as 0xAARRGGBB, fully opaque.
uint32_t dac_argb(uint8_t index);

// All 256 entries as 0xAARRGGBB.
void dac_argb_table(uint32_t table[dac_entries]);

// The same, kept up to date with the DAC and worked out again only when an
// entry has changed, for the displays to look colours up in every frame.
const uint32_t* dac_colours();

// A frame of palette indices as 0xAARRGGBB through colours, one table
// look-up a pixel; out's rows are pitch bytes apart.
void expand_frame(const uint8_t* frame, const uint32_t colours[dac_entries], uint32_t* out,
                  int pitch);

// The off-screen frame: 320x200 palette indices, row-major, laid out as
// video memory so that presenting it is a straight copy.
#pragma once

#include <stdint.h>

constexpr int16_t screen_width = 320;
constexpr int16_t screen_height = 200;
constexpr uint16_t screen_bytes = 64000;
constexpr int dac_entries = 256;  // the colours an index can pick, as many as the DAC holds

// Obtains the 64000 bytes; false when there is no memory for them.
bool allocate_back_buffer();
void release_back_buffer();

void clear_back_buffer();

// The clip test of a pair: unsigned, so that negative places fail it too,
// and at most 318 across, so that the right-hand pixel stays on the row.
constexpr bool pair_on_screen(int16_t x, int16_t y)
{
    return uint16_t(x) <= screen_width - 2 && uint16_t(y) <= screen_height - 1;
}

// Writes the low byte of colour to (x, y) and (x + 1, y), unless the pair
// would leave the screen.
void plot_pair(int16_t x, int16_t y, int16_t colour);

// A pair's two bytes as one 16-bit value, for a renderer to make ahead of
// its stores.
constexpr uint16_t pair_of(uint8_t colour)
{
    return uint16_t(colour * 0x0101);
}

// plot_pair for a pair already known to be on screen, at y * 320 + x, and
// made by pair_of, for a renderer that did the clip test once, ahead of
// many frames.
void plot_pair_at(uint16_t offset, uint16_t pair);

// Where memory comes in 64 KB segments, as on DOS, the segment whose
// offsets 0 to 63999 hold the buffer, for a renderer's loop in machine code
// to store into; 0 while there is none. A flat machine has no such thing.
extern uint16_t back_buffer_segment;

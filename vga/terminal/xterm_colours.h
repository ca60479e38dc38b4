// Colours for terminals that cannot take 24-bit ones: the fixed part of the
// 256-colour palette that xterm started and most terminals share.
#pragma once

#include <stdint.h>

#include "vga/back_buffer.h"
#include "vga/terminal/half_blocks.h"

// The nearest entry of the 6x6x6 cube (16 to 231), by squared distance; for
// a grey, the nearest of the cube's greys and the finer grey ramp (232 to
// 255). Only greys may take the ramp, so that a dark colour keeps its hue.
// The first 16 are left out, since every user's theme sets them differently.
uint8_t nearest_256_colour(uint8_t red, uint8_t green, uint8_t blue);

// The DAC's colours, as 0xAARRGGBB, as the terminal is sent them at depth:
// 0xRRGGBB, or the nearest of the 256.
void colours_as_sent(const uint32_t argb[dac_entries], colour_depth depth,
                     uint32_t sent[dac_entries]);

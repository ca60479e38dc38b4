/*
 * Lays four ramps end to end in the DAC, each level used directly as a 6-bit intensity; grey level
 * 63 lands in entry 255.
 */
#include "vga/palette.h"

#include "vga/vga.h"

void build_palette()
{
    for (uint16_t i = 0; i < ramp_levels; ++i)
        set_palette_entry(red_ramp + i, i, 0, 0);
    for (uint16_t i = 0; i < ramp_levels; ++i)
        set_palette_entry(green_ramp + i, 0, i, 0);
    for (uint16_t i = 0; i < ramp_levels; ++i)
        set_palette_entry(blue_ramp + i, 0, 0, i);
    for (uint16_t i = 0; i < ramp_levels; ++i)
        set_palette_entry(grey_ramp + i, i, i, i);
}

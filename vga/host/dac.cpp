#include "vga/host/dac.h"

#include "vga/vga.h"

uint8_t dac[dac_entries][3];

// An entry was written since the colours were last worked out, as all
// were before the first time.
static bool written = true;

void set_palette_entry(uint16_t index, uint16_t red, uint16_t green, uint16_t blue)
{
    // The DAC's index port takes a byte, its data port 6 bits of each.
    uint8_t* entry = dac[uint8_t(index)];
    entry[0] = red & 0x3F;
    entry[1] = green & 0x3F;
    entry[2] = blue & 0x3F;
    written = true;
}

uint32_t dac_argb(uint8_t index)
{
    const uint8_t* entry = dac[index];
    return 0xFF000000u | uint32_t(expand_dac_level(entry[0])) << 16
         | uint32_t(expand_dac_level(entry[1])) << 8 | expand_dac_level(entry[2]);
}

void dac_argb_table(uint32_t table[dac_entries])
{
    for (int i = 0; i < dac_entries; ++i)
        table[i] = dac_argb(uint8_t(i));
}

const uint32_t* dac_colours_for_frame(bool* changed)
{
    static uint32_t colours[dac_entries];  // the DAC as 0xAARRGGBB, as last worked out
    *changed = written;
    if (written)
        dac_argb_table(colours);
    written = false;
    return colours;
}

#include "vga/host/dac.h"

#include "vga/back_buffer.h"
#include "vga/vga.h"

uint8_t dac[dac_entries][3];
unsigned dac_generation;

static uint8_t write_index;      // the entry the next data write goes to
static uint8_t write_component;  // 0 red, 1 green, 2 blue

void dac_write_index(uint8_t index)
{
    write_index = index;
    write_component = 0;
}

void dac_write_data(uint8_t level)
{
    dac[write_index][write_component] = level & 0x3F;
    ++dac_generation;
    if (++write_component == 3) {
        write_component = 0;
        ++write_index;
    }
}

void set_palette_entry(uint16_t index, uint16_t red, uint16_t green, uint16_t blue)
{
    dac_write_index(uint8_t(index));
    dac_write_data(uint8_t(red));
    dac_write_data(uint8_t(green));
    dac_write_data(uint8_t(blue));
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

const uint32_t* dac_colours()
{
    static uint32_t colours[dac_entries];  // the DAC as ARGB
    static unsigned generation = ~0u;      // the dac_generation it shows
    if (generation != dac_generation) {
        dac_argb_table(colours);
        generation = dac_generation;
    }
    return colours;
}

void expand_frame(const uint8_t* frame, const uint32_t colours[dac_entries], uint32_t* out,
                  int pitch)
{
    for (int y = 0; y < screen_height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(out) + y * pitch);
        for (int x = 0; x < screen_width; ++x)
            row[x] = colours[*frame++];
    }
}

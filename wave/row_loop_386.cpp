// The row loop in 386 code, for DOS. g++ -m16 makes some 33 instructions
// a pixel of wave/row_loop.cpp; this takes 6, twenty pixels to a pass, and
// a frame is mostly this loop.
#include <stdint.h>

#include "vga/back_buffer.h"
#include "wave/fixed_tables.h"

// Each pixel byte's lift, foreground_lift for any index but 0, so that a
// pixel's tone costs one add rather than a test and a jump.
struct lift_table {
    uint8_t lift[256];
};

static constexpr lift_table make_lifts()
{
    lift_table table = {};
    for (int index = 1; index < 256; ++index)
        table.lift[index] = foreground_lift;
    return table;
}

static constexpr lift_table lifts = make_lifts();  // what each pixel byte adds to its shade
constexpr int16_t unrolled = 20;                     // pixels a pass of the loop

static_assert(flag_width % unrolled == 0, "a row is whole passes");

void draw_flag_row(const uint8_t* pixels, int16_t r, int16_t first)
{
    const row_part& row = row_parts[first + r];
    uint32_t walk = walk_word(row.shade, column_shades[first],
                              uint16_t(row_place(row, r, first) + column_places[first]));
    const int32_t* steps = column_steps + first;
    // One register counts from -flag_width up to 0 and indexes both the
    // row's pixels and the steps from their ends. The walk stays in EDI, so
    // that DI is the pair's place, and the shade's high byte comes down
    // into AL by a double shift.
    int32_t c = -flag_width;
    asm volatile("movw %[segment], %%fs\n"
                 "1:\n\t"
                 ".set column, 0\n\t"
                 ".rept %c[unrolled]\n\t"
                 "shldl $8, %[walk], %%eax\n\t"
                 "movzbl column(%[pixels],%[c]), %%edx\n\t"
                 "addb %c[lifts](%%edx), %%al\n\t"
                 "movb %%al, %%ah\n\t"
                 "movw %%ax, %%fs:(%%di)\n\t"
                 "addl 4 * column(%[steps],%[c],4), %[walk]\n\t"
                 ".set column, column + 1\n\t"
                 ".endr\n\t"
                 "addl %[unrolled], %[c]\n\t"
                 "jnz 1b"
                 : [c] "+r"(c), [walk] "+D"(walk)
                 : [pixels] "r"(pixels + flag_width), [steps] "r"(steps + flag_width),
                   [segment] "m"(back_buffer_segment), [lifts] "i"(lifts.lift),
                   [unrolled] "i"(unrolled)
                 : "eax", "edx", "cc", "memory");
}

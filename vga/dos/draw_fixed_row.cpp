// The integer renderer's row loop in 386 code. g++ -m16 makes some 16
// instructions a pixel of wave/draw_fixed_row.cpp; this takes 9, or 10 for
// a foreground pixel, and a frame is mostly this loop.
#include <stddef.h>
#include <stdint.h>

#include "vga/dos/dos.h"
#include "wave/draw_fixed.h"

static_assert(sizeof(column_part) == 4, "the loop steps through the column parts by 4 bytes");

void draw_fixed_row(const uint8_t* pixels, const column_part* columns, int32_t row_place,
                    uint16_t row_shade)
{
    // One register counts from -fixed_columns up to 0 and indexes both the
    // row's pixels and the column parts from their ends. The offset is
    // added in 32 bits, as row_place may be below 0.
    int32_t c = -fixed_columns;
    asm volatile("movw %[block], %%fs\n"
                 "1:\n\t"
                 "movw %[row_shade], %%ax\n\t"
                 "addw %c[shade](%[columns],%[c],4), %%ax\n\t"
                 "cmpb $0, (%[pixels],%[c])\n\t"
                 "je 2f\n\t"
                 "addb %[lift], %%ah\n"
                 "2:\n\t"
                 "movzwl %c[place](%[columns],%[c],4), %%edi\n\t"
                 "movb %%ah, %%al\n\t"
                 "movw %%ax, %%fs:(%%edi,%[row_place])\n\t"
                 "incl %[c]\n\t"
                 "jnz 1b"
                 : [c] "+r"(c)
                 : [pixels] "r"(pixels + fixed_columns), [columns] "r"(columns + fixed_columns),
                   [row_place] "r"(row_place), [row_shade] "rm"(row_shade),
                   [block] "m"(back_buffer_segment), [lift] "i"(foreground_lift),
                   [shade] "i"(offsetof(column_part, shade)),
                   [place] "i"(offsetof(column_part, place))
                 : "eax", "edi", "cc", "memory");
}

// The start of the VGA's vertical retrace, by its input status register.
// A file of its own, so that a program can bring another in its place.
#include <stdint.h>

#include "vga/dos/dos.h"

constexpr uint16_t input_status = 0x3da;
constexpr uint8_t in_retrace = 0x08;

static uint8_t in_byte(uint16_t port)
{
    uint8_t value;
    asm volatile("inb %w1, %b0" : "=a"(value) : "Nd"(port));
    return value;
}

void wait_for_retrace()
{
    // Already in one, it may be nearly over: wait for the next from its start.
    while (in_byte(input_status) & in_retrace)
        continue;
    while (!(in_byte(input_status) & in_retrace))
        continue;
}

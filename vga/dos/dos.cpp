/*
 * Wraps INT 21h for the other DOS files and reads the BIOS tick count. Calls that need another
 * segment in DS, or get one back in ES, save that register on the stack and restore it before
 * compiled code runs on. Failure is read from the carry flag that DOS sets.
 */
#include "vga/dos/dos.h"

bool dos_call(dos_registers* registers)
{
    bool failed;
    asm volatile("int $0x21"
                 : "+a"(registers->ax), "+b"(registers->bx), "+c"(registers->cx),
                   "+d"(registers->dx), "=@ccc"(failed)
                 :
                 : "memory");
    // The registers are written back either way, so on failure ax holds the error code.
    return !failed;
}

far_address get_interrupt_vector(uint8_t number)
{
    far_address handler;
    asm volatile("pushw %%es\n\t"
                 "int $0x21\n\t"
                 "movw %%es, %w1\n\t"
                 "popw %%es"
                 : "=b"(handler.offset), "=r"(handler.segment)
                 : "a"(uint16_t(0x3500 | number)));
    return handler;
}

void set_interrupt_vector(uint8_t number, far_address handler)
{
    asm volatile("pushw %%ds\n\t"
                 "movw %w[segment], %%ds\n\t"
                 "int $0x21\n\t"
                 "popw %%ds"
                 :
                 : "a"(uint16_t(0x2500 | number)), "d"(handler.offset),
                   [segment] "r"(handler.segment)
                 : "memory");
}

uint16_t program_segment()
{
    uint16_t segment;
    asm("movw %%ds, %0" : "=r"(segment));
    return segment;
}

bool dos_write(uint16_t handle, uint16_t segment, uint16_t offset, uint16_t count)
{
    uint16_t written;
    bool failed;
    asm volatile("pushw %%ds\n\t"
                 "movw %w[segment], %%ds\n\t"
                 "int $0x21\n\t"
                 "popw %%ds"
                 : "=a"(written), "=@ccc"(failed)
                 : "a"(uint16_t(0x4000)), "b"(handle), "c"(count), "d"(offset),
                   [segment] "r"(segment)
                 : "memory");
    // DOS can write fewer bytes without setting carry, so the count is compared too.
    return !failed && written == count;
}

constexpr uint32_t ticks_per_day = 0x1800b0;  // where the BIOS count wraps, at midnight

// Ticks since midnight, counted by the timer interrupt at 0040:006Ch. One
// 32-bit read, which no interrupt can split.
static uint32_t bios_ticks()
{
    uint32_t ticks;
    asm volatile("movw %w1, %%gs\n\t"
                 "movl %%gs:0x6c, %0"
                 : "=r"(ticks)
                 : "r"(uint16_t(0x40)));
    return ticks;
}

uint32_t next_bios_tick()
{
    uint32_t now = bios_ticks();
    // Spins until the count changes, so it relies on the timer interrupt being enabled.
    while (bios_ticks() == now)
        continue;
    return bios_ticks();
}

uint32_t bios_ticks_since(uint32_t start)
{
    // Adding a day first keeps the unsigned subtraction from going below 0 after midnight: from
    // 0x1800a0 to 0x10 gives 0x20 ticks. Spans of a day or more lose their whole days.
    return (bios_ticks() + ticks_per_day - start) % ticks_per_day;
}

// The keyboard through DOS and the BIOS, and the break keys.
#include <stdint.h>

#include "vga/dos/dos.h"
#include "vga/vga.h"

extern "C" {
volatile uint8_t break_seen;  // set by the INT 23h handler: a break stands for the key
void break_handler();
}

constexpr uint8_t break_vector = 0x23;
static uint16_t old_break_offset;     // DOS's INT 23h handler, given back at exit
static uint16_t old_break_segment;    // and its segment
static bool break_handler_installed;  // whether INT 23h is ours now

void install_break_handler()
{
    uint16_t offset, segment;
    asm volatile("pushw %%es\n\t"
                 "int $0x21\n\t"
                 "movw %%es, %w1\n\t"
                 "popw %%es"
                 : "=b"(offset), "=r"(segment)
                 : "a"(uint16_t(0x3500 | break_vector)));
    old_break_offset = offset;
    old_break_segment = segment;
    dos_registers set = {uint16_t(0x2500 | break_vector), 0, 0,
                         uint16_t(reinterpret_cast<uintptr_t>(&break_handler))};
    dos_call(&set);
    break_handler_installed = true;
}

void restore_break_handler()
{
    if (!break_handler_installed)
        return;
    asm volatile("pushw %%ds\n\t"
                 "movw %w[segment], %%ds\n\t"
                 "int $0x21\n\t"
                 "popw %%ds"
                 :
                 : "a"(uint16_t(0x2500 | break_vector)), "d"(old_break_offset),
                   [segment] "r"(old_break_segment));
    break_handler_installed = false;
}

int16_t key_waiting()
{
    uint16_t status = 0x0b00;
    asm volatile("int $0x21" : "+a"(status) : : "memory");
    return break_seen || uint8_t(status) != 0;
}

// BIOS function 00h: waits for a keystroke and takes it.
static void take_bios_key()
{
    uint16_t ax = 0x0000;
    asm volatile("int $0x16" : "+a"(ax));
}

// After a break DOS has taken the keystroke, if there was one: nothing may
// be left to wait for. Ctrl-Break leaves a zero code in the BIOS queue.
static void take_break_mark()
{
    uint16_t ax = 0x0100;
    bool empty;
    asm volatile("int $0x16" : "+a"(ax), "=@ccz"(empty));
    if (!empty && ax == 0)
        take_bios_key();
}

void read_key()
{
    if (break_seen)
        take_break_mark();
    else
        take_bios_key();
}

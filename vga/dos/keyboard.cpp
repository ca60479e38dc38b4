// The keyboard through DOS and the BIOS, and the break keys.
#include <stdint.h>

#include "vga/dos/dos.h"
#include "vga/vga.h"

extern "C" {
volatile uint8_t break_seen;  // set by the INT 23h handler: a break stands for the key
void break_handler();
}

static far_address old_break_handler;  // DOS's INT 23h handler, given back at exit
static bool break_handler_installed;   // whether INT 23h is ours now

void install_break_handler()
{
    old_break_handler = get_interrupt_vector(break_vector);
    set_interrupt_vector(break_vector, {uint16_t(reinterpret_cast<uintptr_t>(&break_handler)),
                                        program_segment()});
    break_handler_installed = true;
}

void restore_break_handler()
{
    if (!break_handler_installed)
        return;
    set_interrupt_vector(break_vector, old_break_handler);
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

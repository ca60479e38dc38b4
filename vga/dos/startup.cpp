// What runs between DOS loading the program and main, and after main.
#include <stdint.h>

#include "vga/dos/dos.h"
#include "vga/vga.h"

using constructor = void (*)();
extern "C" constructor __init_array_start[], __init_array_end[];  // static initialisers, in order

// With no coprocessor to answer, the status word keeps its marker.
static bool has_coprocessor()
{
    volatile uint16_t status = 0x5a5a;
    asm volatile("fninit\n\tfnstsw %0" : "+m"(status));
    return uint8_t(status) == 0;
}

extern "C" void dos_start_up()
{
    if (!has_coprocessor())
        fatal_error("needs a maths coprocessor (a 387 or a 486DX)");
    install_break_handler();
    for (constructor* run = __init_array_start; run != __init_array_end; ++run)
        (*run)();
}

void dos_exit(uint8_t status)
{
    restore_break_handler();
    asm volatile("int $0x21" : : "a"(uint16_t(0x4c00 | status)));
    __builtin_unreachable();
}

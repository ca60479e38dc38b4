// What runs between DOS loading the program and main, and after main.
#include <stdint.h>

#include "vga/dos/dos.h"

using constructor = void (*)();
extern "C" constructor __init_array_start[], __init_array_end[];  // static initialisers, in order

extern "C" void dos_start_up()
{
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

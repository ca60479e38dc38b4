// FWBREAK.COM: checks the break handling, which DOSBox never sets off (it
// passes Ctrl-C on as a plain key). Raises the break itself, then writes
// "ok" or what went wrong to standard output.
#include <stdint.h>

#include "vga/dos/dos.h"
#include "vga/vga.h"

static void say(const char* text)
{
    uint16_t length = 0;
    while (text[length] != '\0')
        ++length;
    dos_write(stdout_handle, program_segment(), uint16_t(reinterpret_cast<uintptr_t>(text)),
              length);
}

static int fail(const char* why)
{
    say(why);
    say("\r\n");
    return 1;
}

int main()
{
    far_address ours = get_interrupt_vector(break_vector);
    if (ours.segment != program_segment())
        return fail("INT 23h is not the program's while it runs");
    if (key_waiting())
        return fail("a key is waiting before any break");
    asm volatile("int $0x23");
    if (!key_waiting())
        return fail("key_waiting() missed the break");
    read_key();  // would wait for ever if it asked the BIOS for a key
    restore_break_handler();
    far_address now = get_interrupt_vector(break_vector);
    if (now.segment == ours.segment && now.offset == ours.offset)
        return fail("the old INT 23h handler was not given back");
    say("ok\r\n");
    return 0;
}

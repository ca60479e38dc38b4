// FWBREAK.COM: checks the break handling, which DOSBox never sets off (it
// passes Ctrl-C on as a plain key). Raises the break itself, then leaves
// by the runtime's own way out as far as the call that ends the program,
// and there finds INT 23h as DOS had it at the start. DOS puts the vector
// back itself once the program has ended, so only then can it be told.
// Writes "ok" or what went wrong to standard output.
#include <stdint.h>

#include "vga/dos/dos.h"
#include "vga/vga.h"

constexpr uint8_t dos_vector_number = 0x21;

extern "C" {
far_address dos_vector;  // DOS's INT 21h, to which exit_hook passes all but the end
void exit_hook();
uint8_t catch_exit();
}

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

// INT 23h as DOS had it when it started the program: DOS keeps a copy at
// offset 0Eh of the program's PSP, which starts the program's segment.
static far_address break_vector_at_start()
{
    far_address vector;
    asm volatile("movw 0x0e, %0\n\t"
                 "movw 0x10, %1"
                 : "=r"(vector.offset), "=r"(vector.segment));
    return vector;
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

    dos_vector = get_interrupt_vector(dos_vector_number);
    set_interrupt_vector(dos_vector_number, {uint16_t(reinterpret_cast<uintptr_t>(&exit_hook)),
                                             program_segment()});
    uint8_t status = catch_exit();
    set_interrupt_vector(dos_vector_number, dos_vector);
    far_address now = get_interrupt_vector(break_vector);
    far_address at_start = break_vector_at_start();
    if (now.segment != at_start.segment || now.offset != at_start.offset)
        return fail("the way out did not give INT 23h back");
    if (status != 0)
        return fail("the way out gave the wrong exit status");
    say("ok\r\n");
    return 0;
}

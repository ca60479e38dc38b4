// FWTEXT.COM: writes what the 80x25 text screen shows, characters and
// attributes as in video memory, to standard output; a test can then read
// what a program before it printed.
#include "vga/dos/dos.h"

constexpr uint16_t text_segment = 0xB800;
constexpr uint16_t text_bytes = 80 * 25 * 2;

int main()
{
    return dos_write(stdout_handle, text_segment, 0, text_bytes) ? 0 : 1;
}

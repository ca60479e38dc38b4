// FWCLIP.COM X Y COLOUR [X Y COLOUR]...: calls the DOS back buffer's
// plot_pair once for each triple, in order, on a cleared buffer, then
// writes the whole buffer to standard output. The DOS test says which
// bytes each set of calls must have written.
#include <stdint.h>

#include "vga/back_buffer.h"
#include "vga/dos/dos.h"
#include "vga/vga.h"

constexpr uint16_t command_tail = 0x80;  // in the PSP: its length, then the text
constexpr int max_calls = 20;

// The command line as DOS left it, at the start of the program's segment.
static const char* command_line(uint8_t* length)
{
    uintptr_t tail = command_tail;
    asm("" : "+r"(tail));  // an address like any other, not a constant the compiler checks
    const auto* bytes = reinterpret_cast<const uint8_t*>(tail);
    *length = bytes[0];
    return reinterpret_cast<const char*>(bytes + 1);
}

// A signed decimal number of at most 16 bits after any spaces; false where
// there is none.
static bool next_number(const char** text, const char* end, int32_t* value)
{
    const char* at = *text;
    while (at < end && *at == ' ')
        ++at;
    bool negative = at < end && *at == '-';
    at += negative;
    if (at == end || *at < '0' || *at > '9')
        return false;
    int32_t number = 0;
    while (at < end && *at >= '0' && *at <= '9') {
        number = number * 10 + (*at++ - '0');
        if (number > 65535)
            return false;
    }
    *value = negative ? -number : number;
    *text = at;
    return true;
}

int main()
{
    uint8_t length;
    const char* text = command_line(&length);
    const char* end = text + length;
    int32_t numbers[max_calls * 3];
    int count = 0;
    while (count < max_calls * 3 && next_number(&text, end, &numbers[count]))
        ++count;
    while (text < end && *text == ' ')
        ++text;
    if (count == 0 || count % 3 != 0 || text != end)
        fatal_error("usage: FWCLIP X Y COLOUR [X Y COLOUR]...");
    if (!allocate_back_buffer())
        fatal_error("not enough memory for the back buffer (%u bytes)", screen_bytes);
    clear_back_buffer();
    for (int i = 0; i < count; i += 3)
        plot_pair(int16_t(numbers[i]), int16_t(numbers[i + 1]), int16_t(numbers[i + 2]));
    bool written = dos_write(stdout_handle, back_buffer_segment, 0, screen_bytes);
    release_back_buffer();
    if (!written)
        fatal_error("cannot write the back buffer");
    return 0;
}

#include "vga/terminal/terminal_keys.h"

#include <poll.h>
#include <unistd.h>

constexpr uint8_t escape = 0x1B;
constexpr int keystroke_pause_ms = 50;  // a keystroke's bytes come closer together than this

static int utf8_length(uint8_t lead)
{
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    return 1;
}

// ESC [ parameters and intermediates, then one final byte from @ to ~. The
// Linux console's F1 to F5 are ESC [ [ and one letter.
static bool control_sequence_complete(const uint8_t* bytes, int count)
{
    if (count >= 3 && bytes[2] == '[')
        return count == 4;
    uint8_t last = bytes[count - 1];
    return count > 2 && !(last >= 0x20 && last <= 0x3F);
}

bool keystroke_complete(const uint8_t* bytes, int count)
{
    if (count <= 0)
        return false;
    if (count >= max_keystroke_bytes)
        return true;
    if (bytes[0] != escape)
        return count >= utf8_length(bytes[0]);
    if (count == 1)
        return false;  // Escape alone, or the start of a sequence
    if (bytes[1] == '[')
        return control_sequence_complete(bytes, count);
    if (bytes[1] == 'O')
        return count == 3;  // SS3: F1 to F4 and the keypad
    // Alt with a key: ESC and that key's character.
    return count >= 1 + utf8_length(bytes[1]);
}

int read_keystroke()
{
    uint8_t bytes[max_keystroke_bytes];
    if (read(STDIN_FILENO, bytes, 1) != 1)
        return -1;
    int count = 1;
    while (!keystroke_complete(bytes, count)) {
        pollfd in = {STDIN_FILENO, POLLIN, 0};
        if (poll(&in, 1, keystroke_pause_ms) != 1 || read(STDIN_FILENO, bytes + count, 1) != 1)
            break;
        ++count;
    }
    return bytes[0];
}

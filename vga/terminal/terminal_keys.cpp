#include "vga/terminal/terminal_keys.h"

#include <poll.h>
#include <unistd.h>

#include "vga/terminal/terminal_query.h"

constexpr uint8_t escape = 0x1B;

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

// The first byte of the keystroke in replies' keys, which are then emptied.
static int take_keystroke(reply_reader* replies)
{
    int first = replies->key_count > 0 ? replies->keys[0] : -1;
    replies->key_count = 0;
    return first;
}

int read_keystroke(reply_reader* replies)
{
    replies->key_count = 0;
    bool waited = false;  // for the rest of a keystroke begun
    for (;;) {
        if (replies->key_count > 0 && keystroke_complete(replies->keys, int(replies->key_count)))
            return take_keystroke(replies);
        uint8_t byte;
        if (read(STDIN_FILENO, &byte, 1) == 1) {
            waited = false;
            read_replies(replies, &byte, 1);
        } else if (reply_begun(*replies)) {
            finish_reply(STDIN_FILENO, replies);
        } else if (replies->key_count == 0 || waited) {
            return take_keystroke(replies);
        } else {
            // The rest of a keystroke begun comes at once, or not at all.
            pollfd in = {STDIN_FILENO, POLLIN, 0};
            if (poll(&in, 1, keystroke_pause_ms) != 1 || !(in.revents & POLLIN))
                return take_keystroke(replies);
            waited = true;
        }
    }
}

// Where one keystroke ends in the bytes a terminal sends, so that the next
// one is left for whoever reads after.
#include "vga/terminal/terminal_keys.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The bytes are fed one at a time; 0 means still incomplete at the end.
const struct {
    const char* name;
    std::string bytes;
    int length;
} cases[] = {
    {"a letter", "a", 1},
    {"a letter before another", "qz", 1},
    {"ctrl-c", "\x03z", 1},
    {"ctrl-backslash", "\x1C", 1},
    {"return", "\r", 1},
    {"two-byte character", "\xC3\xA9z", 2},
    {"three-byte character", "\xE2\x82\xAC" "z", 3},
    {"four-byte character", "\xF0\x9F\x98\x80z", 4},
    {"escape alone waits for more", "\x1B", 0},
    {"escape and bracket wait for more", "\x1B[", 0},
    {"up arrow", "\x1B[Az", 3},
    {"ctrl-right", "\x1B[1;5Cz", 6},
    {"f5", "\x1B[15~z", 5},
    {"f1 by ss3", "\x1BOPz", 3},
    {"linux console f1", "\x1B[[Az", 4},
    {"alt-x", "\x1Bxz", 2},
    {"alt with a two-byte character", "\x1B\xC3\xA9z", 3},
    {"an endless sequence is cut off", "\x1B[" + std::string(40, '1'), max_keystroke_bytes},
};

TEST(keystroke_complete, ends_each_keystroke_at_its_last_byte)
{
    for (const auto& test : cases) {
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(test.bytes.data());
        int length = 0;
        for (int count = 1; count <= int(test.bytes.size()) && !length; ++count)
            if (keystroke_complete(bytes, count))
                length = count;
        EXPECT_EQ(length, test.length) << test.name;
    }
}

}  // namespace

// Which multiplexer the environment names, and strings wrapped for its
// passthrough, against wrappings written out by hand: tmux doubles each
// escape in one string; GNU screen takes strings of at most 512 bytes and
// none that holds a string terminator, so each one inside is cut between
// its two bytes.
#include "vga/terminal/passthrough.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

namespace {

std::string wrapped(multiplexer through, const std::string& codes)
{
    std::vector<char> out = {'x'};
    wrap_for(through, codes.data(), codes.size(), &out);
    return std::string(out.begin(), out.end());
}

TEST(wrap_for, puts_the_codes_in_the_multiplexers_own_strings)
{
    const std::string codes = "\x1B[3;5H\x1B_Gq=2,m=0;AAAA\x1B\\";
    EXPECT_EQ(wrapped(multiplexer_none, codes), "x" + codes);
    EXPECT_EQ(wrapped(multiplexer_tmux, codes),
              "x\x1BPtmux;\x1B\x1B[3;5H\x1B\x1B_Gq=2,m=0;AAAA\x1B\x1B\\\x1B\\");
    EXPECT_EQ(wrapped(multiplexer_screen, codes),
              "x\x1BP\x1B[3;5H\x1B_Gq=2,m=0;AAAA\x1B\x1B\\\x1BP\\\x1B\\");
}

TEST(wrap_for, cuts_screens_strings_at_512_bytes)
{
    const std::string codes(1100, 'a');
    const std::string part = "\x1BP" + std::string(512, 'a') + "\x1B\\";
    EXPECT_EQ(wrapped(multiplexer_screen, codes),
              "x" + part + part + "\x1BP" + std::string(76, 'a') + "\x1B\\");
    // A terminator that straddles the cut is cut there just the same.
    const std::string straddling = std::string(511, 'a') + "\x1B\\b";
    EXPECT_EQ(wrapped(multiplexer_screen, straddling),
              "x\x1BP" + std::string(511, 'a') + "\x1B\x1B\\\x1BP\\b\x1B\\");
}

TEST(multiplexer_from_environment, names_tmux_first_then_screen)
{
    const struct {
        const char *tmux, *sty, *term;
        multiplexer expected;
    } cases[] = {
        {nullptr, nullptr, "xterm-256color", multiplexer_none},
        {"", "", "xterm-256color", multiplexer_none},
        {"/tmp/tmux-0/default,1,0", nullptr, "screen", multiplexer_tmux},
        {"/tmp/tmux-0/default,1,0", "1.pts-0.host", "tmux-256color", multiplexer_tmux},
        {nullptr, "1.pts-0.host", "xterm-256color", multiplexer_screen},
        {nullptr, nullptr, "screen.xterm-256color", multiplexer_screen},
        {nullptr, nullptr, "screen", multiplexer_screen},
        {nullptr, nullptr, nullptr, multiplexer_none},
    };
    const char* names[] = {"TMUX", "STY", "TERM"};
    std::string before[3];
    bool had[3];
    for (int i = 0; i < 3; ++i) {
        const char* value = getenv(names[i]);
        had[i] = value != nullptr;
        before[i] = value ? value : "";
    }
    for (const auto& test : cases) {
        const char* values[] = {test.tmux, test.sty, test.term};
        for (int i = 0; i < 3; ++i) {
            if (values[i])
                setenv(names[i], values[i], 1);
            else
                unsetenv(names[i]);
        }
        EXPECT_EQ(multiplexer_from_environment(), test.expected)
            << (test.tmux ? test.tmux : "-") << " " << (test.sty ? test.sty : "-") << " "
            << (test.term ? test.term : "-");
    }
    for (int i = 0; i < 3; ++i) {
        if (had[i])
            setenv(names[i], before[i].c_str(), 1);
        else
            unsetenv(names[i]);
    }
}

}  // namespace

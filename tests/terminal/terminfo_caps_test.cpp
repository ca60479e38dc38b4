// terminfo's codes for what the demo takes and gives back, for entries
// Debian ships and for entries of our own made with tic, against the
// codes written out by hand from `infocmp`.
#include "vga/terminal/terminfo_caps.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <ostream>
#include <string>

namespace {

// Entries of our own, compiled into a folder of their own.
const char own_entries[] =
    "fw-direct|a terminal of 24-bit colours,\n"
    "\tRGB, colors#0x1000000, cup=\\E[%i%p1%d;%p2%dH, smcup=\\E[?1049h, rmcup=\\E[?1049l,\n"
    "\thome=\\E[H, ed=\\E[J,\n"
    "fw-long|a terminal whose alternate screen takes too long a code,\n"
    "\tcup=\\E[%i%p1%d;%p2%dH,\n"
    "\tsmcup=\\E[?1049h\\E[?1049h\\E[?1049h\\E[?1049h\\E[?1049h\\E[?1049h\\E[?1049h\\E[?1049h,\n"
    "\trmcup=\\E[?1049l,\n";

// One value of TERM and all that load_terminal_caps should make of it, each code compared as a
// whole string.
struct caps_case {
    const char* term;  // null: unset
    caps_found found;
    const char *enter, *leave, *hide, *show, *home_clear, *plain;
    bool direct;
};

// For the rows whose code is this alone; xterm-256color writes out its own because a second code
// follows.
const char* const xterm_enter = "\x1B[?1049h";
const char* const xterm_leave = "\x1B[?1049l";

// dumb has an entry but cannot place the cursor, while an unknown or unset terminal is taken for
// an xterm. In fw-long the code to enter is eight copies of eight bytes, 64 in all, and is to be
// dropped; its short code to leave still has to come through.
const caps_case cases[] = {
    {"xterm-256color", caps_from_terminfo, "\x1B[?1049h\x1B[22;0;0t", "\x1B[?1049l\x1B[23;0;0t",
     "\x1B[?25l", "\x1B[?12l\x1B[?25h", "\x1B[H\x1B[J", "\x1B(B\x1B[m", false},
    {"screen", caps_from_terminfo, xterm_enter, xterm_leave, "\x1B[?25l", "\x1B[34h\x1B[?25h",
     "\x1B[H\x1B[J", "\x1B[m\x0F", false},
    // No alternate screen; the cursor's codes change its shape too.
    {"linux", caps_from_terminfo, "", "", "\x1B[?25l\x1B[?1c", "\x1B[?25h\x1B[?0c", "\x1B[H\x1B[J",
     "\x1B[m\x0F", false},
    // Its codes ask for padding, which is left out.
    {"vt100", caps_from_terminfo, "", "", "", "", "\x1B[H\x1B[J", "\x1B[m\x0F", false},
    {"dumb", caps_no_cursor, "", "", "", "", "", "", false},
    {"no-such-terminal", caps_xterm, xterm_enter, xterm_leave, "\x1B[?25l", "\x1B[?25h",
     "\x1B[H\x1B[J", "\x1B[0m", false},
    {nullptr, caps_xterm, xterm_enter, xterm_leave, "\x1B[?25l", "\x1B[?25h", "\x1B[H\x1B[J",
     "\x1B[0m", false},
    {"fw-direct", caps_from_terminfo, xterm_enter, xterm_leave, "", "", "\x1B[H\x1B[J", "", true},
    {"fw-long", caps_from_terminfo, "", xterm_leave, "", "", "", "", false},
};

// The test for null is needed because streaming a null char pointer is undefined.
void PrintTo(const caps_case& row, std::ostream* out)
{
    *out << (row.term ? row.term : "unset");
}

class terminfo_entries : public testing::TestWithParam<caps_case> {
protected:
    // Runs once before the first row, so all rows share one compiled folder.
    static void SetUpTestSuite()
    {
        // An array and not a pointer to a literal, since mkdtemp writes the real name over the
        // X's.
        char folder[] = "/tmp/flagwave-terminfo-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        own_folder = folder;
        std::string source = own_folder + "/entries.src";
        FILE* file = fopen(source.c_str(), "w");
        ASSERT_NE(file, nullptr);
        fputs(own_entries, file);
        // Closing flushes the text to disk, where tic has to find it.
        fclose(file);
        // RGB is not a standard capability, and tic keeps such names only with -x; fw-direct
        // depends on it.
        std::string command = "tic -x -o '" + own_folder + "' '" + source + "'";
        ASSERT_EQ(system(command.c_str()), 0) << command;
        // Debian's entries after ours.
        setenv("TERMINFO_DIRS", (own_folder + ":/etc/terminfo:/lib/terminfo:/usr/share/terminfo")
                                    .c_str(), 1);
    }
    static void TearDownTestSuite()
    {
        std::string command = "rm -rf '" + own_folder + "'";
        EXPECT_EQ(system(command.c_str()), 0);
        // The environment outlasts this suite, so later tests would otherwise search a folder that
        // is gone.
        unsetenv("TERMINFO_DIRS");
    }
    static std::string own_folder;
};

std::string terminfo_entries::own_folder;

TEST_P(terminfo_entries, give_the_terminals_own_codes)
{
    // TERM stays set from one row to the next, which is why a null term has to remove it and not
    // just leave it alone.
    const caps_case& test = GetParam();
    if (test.term)
        setenv("TERM", test.term, 1);
    else
        unsetenv("TERM");
    terminal_caps caps;
    EXPECT_EQ(load_terminal_caps(STDERR_FILENO, &caps), test.found);
    // These go on after a mismatch, so one run shows every code that differs.
    EXPECT_STREQ(caps.enter, test.enter);
    EXPECT_STREQ(caps.leave, test.leave);
    EXPECT_STREQ(caps.hide_cursor, test.hide);
    EXPECT_STREQ(caps.show_cursor, test.show);
    EXPECT_STREQ(caps.home_clear, test.home_clear);
    EXPECT_STREQ(caps.plain, test.plain);
    EXPECT_EQ(caps.direct_colour, test.direct);
}

INSTANTIATE_TEST_SUITE_P(terminals, terminfo_entries, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<caps_case>& row) {
                             std::string name = row.param.term ? row.param.term : "unset";
                             // googletest takes only letters, digits and underscores in a test's
                             // name, so xterm-256color becomes xterm_256color. The names must
                             // still differ after this.
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

}  // namespace

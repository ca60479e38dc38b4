/*
 * Tables of setting texts are run through parse_fps and parse_output, checking both the returned
 * verdict and what is left in the caller's variable. An unset text and an empty one both count as
 * valid.
 */
#include <gtest/gtest.h>

#include "vga/host/settings.h"

namespace {

TEST(settings, fps_is_a_whole_number_in_range)
{
    const struct {
        const char* text;
        bool valid;
        int fps;
    } cases[] = {
        {"35", true, 35},  {"0", true, 0},      {"1000", true, 1000}, {"007", true, 7},
        {nullptr, true, 35}, {"", true, 35},    {"1001", false, 0},   {"-1", false, 0},
        {"3.5", false, 0}, {"35 ", false, 0},   {" 35", false, 0},    {"fast", false, 0},
        {" ", false, 0},   {"99999999999999999999", false, 0},
    };
    for (const auto& c : cases) {
        // No valid row expects -7, so finding it afterwards shows that a refused text such as
        // "1001" left the variable alone.
        int fps = -7;
        const char* shown = c.text ? c.text : "(unset)";
        EXPECT_EQ(parse_fps(c.text, &fps), c.valid) << '"' << shown << '"';
        EXPECT_EQ(fps, c.valid ? c.fps : -7) << '"' << shown << '"';
    }
}

TEST(settings, output_names_a_display)
{
    const struct {
        const char* text;
        bool valid;
        output_kind kind;
    } cases[] = {
        {nullptr, true, output_any},  {"", true, output_any},
        {"window", true, output_window}, {"terminal", true, output_terminal},
        {"Window", false, output_any}, {"tty", false, output_any},
    };
    for (const auto& c : cases) {
        // The refused rows list output_any because that is the starting value here, which a
        // refusal must leave in place.
        output_kind kind = output_any;
        EXPECT_EQ(parse_output(c.text, &kind), c.valid) << (c.text ? c.text : "(unset)");
        EXPECT_EQ(kind, c.kind) << (c.text ? c.text : "(unset)");
    }
}

}  // namespace

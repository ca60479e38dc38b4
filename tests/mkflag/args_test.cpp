// The command line: what each form of it asks for, and what it refuses.
#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "tools/mkflag/mkflag_args.h"

// One command line and what must come of it. The reason is looked at only for parse_bad and the
// options only for parse_ok, so rows leave the other one blank.
struct args_case {
    std::vector<const char*> argv;  // after the program's name
    parse_result result;
    const char* why;  // part of the reason for parse_bad
    mkflag_options expected;
};

// Starts from the defaults with in.png as the picture, so a row states only what its arguments
// change. The change comes last, which lets a row replace the picture's name too.
static mkflag_options with(void (*change)(mkflag_options*))
{
    mkflag_options options;
    options.input = "in.png";
    change(&options);
    return options;
}

// Among the rules these rows hold: options may stand before or after the picture; "--" ends them,
// so a name may begin with a dash; the last --fit wins, and crop is the default. Help needs no
// picture, and --version is answered even with an unknown option after it. Threshold 0 and 255 are
// in range, 256 and -1 are not. A preview called flag.bmp is refused without -o, because that is
// the flag's default name.
static const args_case cases[] = {
    {{"in.png"}, parse_ok, "", with([](mkflag_options*) {})},
    {{"in.png", "-o", "out.bmp"}, parse_ok, "", with([](mkflag_options* o) { o->output = "out.bmp"; })},
    {{"--threshold", "0", "in.png"}, parse_ok, "", with([](mkflag_options* o) { o->threshold = 0; })},
    {{"in.png", "--threshold", "255"}, parse_ok, "", with([](mkflag_options* o) { o->threshold = 255; })},
    {{"in.png", "--invert", "--force"}, parse_ok, "",
     with([](mkflag_options* o) { o->invert = o->force = true; })},
    {{"in.png", "--fit", "stretch"}, parse_ok, "", with([](mkflag_options* o) { o->fit = fit_stretch; })},
    {{"in.png", "--fit", "pad"}, parse_ok, "", with([](mkflag_options* o) { o->fit = fit_pad; })},
    {{"in.png", "--fit", "pad", "--fit", "crop"}, parse_ok, "", with([](mkflag_options*) {})},
    {{"in.png", "--preview", "p.png"}, parse_ok, "", with([](mkflag_options* o) { o->preview = "p.png"; })},
    {{"--", "-odd.png"}, parse_ok, "", with([](mkflag_options* o) { o->input = "-odd.png"; })},
    {{"in.png", "--help"}, parse_help, "", {}},
    {{"-h"}, parse_help, "", {}},
    {{"in.png", "--version"}, parse_version, "", {}},
    {{"--version", "--shiny"}, parse_version, "", {}},
    {{}, parse_bad, "no picture given", {}},
    {{"a.png", "b.png"}, parse_bad, "one picture at a time", {}},
    {{"in.png", "--shiny"}, parse_bad, "unknown option \"--shiny\"", {}},
    {{"in.png", "-o"}, parse_bad, "-o needs a value", {}},
    {{"in.png", "-o", ""}, parse_bad, "-o needs a value", {}},
    {{"in.png", "--threshold", "256"}, parse_bad, "--threshold takes 0 to 255, not \"256\"", {}},
    {{"in.png", "--threshold", "-1"}, parse_bad, "--threshold takes 0 to 255", {}},
    {{"in.png", "--threshold", "12x"}, parse_bad, "--threshold takes 0 to 255", {}},
    {{"in.png", "--fit", "round"}, parse_bad, "--fit takes crop, stretch or pad, not \"round\"", {}},
    {{"in.png", "--preview", "flag.bmp"}, parse_bad, "cannot be the same file", {}},
};

// Makes a string of an option that may be null, which std::string can't be built from. The
// comparison is then of the text, not of pointers, and an option not given differs from an empty
// one.
static std::string text(const char* value)
{
    return value ? value : "(none)";
}

TEST(mkflag_args, each_command_line_gives_its_options_or_its_reason)
{
    for (const args_case& c : cases) {
        // The parser expects the program's name first, so a row with no arguments still passes a
        // count of 1. No null pointer follows the last argument: the count alone marks the end.
        std::vector<const char*> argv = {"flagwave-mkflag"};
        argv.insert(argv.end(), c.argv.begin(), c.argv.end());
        std::string line;
        for (const char* argument : c.argv)
            line += std::string(" ") + argument;
        SCOPED_TRACE("flagwave-mkflag" + line);

        // New for each row, so nothing set by an earlier command line carries over.
        mkflag_options options;
        char why[256] = "";
        // A wrong result stops the whole test, since the checks after it depend on it; a wrong
        // option or reason is noted and the rows go on.
        ASSERT_EQ(parse_mkflag_args(int(argv.size()), argv.data(), &options, why, sizeof why), c.result);
        if (c.result == parse_bad) {
            // Only a part has to match, so a row can leave out the end of a long message.
            EXPECT_NE(strstr(why, c.why), nullptr) << why;
        }
        if (c.result != parse_ok)
            continue;
        EXPECT_EQ(text(options.input), text(c.expected.input));
        EXPECT_EQ(text(options.output), text(c.expected.output));
        EXPECT_EQ(text(options.preview), text(c.expected.preview));
        EXPECT_EQ(options.threshold, c.expected.threshold);
        EXPECT_EQ(options.invert, c.expected.invert);
        EXPECT_EQ(options.force, c.expected.force);
        EXPECT_EQ(options.fit, c.expected.fit);
    }
}

// flagwave-make-flag, which makes the shipped flag: its command line, and
// what it does with a file that is there already.
#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "tests/fixtures.h"
#include "tools/make_flag/make_flag_args.h"

// Tests the command at two levels: the parser is called directly on a table of command lines, and
// the built program is run in a temporary folder that may already hold a flag.bmp. The parser rows
// share one test that loops over them, while each run row becomes a test of its own. A row holds
// both the input and what must come of it. The run test judges by exit status, the two streams and
// what the folder holds afterwards.
struct make_flag_args_case {
    std::vector<const char*> argv;  // after the program's name
    parse_result result;
    const char* why;  // part of the reason for parse_bad
    const char* output;
    bool force;
};

static const make_flag_args_case args_cases[] = {
    {{"flag.bmp"}, parse_ok, "", "flag.bmp", false},
    {{"--force", "flag.bmp"}, parse_ok, "", "flag.bmp", true},
    {{"flag.bmp", "--force"}, parse_ok, "", "flag.bmp", true},
    {{"--", "--help"}, parse_ok, "", "--help", false},
    {{"-"}, parse_ok, "", "-", false},
    {{"flag.bmp", "--help"}, parse_help, "", nullptr, false},
    {{"-h"}, parse_help, "", nullptr, false},
    {{}, parse_bad, "no output given", nullptr, false},
    {{""}, parse_bad, "no output given", nullptr, false},
    {{"--force"}, parse_bad, "no output given", nullptr, false},
    {{"a.bmp", "b.bmp"}, parse_bad, "one output at a time: \"a.bmp\" and \"b.bmp\"", nullptr, false},
    {{"--frce", "flag.bmp"}, parse_bad, "unknown option \"--frce\"", nullptr, false},
    {{"-f", "flag.bmp"}, parse_bad, "unknown option \"-f\"", nullptr, false},
};

TEST(make_flag_args, each_command_line_gives_its_output_or_its_reason)
{
    for (const make_flag_args_case& c : args_cases) {
        // The parser gets a whole argv, program name first, so the empty row reaches it as a count
        // of 1, not 0.
        std::vector<const char*> argv = {"flagwave-make-flag"};
        argv.insert(argv.end(), c.argv.begin(), c.argv.end());
        std::string line;
        for (const char* argument : c.argv)
            line += std::string(" \"") + argument + "\"";
        // One test runs all the rows, so this trace is what tells which command line failed; the
        // quotes make an empty argument visible.
        SCOPED_TRACE("flagwave-make-flag" + line);

        make_flag_options options;
        char why[256] = "";
        // A wrong result ends the test here and leaves the later rows unrun, since the checks
        // below depend on the result.
        ASSERT_EQ(parse_make_flag_args(int(argv.size()), argv.data(), &options, why, sizeof why),
                  c.result);
        if (c.result == parse_bad) {
            EXPECT_NE(strstr(why, c.why), nullptr) << why;
        }
        if (c.result == parse_ok) {
            EXPECT_STREQ(options.output, c.output);
            EXPECT_EQ(options.force, c.force);
        }
    }
}

struct make_flag_run_case {
    const char* what;
    const char* before;  // flag.bmp's bytes before, null for no file
    std::vector<std::string> arguments;
    int status;
    const char* out;  // the start of the output stream
    const char* err;  // the start of the error stream
    bool made;        // flag.bmp is the shipped flag afterwards, or else as it was
};

static const make_flag_run_case run_cases[] = {
    {"a new file is the shipped flag", nullptr, {"flag.bmp"}, 0, "", "", true},
    {"a file there already is kept", "mine", {"flag.bmp"}, 1, "",
     "flagwave-make-flag: flag.bmp already exists: give --force to replace it\n", false},
    {"a file there already is replaced with --force", "mine", {"--force", "flag.bmp"}, 0, "", "", true},
    {"help is the usage, and no file", nullptr, {"--help"}, 0, "usage: flagwave-make-flag", "", false},
    {"a bad command line gives the usage", nullptr, {"--bogus", "flag.bmp"}, 2, "",
     "flagwave-make-flag: unknown option \"--bogus\"\nusage: flagwave-make-flag", false},
};

static void PrintTo(const make_flag_run_case& c, std::ostream* out)
{
    *out << c.what;
}

class make_flag_run : public in_temporary_folder<testing::TestWithParam<make_flag_run_case>> {};

TEST_P(make_flag_run, makes_the_shipped_flag_and_replaces_a_file_only_when_forced)
{
    const make_flag_run_case& c = GetParam();
    if (c.before)
        write_file(folder + "/flag.bmp", c.before);
    run_result run = run_program(MAKE_FLAG_PATH, c.arguments, folder);
    EXPECT_EQ(run.status, c.status);
    // Searching backwards from position 0 can match only at the very start, so this is a
    // starts-with check; an empty prefix accepts whatever was printed.
    EXPECT_EQ(run.out.rfind(c.out, 0), 0u) << run.out;
    EXPECT_EQ(run.err.rfind(c.err, 0), 0u) << run.err;
    // An empty prefix would let a message through, so rows that expect silence compare the whole
    // error stream.
    if (!*c.err) {
        EXPECT_EQ(run.err, "");
    }
    // Three outcomes: the shipped bytes, the old bytes, or an empty string where no file should
    // exist, which the list of names below confirms.
    std::string expected = c.made ? read_file(SOURCE_DIR "/assets/flag.bmp") : c.before ? c.before : "";
    EXPECT_TRUE(read_file(folder + "/flag.bmp") == expected);
    // A leftover beside flag.bmp, such as a temporary file, fails here, and so does a file made by
    // --help.
    EXPECT_EQ(names_in(folder), c.made || c.before ? std::vector<std::string>{"flag.bmp"}
                                                    : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(cases, make_flag_run, testing::ValuesIn(run_cases),
                         [](const auto& param_info) { return case_name(param_info.param.what); });

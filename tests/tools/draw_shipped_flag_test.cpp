// flagwave-draw-shipped-flag, which makes the shipped flag: its output, and
// what it does with a file that is there already.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/run_program.h"
#include "tests/shown_pictures.h"
#include "tests/temporary_files.h"

namespace {

struct shipped_flag_case {
    const char* what;
    // "mine" in the table is simply not a flag, so a kept file and a replaced one cannot be
    // confused.
    const char* before;  // flag.bmp's bytes before, null for no file
    std::vector<std::string> arguments;
    int status;
    const char* err;      // the start of the error stream
    // Null means that no flag may be written anywhere, and that a file there before must keep its
    // bytes.
    const char* made_at;  // where the shipped flag lands, "-" for the output stream; or null
};

void PrintTo(const shipped_flag_case& c, std::ostream* out)
{
    *out << c.what;
}

// The row with "--" and "--help" must write a file of that name, where the option alone would
// print the usage.
const shipped_flag_case shipped_flag_cases[] = {
    {"a new file is the shipped flag", nullptr, {"flag.bmp"}, 0, "", "flag.bmp"},
    {"a file there already is kept", "mine", {"flag.bmp"}, 1,
     "flagwave-draw-shipped-flag: flag.bmp already exists: give --force to replace it\n", nullptr},
    {"a file there already is replaced with --force", "mine", {"--force", "flag.bmp"}, 0, "",
     "flag.bmp"},
    {"--force may come after the name", "mine", {"flag.bmp", "--force"}, 0, "", "flag.bmp"},
    {"- is the output stream", nullptr, {"-"}, 0, "", "-"},
    {"a name after -- is a name, whatever it looks like", nullptr, {"--", "--help"}, 0, "",
     "--help"},
    {"no name is refused", nullptr, {}, 2, "flagwave-draw-shipped-flag: no output given\nusage: ",
     nullptr},
    {"two names are refused", nullptr, {"a.bmp", "b.bmp"}, 2,
     "flagwave-draw-shipped-flag: one output at a time: \"a.bmp\" and \"b.bmp\"\n", nullptr},
};

class shipped_flag_runs : public in_temporary_folder<testing::TestWithParam<shipped_flag_case>> {};

TEST_P(shipped_flag_runs, make_the_shipped_flag_and_replace_a_file_only_when_forced)
{
    const shipped_flag_case& c = GetParam();
    if (c.before)
        write_file(folder + "/flag.bmp", c.before);
    run_result run = run_program(BIN_DIR "/flagwave-draw-shipped-flag", c.arguments, folder);
    EXPECT_EQ(run.status, c.status);
    // rfind from position 0 can match only at the very start, so this asks whether the error
    // stream begins with c.err.
    EXPECT_EQ(run.err.rfind(c.err, 0), 0u) << run.err;
    if (!*c.err) {
        EXPECT_EQ(run.err, "");
    }

    // The picture kept in the source tree is the reference: the program has to reproduce it byte
    // for byte.
    std::string shipped = read_file(SOURCE_DIR "/assets/flag.bmp");
    bool on_output = c.made_at && std::string(c.made_at) == "-";
    // Comparing inside EXPECT_TRUE keeps a failure from printing a whole bitmap; the size is shown
    // instead.
    EXPECT_TRUE(run.out == (on_output ? shipped : "")) << run.out.size() << " bytes out";
    // Gathers what the folder should hold at the end, so that a stray file fails the test as a
    // missing one does.
    std::vector<std::string> names;
    if (c.before)
        names.push_back("flag.bmp");
    if (c.made_at && !on_output) {
        EXPECT_TRUE(read_file(folder + "/" + c.made_at) == shipped) << c.made_at;
        names.push_back(c.made_at);
    } else if (c.before) {
        EXPECT_EQ(read_file(folder + "/flag.bmp"), c.before);
    }
    // With --force, flag.bmp is listed twice, as the old file and as the new one. std::unique
    // drops only neighbours that are equal, so the sort has to come first.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    EXPECT_EQ(names_in(folder), names);
}

class shipped_flag_file : public in_temporary_folder<testing::Test> {};

TEST_F(shipped_flag_file, is_the_flag_the_demo_waves_to_an_image_viewer_too)
{
    run_result run = run_program(BIN_DIR "/flagwave-draw-shipped-flag", {"flag.bmp"}, folder);
    // Stops here when the program failed, as there may be no picture for the viewers to open.
    ASSERT_EQ(run.status, 0) << run.err;
    expect_viewers_see_the_flag(folder + "/flag.bmp");
}

INSTANTIATE_TEST_SUITE_P(cases, shipped_flag_runs, testing::ValuesIn(shipped_flag_cases),
                         [](const auto& param_info) { return case_name(param_info.param.what); });

}  // namespace

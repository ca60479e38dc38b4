// The tools' command lines: what each form asks of the exporter and of
// flagwave-mkflag, and what it is refused for; then, once, the rules every
// program keeps, the demo's and the icon maker's too, run as a user runs
// them: --help, --version and a bad line.
#include <gtest/gtest.h>
#include <string.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/run_program.h"
#include "tests/temporary_files.h"
#include "tools/export/export_options.h"
#include "tools/mkflag/mkflag_options.h"

namespace {

// What reading a line came to.
enum outcome { runs, asks_help, asks_version, refused };

// One row of a table: the words typed after the program's name, and what must come of them. The
// function in expected edits a copy of the defaults, so a row names only the options its words
// change.
template <class options_type>
struct parse_case {
    // Borrowed pointers: the tables fill this with string literals, which live as long as the
    // program.
    std::vector<const char*> argv;  // after the program's name
    outcome result;
    // Looked for anywhere in the message, so a row may quote just the telling piece of a long one.
    const char* why;  // part of the reason when refused
    // Does nothing by default instead of being empty, because check_parse calls it for each row
    // that runs, and calling an empty std::function throws. Rows such as {"in.png"} rely on this.
    std::function<void(options_type*)> expected = [](options_type*) {};  // from the defaults
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// parse_case. Without it a failing row would be printed as raw bytes.
template <class options_type>
void PrintTo(const parse_case<options_type>& c, std::ostream* out)
{
    // The quotes keep an empty argument visible: the row {"--gif", ""} prints as "--gif" "".
    for (const char* argument : c.argv)
        *out << " \"" << argument << "\"";
}

// Builds an argv from the row, parses it into a copy of the defaults and sorts the result into an
// outcome. A refusal is then judged by its reason, help and version by the outcome alone, and a
// run by comparing the options with a second copy of the defaults that the row has edited.
template <class options_type>
void check_parse(const tool_command_line& line, const parse_case<options_type>& c,
                 const options_type& defaults,
                 const std::function<void(const options_type&, const options_type&)>& compare)
{
    // Holds writable copies, since argv is made of char* and the row's literals are const. It must
    // be full before the first data() is taken below: a later push_back could move the strings and
    // leave argv pointing at freed memory.
    std::vector<std::string> words = {line.name};
    std::string shown = line.name;
    for (const char* argument : c.argv) {
        words.push_back(argument);
        shown += std::string(" \"") + argument + "\"";
    }
    // One compare function serves a whole table, so a failure inside it would not tell which row
    // was being read; the trace adds the full line.
    SCOPED_TRACE(shown);
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    // C promises a null at argv[argc]. It is not counted, as argc comes from words: for
    // {"--png=out", "--scale=8"} argc is 3 and argv holds four pointers.
    argv.push_back(nullptr);

    // Starts from the defaults, as the expected options do further down, so that the two can
    // differ only by what parsing did and what the row says.
    options_type options = defaults;
    // Not 0, so that a parser which accepts a line but forgets to set this cannot pass for a run.
    int asked = -1;
    char why[512] = "";
    bool accepted = parse_command_line(line, int(words.size()), argv.data(), &options, &asked,
                                       why, sizeof why);
    // asked is looked at only when the line was accepted. An accepted line with a code that is
    // none of the three counts as refused, so that a row expecting a run or the help fails on it.
    outcome got = !accepted ? refused
                : asked == help_code ? asks_help
                : asked == version_code ? asks_version
                : asked == 0 ? runs : refused;
    // ASSERT leaves this function at once: after the wrong outcome neither the reason nor the
    // options are worth comparing.
    ASSERT_EQ(got, c.result) << why;
    if (c.result == refused) {
        EXPECT_NE(strstr(why, c.why), nullptr) << why;
        return;
    }
    // After help or version the options are not compared, so {"--png", "d", "--help"} says nothing
    // about what becomes of png_dir.
    if (c.result != runs)
        return;
    // An option the row does not mention keeps its default here, so a parser that changes it by
    // mistake fails in compare.
    options_type expected = defaults;
    c.expected(&expected);
    compare(options, expected);
}

// Makes C strings comparable by content, where EXPECT_EQ on two pointers would compare addresses.
// Null needs its own branch because a std::string cannot be built from it; it stays distinct from
// an empty string, which gives "".
std::string text(const char* value)
{
    return value ? value : "(none)";
}

using export_case = parse_case<export_options>;

// The limits are tried on both sides: scale 8 runs while 0 and 9 are refused, and 90 frames a
// second run while 91 are refused. A GIF counts a frame's time in hundredths of a second, so 50
// gives 2 and runs, while 51 gives less than 2. With a GIF and a WebP together the GIF's limit
// holds, hence the refusal of 60. A shortened name is taken when it fits one option, as --sc does,
// and refused when it fits two, as --f does.
const export_case export_cases[] = {
    {{"--flag", "f.bmp", "--png", "out", "--gif", "a.gif", "--webp", "a.webp", "--scale", "3",
      "--fps", "50"}, runs, "",
     [](export_options* o) {
         o->flag = "f.bmp", o->png_dir = "out", o->gif_path = "a.gif", o->webp_path = "a.webp";
         o->scale = 3, o->fps = 50;
     }},
    {{"--png=out", "--scale=8"}, runs, "",
     [](export_options* o) { o->png_dir = "out", o->scale = 8; }},
    {{"--flag", "-", "--gif", "-"}, runs, "",
     [](export_options* o) { o->flag = o->gif_path = "-"; }},
    {{"--webp", "-", "--gif", "a.gif"}, runs, "",
     [](export_options* o) { o->webp_path = "-", o->gif_path = "a.gif"; }},
    {{"--gif", "a.gif", "--fps", "50"}, runs, "",
     [](export_options* o) { o->gif_path = "a.gif", o->fps = 50; }},
    {{"--webp", "a.webp", "--fps", "90"}, runs, "",
     [](export_options* o) { o->webp_path = "a.webp", o->fps = 90; }},
    {{"--png", "d", "--fps", "90"}, runs, "",
     [](export_options* o) { o->png_dir = "d", o->fps = 90; }},
    {{"--png", "d", "--scale", "0"}, refused, "--scale takes 1 to 8, not \"0\""},
    {{"--png", "d", "--scale", "9"}, refused, "--scale takes 1 to 8, not \"9\""},
    {{"--png", "d", "--scale", "2x"}, refused, "--scale takes 1 to 8"},
    {{"--png", "d", "--fps", "-1"}, refused, "--fps takes 1 to 90, not \"-1\""},
    {{"--png", "d", "--fps", "0"}, refused, "--fps takes 1 to 90"},
    {{"--webp", "a.webp", "--fps", "91"}, refused, "--fps takes 1 to 90, not \"91\""},
    {{"--gif", "a.gif", "--fps", "51"}, refused,
     "--fps 51 is too fast for a GIF: viewers hold a frame shorter than 2 hundredths of a second"
     " far longer, so 50 at most"},
    {{"--webp", "a.webp", "--gif", "a.gif", "--fps", "60"}, refused, "too fast for a GIF"},
    {{"--png", "-"}, refused, "--png takes a folder"},
    {{"--gif", "-", "--webp", "-"}, refused, "only one of the GIF, the WebP and the MP4 can go"},
    {{"--png", "d", "--f", "f.bmp"}, refused, "\"--f\" could be --flag or --fps"},
    {{"--sc", "2", "--png", "d"}, runs, "",
     [](export_options* o) { o->scale = 2, o->png_dir = "d"; }},
    {{"frames"}, refused, "unexpected \"frames\""},
    {{"--", "--png", "d"}, refused, "unexpected \"--png\""},
    {{"--png"}, refused, "--png needs a value"},
    {{"--gif", ""}, refused, "--gif needs a value"},
    {{"--gif="}, refused, "--gif needs a value"},
    {{"--flag", "f.bmp"}, refused, "nothing to write"},
    {{}, refused, "nothing to write"},
    {{"--png", "d", "--help"}, asks_help, ""},
};

class export_command_lines : public testing::TestWithParam<export_case> {};

TEST_P(export_command_lines, give_their_options_or_their_reason)
{
    // The template argument is spelled out because the compiler cannot deduce options_type from a
    // lambda passed as a std::function.
    check_parse<export_options>(export_command_line, GetParam(), export_options(),
                                [](const export_options& got, const export_options& expected) {
                                    // The paths in got may point into the argv that check_parse
                                    // built, those in expected point to literals, so they are
                                    // compared as text. This runs inside check_parse, while its
                                    // words are still alive.
                                    EXPECT_EQ(text(got.flag), text(expected.flag));
                                    EXPECT_EQ(text(got.png_dir), text(expected.png_dir));
                                    EXPECT_EQ(text(got.gif_path), text(expected.gif_path));
                                    EXPECT_EQ(text(got.webp_path), text(expected.webp_path));
                                    EXPECT_EQ(got.scale, expected.scale);
                                    EXPECT_EQ(got.fps, expected.fps);
                                });
}

// The row's place and its words, as a name GoogleTest takes.
template <class options_type>
std::string line_name(const testing::TestParamInfo<parse_case<options_type>>& info)
{
    // The index comes first because GoogleTest wants each name in a suite to be unique, and rows
    // may look alike once only letters and digits count, as "--gif" with an empty value and
    // "--gif=" do.
    std::string words = std::to_string(info.index);
    for (const char* argument : info.param.argv)
        words += std::string(" ") + argument;
    return case_name(words.c_str());
}

INSTANTIATE_TEST_SUITE_P(cases, export_command_lines, testing::ValuesIn(export_cases),
                         line_name<export_options>);

using mkflag_case = parse_case<mkflag_options>;

// Rows that read in.png leave input unset, and the comparison fills it in. The row with --fit pad
// and then --fit crop expects plain defaults, so the later option must win and crop must be the
// default. The threshold is tried at its ends, 0 and 255, and one step beyond each.
const mkflag_case mkflag_cases[] = {
    {{"in.png"}, runs, ""},
    {{"in.png", "-o", "out.bmp"}, runs, "", [](mkflag_options* o) { o->output = "out.bmp"; }},
    {{"-oout.bmp", "in.png"}, runs, "", [](mkflag_options* o) { o->output = "out.bmp"; }},
    {{"in.png", "-o", "-"}, runs, "", [](mkflag_options* o) { o->output = "-"; }},
    {{"--threshold", "0", "in.png"}, runs, "", [](mkflag_options* o) { o->threshold = 0; }},
    {{"in.png", "--threshold", "255"}, runs, "", [](mkflag_options* o) { o->threshold = 255; }},
    {{"in.png", "--invert", "--force"}, runs, "",
     [](mkflag_options* o) { o->invert = o->force = true; }},
    {{"in.png", "--fit", "stretch"}, runs, "", [](mkflag_options* o) { o->fit = fit_stretch; }},
    {{"in.png", "--fit", "pad"}, runs, "", [](mkflag_options* o) { o->fit = fit_pad; }},
    {{"in.png", "--fit", "pad", "--fit", "crop"}, runs, ""},
    {{"in.png", "--preview", "p.png"}, runs, "", [](mkflag_options* o) { o->preview = "p.png"; }},
    {{"in.png", "--preview", "-"}, runs, "", [](mkflag_options* o) { o->preview = "-"; }},
    // Whether the two are one file is for the file system to say.
    {{"in.png", "--preview", "flag.bmp"}, runs, "",
     [](mkflag_options* o) { o->preview = "flag.bmp"; }},
    {{"--", "-odd.png"}, runs, "", [](mkflag_options* o) { o->input = "-odd.png"; }},
    {{"-"}, runs, "", [](mkflag_options* o) { o->input = "-"; }},
    {{"in.png", "--help"}, asks_help, ""},
    {{}, refused, "no picture given"},
    {{""}, refused, "no picture given"},
    {{"a.png", "b.png"}, refused, "one picture at a time: \"a.png\" and \"b.png\""},
    {{"in.png", "-o"}, refused, "-o needs a value"},
    {{"in.png", "-o", ""}, refused, "-o needs a value"},
    {{"in.png", "--invert=yes"}, refused, "--invert takes no value"},
    {{"in.png", "--threshold", "256"}, refused, "--threshold takes 0 to 255, not \"256\""},
    {{"in.png", "--threshold", "-1"}, refused, "--threshold takes 0 to 255"},
    {{"in.png", "--threshold", "12x"}, refused, "--threshold takes 0 to 255"},
    {{"in.png", "--fit", "round"}, refused, "--fit takes crop, stretch or pad, not \"round\""},
    {{"in.png", "-o", "-", "--preview", "-"}, refused,
     "the flag and the preview cannot both go to the standard output"},
};

class mkflag_command_lines : public testing::TestWithParam<mkflag_case> {};

TEST_P(mkflag_command_lines, give_their_options_or_their_reason)
{
    check_parse<mkflag_options>(mkflag_command_line, GetParam(), mkflag_options(),
                                [](const mkflag_options& got, const mkflag_options& expected) {
                                    // expected is const, so the usual input is filled into a copy.
                                    // A row that names its own input, such as "-odd.png", keeps
                                    // it. This relies on input being null by default.
                                    mkflag_options with_input = expected;
                                    if (!with_input.input)
                                        with_input.input = "in.png";
                                    EXPECT_EQ(text(got.input), text(with_input.input));
                                    EXPECT_EQ(text(got.output), text(expected.output));
                                    EXPECT_EQ(text(got.preview), text(expected.preview));
                                    EXPECT_EQ(got.threshold, expected.threshold);
                                    EXPECT_EQ(got.invert, expected.invert);
                                    EXPECT_EQ(got.force, expected.force);
                                    EXPECT_EQ(got.fit, expected.fit);
                                });
}

INSTANTIATE_TEST_SUITE_P(cases, mkflag_command_lines, testing::ValuesIn(mkflag_cases),
                         line_name<mkflag_options>);

// The rules every program keeps, each run as a user runs it.
struct shared_rule {
    // Becomes the second half of the test's name, so no two rules for one program may share it.
    const char* what;
    std::vector<std::string> arguments;
    int status;
    // A format in which %s stands for the program's name. An empty one asks for a stream with
    // nothing on it at all, not for any text.
    const char* out;  // what the output stream starts with, after the program's name
    const char* err;  // what the error stream starts with, after the program's name
};

// What was asked for goes to the output stream with status 0, and a bad line goes to the error
// stream with status 2; the other stream stays empty. FLAGWAVE_VERSION is pasted into a format, so
// a percent sign in it would be read as a conversion.
const shared_rule shared_rules[] = {
    {"help is the usage on the output stream", {"--help"}, 0, "usage: %s", ""},
    {"-h is help too", {"-h"}, 0, "usage: %s", ""},
    {"the version is the name and the project's version", {"--version"}, 0,
     "%s " FLAGWAVE_VERSION "\n", ""},
    {"reading stops at the version", {"--version", "--bogus"}, 0, "%s " FLAGWAVE_VERSION "\n",
     ""},
    {"an unknown option is refused with the usage", {"--bogus"}, 2, "",
     "%s: unknown option \"--bogus\"\nusage: %s"},
    {"an option that takes no value is refused one", {"--help=please"}, 2, "",
     "%s: --help takes no value\nusage: %s"},
    {"an unknown short option is refused with the usage", {"-x"}, 2, "",
     "%s: unknown option \"-x\"\nusage: %s"},
};

// The demo's own: it takes no arguments, rather than ignore them.
const shared_rule demo_rules[] = {
    {"an argument is refused with the usage", {"logo.png"}, 2, "",
     "%s: unexpected \"logo.png\": the demo takes no arguments, and waves ./flag.bmp\nusage: %s"},
    {"what follows -- is an argument", {"--", "-x"}, 2, "", "%s: unexpected \"-x\""},
    {"- is an argument too", {"-"}, 2, "", "%s: unexpected \"-\""},
};

struct program {
    // Has to be the name the program prints for itself, since the expected texts are built from
    // it.
    const char* name;
    const char* path;
};

// Stands apart from the list because rule_cases needs it twice: among the programs for the shared
// rules, and alone for the demo's own.
const program the_demo = {"flagwave", BIN_DIR "/flagwave"};

const program programs[] = {
    {"flagwave-export", BIN_DIR "/flagwave-export"},
    {"flagwave-mkflag", BIN_DIR "/flagwave-mkflag"},
    {"flagwave-draw-shipped-flag", BIN_DIR "/flagwave-draw-shipped-flag"},
    {"flagwave-make-icon", MAKE_ICON_PATH},
    the_demo,
};

struct rule_case {
    program who;
    shared_rule rule;
};

// Named by the program and the rule, so that CTest's names stay the same
// from run to run.
void PrintTo(const rule_case& c, std::ostream* out)
{
    *out << c.who.name << ": " << c.rule.what;
}

// Pairs each program with each shared rule and then adds the demo's own: 5 times 7 and 3 more make
// 38 cases. A program added to the list gets the shared rules with no further change.
std::vector<rule_case> rule_cases()
{
    std::vector<rule_case> cases;
    for (const program& who : programs)
        for (const shared_rule& rule : shared_rules)
            cases.push_back({who, rule});
    for (const shared_rule& rule : demo_rules)
        cases.push_back({the_demo, rule});
    return cases;
}

// The name is passed twice because a format may hold %s up to twice, as in "%s: unknown option
// \"-x\"\nusage: %s"; printf ignores arguments left over. A text longer than 255 characters is
// cut, which shortens the start that is compared.
std::string with_name(const char* format, const char* name)
{
    char text[256];
    snprintf(text, sizeof text, format, name, name);
    return text;
}

class program_rules : public in_temporary_folder<testing::TestWithParam<rule_case>> {};

TEST_P(program_rules, hold_for_every_program)
{
    const rule_case& c = GetParam();
    // The demo, were it to start by mistake, finds no display and ends.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    run_result run = run_program(c.who.path, c.rule.arguments, folder);
    EXPECT_EQ(run.status, c.rule.status);
    std::string out = with_name(c.rule.out, c.who.name), err = with_name(c.rule.err, c.who.name);
    // Cutting the output to the expected length tests how it starts and still shows both texts on
    // failure. Output that is too short is left whole by substr and fails.
    EXPECT_EQ(run.out.substr(0, out.size()), out);
    EXPECT_EQ(run.err.substr(0, err.size()), err);
    // An empty start matches any output, so a stream that must stay silent is checked again as a
    // whole.
    if (!*c.rule.out) {
        EXPECT_EQ(run.out, "");
    }
    if (!*c.rule.err) {
        EXPECT_EQ(run.err, "");
    }
    // Help, a version or a refusal must leave no file behind in the folder.
    EXPECT_EQ(names_in(folder), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(cases, program_rules, testing::ValuesIn(rule_cases()),
                         [](const testing::TestParamInfo<rule_case>& param_info) {
                             return case_name(param_info.param.who.name) + "_"
                                  + case_name(param_info.param.rule.what);
                         });

}  // namespace

// The replies to the start-up question, as real terminals gave them, read
// whole and in pieces of every size, with keys typed among them; and the
// question asked of a pty that answers, one that answers nothing, and one
// whose user types a key meanwhile.
#include "vga/terminal/terminal_query.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <ostream>
#include <string>
#include <thread>

namespace {

// One row: the bytes that come back, then everything the reader should have made of them. A number
// is 0 and a text empty where the terminal told nothing.
struct reply_case {
    const char* name;
    std::string stream;  // what the terminal sent back, keys and all
    // fenced means a device attributes reply, the one ending in c, was seen; the sixel and kitty
    // answers are separate from it.
    bool fenced, sixel, kitty;
    int registers, sixel_width, sixel_height, cell_width, cell_height;
    const char* version;
    std::string keys;    // what was typed
};

// kitty 0.26.5, xterm 379 (as a VT340 with 256 registers, and as it comes),
// the Linux console, and tmux 3.3a.
const std::string kitty = "\x1BP>|kitty(0.26.5)\x1B\\\x1B_Gi=31;OK\x1B\\\x1B[6;17;8t\x1B[?62;c";
// The replies ending in S give 256 registers and a largest image of 480 by 312; the 4 after the
// first number of the last reply stands for sixel.
const std::string xterm_vt340 =
    "\x1BP>|XTerm(379)\x1B\\\x1B[?1;0;256S\x1B[?2;0;480;312S\x1B[?63;1;2;4;6;9;15;16;22;28c";
// Here the S replies carry a 3 where the VT340's carry 0, so they give no sizes, and no 4 follows
// the 64.
const std::string xterm = "\x1BP>|XTerm(379)\x1B\\\x1B[?1;3S\x1B[?2;3S"
                          "\x1B[?64;1;2;6;9;15;16;17;18;21;22;28c";

// Bytes that belong to no reply must come out as keys, in the order typed, whether they stand
// before, between or after replies. A sequence still unfinished at the end counts as typed too,
// but one cut short by another reply is dropped: it is neither an answer nor a key. In the
// attributes reply the first number is the device class, so ?4;6c is no sign of sixel while
// ?1;2;4c is.
const reply_case cases[] = {
    {"kitty", kitty, true, false, true, 0, 0, 0, 8, 17, "kitty(0.26.5)", ""},
    {"xterm_as_a_vt340", xterm_vt340, true, true, false, 256, 480, 312, 0, 0, "XTerm(379)", ""},
    {"xterm_as_it_comes_has_no_sixel", xterm, true, false, false, 0, 0, 0, 0, 0, "XTerm(379)", ""},
    {"linux_console_answers_the_fence_alone", "\x1B[?6c", true, false, false, 0, 0, 0, 0, 0, "",
     ""},
    {"tmux", "\x1BP>|tmux 3.3a\x1B\\\x1B[?1;2;4c", true, true, false, 0, 0, 0, 0, 0, "tmux 3.3a",
     ""},
    {"silence", "", false, false, false, 0, 0, 0, 0, 0, "", ""},
    {"kitty_errors_mean_no", "\x1B_Gi=31;ENOTSUPPORTED:no\x1B\\\x1B[?62c", true, false, false, 0,
     0, 0, 0, 0, "", ""},
    {"another_programs_image_id_is_not_ours", "\x1B_Gi=7;OK\x1B\\\x1B[?62c", true, false, false, 0,
     0, 0, 0, 0, "", ""},
    {"device_class_4_is_no_sixel", "\x1B[?4;6c", true, false, false, 0, 0, 0, 0, 0, "", ""},
    {"a_key_before_the_replies", "q" + kitty, true, false, true, 0, 0, 0, 8, 17, "kitty(0.26.5)",
     "q"},
    {"keys_between_replies", "\x1BP>|kitty(0.26.5)\x1B\\a\x1B[A\x1B_Gi=31;OK\x1B\\\x1B[6;17;8t"
     "\xC3\xA9\x1B[?62;c",
     true, false, true, 0, 0, 0, 8, 17, "kitty(0.26.5)", "a\x1B[A\xC3\xA9"},
    {"a_reply_after_the_fence_is_still_a_reply", xterm + "\x1B[?1;0;16S", true, false, false, 16,
     0, 0, 0, 0, "XTerm(379)", ""},
    {"the_fence_first_and_the_rest_after_it", "\x1B[?62;c\x1BP>|kitty(0.26.5)\x1B\\q"
     "\x1B_Gi=31;OK\x1B\\\x1B[6;17;8t",
     true, false, true, 0, 0, 0, 8, 17, "kitty(0.26.5)", "q"},
    {"a_string_begun_and_left_was_typed", "\x1B[?62c\x1BPq", true, false, false, 0, 0, 0, 0, 0,
     "", "\x1BPq"},
    {"a_control_sequence_begun_and_left_was_typed", "\x1B[?62c\x1B[", true, false, false, 0, 0,
     0, 0, 0, "", "\x1B["},
    {"a_string_left_at_its_terminator_was_typed", "\x1B_Gx\x1B", false, false, false, 0, 0, 0, 0,
     0, "", "\x1B_Gx\x1B"},
    {"escape_alone_then_a_reply", "\x1B\x1B[?62c", true, false, false, 0, 0, 0, 0, 0, "",
     "\x1B"},
    {"alt_with_a_key", "\x1Bx\x1B[?62c", true, false, false, 0, 0, 0, 0, 0, "", "\x1Bx"},
    {"escape_alone_at_the_timeout", "\x1B", false, false, false, 0, 0, 0, 0, 0, "", "\x1B"},
    {"a_function_key", "\x1B[15~\x1B[?62c", true, false, false, 0, 0, 0, 0, 0, "", "\x1B[15~"},
    {"a_reply_cut_short_by_another_counts_for_nothing", "\x1BP>|kitty\x1B[?62c", true, false,
     false, 0, 0, 0, 0, 0, "", ""},
    {"an_overlong_version_is_cut", "\x1BP>|" + std::string(200, 'v') + "\x1B\\\x1B[?62c", true,
     false, false, 0, 0, 0, 0, 0, "vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv",
     ""},
    {"other_replies_and_strings_are_passed_over",
     "\x1B[>1;4000;29c\x1B]11;rgb:0000/0000/0000\x07\x1BP1$r0m\x1B\\\x1B[?62c", true, false, false,
     0, 0, 0, 0, 0, "", ""},
    {"absurd_numbers_are_not_taken", "\x1B[6;99999999;8t\x1B[?2;0;-5;7S\x1B[?62c", true, false,
     false, 0, 0, 0, 0, 0, "", ""},
};

// googletest finds this by its name and the type's namespace, and prints the row's name in place
// of the raw bytes of the struct.
void PrintTo(const reply_case& row, std::ostream* out)
{
    *out << (row.name);
}

class replies : public testing::TestWithParam<reply_case> {};

// The text in how goes into every message, since the same row is checked once for each piece size.
void expect_answers(const reply_case& test, const reply_reader& reader, const std::string& how)
{
    const terminal_answers& got = reader.answers;
    EXPECT_EQ(got.fenced, test.fenced) << how;
    EXPECT_EQ(got.sixel, test.sixel) << how;
    EXPECT_EQ(got.kitty_graphics, test.kitty) << how;
    EXPECT_EQ(got.colour_registers, test.registers) << how;
    EXPECT_EQ(got.sixel_width, test.sixel_width) << how;
    EXPECT_EQ(got.sixel_height, test.sixel_height) << how;
    EXPECT_EQ(got.cell_width, test.cell_width) << how;
    EXPECT_EQ(got.cell_height, test.cell_height) << how;
    EXPECT_STREQ(got.version, test.version) << how;
    // Built from the count, so the keys need no terminator and may hold any byte.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(reader.keys), reader.key_count), test.keys)
        << how;
}

// Runs the same stream through a fresh reader at every piece size, so that each reply is split at
// every possible place. With pieces of one byte, the reader must carry all its state from call to
// call.
TEST_P(replies, are_read_whole_and_in_pieces_of_any_size)
{
    const reply_case& test = GetParam();
    const auto* bytes = reinterpret_cast<const uint8_t*>(test.stream.data());
    // Going one past the length gives the empty stream its single pass, in which nothing is read
    // and only the ending is tested.
    for (size_t piece = 1; piece <= test.stream.size() + 1; ++piece) {
        reply_reader reader;
        start_replies(&reader);
        // The last piece is whatever remains: six bytes in pieces of four go as 4 and 2.
        for (size_t at = 0; at < test.stream.size(); at += piece)
            read_replies(&reader, bytes + at,
                         at + piece < test.stream.size() ? piece : test.stream.size() - at);
        // Must come before the check: only at the end can a lone escape or a half-finished
        // sequence be told from the start of a reply.
        end_replies(&reader);
        expect_answers(test, reader, "in pieces of " + std::to_string(piece));
        // A fault usually shows at many sizes, so the first one that fails is enough.
        if (HasFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(terminals, replies, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<reply_case>& row) {
                             // Names in the table use underscores because googletest accepts only
                             // letters, digits and underscores here, and each must be unique.
                             return std::string(row.param.name);
                         });

// A pty whose terminal end the test plays, in raw mode as the demo sets it.
struct pty_pair {
    int terminal = -1, program = -1;

    pty_pair()
    {
        // O_NOCTTY, here and below, keeps the pty from becoming the test's controlling terminal.
        terminal = posix_openpt(O_RDWR | O_NOCTTY);
        grantpt(terminal);
        unlockpt(terminal);
        // The program's end can be opened only once it has been granted and unlocked.
        program = open(ptsname(terminal), O_RDWR | O_NOCTTY | O_NONBLOCK);
        termios raw;
        tcgetattr(program, &raw);
        // Without raw mode the line discipline would hold input back until a newline, so a lone
        // key would never arrive, and would echo the answers to the terminal's end.
        cfmakeraw(&raw);
        tcsetattr(program, TCSANOW, &raw);
    }
    ~pty_pair()
    {
        close(program);
        close(terminal);
    }

    // What the program asked, once all of it has come.
    std::string question()
    {
        std::string asked;
        char bytes[256];
        while (asked.size() < terminal_query_size) {
            pollfd in = {terminal, POLLIN, 0};
            if (poll(&in, 1, 5000) != 1)
                break;
            ssize_t count = read(terminal, bytes, sizeof bytes);
            if (count <= 0)
                break;
            asked.append(bytes, size_t(count));
        }
        return asked;
    }

    void say(const std::string& bytes)
    {
        // A short write counts as a failure too, so a test never goes on with half an answer sent.
        ASSERT_EQ(write(terminal, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }
};

// The monotonic clock is not moved by changes to the time of day. The nanosecond part may be
// negative and still add up: from 1.9 s to 2.1 s is 1 - 0.8 = 0.2.
double seconds_since(const timespec& start)
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec - start.tv_sec) + double(now.tv_nsec - start.tv_nsec) / 1e9;
}

TEST(ask_terminal, sends_the_question_whole_and_reads_the_answers_in_pieces)
{
    pty_pair pty;
    // The terminal's part needs its own thread, as ask_terminal does not return until it is
    // answered or gives up.
    std::thread terminal([&] {
        EXPECT_EQ(pty.question(), std::string(terminal_query, terminal_query_size));
        // Steps of five bytes cut across the replies, the first ending after "\x1BP>|k", and the
        // pause lets them arrive apart.
        for (size_t at = 0; at < kitty.size(); at += 5) {
            pty.say(kitty.substr(at, 5));
            usleep(1000);
        }
    });
    reply_reader reader;
    size_t sent = 0;
    // The -1 stands where the wake test passes a pipe: nothing can wake this call.
    EXPECT_EQ(ask_terminal(pty.program, pty.program, -1, &reader, &sent), query_answered);
    // Joined before pty goes out of scope, since the thread still uses its descriptors.
    terminal.join();
    EXPECT_EQ(sent, terminal_query_size);
    EXPECT_TRUE(reader.answers.kitty_graphics);
    EXPECT_EQ(reader.answers.cell_height, 17);
    EXPECT_EQ(reader.key_count, 0u);
}

TEST(ask_terminal, gives_up_on_a_terminal_that_answers_nothing_within_the_timeout)
{
    pty_pair pty;
    timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    reply_reader reader;
    size_t sent = 0;
    EXPECT_EQ(ask_terminal(pty.program, pty.program, -1, &reader, &sent), query_timed_out);
    double took = seconds_since(start);
    // The lower bound shows that it really waited; the upper one is wide so that a busy machine
    // does not fail the test.
    EXPECT_GE(took, 0.9);
    EXPECT_LT(took, 5.0);
    EXPECT_FALSE(reader.answers.fenced);
}

TEST(ask_terminal, a_key_on_a_silent_terminal_cuts_the_wait_short_and_is_kept)
{
    pty_pair pty;
    std::thread terminal([&] {
        // Taking the whole question first makes sure the key arrives after it has been sent,
        // during the wait for answers.
        pty.question();
        pty.say("q");
    });
    timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    reply_reader reader;
    size_t sent = 0;
    // The result is the same as for a full timeout; only the time taken and the key kept tell the
    // two apart.
    EXPECT_EQ(ask_terminal(pty.program, pty.program, -1, &reader, &sent), query_timed_out);
    terminal.join();
    EXPECT_LT(seconds_since(start), 0.9);
    ASSERT_EQ(reader.key_count, 1u);
    EXPECT_EQ(reader.keys[0], 'q');
}

TEST(ask_terminal, a_wake_ends_the_wait)
{
    pty_pair pty;
    int wake[2];
    ASSERT_EQ(pipe(wake), 0);
    // The byte is in the pipe before the call, so its read end is ready from the start and the
    // test needs no second thread.
    ASSERT_EQ(write(wake[1], "", 1), 1);
    reply_reader reader;
    size_t sent = 0;
    EXPECT_EQ(ask_terminal(pty.program, pty.program, wake[0], &reader, &sent), query_woken);
    close(wake[0]);
    close(wake[1]);
}

TEST(ask_terminal, a_terminal_that_has_gone_is_a_failure_not_a_wait)
{
    pty_pair pty;
    close(pty.terminal);
    // Keeps the destructor from closing that number again, when it might by then belong to another
    // file; close(-1) merely fails.
    pty.terminal = -1;
    timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    reply_reader reader;
    size_t sent = 0;
    EXPECT_EQ(ask_terminal(pty.program, pty.program, -1, &reader, &sent), query_failed);
    EXPECT_LT(seconds_since(start), 0.5);
}

}  // namespace

// The demo's own main, run as a program against the scripted platform:
// the calls it makes, in order, until a key ends it.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/demo.h"
#include "image/flag.h"
#include "tests/scripted_platform.h"
#include "tests/temporary_files.h"
#include "tests/test_flags.h"
#include "wave/wave.h"

namespace {

// The same rule makes the flag file for the demo and the flag drawn in this process, which is what
// lets their digests be compared.
uint8_t diagonal(int row, int column)
{
    return (row + column) % 3 == 0;
}

struct demo_run {
    std::vector<std::string> lines;  // what the program printed, a call a line
    // Stays -1 when the pipe or the fork fails, or when the program is ended by a signal, so it
    // cannot be mistaken for an exit status.
    int status = -1;
};

// The demo in a folder of its own with a diagonal flag, its key test
// turning true after frames presents with keys keystrokes.
demo_run run_demo(int frames, int keys)
{
    std::string folder = temporary_folder();
    write_flag_file(folder, make_pixels(diagonal));
    int out[2];
    demo_run run;
    if (pipe(out) != 0)
        return run;
    pid_t pid = fork();
    if (pid == 0) {
        // The pipe becomes the child's standard output, and its two original descriptors are
        // closed because the copy is the only one needed.
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        // Frames first, then keys: "2 1" asks for one key after two presents.
        std::string script = std::to_string(frames) + " " + std::to_string(keys);
        if (chdir(folder.c_str()) == 0 && setenv("FLAGWAVE_SCRIPT", script.c_str(), 1) == 0)
            execl(SCRIPTED_DEMO, SCRIPTED_DEMO, static_cast<char*>(nullptr));
        // Reached only when the folder, the variable or the exec failed. _exit leaves out the exit
        // handlers and the buffered output copied from the test process.
        _exit(127);
    }
    // The parent must give up its own writing end, or the reading loop would never see the end of
    // the output.
    close(out[1]);
    FILE* printed = fdopen(out[0], "r");
    char line[256];
    // Reads to the end before waiting for the child: a demo blocked on a full pipe could not exit,
    // and the wait would never return.
    while (printed && fgets(line, sizeof line, printed)) {
        std::string text = line;
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        run.lines.push_back(text);
    }
    if (printed)
        fclose(printed);
    int status;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    return run;
}

// The calls, without the palette, which is checked on its own, and the
// frames' plots.
std::vector<std::string> calls_of(const demo_run& run)
{
    std::vector<std::string> calls;
    // rfind with position 0 can match only at the start of the line, so this is a test of the
    // prefix.
    for (const auto& line : run.lines)
        if (line.rfind("set_palette_entry", 0) != 0 && line.rfind("plots ", 0) != 0)
            calls.push_back(line);
    return calls;
}

TEST(frame_loop, shuts_down_in_order_after_a_key_whichever_frame_it_comes_after)
{
    const std::vector<std::string> two_frames = {"key_waiting 0", "clear_back_buffer",
                                                 "present_back_buffer", "key_waiting 0",
                                                 "clear_back_buffer", "present_back_buffer"};
    const struct {
        const char* what;
        int frames, keys;
        std::vector<std::string> frames_drawn;
        int keys_left;
    } cases[] = {
        {"a key already waiting draws no frame", 0, 1, {}, 0},
        {"a key after two frames", 2, 1, two_frames, 0},
        {"one key taken, the other left queued", 2, 2, two_frames, 1},
    };
    for (const auto& c : cases) {
        demo_run run = run_demo(c.frames, c.keys);
        EXPECT_EQ(run.status, 0) << c.what;
        // What varies between the cases is only the frames in the middle and the count at the end.
        // The last poll answers 1 and exactly one read_key follows, so with two keys queued one is
        // left.
        std::vector<std::string> expected = {"set_video_mode 19", "allocate_back_buffer"};
        expected.insert(expected.end(), c.frames_drawn.begin(), c.frames_drawn.end());
        for (const char* call : {"key_waiting 1", "read_key", "release_back_buffer",
                                 "set_video_mode 3"})
            expected.push_back(call);
        expected.push_back("at exit: keys_left " + std::to_string(c.keys_left)
                           + ", flag released");
        EXPECT_EQ(calls_of(run), expected) << c.what;
    }
}

TEST(frame_loop, programs_the_palette_after_the_mode_and_before_the_buffer)
{
    demo_run run = run_demo(0, 1);
    // One line for the mode, 256 for the palette and one for the buffer; the assertion keeps the
    // indexing below within bounds.
    ASSERT_GE(run.lines.size(), 258u);
    EXPECT_EQ(run.lines[0], "set_video_mode 19");
    for (int i = 0; i < 256; ++i) {
        // Four ramps of 64 levels: red, green, blue, then all three together. Entry 70 is level 6
        // of green, "70 0 6 0", and entry 200 is level 8 of grey, "200 8 8 8".
        int level = i % 64;
        int r = i < 64 || i >= 192 ? level : 0;
        int g = (i >= 64 && i < 128) || i >= 192 ? level : 0;
        int b = i >= 128 ? level : 0;
        EXPECT_EQ(run.lines[size_t(1 + i)], "set_palette_entry " + std::to_string(i) + " "
                  + std::to_string(r) + " " + std::to_string(g) + " " + std::to_string(b));
    }
    EXPECT_EQ(run.lines[257], "allocate_back_buffer");
}

TEST(frame_loop, draws_the_phases_in_turn_and_wraps_after_330)
{
    // Two more than the twelve phases, so frames 12 and 13 must be phases 0 and 30 again.
    const int frames = 14;
    demo_run run = run_demo(frames, 1);
    std::vector<std::string> drawn;
    for (const auto& line : run.lines)
        if (line.rfind("plots ", 0) == 0)
            drawn.push_back(line);
    ASSERT_EQ(drawn.size(), size_t(frames));

    use_flag(make_pixels(diagonal));
    for (int k = 0; k < frames; ++k) {
        int16_t phase = int16_t(k % 12 * 30);
        // The platform's record is cleared before each phase, so the digest covers the plots of
        // this one draw. The 24000 is one plot for each pixel of the 200 by 120 flag.
        reset_platform(0, 0);
        draw_wave(phase);
        char expected[64];
        snprintf(expected, sizeof expected, "plots 24000 %08x", plots_digest(0));
        EXPECT_EQ(drawn[size_t(k)], expected) << "frame " << k << " is not phase " << phase;
    }
    release_flag();
}

TEST(phase, steps_by_30_and_never_reaches_360)
{
    int16_t phase = 0;
    // Two full turns: steps 12 and 24 must come back to 0.
    for (int k = 1; k <= 24; ++k) {
        phase = next_phase(phase);
        EXPECT_EQ(phase, k % 12 * 30);
    }
}

}  // namespace

// The host's side of a display, against a display of the test's own that
// writes down what it is handed and answers from a script: the frame's
// way there, the one cache of the DAC's colours, what the display hears,
// and the pacing's waits.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <deque>
#include <string>
#include <vector>

#include "vga/back_buffer.h"
#include "vga/display/clock.h"
#include "vga/display/display.h"
#include "vga/host/keyboard.h"
#include "vga/host/screen.h"
#include "vga/vga.h"

namespace {

std::vector<std::string> calls;          // "open", "show", "wait" and "close", in order
std::vector<display_frame> shown;        // each frame as handed over
std::vector<uint8_t> first_pixels;       // each frame's first pixel, as it was then
std::vector<int64_t> waited_until;       // each wait's time
std::deque<display_events> wait_script;  // what the waits hear, in turn; then the time passes
int fps_to_open;
const char* show_failure;                // what a show answers: null, or why it can show no more

display_events show_recording(const display_frame& frame)
{
    calls.push_back("show");
    shown.push_back(frame);
    first_pixels.push_back(frame.pixels[0]);
    display_events events = {};
    events.failure = show_failure;
    return events;
}

display_events wait_recording(int64_t until_ns)
{
    calls.push_back("wait");
    waited_until.push_back(until_ns);
    if (!wait_script.empty()) {
        display_events events = wait_script.front();
        wait_script.pop_front();
        return events;
    }
    if (until_ns != forever_ns)
        sleep_until_ns(until_ns);
    return {};
}

void close_recording()
{
    calls.push_back("close");
    if (show_failure)
        fprintf(stderr, "closed\n");
}

const display_ops recording_display = {show_recording, wait_recording, close_recording};

void take_every_key()
{
    uint16_t code;
    while (take_key(&code))
        continue;
}

display_events keys(std::initializer_list<uint16_t> codes)
{
    display_events events = {};
    for (uint16_t code : codes)
        add_key(&events, code);
    return events;
}

// Nothing heard but a close or a lost picture.
display_events events_of(bool closed, bool picture_lost)
{
    display_events events = {};
    events.closed = closed;
    events.picture_lost = picture_lost;
    return events;
}

class host_screen : public testing::Test {
protected:
    void SetUp() override
    {
        calls.clear();
        shown.clear();
        first_pixels.clear();
        waited_until.clear();
        wait_script.clear();
        take_every_key();
        fps_to_open = 0;
        ASSERT_TRUE(allocate_back_buffer());
    }
    void TearDown() override
    {
        set_video_mode(text_mode);
        release_back_buffer();
        take_every_key();
    }
};

TEST_F(host_screen, a_mode_set_opens_the_display_once_and_text_mode_closes_it)
{
    set_video_mode(graphics_mode);
    set_video_mode(graphics_mode);
    set_video_mode(text_mode);
    set_video_mode(text_mode);
    EXPECT_EQ(calls, (std::vector<std::string>{"open", "close"}));
}

TEST_F(host_screen, a_present_hands_the_display_the_frame_as_it_was_drawn)
{
    set_video_mode(graphics_mode);
    memset(back_buffer, 0x2A, screen_bytes);
    present_back_buffer();
    memset(back_buffer, 0x07, screen_bytes);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(first_pixels[0], 0x2A);
    // What the display was handed stays as it was shown until the next present.
    EXPECT_EQ(shown[0].pixels[screen_bytes - 1], 0x2A);
    set_palette_entry(9, 63, 0, 31);
    present_back_buffer();
    EXPECT_EQ(shown[1].colours[9], 0xFFFF007Du);
}

TEST_F(host_screen, the_colours_are_said_to_change_only_when_they_have)
{
    const struct {
        const char* what;
        void (*before)();
        bool changed;
    } steps[] = {
        {"the first frame a display is handed", [] {}, true},
        {"the same DAC again", [] {}, false},
        {"a palette entry written", [] { set_palette_entry(3, 1, 2, 3); }, true},
        {"the same DAC once more", [] {}, false},
        {"a display opened afresh", [] { set_video_mode(text_mode); set_video_mode(graphics_mode); },
         true},
    };
    set_video_mode(graphics_mode);
    for (const auto& step : steps) {
        step.before();
        present_back_buffer();
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back().colours_changed, step.changed) << step.what;
    }
}

TEST_F(host_screen, what_the_display_hears_is_queued)
{
    const struct {
        const char* what;
        display_events heard;
        std::vector<uint16_t> queued;
        int shows;
    } cases[] = {
        {"nothing", {}, {}, 0},
        {"two keys", keys({30, 31}), {30, 31}, 0},
        {"a close, as the end keystroke", events_of(true, false), {end_keystroke}, 0},
        {"a lost picture, shown again by the screen", events_of(false, true), {}, 1},
    };
    for (const auto& c : cases) {
        take_every_key();
        shown.clear();
        set_video_mode(graphics_mode);
        wait_script = {c.heard};
        EXPECT_EQ(key_waiting() != 0, !c.queued.empty()) << c.what;
        std::vector<uint16_t> queued;
        uint16_t code;
        while (take_key(&code))
            queued.push_back(code);
        EXPECT_EQ(queued, c.queued) << c.what;
        EXPECT_EQ(int(shown.size()), c.shows) << c.what;
        set_video_mode(text_mode);
    }
}

TEST_F(host_screen, a_key_awaited_is_waited_for_until_one_comes)
{
    set_video_mode(graphics_mode);
    wait_script = {{}, events_of(false, true), keys({44})};
    read_key();
    EXPECT_EQ(waited_until, (std::vector<int64_t>{forever_ns, forever_ns, forever_ns}));
    EXPECT_FALSE(keys_queued());
}

TEST_F(host_screen, pacing_waits_on_the_display_until_the_next_frame_is_due)
{
    fps_to_open = 50;
    set_video_mode(graphics_mode);
    int64_t before = clock_now_ns();
    present_back_buffer();
    int64_t after = clock_now_ns();
    ASSERT_FALSE(waited_until.empty());
    // A fiftieth of a second on, and passed before the present returned.
    EXPECT_GE(waited_until[0] - before, 20000000);
    EXPECT_LE(waited_until[0], after);
}

TEST_F(host_screen, a_key_during_the_wait_ends_it_at_once)
{
    fps_to_open = 1;
    set_video_mode(graphics_mode);
    wait_script = {keys({57})};
    present_back_buffer();
    EXPECT_EQ(calls, (std::vector<std::string>{"open", "show", "wait"}));
    EXPECT_NE(key_waiting(), 0);
}

TEST_F(host_screen, unpaced_frames_do_not_wait)
{
    set_video_mode(graphics_mode);
    present_back_buffer();
    present_back_buffer();
    EXPECT_EQ(calls, (std::vector<std::string>{"open", "show", "show"}));
}

// A window whose texture cannot be locked, say: the frame is not dropped
// in silence, the screen is given back and the program ends saying why.
TEST(host_screen_death, a_display_that_can_show_no_more_ends_the_program_saying_why)
{
    EXPECT_EXIT(
        {
            show_failure = "cannot draw on X display \":9\": no texture";
            allocate_back_buffer();
            set_video_mode(graphics_mode);
            present_back_buffer();
        },
        testing::ExitedWithCode(1), "closed\n.*: cannot draw on X display \":9\": no texture");
}

}  // namespace

chosen_display open_display()
{
    calls.push_back("open");
    return {&recording_display, fps_to_open};
}

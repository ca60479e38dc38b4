// The pacing's arithmetic, and the host's real frame loop held to its rate
// on a clock of the test's own: the display's wait passes the test's time,
// and a drawing costs what each row says, so that ten seconds take none.
#include <gtest/gtest.h>

#include <string.h>

#include "vga/back_buffer.h"
#include "vga/display/clock.h"
#include "vga/display/display.h"
#include "vga/host/keyboard.h"
#include "vga/host/pacing.h"
#include "vga/host/screen.h"
#include "vga/vga.h"

namespace {

constexpr int64_t second = 1000000000;

int64_t now_ns = 1;        // the test's clock
int fps_to_open;           // the rate the display is opened with
int64_t key_at = INT64_MAX;  // when a key is typed, on the test's clock

display_events show_nothing(const display_frame&)
{
    return {};
}

// Time passes until then, or until the key comes first.
display_events wait_on_the_tests_clock(int64_t until_ns)
{
    display_events events = {};
    if (key_at <= until_ns) {
        now_ns = key_at > now_ns ? key_at : now_ns;
        key_at = INT64_MAX;
        add_key(&events, 57);
    } else if (until_ns > now_ns) {
        now_ns = until_ns;
    }
    return events;
}

void close_nothing() {}

const display_ops clocked_display = {show_nothing, wait_on_the_tests_clock, close_nothing};

TEST(pacing, one_frames_time_at_each_rate)
{
    const struct {
        int fps;
        int64_t interval;
    } cases[] = {{35, 28571428}, {70, 14285714}, {1, second}, {1000, 1000000}, {0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(frame_interval_ns(c.fps), c.interval) << c.fps << " fps";
}

TEST(pacing, next_frame_is_due_one_frame_on_unless_the_loop_stalled)
{
    constexpr int64_t frame = 10;
    const struct {
        const char* what;
        int64_t due, now, next;
    } cases[] = {
        {"the second frame is due a frame from the first", 0, 1000, 1010},
        {"early: on schedule", 1000, 995, 1010},
        {"late: on schedule, so at once", 1000, 1015, 1010},
        {"a frame behind: still on schedule", 1000, 1020, 1010},
        {"more than a frame behind: afresh from now", 1000, 1021, 1021},
        {"after a long stall: afresh, no rush to catch up", 1000, 90000, 90000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(next_frame_due(c.due, c.now, frame), c.next) << c.what;
}

class paced_loop : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(allocate_back_buffer()); }
    void TearDown() override
    {
        set_video_mode(text_mode);
        release_back_buffer();
        uint16_t code;
        while (take_key(&code))
            continue;
        key_at = INT64_MAX;
    }

    // The frames the demo's loop shows in ten seconds of the test's clock,
    // each costing drawing to make, and the one at stall_at a stall more.
    int frames_in_ten_seconds(int fps, int64_t drawing, int stall_at = -1, int64_t stall = 0)
    {
        fps_to_open = fps;
        now_ns = 1;
        set_video_mode(graphics_mode);
        int shown = 0;
        while (now_ns < 10 * second) {
            now_ns += drawing + (shown == stall_at ? stall : 0);
            memset(back_buffer, shown, screen_bytes);
            present_back_buffer();
            ++shown;
        }
        set_video_mode(text_mode);
        return shown;
    }
};

TEST_F(paced_loop, holds_the_rate_whatever_a_drawing_costs)
{
    const struct {
        const char* what;
        int fps;
        int64_t drawing;
        int stall_at;
        int64_t stall;
        int shown;
    } cases[] = {
        {"35 a second, drawing in 1 ms", 35, 1000000, -1, 0, 350},
        {"35 a second, drawing in 20 ms", 35, 20000000, -1, 0, 350},
        {"35 a second, drawing in no time", 35, 0, -1, 0, 350},
        {"70 a second", 70, 3000000, -1, 0, 700},
        {"1 a second", 1, 5000000, -1, 0, 10},
        {"drawing slower than the rate: as fast as drawing allows", 35, 50000000, -1, 0, 200},
        // Nine seconds at the rate and the stalled one: no rush after it.
        {"a stall of a second: afresh after it, no rush", 35, 1000000, 100, second, 316},
        {"unpaced: no wait at all", 0, 1000000, -1, 0, 10000},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(frames_in_ten_seconds(c.fps, c.drawing, c.stall_at, c.stall), c.shown, 1)
            << c.what;
}

TEST_F(paced_loop, a_key_ends_the_wait_when_it_comes)
{
    fps_to_open = 1;
    now_ns = 1;
    set_video_mode(graphics_mode);
    key_at = second / 4;
    present_back_buffer();
    EXPECT_EQ(now_ns, second / 4) << "the present returned at the key, not at the second";
    EXPECT_NE(key_waiting(), 0);
}

}  // namespace

chosen_display open_display()
{
    return {&clocked_display, fps_to_open};
}

// The test's clock in place of the monotonic one.
int64_t clock_now_ns()
{
    return now_ns;
}

void sleep_until_ns(int64_t then)
{
    if (then > now_ns)
        now_ns = then;
}

int milliseconds_until(int64_t then)
{
    return then <= now_ns ? 0 : int((then - now_ns + 999999) / 1000000);
}

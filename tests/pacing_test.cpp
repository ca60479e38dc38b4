#include <gtest/gtest.h>

#include "vga/host/pacing.h"

namespace {

constexpr int64_t second = 1000000000;

TEST(Pacing, OneFramesTimeAtEachRate)
{
    const struct {
        int fps;
        int64_t interval;
    } cases[] = {{35, 28571428}, {70, 14285714}, {1, second}, {1000, 1000000}, {0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(frame_interval_ns(c.fps), c.interval) << c.fps << " fps";
}

TEST(Pacing, NextFrameIsDueOneFrameOnUnlessTheLoopStalled)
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

// Ten seconds of the loop on a clock of the test's own: each frame takes
// some time to draw, then the loop sleeps until the next is due.
int frames_shown_in_ten_seconds(int fps, int64_t drawing)
{
    int64_t interval = frame_interval_ns(fps), now = 1, due = 0;
    int shown = 0;
    while (now < 10 * second) {
        now += drawing;
        due = next_frame_due(due, now, interval);
        if (now < due)
            now = due;
        ++shown;
    }
    return shown;
}

TEST(Pacing, HoldsTheRateWhateverADrawingCosts)
{
    const struct {
        int fps;
        int64_t drawing;
        int shown;
    } cases[] = {
        {35, 1000000, 350}, {35, 20000000, 350}, {70, 3000000, 700}, {35, 0, 350}, {1, 5000000, 10},
        // Drawing slower than the rate: as fast as drawing allows.
        {35, 50000000, 200},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(frames_shown_in_ten_seconds(c.fps, c.drawing), c.shown, 1)
            << c.fps << " fps, " << c.drawing << " ns to draw";
}

}  // namespace

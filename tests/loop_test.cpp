#include <gtest/gtest.h>

#include <unistd.h>

#include "app/demo.h"
#include "image/flag.h"
#include "tests/fixtures.h"
#include "tests/scripted_platform.h"
#include "wave/wave.h"

namespace {

uint8_t diagonal(int row, int column)
{
    return (row + column) % 3 == 0;
}

class FrameLoop : public testing::Test {
protected:
    void SetUp() override
    {
        std::string folder = temporary_folder();
        write_flag_file(folder, make_pixels(diagonal));
        ASSERT_EQ(getcwd(old_folder, sizeof old_folder), old_folder);
        ASSERT_EQ(chdir(folder.c_str()), 0);
    }
    void TearDown() override { EXPECT_EQ(chdir(old_folder), 0); }

    // The calls after the palette, which is checked on its own.
    std::vector<std::string> calls_after_palette() const
    {
        std::vector<std::string> calls;
        for (const auto& call : platform_calls)
            if (call.rfind("set_palette_entry", 0) != 0)
                calls.push_back(call);
        return calls;
    }

    char old_folder[4096];
};

TEST_F(FrameLoop, SetsUpDrawsUntilAKeyAndShutsDownInOrder)
{
    reset_platform(2, 1);
    EXPECT_EQ(run_demo(), 0);
    std::vector<std::string> expected = {
        "set_video_mode 19", "allocate_back_buffer",
        "key_waiting 0", "clear_back_buffer", "present_back_buffer",
        "key_waiting 0", "clear_back_buffer", "present_back_buffer",
        "key_waiting 1", "read_key", "release_back_buffer", "set_video_mode 3",
    };
    EXPECT_EQ(calls_after_palette(), expected);
    EXPECT_EQ(plots.size(), 2u * 24000);
    EXPECT_EQ(flag_data, nullptr);
}

TEST_F(FrameLoop, ProgramsThePaletteAfterTheModeAndBeforeTheBuffer)
{
    reset_platform(0, 1);
    run_demo();
    ASSERT_GE(platform_calls.size(), 258u);
    EXPECT_EQ(platform_calls[0], "set_video_mode 19");
    for (int i = 0; i < 256; ++i) {
        int level = i % 64;
        int r = i < 64 || i >= 192 ? level : 0;
        int g = (i >= 64 && i < 128) || i >= 192 ? level : 0;
        int b = i >= 128 ? level : 0;
        EXPECT_EQ(platform_calls[size_t(1 + i)], "set_palette_entry " + std::to_string(i) + " "
                  + std::to_string(r) + " " + std::to_string(g) + " " + std::to_string(b));
    }
    EXPECT_EQ(platform_calls[257], "allocate_back_buffer");
}

TEST_F(FrameLoop, AKeyAlreadyWaitingDrawsNoFrame)
{
    reset_platform(0, 1);
    EXPECT_EQ(run_demo(), 0);
    std::vector<std::string> expected = {"set_video_mode 19", "allocate_back_buffer", "key_waiting 1",
                                         "read_key", "release_back_buffer", "set_video_mode 3"};
    EXPECT_EQ(calls_after_palette(), expected);
    EXPECT_TRUE(plots.empty());
}

TEST_F(FrameLoop, TakesOneKeyAndLeavesTheRestQueued)
{
    reset_platform(1, 2);
    run_demo();
    EXPECT_EQ(keys_left, 1);
}

TEST_F(FrameLoop, DrawsThePhasesInTurnAndWrapsAfter330)
{
    const int frames = 14;
    reset_platform(frames, 1);
    run_demo();
    std::vector<plot_call> drawn = plots;
    ASSERT_EQ(drawn.size(), size_t(frames) * 24000);

    use_flag(make_pixels(diagonal));
    for (int k = 0; k < frames; ++k) {
        int16_t phase = int16_t(k % 12 * 30);
        plots.clear();
        draw_wave(phase);
        bool same = std::equal(plots.begin(), plots.end(), drawn.begin() + k * 24000,
                               [](const plot_call& a, const plot_call& b) {
                                   return a.x == b.x && a.y == b.y && a.colour == b.colour;
                               });
        EXPECT_TRUE(same) << "frame " << k << " is not phase " << phase;
    }
    release_flag();
}

TEST(Phase, StepsBy30AndNeverReaches360)
{
    int16_t phase = 0;
    for (int k = 1; k <= 24; ++k) {
        phase = next_phase(phase);
        EXPECT_EQ(phase, k % 12 * 30);
    }
}

}  // namespace

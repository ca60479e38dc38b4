// Otsu's threshold: the lowest level of the light class.
#include <gtest/gtest.h>

#include <map>

#include "tools/mkflag/otsu.h"

struct otsu_case {
    const char* what;
    std::map<int, uint32_t> counts;  // level: pixels
    int expected;
};

// For two levels with nothing between them, every cut in the gap splits the pixels alike. The
// expected value is the middle of those cuts, rounded down: levels 10 and 20 allow 11 to 20, so 31
// / 2 gives 15.
static const otsu_case cases[] = {
    {"nothing to split", {}, empty_threshold},
    {"one level: all of it light", {{37, 500}}, 37},
    {"black and white: the middle of the gap", {{0, 10}, {255, 10}}, 128},
    {"two close levels", {{10, 5}, {20, 5}}, 15},
    {"a small light class", {{0, 90}, {200, 10}}, 100},
    {"three levels: the odd one out", {{0, 1}, {100, 1}, {255, 1}}, 178},
    {"two spread modes", {{40, 3}, {50, 9}, {60, 3}, {180, 2}, {190, 6}, {200, 2}}, 120},
};

TEST(otsu_threshold, splits_each_histogram_between_its_classes)
{
    for (const otsu_case& c : cases) {
        SCOPED_TRACE(c.what);
        // Zeroed afresh for each case, so levels missing from the map count no pixels.
        uint32_t histogram[level_count] = {};
        for (const auto& [level, count] : c.counts)
            histogram[level] = count;
        EXPECT_EQ(otsu_threshold(histogram), c.expected);
    }
}

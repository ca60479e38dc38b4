// Otsu's threshold: the split of a histogram of levels into a dark and a
// light class that best separates their means.
#pragma once

#include <stdint.h>

constexpr int level_count = 256;
constexpr int empty_threshold = 128;  // for a histogram with nothing in it

// The lowest level of the light class. Where several splits are equally
// good (levels that no pixel has lie between the classes), the middle one;
// with one level only, that level, so that everything is light.
int otsu_threshold(const uint32_t histogram[level_count]);

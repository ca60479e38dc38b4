/*
 * Finds the threshold that best parts a histogram into a dark class below it and a light class
 * from it up. One pass takes the totals; the next moves a level at a time into the dark class and
 * scores each split with separation, so no sum is taken afresh.
 */
#include "tools/mkflag/otsu.h"

// The between-class variance, times the count squared, of splitting below
// threshold; 0 when a class is empty.
static double separation(double count, double sum, double dark_count, double dark_sum)
{
    double light_count = count - dark_count;
    if (dark_count == 0 || light_count == 0)
        return 0;
    double dark_mean = dark_sum / dark_count, light_mean = (sum - dark_sum) / light_count;
    return dark_count * light_count * (dark_mean - light_mean) * (dark_mean - light_mean);
}

int otsu_threshold(const uint32_t histogram[level_count])
{
    double count = 0, sum = 0;
    int lowest = -1;
    for (int level = 0; level < level_count; ++level) {
        count += histogram[level];
        sum += double(level) * histogram[level];
        if (lowest < 0 && histogram[level])
            lowest = level;
    }
    if (count == 0)
        return empty_threshold;

    double best = 0, dark_count = 0, dark_sum = 0;
    // With a single level, say 40, no split scores above 0 and the result stays 40, which puts
    // every pixel in the light class.
    int first_best = lowest, last_best = lowest;
    bool in_run = false;
    for (int threshold = 1; threshold < level_count; ++threshold) {
        dark_count += histogram[threshold - 1];
        dark_sum += double(threshold - 1) * histogram[threshold - 1];
        double value = separation(count, sum, dark_count, dark_sum);
        if (value > best) {
            best = value;
            first_best = last_best = threshold;
            in_run = true;
        } else if (in_run && value == best) {
            last_best = threshold;  // the same split: only empty levels between
        } else {
            in_run = false;
        }
    }
    // With pixels only at levels 10 and 20, thresholds 11 to 20 tie, and the middle, 15, is
    // returned.
    return (first_best + last_best) / 2;
}

/*
 * Reads, sleeps on and measures against CLOCK_MONOTONIC, with times in nanoseconds on that clock
 * throughout.
 */
#include "vga/display/clock.h"

#include <time.h>

constexpr int64_t second_ns = 1000000000;
constexpr int64_t millisecond_ns = 1000000;

int64_t clock_now_ns()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * second_ns + now.tv_nsec;
}

void sleep_until_ns(int64_t then)
{
    timespec until = {time_t(then / second_ns), long(then % second_ns)};
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr);
}

int milliseconds_until(int64_t then)
{
    int64_t left = then - clock_now_ns();
    if (left <= 0)
        return 0;
    // A remainder adds one: 1500000 ns left gives 1 + 1 = 2, and exactly 2000000 gives 2 as well.
    int64_t ms = left / millisecond_ns + (left % millisecond_ns != 0);
    return ms < max_wait_ms ? int(ms) : max_wait_ms;
}

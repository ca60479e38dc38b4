// The monotonic clock that the pacing and every display count time on.
#pragma once

#include <stdint.h>

// Now, in nanoseconds.
int64_t clock_now_ns();

// Sleeps until then, or less when a signal comes, so that what it asks
// for is seen sooner.
void sleep_until_ns(int64_t then);

// The whole milliseconds from now until then, rounded up so as never to
// wake before it: 0 once it has come, and at most max_wait_ms, which
// forever_ns gives.
constexpr int max_wait_ms = 1 << 30;
int milliseconds_until(int64_t then);

#include "vga/host/pacing.h"

#include <time.h>

#include "vga/host/display.h"

static int64_t interval_ns;  // one frame's time, 0 when unpaced
static int64_t due_ns;       // when the next frame is due, 0 before the first

int64_t frame_interval_ns(int fps)
{
    return fps > 0 ? 1000000000 / fps : 0;
}

int64_t next_frame_due(int64_t due, int64_t now, int64_t interval)
{
    if (due == 0)
        return now + interval;
    int64_t next = due + interval;
    return now - next > interval ? now : next;
}

int64_t clock_now_ns()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Until then on the monotonic clock, or until a signal comes.
static void sleep_until_ns(int64_t then)
{
    timespec until = {time_t(then / 1000000000), long(then % 1000000000)};
    // A signal cuts the sleep short, so that what it asks for is seen sooner.
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr);
}

void start_pacing(int fps)
{
    interval_ns = frame_interval_ns(fps);
    due_ns = 0;
}

void pace_frame()
{
    if (!interval_ns)
        return;
    int64_t now = clock_now_ns();
    due_ns = next_frame_due(due_ns, now, interval_ns);
    if (due_ns <= now)
        return;
    if (display && display->idle)
        display->idle(due_ns);
    else
        sleep_until_ns(due_ns);
}

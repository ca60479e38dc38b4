#include "vga/host/pacing.h"

#include <stdint.h>
#include <time.h>

static int64_t frame_ns;     // one frame's time, 0 when unpaced
static int64_t deadline_ns;  // when the next frame is due, 0 before the first

static int64_t now_ns()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

void start_pacing(int fps)
{
    frame_ns = fps > 0 ? 1000000000 / fps : 0;
    deadline_ns = 0;
}

void pace_frame()
{
    if (!frame_ns)
        return;
    int64_t now = now_ns();
    // After a stall, start afresh rather than rush to catch up.
    if (deadline_ns == 0 || now - deadline_ns > frame_ns)
        deadline_ns = now;
    deadline_ns += frame_ns;
    if (deadline_ns <= now)
        return;
    timespec until = {time_t(deadline_ns / 1000000000), long(deadline_ns % 1000000000)};
    // A signal cuts the sleep short, so that what it asks for is seen sooner.
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr);
}

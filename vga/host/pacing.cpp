#include "vga/host/pacing.h"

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
    // At interval 10 and due 100, a now of 115 keeps 110 and does not wait; 125 gives 125.
    return now - next > interval ? now : next;
}

void start_pacing(int fps)
{
    interval_ns = frame_interval_ns(fps);
    due_ns = 0;
}

int64_t frame_due(int64_t now)
{
    if (!interval_ns)
        return 0;
    due_ns = next_frame_due(due_ns, now, interval_ns);
    return due_ns;
}

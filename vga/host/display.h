// A place on the host that shows video memory through the DAC and gathers
// keystrokes: a window, a terminal, or nothing at all.
#pragma once

#include <stdint.h>

struct display_ops {
    void (*close)();  // gives the screen back as it was
    void (*show)();   // video memory and the DAC are ready to be shown
    void (*poll)();   // queues the keystrokes that have come, without waiting
    void (*wait)();   // waits until a keystroke may have come
    // Passes the time until the next frame is due (nanoseconds on the
    // monotonic clock), or less if something needs the loop; null sleeps.
    void (*idle)(int64_t until_ns);
};

// The open display, or null in text mode.
extern const display_ops* display;

// Opens the display this host uses, or ends the program saying why none
// could be opened. Each kind of build supplies its own. The display it
// opens is paced once start_pacing is called.
const display_ops* open_display();

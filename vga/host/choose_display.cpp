// The demo's own choice of display: the window, where one can be opened;
// otherwise the terminal it was started from.
#include <errno.h>

#include "vga/host/display.h"
#include "vga/host/pacing.h"
#include "vga/host/settings.h"
#include "vga/terminal/terminal.h"
#include "vga/window/window.h"
#include "vga/vga.h"

static const display_ops* paced(const display_ops* opened, int fps)
{
    start_pacing(fps);
    return opened;
}

const display_ops* open_display()
{
    output_kind output = output_setting();
    int fps = fps_setting();
    if (output != output_terminal) {
        const char* no_window = open_window(fps);
        if (!no_window)
            return paced(&window_display, fps);
        if (output == output_window)
            fatal_error("cannot open a window: %s", no_window);
    }
    const char* no_terminal = open_terminal();
    if (!no_terminal)
        return paced(&terminal_display, fps);
    if (output == output_terminal)
        fatal_error("cannot draw in the terminal: %s", no_terminal);
    // What the user can do about it, rather than why SDL and the terminal
    // each said no.
    fatal_error("no display: set DISPLAY to an X display, or run %s in a terminal",
                program_invocation_short_name);
}

// The demo's own choice of display: the window, where one can be opened;
// otherwise the terminal it was started from.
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
    const char* no_window = nullptr;
    if (output != output_terminal) {
        no_window = open_window(fps);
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
    fatal_error("there is no display and no terminal to show the flag on "
                "(cannot open a window: %s; %s)",
                no_window, no_terminal);
}

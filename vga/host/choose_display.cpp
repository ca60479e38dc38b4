// The demo's own choice of display: the window, where one can be opened;
// otherwise the terminal it was started from.
#include "vga/host/display.h"
#include "vga/host/settings.h"
#include "vga/host/terminal.h"
#include "vga/host/window.h"
#include "vga/vga.h"

const display_ops* open_display()
{
    output_kind output = output_setting();
    int fps = fps_setting();
    const char* no_window = nullptr;
    if (output != output_terminal) {
        no_window = open_window(fps);
        if (!no_window)
            return &window_display;
        if (output == output_window)
            fatal_error("cannot open a window: %s", no_window);
    }
    const char* no_terminal = open_terminal(fps);
    if (!no_terminal)
        return &terminal_display;
    if (output == output_terminal)
        fatal_error("cannot draw in the terminal: %s", no_terminal);
    fatal_error("there is no display and no terminal to show the flag on "
                "(cannot open a window: %s; %s)",
                no_window, no_terminal);
}

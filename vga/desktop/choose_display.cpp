// flagwave's own choice of display: the window, where one can be opened;
// otherwise the terminal it was started from. FLAGWAVE_OUTPUT names one,
// and FLAGWAVE_GRAPHICS how the terminal is drawn on.
#include <errno.h>

#include "vga/display/display.h"
#include "vga/host/settings.h"
#include "vga/terminal/terminal.h"
#include "vga/vga.h"
#include "vga/window/window.h"

static graphics_wish wish_for(terminal_picture picture)
{
    switch (picture) {
    case picture_cells:
        return wish_cells;
    case picture_kitty:
        return wish_kitty;
    case picture_sixel:
        return wish_sixel;
    case picture_chosen:
        break;
    }
    return wish_any;
}

chosen_display open_display()
{
    output_kind output = output_setting();
    int fps = fps_setting();
    graphics_wish wish = wish_for(picture_setting());
    if (output != output_terminal) {
        const char* no_window = open_window(fps);
        if (!no_window)
            return {&window_display, fps};
        if (output == output_window)
            fatal_error("cannot open a window: %s", no_window);
    }
    bool asked_to_end = false;
    const char* no_terminal = open_terminal(wish, &asked_to_end);
    if (!no_terminal)
        return {&terminal_display, fps};
    if (asked_to_end)
        fatal_error("%s", no_terminal);
    if (output == output_terminal)
        fatal_error("cannot draw in the terminal: %s", no_terminal);
    // What the user can do about it, rather than why SDL and the terminal
    // each said no.
    fatal_error("no display: set DISPLAY to an X display, or run %s in a terminal",
                program_invocation_short_name);
}

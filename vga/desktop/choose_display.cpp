// flagwave's own choice of display: the window, where one can be opened;
// otherwise the terminal it was started from. FLAGWAVE_OUTPUT names one,
// and FLAGWAVE_GRAPHICS how the terminal is drawn on. From here on a fatal
// error is shown in a dialog too, wherever standard error goes unseen.
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "vga/display/display.h"
#include "vga/host/fatal_error.h"
#include "vga/host/settings.h"
#include "vga/terminal/terminal.h"
#include "vga/vga.h"
#include "vga/window/window.h"

// FLAGWAVE_GRAPHICS. A bad value ends the program.
static terminal_graphics graphics_setting()
{
    const char* text = getenv("FLAGWAVE_GRAPHICS");
    terminal_graphics graphics;
    if (!parse_graphics(text, &graphics))
        fatal_error("FLAGWAVE_GRAPHICS must be \"kitty\", \"sixel\" or \"cells\", not \"%s\"",
                    text);
    return graphics;
}

chosen_display open_display()
{
    show_fatal_errors_with(show_error_dialog);
    output_kind output = output_setting();
    int fps = fps_setting();
    terminal_graphics wish = graphics_setting();
    char tried[1024] = "";  // each display tried, and why it could not be used
    bool unnamed = false;
    if (output != output_terminal) {
        const char* no_window = open_window(fps, &unnamed);
        if (!no_window)
            return {&window_display, fps};
        snprintf(tried, sizeof tried, "the window: %s", no_window);
    }
    if (output != output_window) {
        bool asked_to_end = false;
        const char* no_terminal = open_terminal(wish, &asked_to_end);
        if (!no_terminal)
            return {&terminal_display, fps};
        // The user ended it: that needs no dialog.
        if (asked_to_end)
            end_as_asked(no_terminal);
        size_t used = strlen(tried);
        snprintf(tried + used, sizeof tried - used, "%sthe terminal: %s", used ? "; " : "",
                 no_terminal);
    }
    // Where nothing at all was there, what the user can do about it.
    if (output == output_any && unnamed && !isatty(STDIN_FILENO) && !isatty(STDOUT_FILENO))
        fatal_error("no display: set DISPLAY to an X display, or run %s in a terminal",
                    program_invocation_short_name);
    fatal_error("no display: %s", tried);
}

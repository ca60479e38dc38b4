// The demo's own choice of display: the window, where one can be opened.
#include "vga/host/display.h"
#include "vga/host/settings.h"
#include "vga/host/window.h"
#include "vga/vga.h"

const display_ops* open_display()
{
    output_kind output = output_setting();
    int fps = fps_setting();
    if (output != output_terminal) {
        const char* why = open_window(fps);
        if (!why)
            return &window_display;
        fatal_error("cannot open a window: %s", why);
    }
    fatal_error("there is no terminal display in this build");
}

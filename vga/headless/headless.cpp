// A display that shows nothing, for the tools and the tests: frames land in
// video memory and stay there to be read, as fast as they are drawn.
#include "vga/display/display.h"

static display_events show_nothing(const display_frame&)
{
    return {};
}

static void close_nothing() {}

// It hears nothing, so it has no wait: no keystroke can ever come.
static const display_ops headless_display = {show_nothing, nullptr, close_nothing};

chosen_display open_display()
{
    return {&headless_display, 0};
}

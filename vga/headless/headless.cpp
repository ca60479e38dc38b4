// A display that shows nothing, for the tools and the tests: frames land in
// video memory and stay there to be read.
#include "vga/host/display.h"
#include "vga/vga.h"

static void do_nothing() {}

static void wait_forever()
{
    fatal_error("waiting for a key that no one can type");
}

static const display_ops headless_display = {do_nothing, do_nothing, do_nothing, wait_forever,
                                             nullptr};

const display_ops* open_display()
{
    return &headless_display;
}

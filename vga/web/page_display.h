// The web page as a display: frames on its canvas, keys and clicks from
// it, through the page's script (Module.page in page.js).
#pragma once

#include "vga/display/display.h"

extern const display_ops page_display;

// Shows the page's screen, black, in place of its text.
void open_page();

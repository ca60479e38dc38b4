// The real window as the host's display, its keystrokes printed: each code
// the host's key queue receives, one a line, as it comes, until the window
// is closed (the end keystroke), when it ends with status 0.
#include <stdio.h>

#include "vga/back_buffer.h"
#include "vga/display/display.h"
#include "vga/host/keyboard.h"
#include "vga/vga.h"
#include "vga/window/window.h"

chosen_display open_display()
{
    constexpr int fps = 35;
    bool unnamed;
    if (const char* why = open_window(fps, &unnamed))
        fatal_error("%s", why);
    return {&window_display, fps};
}

int main()
{
    if (!allocate_back_buffer())
        fatal_error("no memory for the back buffer");
    set_video_mode(graphics_mode);
    clear_back_buffer();
    for (;;) {
        present_back_buffer();
        uint16_t code;
        while (key_waiting() && take_key(&code)) {
            if (code == end_keystroke) {
                set_video_mode(text_mode);
                return 0;
            }
            printf("%u\n", code);
            fflush(stdout);
        }
    }
}

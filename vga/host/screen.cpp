#include "vga/host/screen.h"

#include <string.h>

#include "vga/display/clock.h"
#include "vga/display/display.h"
#include "vga/host/dac.h"
#include "vga/host/keyboard.h"
#include "vga/host/pacing.h"
#include "vga/vga.h"

uint8_t video_memory[screen_bytes];

static const display_ops* display;  // the open display; null in text mode
static bool colours_handed_over;    // the open display has been given the DAC's colours

// Queues what the display heard; a display that can show nothing more
// ends the program.
static void queue_events(const display_events& events)
{
    if (events.failure)
        fatal_error("%s", events.failure);
    for (int i = 0; i < events.key_count; ++i)
        push_key(events.keys[i]);
    if (events.closed)
        push_key(end_keystroke);
}

static void show_video_memory()
{
    bool changed;
    const uint32_t* colours = dac_colours_for_frame(&changed);
    display_frame frame = {video_memory, colours, changed || !colours_handed_over};
    colours_handed_over = true;
    queue_events(display->show(frame));
}

// Listens to the open display until until_ns on the monotonic clock, or
// only looks when that has passed, or waits for something with
// forever_ns; queues the keystrokes it hears, and a close as
// end_keystroke, and shows the frame again where the display lost it.
// Returns as soon as something comes; false at once when no display that
// hears keys is open.
static bool listen_to_display(int64_t until_ns)
{
    if (!display || !display->wait)
        return false;
    display_events events = display->wait(until_ns);
    queue_events(events);
    if (events.picture_lost)
        show_video_memory();
    return true;
}

// Passes what is left of this frame's time listening to the display, so
// that a keystroke or a close that comes meanwhile ends the wait at once.
static void wait_for_next_frame()
{
    int64_t now = clock_now_ns();
    int64_t due = frame_due(now);
    while (now < due && !keys_queued()) {
        if (!listen_to_display(due)) {
            sleep_until_ns(due);
            return;
        }
        now = clock_now_ns();
    }
}

void set_video_mode(uint16_t mode)
{
    if (mode == graphics_mode && !display) {
        // As the BIOS does, a mode set starts from a black screen.
        memset(video_memory, 0, sizeof video_memory);
        chosen_display chosen = open_display();
        display = chosen.display;
        colours_handed_over = false;
        start_pacing(chosen.fps);
    } else if (mode == text_mode && display) {
        const display_ops* closing = display;
        display = nullptr;
        closing->close();
    }
}

void present_back_buffer()
{
    // The frame's one copy: the display shows video memory, never the
    // frame being drawn.
    memcpy(video_memory, back_buffer, screen_bytes);
    if (!display)
        return;
    show_video_memory();
    wait_for_next_frame();
}

int16_t key_waiting()
{
    if (!keys_queued())
        listen_to_display(0);
    return keys_queued();
}

void read_key()
{
    while (!keys_queued()) {
        if (!listen_to_display(forever_ns))
            fatal_error("waiting for a key that no one can type");
    }
    uint16_t code;
    take_key(&code);
}

// The host's screen: the mode set that opens the display and the one that
// closes it, the present, which copies the frame, hands it to the display
// and waits until the next is due, and the error exit that gives the
// screen back.
#include "vga/host/screen.h"

#include <errno.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "vga/display/display.h"
#include "vga/host/dac.h"
#include "vga/host/keyboard.h"
#include "vga/host/pacing.h"
#include "vga/vga.h"

uint8_t video_memory[screen_bytes];

static const display_ops* display;  // the open display; null in text mode
static bool colours_handed_over;    // the open display has been given the DAC's colours

// How a fatal error is shown where standard error is unseen; null for not at all.
static void (*show_fatal_error)(const char* message);

// Queues what the display heard.
static void queue_events(const display_events& events)
{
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

bool listen_to_display(int64_t until_ns)
{
    if (!display || !display->wait)
        return false;
    display_events events = display->wait(until_ns);
    queue_events(events);
    if (events.picture_lost)
        show_video_memory();
    return true;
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

void show_fatal_errors_with(void (*show)(const char* message))
{
    show_fatal_error = show;
}

void fatal_error(const char* format, ...)
{
    char message[2048];
    va_list args;
    va_start(args, format);
    int length = vsnprintf(message, sizeof message, format, args);
    va_end(args);
    // An absurd setting can make the message absurdly long; say it was cut.
    if (length >= int(sizeof message))
        strcpy(message + sizeof message - 4, "...");
    set_video_mode(text_mode);
    fprintf(stderr, "%s: %s\n", program_invocation_short_name, message);
    // Started from a menu, standard error goes where nobody reads it.
    if (show_fatal_error && !isatty(STDERR_FILENO))
        show_fatal_error(message);
    exit(1);
}

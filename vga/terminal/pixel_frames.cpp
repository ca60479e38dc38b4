#include "vga/terminal/pixel_frames.h"

#include <string.h>

#include <vector>

#include "vga/back_buffer.h"
#include "vga/host/dac.h"
#include "vga/terminal/kitty_graphics.h"
#include "vga/terminal/sixel.h"

const char pixels_closer[] = "\x18\x1B\\";

static const char clear_screen[] = "\x1B[H\x1B[2J";

static graphics_kind kind;     // how frames are sent
static bool through_tmux;      // wrapped for tmux's passthrough
static pixel_screen screen;    // what they are sent to
static pixel_place place;      // where on it they go
static bool clear_next;        // the screen shows what it should not: the next frame clears it

static uint8_t newest[screen_bytes];         // the newest picture
static uint32_t newest_colours[dac_entries];
static bool newest_waiting;                  // it has not been made into a frame
static bool have_picture;                    // a picture has come at all
static uint8_t made[screen_bytes];           // the picture of the last frame made
static uint32_t made_colours[dac_entries];
static bool made_any;                        // whether made holds one

static char farewell[64];  // takes the image away: kitty's delete, wrapped as frames are

static std::vector<char> image;  // the frame's image codes
static std::vector<char> frame;  // the frame as sent
static size_t frame_sent;        // how much of it the terminal has taken

static void place_frames()
{
    if (kind == graphics_kitty)
        place = kitty_place(screen.columns, screen.rows, screen.cell_width, screen.cell_height);
    else
        place = fit_pixels(screen.columns, screen.rows, screen.cell_width, screen.cell_height,
                           screen.most_width, screen.most_height);
}

void start_pixels(graphics_kind how, bool tmux, pixel_screen on)
{
    kind = how;
    through_tmux = tmux;
    newest_waiting = have_picture = made_any = false;
    frame.clear();
    frame_sent = 0;
    farewell[0] = '\0';
    if (kind == graphics_kitty) {
        std::vector<char> codes;
        if (through_tmux)
            wrap_for_tmux(kitty_delete, strlen(kitty_delete), &codes);
        else
            codes.assign(kitty_delete, kitty_delete + strlen(kitty_delete));
        memcpy(farewell, codes.data(), codes.size());
        farewell[codes.size()] = '\0';
    }
    resize_pixels(on);
}

void resize_pixels(pixel_screen on)
{
    screen = on;
    place_frames();
    clear_next = true;
    newest_waiting = have_picture;
}

pixel_place pixels_place()
{
    return place;
}

void show_pixels(const uint8_t* pixels, const uint32_t* colours)
{
    memcpy(newest, pixels, sizeof newest);
    memcpy(newest_colours, colours, sizeof newest_colours);
    newest_waiting = have_picture = true;
}

// Makes the newest picture into the next frame; false when there is none
// to send.
static bool make_frame_codes()
{
    if (!newest_waiting)
        return false;
    newest_waiting = false;
    if (made_any && !clear_next && memcmp(made, newest, sizeof made) == 0
        && memcmp(made_colours, newest_colours, sizeof made_colours) == 0)
        return false;
    memcpy(made, newest, sizeof made);
    memcpy(made_colours, newest_colours, sizeof made_colours);
    made_any = true;
    if (kind == graphics_kitty)
        kitty_frame(made, made_colours, place, screen.cell_width, screen.cell_height, &image);
    else
        sixel_frame(made, made_colours, place, &image);
    if (clear_next)
        image.insert(image.begin(), clear_screen, clear_screen + sizeof clear_screen - 1);
    clear_next = false;
    frame.clear();
    if (through_tmux)
        wrap_for_tmux(image.data(), image.size(), &frame);
    else
        frame.swap(image);
    frame_sent = 0;
    return !frame.empty();
}

int send_pixels(pixel_writer write)
{
    for (;;) {
        if (frame_sent == frame.size() && !make_frame_codes())
            return 0;
        long written = write(frame.data() + frame_sent, frame.size() - frame_sent);
        if (written < 0)
            return -1;
        if (written == 0)
            return 1;
        frame_sent += size_t(written);
    }
}

bool pixels_cut_short()
{
    return frame_sent > 0 && frame_sent < frame.size();
}

void drop_pixels()
{
    frame.clear();
    frame_sent = 0;
    clear_next = true;
    newest_waiting = have_picture;
}

const char* pixels_farewell()
{
    return farewell;
}

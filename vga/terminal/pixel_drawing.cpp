#include "vga/terminal/pixel_drawing.h"

#include <stdio.h>
#include <string.h>

#include <vector>

#include "vga/back_buffer.h"
#include "vga/terminal/kitty_graphics.h"
#include "vga/terminal/passthrough.h"
#include "vga/terminal/pixel_fit.h"
#include "vga/terminal/sixel.h"

// What closes an image cut short, whatever the protocol: CAN ends a sixel
// string, and the string terminator a kitty command, which CAN does not.
static const char closer[] = "\x18\x1B\\";
static const char clear_screen[] = "\x1B[H\x1B[2J";

static terminal_abilities abilities;  // the protocol, the cells' size, the largest image
static pixel_place place;             // where frames go on the screen
static bool clear_next;  // the screen shows what it should not: the next frame clears it first
static bool close_next;  // a frame was cut short: the next one closes its image first

static uint8_t newest[screen_bytes];          // the newest picture
static uint32_t newest_colours[dac_entries];  // and its colours
static bool newest_waiting;                   // it has not been made into a frame
static bool have_picture;                     // a picture has come at all
static uint8_t made[screen_bytes];            // the picture of the last frame made
static uint32_t made_colours[dac_entries];    // and its colours
static bool made_any;                         // whether made holds one

static std::vector<char> image;  // the frame's image codes
static std::vector<char> frame;  // the frame as sent
static size_t frame_taken;       // how much of it has gone into pieces

static char farewell[64];  // takes the image away

static void start_pixels(const terminal_abilities& taken)
{
    abilities = taken;
    newest_waiting = have_picture = made_any = false;
    frame.clear();
    frame_taken = 0;
    close_next = false;
    farewell[0] = '\0';
    if (abilities.graphics != graphics_kitty)
        return;
    std::vector<char> codes;
    wrap_for(abilities.through, kitty_delete, strlen(kitty_delete), &codes);
    if (codes.size() >= sizeof farewell)
        return;
    memcpy(farewell, codes.data(), codes.size());
    farewell[codes.size()] = '\0';
}

static pixel_place place_on(int columns, int rows)
{
    if (abilities.graphics == graphics_kitty)
        return kitty_place(columns, rows, abilities.cell_width, abilities.cell_height);
    return fit_pixels(columns, rows, abilities.cell_width, abilities.cell_height,
                      abilities.most_width, abilities.most_height);
}

bool pixels_fit(int columns, int rows)
{
    return place_on(columns, rows).scale > 0;
}

static void fit_pixels_to(int columns, int rows)
{
    place = place_on(columns, rows);
    // What is left of a frame is for a screen that has gone.
    close_next = close_next || (frame_taken > 0 && frame_taken < frame.size());
    frame.clear();
    frame_taken = 0;
    clear_next = true;
    newest_waiting = have_picture;
}

static void want_pixels(const display_frame& shown)
{
    memcpy(newest, shown.pixels, sizeof newest);
    memcpy(newest_colours, shown.colours, sizeof newest_colours);
    newest_waiting = have_picture = true;
}

static void add_codes(std::vector<char>* codes, const char* text)
{
    codes->insert(codes->begin(), text, text + strlen(text));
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
    // A frame that could not be made is skipped; the next picture is made
    // afresh, the same or not.
    if (abilities.graphics == graphics_kitty
        && !kitty_frame(made, made_colours, place, abilities.cell_width, abilities.cell_height,
                        &image)) {
        made_any = false;
        return false;
    }
    if (abilities.graphics != graphics_kitty)
        sixel_frame(made, made_colours, place, &image);
    if (clear_next)
        add_codes(&image, clear_screen);
    if (close_next)
        add_codes(&image, closer);
    clear_next = close_next = false;
    frame.clear();
    if (abilities.through != multiplexer_none)
        wrap_for(abilities.through, image.data(), image.size(), &frame);
    else
        frame.swap(image);
    frame_taken = 0;
    return !frame.empty();
}

static void next_pixels(code_piece* piece)
{
    piece->size = 0;
    if (frame_taken == frame.size() && !make_frame_codes())
        return;
    size_t size = frame.size() - frame_taken < piece_bytes ? frame.size() - frame_taken : piece_bytes;
    memcpy(piece->bytes, frame.data() + frame_taken, size);
    piece->size = size;
    frame_taken += size;
}

static bool pixels_under_way()
{
    return frame_taken < frame.size() || newest_waiting;
}

// An image is one string: once begun, its pieces go whole, and what is
// left of it when the screen is lost is closed by the next frame.
static size_t pixels_unit_end(const code_piece& piece, size_t)
{
    return piece.size;
}

// An image cut short closed, and the picture taken away.
static const char* pixels_parting()
{
    static char codes[sizeof closer + sizeof farewell];
    bool cut = close_next || (frame_taken > 0 && frame_taken < frame.size());
    snprintf(codes, sizeof codes, "%s%s", cut ? closer : "", farewell);
    close_next = newest_waiting = false;
    frame.clear();
    frame_taken = 0;
    return codes;
}

const terminal_drawing pixel_drawing = {start_pixels, fit_pixels_to,    want_pixels,
                                        next_pixels,  pixels_under_way, pixels_unit_end,
                                        pixels_parting};

const char* pixel_farewell()
{
    return farewell;
}

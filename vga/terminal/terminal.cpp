#include "vga/terminal/terminal.h"

#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "vga/terminal/cell_fit.h"
#include "vga/host/dac.h"
#include "vga/terminal/half_blocks.h"
#include "vga/host/keyboard.h"
#include "vga/terminal/terminal_keys.h"
#include "vga/terminal/terminal_signals.h"
#include "vga/terminal/terminal_tty.h"
#include "vga/host/video_memory.h"
#include "vga/terminal/xterm_colours.h"

constexpr int keystroke_pause_ms = 50;  // a keystroke's bytes come closer together than this
constexpr int default_columns = 80;   // for a terminal that does not tell its size
constexpr int default_rows = 24;

static colour_depth depth;               // how colours are sent
static uint32_t colours[dac_entries];    // each palette index as its colour is sent
static unsigned colours_generation;      // the dac_generation colours holds
static cell_rect place;                  // where the picture is on the screen
static std::vector<half_block> cells;    // the frame being sent
static std::vector<half_block> shown;    // the frame on the screen
static bool shown_valid;                 // false while the screen is not known to hold shown
static terminal_pen pen;                 // the colours the terminal draws with
static std::string frame_bytes;          // the frame's bytes, kept to save allocations
static bool exit_hook;                   // the exit handler is registered

static void measure_terminal()
{
    winsize size = {};
    int columns = default_columns, rows = default_rows;
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
        columns = size.ws_col;
        rows = size.ws_row;
    }
    place = fit_cells(columns, rows);
    cells.resize(size_t(place.width * place.height));
    shown.resize(cells.size());
    shown_valid = false;
}

static void refresh_colours()
{
    const uint32_t* argb = dac_colours();
    for (int i = 0; i < dac_entries; ++i) {
        uint32_t rgb = argb[i] & 0xFFFFFF;
        colours[i] = depth == colours_24bit
                         ? rgb
                         : nearest_256_colour(uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb));
    }
    colours_generation = dac_generation;
}

static void show_terminal()
{
    if (picture_lost) {
        picture_lost = 0;
        measure_terminal();
    }
    if (colours_generation != dac_generation)
        refresh_colours();
    sample_cells(video_memory, colours, place, cells.data());
    frame_bytes.clear();
    encode_frame(cells.data(), shown_valid ? shown.data() : nullptr, place, depth, &pen,
                 &frame_bytes);
    send_to_terminal(frame_bytes.data(), frame_bytes.size());
    cells.swap(shown);
    shown_valid = true;
}

// Reads one keystroke, byte by byte so as to leave the next one where it
// is; its first byte, or -1 when none came.
static int read_keystroke()
{
    uint8_t bytes[max_keystroke_bytes];
    if (read(STDIN_FILENO, bytes, 1) != 1)
        return -1;
    int count = 1;
    while (!keystroke_complete(bytes, count)) {
        pollfd in = {STDIN_FILENO, POLLIN, 0};
        if (poll(&in, 1, keystroke_pause_ms) != 1 || read(STDIN_FILENO, bytes + count, 1) != 1)
            break;
        ++count;
    }
    return bytes[0];
}

// Queues one keystroke, if one has come; the rest stay in the terminal.
static void take_keystroke(short events)
{
    int first = -1;
    if (end_requested) {
        end_requested = 0;
        push_key(end_keystroke);
    } else if (events & POLLIN && (first = read_keystroke()) >= 0) {
        push_key(uint16_t(first));
    } else if (events & (POLLHUP | POLLERR | POLLNVAL)) {
        // The terminal has gone: no one is left to press a key.
        push_key(end_keystroke);
    }
}

static void poll_terminal()
{
    pollfd in = {STDIN_FILENO, POLLIN, 0};
    poll(&in, 1, 0);
    take_keystroke(in.revents);
}

static void wait_terminal()
{
    pollfd in[2] = {{STDIN_FILENO, POLLIN, 0}, {signal_wake_fd(), POLLIN, 0}};
    poll(in, 2, -1);
    drain_signal_wakes();
    take_keystroke(in[0].revents);
}

static void close_terminal()
{
    give_back_terminal();
    release_terminal_signals();
    cells.clear();
    shown.clear();
}

static void give_back_at_exit()
{
    give_back_terminal();
}

const display_ops terminal_display = {close_terminal, show_terminal, poll_terminal, wait_terminal,
                                      nullptr};

const char* open_terminal()
{
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
        return "standard input and output are not both a terminal";
    if (!catch_terminal_signals())
        return "cannot make a pipe for the signals";
    const char* why = take_terminal();
    if (why) {
        release_terminal_signals();
        return why;
    }
    // For an exit that does not pass through the shut-down.
    if (!exit_hook)
        atexit(give_back_at_exit);
    exit_hook = true;
    depth = depth_for_colorterm(getenv("COLORTERM"));
    colours_generation = dac_generation - 1;
    picture_lost = 1;
    show_terminal();
    return nullptr;
}

#include "vga/terminal/terminal.h"

#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include "vga/host/dac.h"
#include "vga/host/keyboard.h"
#include "vga/host/pacing.h"
#include "vga/host/video_memory.h"
#include "vga/terminal/cell_fit.h"
#include "vga/terminal/charset.h"
#include "vga/terminal/half_blocks.h"
#include "vga/terminal/terminal_keys.h"
#include "vga/terminal/terminal_signals.h"
#include "vga/terminal/terminal_tty.h"
#include "vga/terminal/xterm_colours.h"
#include "vga/vga.h"

constexpr int keystroke_pause_ms = 50;  // a keystroke's bytes come closer together than this
constexpr int default_columns = 80;     // for a terminal that does not tell its size
constexpr int default_rows = 24;

// However large a size the terminal claims, the picture's cells fit here.
static half_block wanted[max_picture_cells];  // the newest picture
static half_block shown[max_picture_cells];   // the screen, as the bytes made so far leave it

static colour_depth depth;             // how colours are sent
static glyph_set glyphs;               // what cells are drawn with
static uint32_t colours[dac_entries];  // each palette index as its colour is sent
static unsigned colours_generation;    // the dac_generation colours holds
static terminal_screen screen;         // what the terminal shows, and the pass under way
static code_piece piece;               // the piece of the pass being sent
static size_t piece_sent;              // how much of it the terminal has taken
static size_t taking_sent;             // how much of take_codes it has taken
static bool terminal_gone;             // it takes nothing any more
static bool exit_hook;                 // the exit handler is registered

static void measure_terminal()
{
    winsize size = {};
    int columns = default_columns, rows = default_rows;
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
        columns = size.ws_col;
        rows = size.ws_row;
    }
    forget_screen(&screen, fit_cells(columns, rows), shown);
}

static void refresh_colours()
{
    colours_as_sent(dac_colours(), depth, colours);
    colours_generation = dac_generation;
}

static bool unit_starts(char byte)
{
    return byte == '\x1B' || byte == ' ' || (byte & 0xC0) == 0xC0;
}

// Drops what is left of the piece, but for the rest of an escape sequence
// or a character the terminal has begun to take: each starts with ESC, a
// space or the first byte of a UTF-8 character, which no other byte of
// theirs is.
static void drop_after_unit()
{
    size_t end = piece_sent;
    if (end > 0 && end < piece.size)
        while (end < piece.size && !unit_starts(piece.bytes[end]))
            ++end;
    piece.size = end;
}

// A stop and the continue that follows it, which throw away what the
// terminal has not taken, must not come between a look at what is left to
// send and what is then done with it.
static void hold_job_control(sigset_t* before)
{
    sigset_t job_control;
    sigemptyset(&job_control);
    sigaddset(&job_control, SIGTSTP);
    sigaddset(&job_control, SIGCONT);
    sigprocmask(SIG_BLOCK, &job_control, before);
}

// After a stop nothing made before it is sent: the screen it was for has
// gone, and the codes that took the terminal back went whole. The next
// frame draws afresh, for the continue lost the picture too.
static bool drop_what_a_stop_threw_away()
{
    if (!output_thrown_away)
        return false;
    output_thrown_away = 0;
    piece.size = piece_sent = 0;
    taking_sent = take_codes_size;
    return true;
}

// Writes what the terminal takes now of bytes from *sent on; false when it
// takes no more for the moment.
static bool send(const char* bytes, size_t size, size_t* sent)
{
    sigset_t before;
    hold_job_control(&before);
    long written = drop_what_a_stop_threw_away() ? 0 : write_to_terminal(bytes + *sent, size - *sent);
    sigprocmask(SIG_SETMASK, &before, nullptr);
    if (written < 0) {
        // No one is left to see the picture or press a key.
        terminal_gone = true;
        push_key(end_keystroke);
        return false;
    }
    *sent += size_t(written);
    return written > 0;
}

// Sends what the terminal takes without waiting: first what is left of
// the codes that take it, then the pass, piece by piece.
static void send_what_it_takes()
{
    while (!terminal_gone) {
        if (taking_sent < take_codes_size) {
            if (!send(take_codes, take_codes_size, &taking_sent))
                return;
            continue;
        }
        if (piece_sent == piece.size) {
            piece.size = piece_sent = 0;
            // A lost picture is drawn afresh by the next frame.
            if (picture_lost)
                return;
            continue_pass(wanted, depth, glyphs, &screen, &piece);
            if (piece.size == 0)
                return;
        }
        if (!send(piece.bytes, piece.size, &piece_sent))
            return;
    }
}

static bool sending()
{
    return !terminal_gone && (taking_sent < take_codes_size || piece_sent < piece.size
                              || (screen.passing && !picture_lost));
}

static void show_terminal()
{
    if (picture_lost) {
        sigset_t before;
        hold_job_control(&before);
        picture_lost = 0;
        if (!drop_what_a_stop_threw_away())
            drop_after_unit();
        sigprocmask(SIG_SETMASK, &before, nullptr);
        measure_terminal();
    }
    if (colours_generation != dac_generation)
        refresh_colours();
    sample_cells(video_memory, colours, screen.place, glyphs, wanted);
    start_pass(&screen);
    send_what_it_takes();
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

// Until the next frame is due, sends the terminal what it takes, and
// comes back at once for a key or a signal, however slowly the terminal
// takes the frame.
static void idle_terminal(int64_t until_ns)
{
    for (;;) {
        int64_t left = until_ns - clock_now_ns();
        if (left <= 0 || end_requested)
            return;
        timespec wait = {time_t(left / 1000000000), long(left % 1000000000)};
        pollfd fds[3] = {{STDIN_FILENO, POLLIN, 0},
                         {signal_wake_fd(), POLLIN, 0},
                         {terminal_output(), short(sending() ? POLLOUT : 0), 0}};
        if (ppoll(fds, 3, &wait, nullptr) <= 0)
            return;
        if (fds[1].revents) {
            drain_signal_wakes();
            return;
        }
        if (fds[0].revents)
            return;
        if (fds[2].revents & (POLLERR | POLLHUP | POLLNVAL)) {
            terminal_gone = true;
            push_key(end_keystroke);
            return;
        }
        if (fds[2].revents)
            send_what_it_takes();
    }
}

static void close_terminal()
{
    give_back_terminal();
    release_terminal_signals();
}

static void give_back_at_exit()
{
    give_back_terminal();
}

const display_ops terminal_display = {close_terminal, show_terminal, poll_terminal, wait_terminal,
                                      idle_terminal};

const char* open_terminal()
{
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
        return "standard input and output are not both a terminal";
    if (!catch_terminal_signals())
        return "cannot make a pipe for the signals";
    foreground_wait waited = wait_for_foreground();
    if (waited != in_foreground) {
        release_terminal_signals();
        if (waited == ended_in_background)
            fatal_error("ended while waiting in the background for the terminal");
        return "it is in the background, and nothing can bring it to the foreground";
    }
    glyphs = glyphs_for_locale();
    const char* why = take_terminal(glyphs == glyphs_blocks);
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
    taking_sent = 0;
    piece.size = piece_sent = 0;
    terminal_gone = false;
    picture_lost = 0;
    measure_terminal();
    show_terminal();
    return nullptr;
}

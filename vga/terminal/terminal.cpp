#include "vga/terminal/terminal.h"

#include <errno.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include "vga/display/clock.h"
#include "vga/terminal/half_blocks.h"
#include "vga/terminal/terminal_abilities.h"
#include "vga/terminal/pixel_drawing.h"
#include "vga/terminal/pixel_fit.h"
#include "vga/terminal/terminal_drawing.h"
#include "vga/terminal/terminal_keys.h"
#include "vga/terminal/terminal_query.h"
#include "vga/terminal/terminal_send.h"
#include "vga/terminal/terminal_signals.h"
#include "vga/terminal/terminal_tty.h"
#include "vga/terminal/terminfo_caps.h"

constexpr int default_columns = 80;  // for a terminal that does not tell its size
constexpr int default_rows = 24;
// Cells taken where real pixels are forced on a terminal that tells no size.
constexpr int guessed_cell_width = 8;
constexpr int guessed_cell_height = 16;

static terminal_abilities abilities;  // what the terminal shows, as it said and as wished
static bool exit_hook_registered;
static int typed_while_asked = -1;  // a keystroke that came with the answers, not yet handed on
static reply_reader replies;        // the answers, read for the whole run wherever they come
static bool answers_owed;           // the whole question went out: the fence is owed
static bool owed_wait_spent;        // the brief wait for the rest went by while it was asked
static bool gone_while_asked;       // the terminal could not be read or written when asked

// Real pixels where the terminal shows them and the picture fits at 1x,
// in cells no larger than the window; half blocks, which fit any size,
// otherwise.
static const terminal_drawing* drawing_for(int columns, int rows, const winsize& size)
{
    if (abilities.graphics == graphics_cells
        || (size.ws_xpixel > 0 && abilities.cell_width > size.ws_xpixel)
        || (size.ws_ypixel > 0 && abilities.cell_height > size.ws_ypixel))
        return &block_drawing;
    return pixels_fit(columns, rows) ? &pixel_drawing : &block_drawing;
}

static void fit_to_terminal()
{
    winsize size = {};
    int columns = default_columns, rows = default_rows;
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
        columns = size.ws_col;
        rows = size.ws_row;
    }
    switch_drawing(drawing_for(columns, rows, size), abilities);
    drawing_in_use()->fit(columns, rows);
}

// A key typed while the terminal was asked ends the demo as any key does,
// handed on by the first wait: the first show is the mode set's.
static void hear_key_typed_while_asked(display_events* events)
{
    if (typed_while_asked >= 0 && add_key(events, uint16_t(typed_while_asked)))
        typed_while_asked = -1;
}

static display_events show_terminal(const display_frame& frame)
{
    if (take_lost_screen())
        fit_to_terminal();
    drawing_in_use()->want(frame);
    send_what_it_takes();
    display_events events = {};
    events.closed = terminal_gone();
    return events;
}

// What the signals asked for, to end or to show a lost screen again, and
// whether the terminal has gone, which leaves no one to press a key.
static void hear_signals(display_events* events)
{
    if (take_signal_news(news_end) || terminal_gone())
        events->closed = true;
    if (screen_lost())
        events->picture_lost = true;
}

// One keystroke, if one has come, the terminal's answers taken out of it;
// the rest stay in the terminal.
static void hear_keys(short revents, display_events* events)
{
    int first = -1;
    if (revents & POLLIN && (first = read_keystroke(&replies)) >= 0)
        add_key(events, uint16_t(first));
    else if (revents & (POLLHUP | POLLERR | POLLNVAL))
        events->closed = true;  // the terminal has gone: no one is left to press a key
}

// Until the time comes, sends the terminal what it takes, and comes back
// at once for a key or a signal, however slowly the terminal takes the
// frame.
static display_events wait_terminal(int64_t until_ns)
{
    display_events events = {};
    hear_key_typed_while_asked(&events);
    if (events.key_count > 0)
        return events;
    for (;;) {
        hear_signals(&events);
        if (events.closed || events.picture_lost)
            return events;
        int64_t left = until_ns - clock_now_ns();
        timespec timeout = {0, 0};
        if (left > 0)
            timeout = {time_t(left / 1000000000), long(left % 1000000000)};
        pollfd fds[3] = {{STDIN_FILENO, POLLIN, 0},
                         {signal_wake_fd(), POLLIN, 0},
                         {terminal_output(), short(sending() ? POLLOUT : 0), 0}};
        int ready = ppoll(fds, 3, until_ns == forever_ns ? nullptr : &timeout, nullptr);
        if (ready < 0 && errno != EINTR)
            return events;
        if (ready > 0 && fds[1].revents)
            drain_signal_wakes();
        // What came may have been only an answer, which is no reason to
        // come back before the time.
        if (ready > 0 && fds[0].revents) {
            hear_keys(fds[0].revents, &events);
            hear_signals(&events);
            if (events.key_count > 0 || events.closed || events.picture_lost)
                return events;
        }
        if (ready > 0 && fds[2].revents & (POLLERR | POLLHUP | POLLNVAL))
            lose_terminal();
        else if (ready > 0 && fds[2].revents)
            send_what_it_takes();
        if (ready == 0 || left <= 0) {
            hear_signals(&events);
            return events;
        }
    }
}

// Answers still owed are taken, if they come soon, rather than left for
// the shell to read once the terminal is given back.
static void take_owed_answers()
{
    if (answers_owed && !replies.answers.fenced && !owed_wait_spent)
        await_fence(STDIN_FILENO, &replies, query_after_key_ms);
    else if (reply_begun(replies))
        finish_reply(STDIN_FILENO, &replies);
}

static void close_terminal()
{
    take_owed_answers();
    give_back_terminal();
    release_terminal_signals();
}

static void give_back_at_exit()
{
    give_back_terminal();
}

const display_ops terminal_display = {show_terminal, wait_terminal, close_terminal};

// What a mode set shows: black, everywhere the picture goes.
static void show_black()
{
    static const uint8_t black_pixels[screen_bytes] = {};
    static const uint32_t black[dac_entries] = {};
    show_terminal({black_pixels, black, true});
}

// The picture for what the terminal answered, as wished: its cells as it
// said, or as the window's size gives them, or guessed where pixels are
// forced.
static void settle_abilities(terminal_answers answers, terminal_graphics wish, multiplexer through,
                             terminal_abilities* found)
{
    winsize size = {};
    if (answers.cell_width <= 0 || answers.cell_height <= 0) {
        ioctl(STDOUT_FILENO, TIOCGWINSZ, &size);
        answers.cell_width = cell_size_from_window(size.ws_xpixel, size.ws_col);
        answers.cell_height = cell_size_from_window(size.ws_ypixel, size.ws_row);
    }
    found->graphics = choose_graphics(answers, wish, through != multiplexer_none);
    if (answers.cell_width <= 0 || answers.cell_height <= 0) {
        answers.cell_width = guessed_cell_width;
        answers.cell_height = guessed_cell_height;
    }
    found->through = found->graphics != graphics_cells ? through : multiplexer_none;
    found->cell_width = answers.cell_width;
    found->cell_height = answers.cell_height;
    found->most_width = answers.sixel_width;
    found->most_height = answers.sixel_height;
}

// Asks the terminal what it can show, unless nothing it could say would
// change the picture: half blocks wished for, or tmux, which keeps the
// terminal outside to itself, with no other wish; and never in GNU screen,
// which keeps the kitty question as its title. A terminal that answers
// nothing costs the question's timeout.
static void ask_what_it_shows(terminal_graphics wish, terminal_abilities* found)
{
    multiplexer through = multiplexer_from_environment();
    start_replies(&replies);
    answers_owed = owed_wait_spent = gone_while_asked = false;
    if (wish == graphics_cells || (wish == graphics_asked && through != multiplexer_none)) {
        found->graphics = graphics_cells;
        return;
    }
    if (through == multiplexer_screen) {
        terminal_answers none = {};
        settle_abilities(none, wish, through, found);
        return;
    }
    size_t sent = 0;
    query_end end =
        ask_terminal(STDIN_FILENO, terminal_output(), signal_wake_fd(), &replies, &sent);
    // A question cut short by a terminal that stopped reading is ended at the give-back.
    note_output(sent > 0 && sent < terminal_query_size, false);
    answers_owed = sent == terminal_query_size;
    if (replies.key_count > 0) {
        typed_while_asked = replies.keys[0];
        owed_wait_spent = end == query_timed_out;
    }
    // Woken, a signal cut the question short: what it asked for is heard
    // at the first wait. A terminal that failed has gone: the first show
    // says so, as it would have for one gone a moment later.
    gone_while_asked = end == query_failed;
    replies.key_count = 0;
    settle_abilities(replies.answers, wish, through, found);
}

const char* open_terminal(terminal_graphics wish, bool* asked_to_end)
{
    if (!isatty(STDOUT_FILENO))
        return "standard output is not a terminal";
    if (!isatty(STDIN_FILENO))
        return "standard input is not a terminal";
    terminal_caps caps;
    caps_found found = load_terminal_caps(STDOUT_FILENO, &caps);
    if (found == caps_no_cursor)
        return "its terminfo entry (TERM) has no way to move the cursor";
    if (found == caps_no_memory)
        return "not enough memory to read its terminfo entry";
    if (!catch_terminal_signals())
        return "cannot make a pipe for the signals";
    foreground_wait waited = wait_for_foreground();
    if (waited != in_foreground) {
        release_terminal_signals();
        *asked_to_end = waited == ended_in_background;
        if (*asked_to_end)
            return "ended while waiting in the background for the terminal";
        return "it is in the background, and nothing can bring it to the foreground";
    }
    abilities = abilities_from_environment();
    if (caps.direct_colour)
        abilities.depth = colours_24bit;
    const char* why = take_terminal(caps);
    if (why) {
        release_terminal_signals();
        return why;
    }
    // For an exit that does not pass through the shut-down.
    if (!exit_hook_registered)
        atexit(give_back_at_exit);
    exit_hook_registered = true;
    typed_while_asked = -1;
    ask_what_it_shows(wish, &abilities);
    // Pixels start first, for their farewell; and where they are drawn,
    // half blocks may be too, in a window too small for them.
    pixel_drawing.start(abilities);
    // Half blocks are characters of three bytes, which a cut can split.
    expect_frames(abilities.glyphs == glyphs_blocks,
                  abilities.graphics == graphics_cells ? "" : pixel_farewell());
    block_drawing.start(abilities);
    start_sending(&block_drawing);
    if (gone_while_asked)
        lose_terminal();
    fit_to_terminal();
    show_black();
    return nullptr;
}

// Asks the terminal it runs in what the demo asks it at the start, and
// writes down what it answered, how long that took and which picture the
// demo would choose; with --show, then shows the demo's cycle that way for
// a while, as fast as the terminal takes it, and writes down the rate:
//   flagwave-graphics-probe REPORT [--show FLAG.bmp SECONDS]
// REPORT gets one line of NAME=VALUE words.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tools/common/frames.h"
#include "vga/host/dac.h"
#include "vga/terminal/graphics_choice.h"
#include "vga/terminal/kitty_graphics.h"
#include "vga/terminal/sixel.h"
#include "vga/terminal/terminal_query.h"
#include "wave/wave.h"

static double now()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

static void write_all(const std::vector<char>& bytes)
{
    for (size_t at = 0; at < bytes.size();) {
        ssize_t written = write(STDOUT_FILENO, bytes.data() + at, bytes.size() - at);
        if (written <= 0)
            return;
        at += size_t(written);
    }
}

static const char* kind_name(graphics_kind kind)
{
    return kind == graphics_kitty ? "kitty" : kind == graphics_sixel ? "sixel" : "cells";
}

// Shows the cycle for seconds; how many frames went.
static int show(graphics_kind kind, const char* flag, double seconds, int columns, int rows,
                int cell_width, int cell_height, const terminal_answers& answers)
{
    start_frames(flag);
    uint32_t argb[dac_entries];
    dac_argb_table(argb);
    pixel_place place = kind == graphics_kitty
                            ? kitty_place(columns, rows, cell_width, cell_height)
                            : fit_pixels(columns, rows, cell_width, cell_height,
                                         answers.sixel_width, answers.sixel_height);
    std::vector<char> out;
    write_all(std::vector<char>({'\x1B', '[', '?', '1', '0', '4', '9', 'h', '\x1B', '[', '?', '2',
                                 '5', 'l'}));
    int shown = 0;
    for (double start = now(); now() - start < seconds; ++shown) {
        const uint8_t* frame = draw_frame(phase_of_frame(shown % phases_per_cycle));
        if (kind == graphics_kitty)
            kitty_frame(frame, argb, place, cell_width, cell_height, &out);
        else
            sixel_frame(frame, argb, place, &out);
        write_all(out);
    }
    out.assign(kitty_delete, kitty_delete + strlen(kitty_delete));
    if (kind == graphics_kitty)
        write_all(out);
    write_all(std::vector<char>({'\x1B', '[', '?', '2', '5', 'h', '\x1B', '[', '?', '1', '0', '4',
                                 '9', 'l'}));
    stop_frames();
    return shown;
}

int main(int argc, char** argv)
{
    if (argc != 2 && !(argc == 5 && strcmp(argv[2], "--show") == 0)) {
        fprintf(stderr, "usage: flagwave-graphics-probe REPORT [--show FLAG.bmp SECONDS]\n");
        return 2;
    }
    termios saved, raw;
    if (tcgetattr(STDIN_FILENO, &saved) != 0) {
        fprintf(stderr, "flagwave-graphics-probe: not a terminal\n");
        return 2;
    }
    raw = saved;
    raw.c_lflag &= ~tcflag_t(ICANON | ECHO);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    reply_reader reader;
    size_t sent;
    double asked = now();
    query_end end = ask_terminal(STDIN_FILENO, STDOUT_FILENO, -1, &reader, &sent);
    double took = now() - asked;
    winsize size = {};
    ioctl(STDOUT_FILENO, TIOCGWINSZ, &size);
    terminal_answers answers = reader.answers;
    if (answers.cell_width <= 0 || answers.cell_height <= 0) {
        answers.cell_width = cell_size_from_window(size.ws_xpixel, size.ws_col);
        answers.cell_height = cell_size_from_window(size.ws_ypixel, size.ws_row);
    }
    graphics_wish wish = wish_any;
    parse_graphics(getenv("FLAGWAVE_GRAPHICS"), &wish);
    const char* tmux = getenv("TMUX");
    graphics_kind kind = choose_graphics(answers, wish, tmux && *tmux);
    int shown = 0;
    double showing = 0;
    if (argc == 5 && kind != graphics_cells) {
        double start = now();
        shown = show(kind, argv[3], atof(argv[4]), size.ws_col, size.ws_row, answers.cell_width,
                     answers.cell_height, answers);
        showing = now() - start;
    }
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    FILE* report = fopen(argv[1], "w");
    if (!report)
        return 2;
    fprintf(report,
            "graphics=%s end=%s ms=%.2f cell=%dx%d screen=%dx%d registers=%d sixel_geometry=%dx%d "
            "keys=%zu fps=%.1f version=%s\n",
            kind_name(kind),
            end == query_answered    ? "answered"
            : end == query_timed_out ? "timeout"
                                     : "failed",
            took * 1000, answers.cell_width, answers.cell_height, size.ws_col, size.ws_row,
            answers.colour_registers, answers.sixel_width, answers.sixel_height, reader.key_count,
            showing > 0 ? shown / showing : 0.0, answers.version[0] ? answers.version : "-");
    return fclose(report) == 0 ? 0 : 2;
}

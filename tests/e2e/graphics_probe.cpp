// Asks the terminal it runs in what the demo asks it at the start, and
// writes down what it answered, how long that took and which picture the
// demo would choose there, unless told otherwise:
//   flagwave-graphics-probe REPORT
// REPORT gets one line of NAME=VALUE words.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include "vga/terminal/graphics_choice.h"
#include "vga/terminal/pixel_fit.h"
#include "vga/terminal/terminal_query.h"

// Takes the terminal out of line mode and echo, times ask_terminal on the monotonic clock, fills
// in a missing cell size from the window's, and has choose_graphics pick a picture with no wish of
// the user's. The saved settings go back before the report is opened, so a report that cannot be
// written still leaves the terminal as it was.
static double now()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

static const char* kind_name(graphics_kind kind)
{
    return kind == graphics_kitty ? "kitty" : kind == graphics_sixel ? "sixel" : "cells";
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: flagwave-graphics-probe REPORT\n");
        return 2;
    }
    termios saved, raw;
    if (tcgetattr(STDIN_FILENO, &saved) != 0) {
        fprintf(stderr, "flagwave-graphics-probe: not a terminal\n");
        return 2;
    }
    raw = saved;
    raw.c_lflag &= ~tcflag_t(ICANON | ECHO);
    // With both at 0 a read returns at once, empty-handed if nothing has come. Without ICANON a
    // reply needs no newline to get through.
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
    // One missing side is enough to have both worked out from the window, so width and height come
    // from the same source.
    if (answers.cell_width <= 0 || answers.cell_height <= 0) {
        answers.cell_width = cell_size_from_window(size.ws_xpixel, size.ws_col);
        answers.cell_height = cell_size_from_window(size.ws_ypixel, size.ws_row);
    }
    const char* tmux = getenv("TMUX");
    graphics_kind kind = choose_graphics(answers, wish_any, tmux && *tmux);
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    FILE* report = fopen(argv[1], "w");
    if (!report)
        return 2;
    fprintf(report,
            "graphics=%s end=%s ms=%.2f cell=%dx%d screen=%dx%d registers=%d sixel_geometry=%dx%d "
            "keys=%zu version=%s\n",
            kind_name(kind),
            end == query_answered    ? "answered"
            : end == query_timed_out ? "timeout"
                                     : "failed",
            took * 1000, answers.cell_width, answers.cell_height, size.ws_col, size.ws_row,
            answers.colour_registers, answers.sixel_width, answers.sixel_height, reader.key_count,
            answers.version[0] ? answers.version : "-");
    // Buffered text may fail to reach the disk only at the close, so the close decides the status.
    return fclose(report) == 0 ? 0 : 2;
}

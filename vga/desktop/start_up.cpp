// flagwave's start on the desktop, before the demo's main, which reads no
// command line: the standard streams made whole, --help and --version
// answered by the tools' own reader and anything else refused.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include "vga/command_line.h"

static const char usage[] =
    "usage: flagwave [--help] [--version]\n"
    "Waves ./flag.bmp across a VGA screen until a key is pressed: in a window\n"
    "where one can be opened, otherwise in the terminal it was started from.\n"
    "  FLAGWAVE_FPS=N            frames a second, 0 (unpaced) to 1000 (default 35)\n"
    "  FLAGWAVE_OUTPUT=window    show it only in a window\n"
    "  FLAGWAVE_OUTPUT=terminal  show it only in the terminal\n"
    "  FLAGWAVE_GRAPHICS=kitty, sixel or cells\n"
    "                            how the terminal draws it (default: ask the terminal)\n"
    "  --help                    show this\n"
    "  --version                 show the version\n";

// A closed standard stream would be taken by the next file opened, the X
// connection say, and the error message written into that.
static void open_closed_streams()
{
    for (int stream = STDIN_FILENO; stream <= STDERR_FILENO; ++stream)
        if (fcntl(stream, F_GETFD) < 0 && errno == EBADF)
            open("/dev/null", O_RDWR);  // the lowest free number: this stream's
}

// Any operand: the demo takes none, rather than ignore them.
static bool refuse_operand(int, const char* value, void*, char* why, int why_size)
{
    snprintf(why, size_t(why_size),
             "unexpected \"%s\": the demo takes no arguments, and waves ./flag.bmp", value);
    return false;
}

static void answer_command_line(int argc, char** argv)
{
    static const option no_options[] = {{}};
    const tool_command_line line = {program_invocation_short_name, usage, "", no_options,
                                    refuse_operand, nullptr};
    int status;
    if (!read_command_line(line, argc, argv, nullptr, &status))
        exit(status);
}

static void start_on_the_desktop(int argc, char** argv, char**)
{
    open_closed_streams();
    answer_command_line(argc, argv);
}

// The C library runs what .init_array holds before main, with main's own
// arguments. A constructor would not do: link-time optimisation folds them
// all into one function that takes none.
[[gnu::used, gnu::section(".init_array")]]
static void (*start_before_main)(int, char**, char**) = start_on_the_desktop;

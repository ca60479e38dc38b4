// flagwave's start on the desktop, before the demo's main, which reads no
// command line: the standard streams made whole, --help and --version
// answered as the tools answer them and anything else refused.
#include <errno.h>
#include <fcntl.h>
#include <getopt.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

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

constexpr int help_code = 'h';        // --help, -h
constexpr int version_code = 0x100;  // --version

// A closed standard stream would be taken by the next file opened, the X
// connection say, and the error message written into that.
static void open_closed_streams()
{
    for (int stream = STDIN_FILENO; stream <= STDERR_FILENO; ++stream)
        if (fcntl(stream, F_GETFD) < 0 && errno == EBADF)
            open("/dev/null", O_RDWR);  // the lowest free number: this stream's
}

[[noreturn]] __attribute__((format(printf, 1, 2))) static void refuse(const char* format, ...)
{
    fprintf(stderr, "%s: ", program_invocation_short_name);
    va_list args;
    va_start(args, format);
    vfprintf(stderr, format, args);
    va_end(args);
    fprintf(stderr, "\n%s", usage);
    exit(2);
}

static void answer_command_line(int argc, char** argv)
{
    static const option options[] = {
        {"help", no_argument, nullptr, help_code},
        {"version", no_argument, nullptr, version_code},
        {},
    };
    // As the tools read theirs: words in order, "--" ending the options,
    // and getopt itself silent. The first word decides.
    opterr = 0;
    int code = getopt_long(argc, argv, "-:h", options, nullptr);
    if (code == help_code) {
        fputs(usage, stdout);
        exit(0);
    }
    if (code == version_code) {
        printf("flagwave %s\n", FLAGWAVE_VERSION);
        exit(0);
    }
    if (code == -1 && optind == argc)
        return;
    if (code == 1 || code == -1)
        refuse("unexpected \"%s\": the demo takes no arguments, and waves ./flag.bmp",
               code == 1 ? optarg : argv[optind]);
    if (optopt == help_code || optopt == version_code)
        refuse("%s takes no value", optopt == help_code ? "--help" : "--version");
    if (optopt)
        refuse("unknown option \"-%c\"", optopt);
    refuse("unknown option \"%s\"", argv[optind - 1]);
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

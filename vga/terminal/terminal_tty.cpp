#include "vga/terminal/terminal_tty.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

enum tty_state { tty_given_back, tty_taken, tty_suspended };

char alternate_screen_codes[2 * caps_bytes];
size_t alternate_screen_codes_size;

// What ends a code cut short: CAN ends an escape sequence or a sixel
// string, the string terminator kitty's commands, a synchronized update's
// end a frame's; and where frames hold characters of several bytes, a byte
// that can start none, lest the terminal take the next bytes as the rest
// of one (tmux drops them).
static const char cancel_codes[] = "\x18\x1B\\\x1B[?2026l";
static const char cancel_codes_characters[] = "\x18\xFF\x1B\\\x1B[?2026l";

// The way back to the main screen: what the drawing leaves, plain colours,
// the cursor, and the screen cleared, which matters where there is no
// alternate screen and does no harm where there is.
static char main_screen_codes[6 * caps_bytes];
static size_t main_screen_codes_size;
static terminal_caps caps;  // the terminal's own codes

static volatile sig_atomic_t output_unfinished;  // a code, a character or a frame is part sent
static volatile sig_atomic_t screen_taken;       // the alternate screen's codes have gone out

static termios saved;                // the settings to give back
static volatile sig_atomic_t state;  // a tty_state
static int output = -1;              // where frames are written, never waiting
static bool output_shared;           // output is standard output's own description
static int output_flags;             // that description's flags before
static bool multibyte_frames;        // a frame may hold characters of several bytes

// A description of the terminal of the program's own, where O_NONBLOCK
// concerns no one else; the shell shares standard output's, which must
// never be left non-blocking. Only where the terminal cannot be opened
// again by name is standard output's made non-blocking, for the time the
// program has the terminal.
static bool open_output()
{
    const char* name = ttyname(STDOUT_FILENO);
    output = name ? open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC) : -1;
    struct stat opened, standard;
    if (output >= 0 && fstat(output, &opened) == 0 && fstat(STDOUT_FILENO, &standard) == 0
        && opened.st_rdev == standard.st_rdev) {
        output_shared = false;
        return true;
    }
    if (output >= 0)
        close(output);
    output = -1;
    output_shared = false;
    int flags = fcntl(STDOUT_FILENO, F_GETFL);
    if (flags < 0 || fcntl(STDOUT_FILENO, F_SETFL, flags | O_NONBLOCK) != 0)
        return false;
    output = STDOUT_FILENO;
    output_shared = true;
    output_flags = flags;
    return true;
}

// What the shell and the programs it runs share is as it was whenever the
// program has not got the terminal: given back, or stopped.
static void share_output_as_before()
{
    if (output_shared)
        fcntl(STDOUT_FILENO, F_SETFL, output_flags);
}

static void close_output()
{
    share_output_as_before();
    if (!output_shared && output >= 0)
        close(output);
    output = -1;
}

// ISIG stays on so that Ctrl-Z still suspends; the keys for SIGINT and
// SIGQUIT are switched off instead, so that they reach the demo as keys.
static bool apply_demo_settings()
{
    termios demo = saved;
    demo.c_lflag &= ~tcflag_t(ICANON | ECHO | ECHONL | IEXTEN);
    demo.c_iflag &= ~tcflag_t(IXON | ICRNL | INLCR | IGNCR | BRKINT | ISTRIP);
    demo.c_cc[VINTR] = _POSIX_VDISABLE;
    demo.c_cc[VQUIT] = _POSIX_VDISABLE;
    // Reads never wait: poll says when bytes are there.
    demo.c_cc[VMIN] = 0;
    demo.c_cc[VTIME] = 0;
    return tcsetattr(STDIN_FILENO, TCSANOW, &demo) == 0;
}

static void append_code(char* codes, size_t* size, size_t most, const char* code)
{
    size_t length = strlen(code);
    if (*size + length < most) {
        memcpy(codes + *size, code, length);
        *size += length;
    }
}

static void make_main_screen_codes(const char* farewell)
{
    main_screen_codes_size = 0;
    const char* codes[] = {farewell, caps.plain, caps.show_cursor, caps.home_clear, caps.leave};
    for (const char* code : codes)
        append_code(main_screen_codes, &main_screen_codes_size, sizeof main_screen_codes, code);
}

const char* take_terminal(const terminal_caps& codes)
{
    if (tcgetattr(STDIN_FILENO, &saved) != 0)
        return "cannot read the terminal's settings";
    if (!open_output())
        return "cannot write to the terminal without waiting";
    if (!apply_demo_settings()) {
        close_output();
        return "cannot change the terminal's settings";
    }
    caps = codes;
    alternate_screen_codes_size = 0;
    append_code(alternate_screen_codes, &alternate_screen_codes_size, sizeof alternate_screen_codes,
                caps.enter);
    append_code(alternate_screen_codes, &alternate_screen_codes_size, sizeof alternate_screen_codes,
                caps.hide_cursor);
    make_main_screen_codes("");
    multibyte_frames = false;
    output_unfinished = screen_taken = 0;
    state = tty_taken;
    return nullptr;
}

void expect_frames(bool several_byte_characters, const char* farewell)
{
    multibyte_frames = several_byte_characters;
    make_main_screen_codes(farewell);
}

void note_output(bool unfinished, bool screen)
{
    output_unfinished = unfinished;
    if (screen)
        screen_taken = 1;
}

int terminal_output()
{
    return output;
}

long write_to_terminal(const char* bytes, size_t size)
{
    ssize_t written = write(output, bytes, size);
    if (written >= 0)
        return long(written);
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? 0 : -1;
}

// What was sent whole goes before the way back; what was cut short is
// thrown away, and then ended. Neither needs the output to drain: where
// the way back does not fit behind what the terminal has yet to take, that
// is thrown away too, for a terminal that has stopped reading may never
// take it.
static void put_back()
{
    int saved_errno = errno;
    bool cut = output_unfinished;
    if (!cut && screen_taken)
        cut = write(output, main_screen_codes, main_screen_codes_size)
              != ssize_t(main_screen_codes_size);
    if (cut) {
        tcflush(output, TCOFLUSH);
        const char* cancel = multibyte_frames ? cancel_codes_characters : cancel_codes;
        size_t size = multibyte_frames ? sizeof cancel_codes_characters - 1 : sizeof cancel_codes - 1;
        [[maybe_unused]] ssize_t written = write(output, cancel, size);
        if (screen_taken)
            written = write(output, main_screen_codes, main_screen_codes_size);
    }
    output_unfinished = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    share_output_as_before();
    errno = saved_errno;
}

void give_back_terminal()
{
    int was = state;
    state = tty_given_back;
    if (was == tty_taken)
        put_back();
    if (was != tty_given_back)
        close_output();
}

bool suspend_terminal()
{
    if (state != tty_taken)
        return false;
    state = tty_suspended;
    put_back();
    return true;
}

void resume_terminal()
{
    if (state == tty_given_back)
        return;
    int saved_errno = errno;
    apply_demo_settings();
    if (output_shared)
        fcntl(STDOUT_FILENO, F_SETFL, output_flags | O_NONBLOCK);
    if (state == tty_suspended) {
        [[maybe_unused]] ssize_t written =
            write(output, alternate_screen_codes, alternate_screen_codes_size);
    }
    state = tty_taken;
    errno = saved_errno;
}

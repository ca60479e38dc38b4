#include "vga/terminal/terminal_tty.h"

#include <errno.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include "vga/terminal/terminal_signals.h"

enum tty_state { tty_given_back, tty_taken, tty_suspended };

static termios saved;                // the settings to give back
static volatile sig_atomic_t state;  // a tty_state

// The alternate screen, and no cursor.
static const char take_codes[] = "\x1B[?1049h\x1B[?25l";
// The way back. A signal may have cut a frame short inside an escape
// sequence or a character: CAN ends the one, and a byte that can start no
// UTF-8 character the other, lest the terminal take the next bytes as the
// rest of it (tmux drops them). Then the end of any frame, plain colours,
// the cursor and the main screen.
static const char give_codes[] = "\x18\xFF\x1B[?2026l\x1B[0m\x1B[?25h\x1B[?1049l";

// One write of at most most bytes; false once the terminal takes no more.
// A signal only cuts it short, so that the caller can look again.
static bool write_once(const char** bytes, size_t* size, size_t most)
{
    ssize_t n = write(STDOUT_FILENO, *bytes, most);
    if (n < 0 && errno == EINTR)
        return true;
    if (n <= 0)
        return false;
    *bytes += n;
    *size -= size_t(n);
    return true;
}

static void write_all(const char* bytes, size_t size)
{
    while (size && write_once(&bytes, &size, size)) {
    }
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

const char* take_terminal()
{
    if (tcgetattr(STDIN_FILENO, &saved) != 0)
        return "cannot read the terminal's settings";
    if (!apply_demo_settings())
        return "cannot change the terminal's settings";
    write_all(take_codes, sizeof take_codes - 1);
    state = tty_taken;
    return nullptr;
}

static void put_back()
{
    int saved_errno = errno;
    write_all(give_codes, sizeof give_codes - 1);
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    errno = saved_errno;
}

void give_back_terminal()
{
    bool taken = state == tty_taken;
    state = tty_given_back;
    if (taken)
        put_back();
}

void suspend_terminal()
{
    if (state != tty_taken)
        return;
    state = tty_suspended;
    put_back();
}

void resume_terminal()
{
    if (state == tty_given_back)
        return;
    int saved_errno = errno;
    apply_demo_settings();
    if (state == tty_suspended)
        write_all(take_codes, sizeof take_codes - 1);
    state = tty_taken;
    errno = saved_errno;
}

// Frames are made of escape sequences and "▀"s: each of them starts with
// ESC or with the "▀"'s first byte, which no other byte of theirs is.
static bool unit_starts(char byte)
{
    return byte == '\x1B' || byte == '\xE2';
}

void send_to_terminal(const char* bytes, size_t size)
{
    while (size) {
        // Once the picture is lost, the rest is not worth sending; but stop
        // only between two codes or characters, not inside one.
        size_t piece = size;
        if (picture_lost) {
            if (unit_starts(*bytes))
                return;
            piece = 1;
            while (piece < size && !unit_starts(bytes[piece]))
                ++piece;
        }
        if (!write_once(&bytes, &size, piece))
            return;
    }
}

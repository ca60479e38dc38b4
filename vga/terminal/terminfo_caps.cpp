#include "vga/terminal/terminfo_caps.h"

#include <curses.h>
#include <stdlib.h>
#include <string.h>
#include <term.h>

// ncurses reads an entry into memory it takes as it goes, and does not
// survive finding none; this much left to take is ample for any entry.
constexpr size_t entry_room = 64 * 1024;

static char* collected;     // where tputs puts a code's bytes
static size_t collected_size;  // how many it has put there
static bool overflowed;     // more than caps_bytes

static int collect(int byte)
{
    if (collected_size + 1 < size_t(caps_bytes))
        collected[collected_size++] = char(byte);
    else
        overflowed = true;
    return byte;
}

// A capability's code without its padding, which tputs leaves out at an
// unknown line speed; "" where the entry has none.
static void take_code(const char* name, char* code)
{
    code[0] = '\0';
    char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<char*>(-1))
        return;
    collected = code;
    collected_size = 0;
    overflowed = false;
    tputs(value, 1, collect);
    code[overflowed ? 0 : collected_size] = '\0';
}

static void xterm_caps(terminal_caps* caps)
{
    strcpy(caps->enter, "\x1B[?1049h");
    strcpy(caps->leave, "\x1B[?1049l");
    strcpy(caps->hide_cursor, "\x1B[?25l");
    strcpy(caps->show_cursor, "\x1B[?25h");
    strcpy(caps->home_clear, "\x1B[H\x1B[J");
    strcpy(caps->plain, "\x1B[0m");
    caps->direct_colour = false;
}

caps_found load_terminal_caps(int fd, terminal_caps* caps)
{
    memset(caps, 0, sizeof *caps);
    // Taken from the heap and given back to it, where ncurses finds it again.
    void* room = malloc(entry_room);
    if (!room)
        return caps_no_memory;
    free(room);
    int error = 0;
    if (setupterm(nullptr, fd, &error) != OK) {
        xterm_caps(caps);
        return caps_xterm;
    }
    char cursor_to[caps_bytes];
    take_code("cup", cursor_to);
    take_code("smcup", caps->enter);
    take_code("rmcup", caps->leave);
    take_code("civis", caps->hide_cursor);
    take_code("cnorm", caps->show_cursor);
    take_code("sgr0", caps->plain);
    // "clear" may also wipe the scrollback (ED 3), which is the user's.
    char home[caps_bytes], to_end[caps_bytes];
    take_code("home", home);
    take_code("ed", to_end);
    if (home[0] && to_end[0] && strlen(home) + strlen(to_end) < size_t(caps_bytes)) {
        strcpy(caps->home_clear, home);
        strcat(caps->home_clear, to_end);
    }
    int colours = tigetnum("colors");
    caps->direct_colour = tigetflag("RGB") > 0 || colours >= 1 << 24;
    del_curterm(cur_term);
    return cursor_to[0] ? caps_from_terminfo : caps_no_cursor;
}

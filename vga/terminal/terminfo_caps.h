// The terminal's own codes, from the terminfo entry TERM names, for what
// the demo takes over and gives back: the alternate screen, the cursor,
// plain colours and a clear screen.
#pragma once

constexpr int caps_bytes = 64;  // longer codes are left out, as if the terminal had none

struct terminal_caps {
    char enter[caps_bytes];        // the alternate screen (smcup); "" where there is none
    char leave[caps_bytes];        // back to the main one (rmcup)
    char hide_cursor[caps_bytes];  // civis
    char show_cursor[caps_bytes];  // cnorm
    char home_clear[caps_bytes];   // home and clear to the end (home, ed): the scrollback stays
    char plain[caps_bytes];        // plain colours and attributes (sgr0)
    bool direct_colour;            // it takes 24-bit colours (the RGB flag, or 2^24 colours)
};

enum caps_found {
    caps_from_terminfo,  // caps holds the entry's codes
    caps_xterm,          // terminfo does not know TERM (or it is unset): caps holds xterm's
    caps_no_cursor,      // it cannot place the cursor (TERM=dumb): no picture can be drawn
    caps_no_memory       // there is not the memory to read the entry
};

// Reads the entry for TERM; fd is the terminal, for the entry's sake.
caps_found load_terminal_caps(int fd, terminal_caps* caps);

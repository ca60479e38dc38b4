// The signals that matter while the terminal shows the picture. Ending
// ones ask for the normal shut-down; fatal ones give the terminal back and
// then take their course; a stop gives it back until the program goes on.
// What they ask for is news, each piece taken once by whoever acts on it.
#pragma once

enum signal_news {
    news_end = 1,                 // SIGTERM, SIGHUP or SIGINT came
    news_screen_lost = 2,         // the size changed, or a stop took the screen
    news_output_thrown_away = 4,  // a stop threw away what the terminal had not taken
};

// Of the news asked for (signal_news or'ed together), what has come since
// it was last taken: it is taken now.
int take_signal_news(int asked);

enum foreground_wait { in_foreground, never_in_foreground, ended_in_background };

// Returns once the program is in the terminal's foreground. In the
// background it stops as job control expects, until it is brought to the
// foreground; SIGTERM, SIGINT or SIGHUP meanwhile end the wait, and so
// does a process group that nothing could bring to the foreground. Once
// the signals are caught.
foreground_wait wait_for_foreground();

// Installs the handlers and opens the wake-up pipe; false when the pipe
// cannot be had.
bool catch_terminal_signals();

// Puts back the handlers that were there before, and closes the pipe.
void release_terminal_signals();

// Readable when a signal may have asked for something: for a poll to wake.
int signal_wake_fd();

// Empties the wake-up pipe.
void drain_signal_wakes();

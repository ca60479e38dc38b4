// What a tool ended by a signal leaves behind: nothing. The files it has
// made but not yet put in place, and the folder it made for them, are
// removed when SIGINT, SIGTERM or SIGHUP ends it, or SIGPIPE when what
// reads its output goes away; then the signal ends it as it would have.
// A signal that was ignored when the tool started stays ignored.
#pragma once

#include <signal.h>

// mkstemp, with the signals held off until the file is on the list, so
// that it is removed from the moment it exists. -1, with errno and name
// emptied, if it cannot be made.
int make_tracked_file(char* name);

// Off the list again: the file has been removed, or put in place.
void untrack_file(const char* name);

// Holds the signals off around a step the handler must not come into half
// done; old gets the mask for sigprocmask(SIG_SETMASK, old) to put back.
void hold_signals(sigset_t* old);

// A folder the tool made for its outputs, removed after the files; null
// when there is none any more.
void remove_folder_on_signal(const char* folder);

// The signals that ask a program to end, as every part of flagwave that
// catches them takes them. One that was ignored when the program started
// (under nohup, or from a shell without job control) stays ignored: the
// user meant the program to run on through it.
#pragma once

#include <signal.h>

constexpr int ending_signals[] = {SIGTERM, SIGHUP, SIGINT};

// Whether signal_number is ignored now, before anything here catches it.
inline bool signal_ignored(int signal_number)
{
    struct sigaction now;
    return sigaction(signal_number, nullptr, &now) == 0 && now.sa_handler == SIG_IGN;
}

// The ending signals, added to set.
inline void add_ending_signals(sigset_t* set)
{
    for (int signal_number : ending_signals)
        sigaddset(set, signal_number);
}

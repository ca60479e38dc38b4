#include "tools/common/signal_cleanup.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include "vga/ending_signals.h"

constexpr int max_tracked = 32;  // the exporter's outputs, with room to spare

static const char* volatile tracked_files[max_tracked];  // removed by the handler
static const char* volatile made_folder;                 // removed by the handler after them
static sigset_t caught;  // the signals the handler takes; held off by hold_signals

// Null to a name claims the first free slot; a name to null frees it. Names are matched by
// pointer, not by text, so untrack_file needs the very pointer that was tracked.
static void swap_slot(const char* from, const char* to)
{
    for (auto& slot : tracked_files) {
        if (slot == from) {
            slot = to;
            return;
        }
    }
}

static void remove_files_and_die(int signal_number)
{
    for (auto& slot : tracked_files) {
        if (slot)
            unlink(slot);
    }
    // rmdir takes only an empty folder, so the files have to go first.
    if (made_folder)
        rmdir(made_folder);
    signal(signal_number, SIG_DFL);
    // The signal is blocked while its handler runs, so this one stays pending and ends the process
    // once the handler returns.
    raise(signal_number);
}

// Once, the first time anything is made: a signal ignored until then stays ignored.
static void catch_signals()
{
    static bool installed;
    if (installed)
        return;
    installed = true;
    sigemptyset(&caught);
    add_ending_signals(&caught);
    sigaddset(&caught, SIGPIPE);  // what reads the output has gone
    struct sigaction action = {};
    action.sa_handler = remove_files_and_die;
    action.sa_mask = caught;
    for (int signal_number = 1; signal_number < NSIG; ++signal_number)
        if (sigismember(&caught, signal_number) && !signal_ignored(signal_number))
            sigaction(signal_number, &action, nullptr);
}

void hold_signals(sigset_t* old)
{
    catch_signals();
    sigprocmask(SIG_BLOCK, &caught, old);
}

int make_tracked_file(char* name)
{
    sigset_t old;
    hold_signals(&old);
    int fd = mkostemp(name, O_CLOEXEC);
    if (fd >= 0)
        swap_slot(nullptr, name);
    else
        name[0] = '\0';
    sigprocmask(SIG_SETMASK, &old, nullptr);
    return fd;
}

void untrack_file(const char* name)
{
    swap_slot(name, nullptr);
}

void remove_folder_on_signal(const char* folder)
{
    catch_signals();
    made_folder = folder;
}

/*
 * Keeps a list of unfinished files, and one folder, for a signal handler to remove before the
 * signal ends the process. A file is made and listed with those signals blocked, so the handler
 * cannot run between the two steps. The list holds the callers' own pointers, so a name must stay
 * valid and unchanged until it is untracked.
 */
#include "tools/common/signal_cleanup.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include "vga/ending_signals.h"

constexpr int max_tracked = 32;  // the exporter's outputs, with room to spare

static const char* volatile tracked_files[max_tracked];  // removed by the handler
static const char* volatile made_folder;                 // removed by the handler after them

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

static void add_caught_signals(sigset_t* set)
{
    add_ending_signals(set);
    sigaddset(set, SIGPIPE);
}

static void catch_signals()
{
    static bool caught;
    if (caught)
        return;
    caught = true;
    struct sigaction action = {};
    action.sa_handler = remove_files_and_die;
    sigemptyset(&action.sa_mask);
    // Holds off the other caught signals while the handler runs, so that a second one cannot
    // interrupt the removal.
    add_caught_signals(&action.sa_mask);
    for (int signal_number : ending_signals)
        if (!signal_ignored(signal_number))
            sigaction(signal_number, &action, nullptr);
    if (!signal_ignored(SIGPIPE))
        sigaction(SIGPIPE, &action, nullptr);
}

void hold_signals(sigset_t* old)
{
    catch_signals();
    sigset_t block;
    sigemptyset(&block);
    add_caught_signals(&block);
    sigprocmask(SIG_BLOCK, &block, old);
}

void release_signals(const sigset_t* old)
{
    sigprocmask(SIG_SETMASK, old, nullptr);
}

// The file made by make, put on the list before any signal can come.
static int make_and_track(const char* name, int (*make)(const char* name))
{
    sigset_t old;
    hold_signals(&old);
    int fd = make(name);
    // Kept because the calls below may change errno, which callers read when fd is -1.
    int error = errno;
    if (fd >= 0)
        swap_slot(nullptr, name);
    release_signals(&old);
    errno = error;
    return fd;
}

int make_tracked_file(char* name)
{
    int fd = make_and_track(name, [](const char* pattern) {
        return mkostemp(const_cast<char*>(pattern), O_CLOEXEC);
    });
    if (fd < 0)
        name[0] = '\0';
    return fd;
}

int claim_tracked_name(const char* name)
{
    return make_and_track(name, [](const char* path) {
        return open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
    });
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

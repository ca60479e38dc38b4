#include "tools/common/atomic_file.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

constexpr int max_open = 16;
constexpr int ending_signals[] = {SIGINT, SIGTERM, SIGHUP};

static const char* volatile open_temporaries[max_open];  // for the signal handler

static void swap_slot(const char* from, const char* to)
{
    for (auto& slot : open_temporaries) {
        if (slot == from) {
            slot = to;
            return;
        }
    }
}

static void track(const char* temporary) { swap_slot(nullptr, temporary); }
static void untrack(const char* temporary) { swap_slot(temporary, nullptr); }

static void remove_temporaries_and_die(int signal_number)
{
    for (auto& slot : open_temporaries) {
        if (slot)
            unlink(slot);
    }
    signal(signal_number, SIG_DFL);
    raise(signal_number);
}

static void clean_up_on_signals()
{
    static bool installed;
    if (installed)
        return;
    installed = true;
    struct sigaction action = {};
    action.sa_handler = remove_temporaries_and_die;
    sigemptyset(&action.sa_mask);
    for (int signal_number : ending_signals)
        sigaction(signal_number, &action, nullptr);
}

bool open_atomic(atomic_file* file, const char* path)
{
    size_t length = strlen(path);
    if (length == 0 || length >= sizeof file->path) {
        errno = length ? ENAMETOOLONG : ENOENT;
        return false;
    }
    memcpy(file->path, path, length + 1);
    const char* slash = strrchr(path, '/');
    int folder = slash ? int(slash - path + 1) : 0;
    snprintf(file->temporary, sizeof file->temporary, "%.*s.%s.XXXXXX", folder, path, path + folder);

    clean_up_on_signals();
    sigset_t block, old;
    sigemptyset(&block);
    for (int signal_number : ending_signals)
        sigaddset(&block, signal_number);
    sigprocmask(SIG_BLOCK, &block, &old);
    int fd = mkstemp(file->temporary);
    if (fd >= 0)
        track(file->temporary);
    sigprocmask(SIG_SETMASK, &old, nullptr);
    if (fd < 0)
        return false;

    // mkstemp makes the file private; give it the mode a new file would get.
    mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    file->stream = fdopen(fd, "wb");
    if (!file->stream) {
        int error = errno;
        close(fd);
        unlink(file->temporary);
        untrack(file->temporary);
        errno = error;
        return false;
    }
    return true;
}

bool commit_atomic(atomic_file* file, bool replace)
{
    bool written = fflush(file->stream) == 0 && !ferror(file->stream)
                && fsync(fileno(file->stream)) == 0;
    int error = errno;
    if (fclose(file->stream) != 0 && written) {
        written = false;
        error = errno;
    }
    file->stream = nullptr;
    if (written) {
        // A hard link fails when the name is taken, so nothing is replaced.
        if (replace ? rename(file->temporary, file->path) == 0
                    : link(file->temporary, file->path) == 0) {
            if (!replace)
                unlink(file->temporary);
            untrack(file->temporary);
            return true;
        }
        error = errno;
    }
    abandon_atomic(file);
    errno = error;
    return false;
}

void abandon_atomic(atomic_file* file)
{
    if (file->stream)
        fclose(file->stream);
    file->stream = nullptr;
    unlink(file->temporary);
    untrack(file->temporary);
}

#include "tools/common/atomic_file.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "vga/ending_signals.h"

constexpr int max_open = 16;
constexpr int max_links = 40;  // as the kernel follows, before ELOOP

static const char* volatile open_temporaries[max_open];  // for the signal handler
static const char* volatile made_folder;                 // for the signal handler too

enum target_kind { target_new, target_file, target_in_place };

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
    if (made_folder)
        rmdir(made_folder);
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
        if (!signal_ignored(signal_number))
            sigaction(signal_number, &action, nullptr);
}

void remove_folder_on_signal(const char* folder)
{
    clean_up_on_signals();
    made_folder = folder;
}

// What writing path comes to, through any links: 0, or the errno it fails with.
static int classify(const char* path, bool replace, target_kind* kind, struct stat* info)
{
    if (stat(path, info) != 0) {
        if (errno != ENOENT)
            return errno;
        *kind = target_new;
        return 0;
    }
    if (S_ISDIR(info->st_mode))
        return EISDIR;
    bool holds_data = S_ISREG(info->st_mode) || S_ISBLK(info->st_mode);
    if (holds_data && !replace)
        return EEXIST;
    *kind = S_ISREG(info->st_mode) ? target_file : target_in_place;
    return 0;
}

int output_refusal(const char* path, bool replace)
{
    target_kind kind;
    struct stat info;
    return classify(path, replace, &kind, &info);
}

// The name that the chain of links at path ends in, whether a file is
// there yet or not; a relative link is taken from the link's own folder.
static bool follow_links(const char* path, char* out, size_t size)
{
    size_t length = strlen(path);
    if (length >= size) {
        errno = ENAMETOOLONG;
        return false;
    }
    memcpy(out, path, length + 1);
    for (int hop = 0; hop < max_links; ++hop) {
        struct stat info;
        if (lstat(out, &info) != 0)
            return errno == ENOENT;
        if (!S_ISLNK(info.st_mode))
            return true;
        char target[4096];
        ssize_t target_length = readlink(out, target, sizeof target - 1);
        if (target_length < 0)
            return false;
        target[target_length] = '\0';
        const char* slash = strrchr(out, '/');
        size_t folder = target[0] == '/' || !slash ? 0 : size_t(slash - out + 1);
        if (folder + size_t(target_length) >= size) {
            errno = ENAMETOOLONG;
            return false;
        }
        memcpy(out + folder, target, size_t(target_length) + 1);
    }
    errno = ELOOP;
    return false;
}

// mkstemp with the ending signals held off, so that the file is tracked
// from the moment it exists.
static int make_temporary(char* name)
{
    clean_up_on_signals();
    sigset_t block, old;
    sigemptyset(&block);
    add_ending_signals(&block);
    sigprocmask(SIG_BLOCK, &block, &old);
    int fd = mkstemp(name);
    if (fd >= 0)
        track(name);
    sigprocmask(SIG_SETMASK, &old, nullptr);
    if (fd < 0)
        name[0] = '\0';
    return fd;
}

// The owner of the file replaced if this user may give it away, or else
// at least its group.
static void keep_owner(int fd, const struct stat& replaced)
{
    if (fchown(fd, replaced.st_uid, replaced.st_gid) == 0)
        return;
    if (fchown(fd, uid_t(-1), replaced.st_gid) != 0)
        return;  // the file stays this user's, in this user's group
}

// mkstemp makes the file private: give it what the file it replaces had,
// or what a new file would get.
static void set_owner_and_mode(int fd, target_kind kind, const struct stat& replaced)
{
    if (kind == target_file) {
        keep_owner(fd, replaced);  // first: a change of owner clears the set-id bits
        fchmod(fd, replaced.st_mode & 07777);
        return;
    }
    mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
}

static bool open_stream(atomic_file* file, int fd)
{
    file->stream = fdopen(fd, "wb");
    if (file->stream)
        return true;
    int error = errno;
    close(fd);
    abandon_atomic(file);
    errno = error;
    return false;
}

// Opened by the name given: a link such as /dev/stdout leads to the pipe
// only when the kernel follows it.
static bool open_in_place(atomic_file* file, const char* path)
{
    file->in_place = true;
    snprintf(file->path, sizeof file->path, "%s", path);
    int fd = open(path, O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
    return fd >= 0 && open_stream(file, fd);
}

bool open_atomic(atomic_file* file, const char* path, bool replace)
{
    *file = {};
    file->replace = replace;
    if (!*path) {
        errno = ENOENT;
        return false;
    }
    target_kind kind;
    struct stat info;
    int refusal = classify(path, replace, &kind, &info);
    if (refusal) {
        errno = refusal;
        return false;
    }
    if (kind == target_in_place)
        return open_in_place(file, path);
    if (!follow_links(path, file->path, sizeof file->path))
        return false;
    // A link the kernel makes up, such as /dev/stdout to a file, may not
    // name the file it leads to: that file is written where it is.
    struct stat named;
    if (kind == target_file
        && (stat(file->path, &named) != 0 || named.st_dev != info.st_dev || named.st_ino != info.st_ino))
        return open_in_place(file, path);
    const char* slash = strrchr(file->path, '/');
    int folder = slash ? int(slash - file->path + 1) : 0;
    snprintf(file->temporary, sizeof file->temporary, "%.*s.%s.XXXXXX", folder, file->path,
             file->path + folder);
    int fd = make_temporary(file->temporary);
    if (fd < 0)
        return false;
    set_owner_and_mode(fd, kind, info);
    return open_stream(file, fd);
}

bool open_scratch(atomic_file* file)
{
    *file = {};
    const char* folder = getenv("TMPDIR");
    snprintf(file->temporary, sizeof file->temporary, "%s/flagwave-XXXXXX",
             folder && *folder && strlen(folder) < 4000 ? folder : "/tmp");
    int fd = make_temporary(file->temporary);
    return fd >= 0 && open_stream(file, fd);
}

bool finish_atomic(atomic_file* file)
{
    errno = 0;
    bool written = fflush(file->stream) == 0 && !ferror(file->stream)
                && (file->in_place || fsync(fileno(file->stream)) == 0);
    int error = errno ? errno : EIO;
    if (fclose(file->stream) != 0 && written) {
        written = false;
        error = errno;
    }
    file->stream = nullptr;
    if (!written) {
        abandon_atomic(file);
        errno = error;
    }
    return written;
}

bool commit_atomic(atomic_file* file)
{
    if (file->in_place)
        return true;
    // A hard link fails when the name is taken, so nothing is replaced.
    if (file->replace ? rename(file->temporary, file->path) == 0
                      : link(file->temporary, file->path) == 0) {
        if (!file->replace)
            unlink(file->temporary);
        untrack(file->temporary);
        file->temporary[0] = '\0';
        return true;
    }
    int error = errno;
    abandon_atomic(file);
    errno = error;
    return false;
}

void abandon_atomic(atomic_file* file)
{
    if (file->stream)
        fclose(file->stream);
    file->stream = nullptr;
    if (file->temporary[0]) {
        unlink(file->temporary);
        untrack(file->temporary);
        file->temporary[0] = '\0';
    }
}

bool write_atomic(atomic_file* file, const char* path, const void* bytes, size_t size,
                  bool replace)
{
    if (!open_atomic(file, path, replace))
        return false;
    if (fwrite(bytes, 1, size, file->stream) != size) {
        int error = errno;
        abandon_atomic(file);
        errno = error;
        return false;
    }
    return finish_atomic(file);
}

#include "tools/common/atomic_file.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tools/common/output_path.h"
#include "tools/common/signal_cleanup.h"

// Short, so that a name as long as the file system takes still has room
// for its scratch file beside it; it says whose it is if it is ever left.
constexpr char scratch_name[] = ".flagwave-XXXXXX";

static bool same_file(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// mkstemp makes the file private: give it what the file it replaces had
// (its owner if this user may give it away, else at least its group), or
// what a new file would get. A file system without modes (FAT) refuses,
// and the file has what the file system gives every file.
static void set_owner_and_mode(int fd, target_kind kind, const struct stat& replaced)
{
    if (kind == target_file) {
        // First: a change of owner clears the set-id bits.
        if (fchown(fd, replaced.st_uid, replaced.st_gid) != 0
            && fchown(fd, uid_t(-1), replaced.st_gid) != 0)
            errno = 0;  // the file stays this user's, in this user's group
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
    close(fd);
    abandon_atomic(file);
    return false;
}

// Opened by the name given: a link such as /dev/stdout leads to the pipe
// only when the kernel follows it. The standard output stays open for
// what the tool says after.
static bool open_in_place(atomic_file* file, const char* path)
{
    file->in_place = true;
    snprintf(file->path, sizeof file->path, "%s", path);
    int fd = names_standard_stream(path) ? fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0)
                                    : open(path, O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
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
    int refusal = classify_target(path, replace, &kind, &info);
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
    if (kind == target_file && (stat(file->path, &named) != 0 || !same_file(named, info)))
        return open_in_place(file, path);
    const char* slash = strrchr(file->path, '/');
    int folder = slash ? int(slash - file->path + 1) : 0;
    if (size_t(folder) + sizeof scratch_name > sizeof file->temporary) {
        errno = ENAMETOOLONG;
        return false;
    }
    snprintf(file->temporary, sizeof file->temporary, "%.*s%s", folder, file->path, scratch_name);
    int fd = make_tracked_file(file->temporary);
    if (fd < 0)
        return false;
    set_owner_and_mode(fd, kind, info);
    return open_stream(file, fd);
}

bool open_scratch(atomic_file* file)
{
    *file = {};
    const char* folder = getenv("TMPDIR");
    snprintf(file->temporary, sizeof file->temporary, "%s/%s",
             folder && *folder && strlen(folder) < 4000 ? folder : "/tmp", scratch_name);
    int fd = make_tracked_file(file->temporary);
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

// Whether the empty file claimed at path is still there, as it was made.
static bool still_claimed(int fd, const char* path)
{
    struct stat claimed, there;
    return fstat(fd, &claimed) == 0 && claimed.st_size == 0 && stat(path, &there) == 0
        && same_file(there, claimed);
}

// Where renaming cannot refuse a name that is taken (file systems through
// FUSE, such as FAT or exFAT on a stick, or NFS), the name is claimed
// first by a create that fails if it is taken, and the finished file
// renamed over that empty file of its own; unless another program has
// written into it or put a file there meanwhile, whose file is then left
// alone. Hard links would need a file system that has them.
static bool claim_and_rename(atomic_file* file)
{
    int fd = claim_tracked_name(file->path);
    if (fd < 0)
        return false;
    sigset_t old;
    hold_signals(&old);
    int error = 0;
    if (!still_claimed(fd, file->path))
        error = EEXIST;
    else if (rename(file->temporary, file->path) != 0) {
        error = errno;
        unlink(file->path);
    }
    untrack_file(file->path);
    release_signals(&old);
    close(fd);
    errno = error;
    return error == 0;
}

// A file that is there already, or comes there before this one, is never
// replaced; the kernel checks and renames in one step where it can. A C
// library without renameat2 (the web page's) claims the name instead.
static bool commit_without_replacing(atomic_file* file)
{
#ifdef RENAME_NOREPLACE
    if (renameat2(AT_FDCWD, file->temporary, AT_FDCWD, file->path, RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return false;
#endif
    return claim_and_rename(file);
}

bool commit_atomic(atomic_file* file)
{
    if (file->in_place)
        return true;
    if (!(file->replace ? rename(file->temporary, file->path) == 0
                        : commit_without_replacing(file))) {
        abandon_atomic(file);
        return false;
    }
    untrack_file(file->temporary);
    file->temporary[0] = '\0';
    return true;
}

void abandon_atomic(atomic_file* file)
{
    int error = errno;  // what went wrong, for the caller to say
    if (file->stream)
        fclose(file->stream);
    file->stream = nullptr;
    if (file->temporary[0]) {
        unlink(file->temporary);
        untrack_file(file->temporary);
        file->temporary[0] = '\0';
    }
    errno = error;
}

bool prepare_output(atomic_file* file, const char* path, bool replace, encoder encode,
                    const void* what, char* why, int why_size)
{
    bool written = open_atomic(file, path, replace);
    if (written) {
        errno = 0;  // a write error, said in the encoder's stead
        if (!encode(file->stream, what, why, why_size)) {
            abandon_atomic(file);
            written = false;
        }
    }
    written = written && finish_atomic(file);
    if (!written && errno)
        snprintf(why, size_t(why_size), "%s", strerror(errno));
    return written;
}

bool write_atomic(atomic_file* file, const char* path, const void* bytes, size_t size,
                  bool replace)
{
    if (!open_atomic(file, path, replace))
        return false;
    errno = 0;
    if (fwrite(bytes, 1, size, file->stream) == size)
        return finish_atomic(file);
    if (!errno)
        errno = EIO;
    abandon_atomic(file);
    return false;
}

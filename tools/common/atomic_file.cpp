#include "tools/common/atomic_file.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tools/common/output_path.h"
#include "tools/common/signal_cleanup.h"

// Short, so that a name as long as the file system takes still has room
// for its scratch file beside it; it says whose it is if it is ever left.
constexpr char scratch_name[] = ".flagwave-XXXXXX";
static_assert(sizeof atomic_file::temporary >= sizeof atomic_file::path + sizeof scratch_name);

static bool same_file(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool open_atomic(atomic_file* file, const char* path, bool replace)
{
    *file = {};
    file->replace = replace;
    target_kind kind;
    struct stat there;
    int refusal = classify_target(path, replace, &kind, &there);
    if (refusal) {
        errno = refusal;
        return false;
    }
    if (kind != target_in_place && !follow_links(path, file->path, sizeof file->path))
        return false;
    // A link the kernel makes up, such as /dev/stdout to a file, may not
    // name the file it leads to: that file is written where it is.
    struct stat named;
    if (kind == target_file && (stat(file->path, &named) != 0 || !same_file(named, there)))
        kind = target_in_place;
    int fd;
    file->in_place = kind == target_in_place;
    if (file->in_place) {
        // By the name given: a link such as /dev/stdout leads to the pipe only
        // when the kernel follows it. The standard output stays open for what
        // the tool says after.
        fd = names_standard_stream(path) ? fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0)
                                         : open(path, O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
    } else {
        const char* slash = strrchr(file->path, '/');
        int folder = slash ? int(slash - file->path + 1) : 0;
        snprintf(file->temporary, sizeof file->temporary, "%.*s%s", folder, file->path,
                 scratch_name);
        fd = make_tracked_file(file->temporary);
        if (fd < 0)
            return false;
        // mkstemp makes it private: it takes the replaced file's owner (or at
        // least its group) and mode, or a new file's mode. FAT has no modes.
        if (kind == target_file) {
            // The owner first: a change of owner clears the set-id bits.
            if (fchown(fd, there.st_uid, there.st_gid) != 0
                && fchown(fd, uid_t(-1), there.st_gid) != 0)
                errno = 0;  // the file stays this user's, in this user's group
        } else {
            mode_t mask = umask(0);
            umask(mask);
            there.st_mode = 0666 & ~mask;
        }
        fchmod(fd, there.st_mode & 07777);
    }
    if (fd < 0)
        return false;
    file->stream = fdopen(fd, "wb");
    if (!file->stream) {
        close(fd);
        abandon_atomic(file);
        return false;
    }
    errno = 0;  // from here, what writing went wrong with
    return true;
}

bool finish_atomic(atomic_file* file)
{
    bool written = fflush(file->stream) == 0 && !ferror(file->stream)
                && (file->in_place || fsync(fileno(file->stream)) == 0);
    int error = written ? 0 : errno ? errno : EIO;
    if (fclose(file->stream) != 0 && !error)
        error = errno;
    file->stream = nullptr;
    if (error) {
        errno = error;
        abandon_atomic(file);
    }
    return !error;
}

// rename, but never over a file that is there or comes there meanwhile.
// Where the kernel cannot check (FAT through FUSE, NFS, a C library without
// renameat2 such as the web page's; none of them with hard links), the name
// is claimed by an exclusive create and renamed over while still that empty file.
static int rename_without_replacing(const char* from, const char* to)
{
#ifdef RENAME_NOREPLACE
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return -1;
#endif
    sigset_t old;
    hold_signals(&old);  // so that no signal leaves the claim behind
    int fd = open(to, O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        sigprocmask(SIG_SETMASK, &old, nullptr);
        return -1;
    }
    struct stat claimed, now;
    int error = 0;
    if (fstat(fd, &claimed) != 0 || claimed.st_size != 0 || stat(to, &now) != 0
        || !same_file(now, claimed))
        error = EEXIST;
    else if (rename(from, to) != 0) {
        error = errno;
        unlink(to);
    }
    close(fd);
    sigprocmask(SIG_SETMASK, &old, nullptr);
    errno = error;
    return error ? -1 : 0;
}

bool commit_atomic(atomic_file* file)
{
    if (file->in_place)
        return true;
    int renamed = file->replace ? rename(file->temporary, file->path)
                                : rename_without_replacing(file->temporary, file->path);
    if (renamed != 0) {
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
    if (open_atomic(file, path, replace)) {
        if (encode(file->stream, what, why, why_size) && finish_atomic(file))
            return true;
        abandon_atomic(file);
    }
    if (errno)  // a write error, said in the encoder's stead
        snprintf(why, size_t(why_size), "%s", strerror(errno));
    return false;
}

bool write_atomic(atomic_file* file, const char* path, const void* bytes, size_t size,
                  bool replace)
{
    if (!open_atomic(file, path, replace))
        return false;
    // A short write leaves the stream's error, which finishing reports.
    fwrite(bytes, 1, size, file->stream);
    return finish_atomic(file);
}

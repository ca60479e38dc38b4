#include "tools/common/output_path.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

constexpr int max_links = 40;  // as the kernel follows, before ELOOP

bool names_standard_stream(const char* path)
{
    return strcmp(path, "-") == 0;
}

int classify_target(const char* path, bool replace, target_kind* kind, struct stat* info)
{
    // Whatever the shell has made of it, the standard output is written as it is.
    if (names_standard_stream(path)) {
        *kind = target_in_place;
        return fstat(STDOUT_FILENO, info) == 0 ? 0 : errno;
    }
    if (!*path)
        return ENOENT;
    if (stat(path, info) != 0) {
        *kind = target_new;
        return errno == ENOENT ? 0 : errno;
    }
    if (S_ISDIR(info->st_mode))
        return EISDIR;
    if ((S_ISREG(info->st_mode) || S_ISBLK(info->st_mode)) && !replace)
        return EEXIST;  // it holds data
    *kind = S_ISREG(info->st_mode) ? target_file : target_in_place;
    return 0;
}

bool follow_links(const char* path, char* out, size_t size)
{
    out[0] = '\0';
    char target[4096];
    // Each name of the chain in place of the last, a relative one from the
    // folder of the link that gave it.
    const char* next = path;
    for (int hop = 0; hop <= max_links; ++hop, next = target) {
        const char* slash = strrchr(out, '/');
        size_t folder = next[0] == '/' || !slash ? 0 : size_t(slash - out + 1);
        if (folder + strlen(next) >= size) {
            errno = ENAMETOOLONG;
            return false;
        }
        strcpy(out + folder, next);
        ssize_t length = readlink(out, target, sizeof target - 1);
        if (length < 0)
            return errno == EINVAL || errno == ENOENT;  // not a link, or nothing there yet
        target[length] = '\0';
    }
    errno = ELOOP;
    return false;
}

// A file that is there; "-" is the standard stream standard_fd.
static bool find_file(const char* path, int standard_fd, destination* place)
{
    struct stat info;
    if (names_standard_stream(path) ? fstat(standard_fd, &info) != 0 : stat(path, &info) != 0)
        return false;
    *place = {info.st_dev, info.st_ino, {}};
    return true;
}

bool find_output(const char* path, destination* place)
{
    if (find_file(path, STDOUT_FILENO, place))
        return true;
    char end[4096];
    if (errno != ENOENT || !follow_links(path, end, sizeof end))
        return false;
    char* slash = strrchr(end, '/');
    char* name = slash ? slash + 1 : end;
    if (!*name || strlen(name) >= sizeof place->name)
        return false;
    snprintf(place->name, sizeof place->name, "%s", name);
    strcpy(name, ".");  // the folder it goes in, the root for "/name"
    struct stat folder;
    if (stat(end, &folder) != 0)
        return false;
    place->device = folder.st_dev;
    place->inode = folder.st_ino;
    return true;
}

bool find_input(const char* path, destination* place)
{
    return find_file(path, STDIN_FILENO, place);
}

bool reaches_standard_output(const char* path)
{
    destination place, standard_output;
    return names_standard_stream(path)
        || (find_output(path, &place) && find_output("-", &standard_output)
            && same_place(place, standard_output));
}

bool same_place(const destination& a, const destination& b)
{
    return a.device == b.device && a.inode == b.inode && strcmp(a.name, b.name) == 0;
}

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

bool follow_links(const char* path, char* out, size_t size)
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

static void take_file(const struct stat& info, destination* place)
{
    place->exists = true;
    place->device = info.st_dev;
    place->inode = info.st_ino;
    place->name[0] = '\0';
}

bool find_output(const char* path, destination* place)
{
    struct stat info;
    if (names_standard_stream(path)) {
        if (fstat(STDOUT_FILENO, &info) != 0)
            return false;
        take_file(info, place);
        return true;
    }
    if (stat(path, &info) == 0) {
        take_file(info, place);
        return true;
    }
    char end[4096];
    if (errno != ENOENT || !follow_links(path, end, sizeof end))
        return false;
    char* slash = strrchr(end, '/');
    const char* name = slash ? slash + 1 : end;
    if (!*name || strlen(name) >= sizeof place->name)
        return false;
    snprintf(place->name, sizeof place->name, "%s", name);
    if (slash == end)
        slash[1] = '\0';  // "/name": the root
    else if (slash)
        *slash = '\0';
    if (stat(slash ? end : ".", &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    place->exists = false;
    place->device = info.st_dev;
    place->inode = info.st_ino;
    return true;
}

bool find_input(const char* path, destination* place)
{
    struct stat info;
    if (names_standard_stream(path) ? fstat(STDIN_FILENO, &info) != 0 : stat(path, &info) != 0)
        return false;
    take_file(info, place);
    return true;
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
    return a.exists == b.exists && a.device == b.device && a.inode == b.inode
        && strcmp(a.name, b.name) == 0;
}

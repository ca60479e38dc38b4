#include "tools/mkflag/memory_bound.h"

#include <stdio.h>
#include <string.h>
#include <sys/resource.h>

#include <algorithm>
#include <string>

constexpr uint64_t no_bound = UINT64_MAX;

// The first number after key in a file of "key value" lines (or a file of
// one number, key empty), times unit; no_bound where there is none.
static uint64_t number_in(const std::string& path, const char* key, uint64_t unit = 1)
{
    FILE* file = fopen(path.c_str(), "r");
    if (!file)
        return no_bound;
    char line[256];
    uint64_t value = no_bound;
    size_t key_length = strlen(key);
    while (value == no_bound && fgets(line, sizeof line, file)) {
        unsigned long long number;
        if (strncmp(line, key, key_length) == 0
            && sscanf(line + key_length, " %llu", &number) == 1)
            value = uint64_t(number) * unit;
    }
    fclose(file);
    return value;
}

// What is left under one cgroup's limit: the limit less the memory in
// use, but for the file cache it may drop. "max" and the huge number v1
// gives for none are no bound.
static uint64_t left_in_cgroup(const std::string& folder, bool v2)
{
    uint64_t limit = number_in(folder + (v2 ? "/memory.max" : "/memory.limit_in_bytes"), "");
    if (limit == no_bound || limit >= (uint64_t(1) << 60))
        return no_bound;
    uint64_t used = number_in(folder + (v2 ? "/memory.current" : "/memory.usage_in_bytes"), "");
    uint64_t cache = number_in(folder + "/memory.stat", v2 ? "inactive_file" : "total_inactive_file");
    used = used == no_bound ? 0 : used - std::min(used, cache == no_bound ? 0 : cache);
    return limit - std::min(limit, used);
}

// Where a cgroup hierarchy is mounted: cgroup2's, or v1's with the memory
// controller, and the cgroup path its root stands for.
static bool find_mount(bool v2, std::string* mount_point, std::string* root)
{
    FILE* file = fopen("/proc/self/mountinfo", "r");
    if (!file)
        return false;
    char line[1024];
    bool found = false;
    while (!found && fgets(line, sizeof line, file)) {
        char mount_root[512], point[512], type[64], options[512];
        const char* tail = strstr(line, " - ");
        if (!tail || sscanf(line, "%*s %*s %*s %511s %511s", mount_root, point) != 2
            || sscanf(tail, " - %63s %*s %511s", type, options) != 2)
            continue;
        found = v2 ? strcmp(type, "cgroup2") == 0
                   : strcmp(type, "cgroup") == 0 && strstr(options, "memory") != nullptr;
        if (found) {
            *mount_point = point;
            *root = mount_root;
        }
    }
    fclose(file);
    return found;
}

// The least left under this process's cgroup and each one above it.
static uint64_t left_in_cgroups(bool v2)
{
    std::string mount_point, root;
    FILE* file = fopen("/proc/self/cgroup", "r");
    if (!file || !find_mount(v2, &mount_point, &root)) {
        if (file)
            fclose(file);
        return no_bound;
    }
    char line[1024];
    std::string path;
    bool found = false;
    while (!found && fgets(line, sizeof line, file)) {
        char* controllers = strchr(line, ':');
        char* place = controllers ? strchr(controllers + 1, ':') : nullptr;
        if (!place)
            continue;
        std::string names(controllers + 1, place);
        found = v2 ? names.empty() : ("," + names + ",").find(",memory,") != std::string::npos;
        path = place + 1;
        path.erase(path.find_last_not_of('\n') + 1);
    }
    fclose(file);
    if (!found)
        return no_bound;
    if (root != "/" && path.compare(0, root.size(), root) == 0)
        path.erase(0, root.size());
    uint64_t left = no_bound;
    for (;;) {
        left = std::min(left, left_in_cgroup(mount_point + path, v2));
        size_t slash = path.find_last_of('/');
        if (path.empty() || slash == std::string::npos)
            return left;
        path.erase(slash);
    }
}

// What is left under a resource limit, given what already counts for it.
static uint64_t left_under(int resource, const char* status_key)
{
    rlimit limit;
    if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return no_bound;
    uint64_t used = number_in("/proc/self/status", status_key, 1024);
    used = used == no_bound ? 0 : used;
    return uint64_t(limit.rlim_cur) - std::min(uint64_t(limit.rlim_cur), used);
}

uint64_t memory_for_pictures()
{
    uint64_t available = number_in("/proc/meminfo", "MemAvailable:", 1024);
    return std::min({left_in_cgroups(true), left_in_cgroups(false), left_under(RLIMIT_AS, "VmSize:"),
                     left_under(RLIMIT_DATA, "VmData:"), available});
}

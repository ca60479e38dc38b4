// The memory a picture's reading may take: what this process really has,
// which in a container is its memory cgroup's limit, not the machine's RAM.
#pragma once

#include <stdint.h>

// The least of what is left under the process's memory cgroups (v2
// memory.max, v1 memory.limit_in_bytes, each less what is in use and
// cannot be given back), under RLIMIT_AS and RLIMIT_DATA less what is
// mapped already, and the machine's available memory.
uint64_t memory_for_pictures();

// The C library's allocator, wrapped to count its failures. Not under a
// sanitizer, whose allocator takes the place of the C library's.
#include "tools/mkflag/allocation_watch.h"

#include <errno.h>
#include <malloc.h>
#include <stddef.h>
#include <stdlib.h>

#include <atomic>

// Atomic because allocations on different threads may fail at once.
static std::atomic<int> refused;  // allocations that came back empty

#ifndef __SANITIZE_ADDRESS__
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* block);

// asked is false for a request of no bytes, where null is a proper answer and not a failure.
// Nothing here may allocate, or it would re-enter the wrappers.
static void* noted(void* block, bool asked)
{
    if (!block && asked)
        ++refused;
    return block;
}

void* malloc(size_t size)
{
    return noted(__libc_malloc(size), true);
}

void* calloc(size_t count, size_t size)
{
    return noted(__libc_calloc(count, size), count && size);
}

void* realloc(void* block, size_t size)
{
    // Size 0 can free the block and return null, which is no refusal.
    return noted(__libc_realloc(block, size), size);
}

void* memalign(size_t alignment, size_t size)
{
    return noted(__libc_memalign(alignment, size), true);
}

void* aligned_alloc(size_t alignment, size_t size)
{
    return memalign(alignment, size);
}

int posix_memalign(void** block, size_t alignment, size_t size)
{
    // With 8-byte pointers, alignment 24 passes the first test but not the second (24 & 23 is 16):
    // EINVAL, with nothing counted.
    if (alignment % sizeof(void*) || (alignment & (alignment - 1)))
        return EINVAL;
    void* got = memalign(alignment, size);
    if (!got)
        return ENOMEM;
    *block = got;
    return 0;
}

void free(void* block)
{
    __libc_free(block);
}
}
#endif

int refused_allocations()
{
    // Stays 0 under the address sanitizer, where no wrapper is built to raise it.
    return refused;
}

// The heap: the room between the program's data and its stack, handed out
// first fit. Free neighbours are joined as the search passes them.
#include <errno.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

extern "C" uint8_t __heap_start[], __heap_end[];  // the room, from the linker script

struct alignas(8) block {
    uint16_t size;  // in bytes, this header included
    bool used;
};

static bool heap_ready;  // whether the room is laid out as blocks yet

static block* block_at(uint8_t* place)
{
    return reinterpret_cast<block*>(place);
}

static uint8_t* after(block* b)
{
    return reinterpret_cast<uint8_t*>(b) + b->size;
}

static void join_free_followers(block* b)
{
    while (after(b) < __heap_end && !block_at(after(b))->used)
        b->size = uint16_t(b->size + block_at(after(b))->size);
}

void* malloc(size_t size)
{
    if (!heap_ready) {
        *block_at(__heap_start) = block{uint16_t(__heap_end - __heap_start), false};
        heap_ready = true;
    }
    size_t room = size_t(__heap_end - __heap_start);
    if (size == 0 || size > room) {
        errno = ENOMEM;
        return nullptr;
    }
    auto needed = uint16_t((size + sizeof(block) + alignof(block) - 1) & ~(alignof(block) - 1));
    for (uint8_t* place = __heap_start; place < __heap_end; place = after(block_at(place))) {
        block* b = block_at(place);
        if (b->used)
            continue;
        join_free_followers(b);
        if (b->size < needed)
            continue;
        if (b->size >= needed + 2 * sizeof(block)) {
            *block_at(place + needed) = block{uint16_t(b->size - needed), false};
            b->size = needed;
        }
        b->used = true;
        return b + 1;
    }
    errno = ENOMEM;
    return nullptr;
}

void* calloc(size_t count, size_t size)
{
    if (size != 0 && count > size_t(-1) / size) {
        errno = ENOMEM;
        return nullptr;
    }
    void* data = malloc(count * size);
    if (data)
        memset(data, 0, count * size);
    return data;
}

void free(void* data)
{
    if (data)
        (static_cast<block*>(data) - 1)->used = false;
}

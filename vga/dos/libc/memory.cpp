// Byte fills and copies, which the compiler may also call on its own. Both
// stay in the program's segment, which ES names as DS does.
#include <stdint.h>
#include <string.h>

void* memset(void* out, int value, size_t size)
{
    void* place = out;
    asm volatile("rep stosb" : "+D"(place), "+c"(size) : "a"(value) : "memory");
    return out;
}

void* memcpy(void* out, const void* in, size_t size)
{
    void* place = out;
    asm volatile("rep movsb" : "+D"(place), "+S"(in), "+c"(size) : : "memory");
    return out;
}

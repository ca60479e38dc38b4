/*
 * Reads a decimal number with strtol, refusing the leading spaces and signs it would accept.
 */
#include "vga/whole_number.h"

#include <errno.h>
#include <stdlib.h>

bool parse_whole_number(const char* text, int low, int high, int* value)
{
    if (!text || *text < '0' || *text > '9')
        return false;
    char* end;
    errno = 0;
    long number = strtol(text, &end, 10);
    // "12x" stops at the x; a number too big for long sets errno.
    if (*end || errno || number < low || number > high)
        return false;
    *value = int(number);
    return true;
}

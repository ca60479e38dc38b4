#include "vga/dos/libc/errors.h"

#include <errno.h>
#include <string.h>

int errno;  // reason for the last failed call

struct dos_error_name {
    uint16_t dos_error;
    int error;
};

// DOS's codes for what can go wrong in the calls this runtime makes.
static const dos_error_name dos_errors[] = {
    {0x02, ENOENT},  // file not found
    {0x03, ENOENT},  // path not found
    {0x04, EMFILE},  // no handle left
    {0x05, EACCES},  // access denied
    {0x06, EBADF},   // invalid handle
    {0x08, ENOMEM},  // not enough memory
    {0x0c, EINVAL},  // invalid access code
};

struct error_text {
    int error;
    const char* text;
};

static const error_text error_texts[] = {
    {ENOENT, "No such file or directory"}, {EIO, "Input/output error"},
    {EBADF, "Bad file descriptor"},        {ENOMEM, "Cannot allocate memory"},
    {EACCES, "Permission denied"},         {EINVAL, "Invalid argument"},
    {EMFILE, "Too many open files"},
};

void set_errno_from_dos(uint16_t dos_error)
{
    errno = EIO;
    for (const dos_error_name& name : dos_errors)
        if (name.dos_error == dos_error)
            errno = name.error;
}

char* strerror(int error)
{
    for (const error_text& entry : error_texts)
        if (entry.error == error)
            return const_cast<char*>(entry.text);
    return const_cast<char*>("Unknown error");
}

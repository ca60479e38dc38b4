// The error exit: text mode back, the message through DOS, errorlevel 1.
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>

#include "vga/dos/dos.h"
#include "vga/vga.h"

void fatal_error(const char* format, ...)
{
    set_video_mode(text_mode);
    char message[160];
    int length = snprintf(message, sizeof message, "flagwave: ");
    va_list args;
    va_start(args, format);
    length += vsnprintf(message + length, sizeof message - length, format, args);
    va_end(args);
    // A long message is cut short rather than lost.
    if (length > int(sizeof message) - 3)
        length = sizeof message - 3;
    message[length++] = '\r';
    message[length++] = '\n';
    dos_write(stderr_handle, program_segment(), uint16_t(reinterpret_cast<uintptr_t>(message)),
              uint16_t(length));
    dos_exit(1);
}

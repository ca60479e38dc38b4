// Mode changes and the error exit, shared by every host display.
#include <errno.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "vga/host/display.h"
#include "vga/host/video_memory.h"
#include "vga/vga.h"

const display_ops* display;

void set_video_mode(uint16_t mode)
{
    if (mode == graphics_mode && !display) {
        // As the BIOS does, a mode set starts from a black screen.
        memset(video_memory, 0, sizeof video_memory);
        display = open_display();
    } else if (mode == text_mode && display) {
        const display_ops* closing = display;
        display = nullptr;
        closing->close();
    }
}

void fatal_error(const char* format, ...)
{
    set_video_mode(text_mode);
    fprintf(stderr, "%s: ", program_invocation_short_name);
    va_list args;
    va_start(args, format);
    vfprintf(stderr, format, args);
    va_end(args);
    fputc('\n', stderr);
    exit(1);
}

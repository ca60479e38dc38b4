// The error exit that gives the screen back, says why, and ends with
// status 1.
#include "vga/host/fatal_error.h"

#include <errno.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "vga/vga.h"

// How a fatal error is shown where standard error is unseen; null for not at all.
static void (*show_fatal_error)(const char* message);

void show_fatal_errors_with(void (*show)(const char* message))
{
    show_fatal_error = show;
}

[[noreturn]] static void end_with(const char* message, bool in_dialog)
{
    set_video_mode(text_mode);
    fprintf(stderr, "%s: %s\n", program_invocation_short_name, message);
    // Started from a menu, standard error goes where nobody reads it.
    if (in_dialog && show_fatal_error && !isatty(STDERR_FILENO))
        show_fatal_error(message);
    exit(1);
}

void fatal_error(const char* format, ...)
{
    char message[2048];
    va_list args;
    va_start(args, format);
    int length = vsnprintf(message, sizeof message, format, args);
    va_end(args);
    // An absurd setting can make the message absurdly long; say it was cut.
    if (length >= int(sizeof message))
        strcpy(message + sizeof message - 4, "...");
    end_with(message, true);
}

void end_as_asked(const char* message)
{
    end_with(message, false);
}

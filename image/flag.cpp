#include "image/flag.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "vga/input_file.h"
#include "vga/palette.h"
#include "vga/vga.h"

uint8_t* flag_data;

void load_flag(const char* name)
{
    FILE* file = open_input_file(name);
    if (!file)
        fatal_error("cannot open %s: %s", name, strerror(errno));
    // Only a file can be read as one: a FIFO, say, is refused at once.
    if (fseek(file, 0, SEEK_SET) != 0)
        fatal_error("cannot open %s: %s", name, strerror(errno));
    load_flag_from(file, name);
    fclose(file);
}

// Passes the headers by reading them, as a pipe allows; false, with errno
// set, when the read fails. Running out of stream is no failure.
static bool pass_headers(FILE* stream)
{
    char headers[flag_file_offset];
    return fread(headers, sizeof headers, 1, stream) == 1 || !ferror(stream);
}

void load_flag_from(FILE* stream, const char* name)
{
    // Zeroed, so that a short file leaves defined bytes behind it.
    flag_data = static_cast<uint8_t*>(calloc(flag_data_size, 1));
    if (!flag_data)
        fatal_error("not enough memory for the flag (%u bytes)", flag_data_size);

    // Only a failed read is an error; running out of file early is not.
    errno = 0;
    if (!pass_headers(stream)
        || (fread(flag_data, flag_data_size, 1, stream) != 1 && ferror(stream)))
        fatal_error("cannot read %s: %s", name, strerror(errno ? errno : EIO));

    build_palette();
}

void release_flag()
{
    free(flag_data);
    flag_data = nullptr;
}

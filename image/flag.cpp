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

    // Zeroed, so that a short file leaves defined bytes behind it.
    flag_data = static_cast<uint8_t*>(calloc(flag_data_size, 1));
    if (!flag_data)
        fatal_error("not enough memory for the flag (%u bytes)", flag_data_size);

    // Only a failed read is an error; running out of file early is not.
    int error = 0;
    if (fseek(file, flag_file_offset, SEEK_SET) != 0)
        error = errno;
    else if (fread(flag_data, flag_data_size, 1, file) != 1 && ferror(file))
        error = errno;
    fclose(file);
    if (error)
        fatal_error("cannot open %s: %s", name, strerror(error));

    build_palette();
}

void release_flag()
{
    free(flag_data);
    flag_data = nullptr;
}

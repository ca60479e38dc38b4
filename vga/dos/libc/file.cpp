// Reading files through DOS handles: INT 21h functions 3Dh, 42h, 3Fh, 3Eh.
#include <errno.h>
#include <stdint.h>
#include <stdio.h>

#include "vga/dos/dos.h"
#include "vga/dos/libc/errors.h"
#include "vga/input_file.h"

struct FILE {
    uint16_t handle;
    bool open;
    bool failed;  // a read or a seek went wrong
};

static FILE files[4];  // the streams there can be at once

static bool read_only(const char* mode)
{
    return mode[0] == 'r' && (mode[1] == '\0' || (mode[1] == 'b' && mode[2] == '\0'));
}

FILE* fopen(const char* name, const char* mode)
{
    if (!read_only(mode)) {
        errno = EINVAL;
        return nullptr;
    }
    FILE* file = nullptr;
    for (FILE& candidate : files)
        if (!candidate.open && !file)
            file = &candidate;
    if (!file) {
        errno = EMFILE;
        return nullptr;
    }
    dos_registers open = {0x3d00, 0, 0, uint16_t(reinterpret_cast<uintptr_t>(name))};
    if (!dos_call(&open)) {
        set_errno_from_dos(open.ax);
        return nullptr;
    }
    *file = FILE{open.ax, true, false};
    return file;
}

// DOS opens a file at once or not at all.
FILE* open_input_file(const char* name)
{
    return fopen(name, "rb");
}

int fseek(FILE* file, long offset, int whence)
{
    if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) {
        errno = EINVAL;
        return -1;
    }
    auto distance = static_cast<unsigned long>(offset);
    dos_registers seek = {uint16_t(0x4200 | whence), file->handle,
                          uint16_t(distance >> 16), uint16_t(distance)};
    if (!dos_call(&seek)) {
        set_errno_from_dos(seek.ax);
        file->failed = true;
        return -1;
    }
    return 0;
}

size_t fread(void* data, size_t size, size_t count, FILE* file)
{
    if (size == 0 || count == 0)
        return 0;
    // All data lives in one segment: more than that cannot be meant.
    if (count > 0xffffu / size) {
        errno = EINVAL;
        file->failed = true;
        return 0;
    }
    auto wanted = uint16_t(size * count);
    uint16_t done = 0;
    auto out = static_cast<uint8_t*>(data);
    while (done < wanted) {
        dos_registers read = {0x3f00, file->handle, uint16_t(wanted - done),
                              uint16_t(reinterpret_cast<uintptr_t>(out + done))};
        if (!dos_call(&read)) {
            set_errno_from_dos(read.ax);
            file->failed = true;
            break;
        }
        if (read.ax == 0)  // the end of the file
            break;
        done = uint16_t(done + read.ax);
    }
    return done / size;
}

int ferror(FILE* file)
{
    return file->failed;
}

int fclose(FILE* file)
{
    dos_registers close = {0x3e00, file->handle, 0, 0};
    file->open = false;
    if (!dos_call(&close)) {
        set_errno_from_dos(close.ax);
        return EOF;
    }
    return 0;
}

// flag.bmp as the page has it: fetched from the page's folder, made from a
// picture, or carried in a link. The program reads it as it arrives, and
// only as far as it reads, so a flag.bmp of any size costs no more than the
// bytes the demo takes. Where the page could not fetch it for a reason no
// errno names (an HTTP status, a lost connection, a web page in its place),
// the program ends with that reason, as it does for a file it cannot open.
#include <emscripten.h>
#include <errno.h>
#include <stdio.h>

#include "vga/input_file.h"
#include "vga/vga.h"

enum page_flag_status { page_flag_open, page_flag_missing, page_flag_failed };

// Waits for the page's answer to its request for the flag.
EM_ASYNC_JS(int, page_open_flag, (), { return await Module.page.open_flag(); });
// Waits for size bytes from offset on, fewer only where the file ends;
// -1 once the page has failed to fetch them.
EM_ASYNC_JS(int, page_read_flag, (double offset, char* to, int size), {
    const bytes = await Module.page.read_flag(offset, size);
    if (!bytes)
        return -1;
    HEAPU8.set(bytes, to);
    return bytes.length;
});
// Why the page could not fetch the flag, as the program says it.
EM_JS(void, page_flag_failure, (char* why, int size), {
    stringToUTF8(Module.page.flag_failure(), why, size);
});
// The program reads no more: the page stops fetching.
EM_JS(void, page_close_flag, (), { Module.page.close_flag(); });

static off_t read_position;  // where in the page's flag the next read starts

[[noreturn]] static void page_flag_unreadable(const void* name)
{
    char why[256];
    page_flag_failure(why, sizeof why);
    fatal_error("cannot open %s: %s", static_cast<const char*>(name), why);
}

static ssize_t read_page_flag(void* name, char* to, size_t size)
{
    int got = page_read_flag(double(read_position), to, int(size));
    if (got < 0)
        page_flag_unreadable(name);
    read_position += got;
    return got;
}

static int seek_page_flag(void*, off_t* offset, int whence)
{
    off_t to = whence == SEEK_SET ? *offset : whence == SEEK_CUR ? read_position + *offset : -1;
    if (to < 0) {
        errno = EINVAL;
        return -1;
    }
    *offset = read_position = to;
    return 0;
}

static int close_page_flag(void*)
{
    page_close_flag();
    return 0;
}

FILE* open_input_file(const char* name)
{
    void* cookie = const_cast<char*>(name);
    switch (page_open_flag()) {
    case page_flag_open:
        break;
    case page_flag_missing:
        errno = ENOENT;
        return nullptr;
    default:
        page_flag_unreadable(cookie);
    }
    read_position = 0;
    FILE* file = fopencookie(cookie, "rb", {read_page_flag, nullptr, seek_page_flag,
                                            close_page_flag});
    // Unbuffered, so that nothing is asked of the page beyond what is read.
    if (file)
        setvbuf(file, nullptr, _IONBF, 0);
    return file;
}

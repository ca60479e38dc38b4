/*
 * Hands a picture's bytes to a decoder in order while keeping the first of them for telling the
 * format. Opening reads up to head_size bytes into head, and read_input gives those out before it
 * goes on in the file, so a pipe needs no seek. A decoder then reads on, takes the rest in one
 * buffer, or has the input made seekable, which rewinds it and drops head. A failed read is kept
 * in error, to be tested after a short count.
 */
#include "tools/mkflag/picture_input.h"

#include <errno.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

constexpr size_t copy_chunk = 1 << 16;

static uint64_t memory_limit;  // what a picture's decoding may take; 0 for the machine's memory

static double memory_for_pictures()
{
    if (memory_limit)
        return double(memory_limit);
    // Worked out in double, so that pages times page size cannot overflow an integer type.
    return double(sysconf(_SC_PHYS_PAGES)) * double(sysconf(_SC_PAGESIZE));
}

static bool say(char* why, int why_size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Each refusal writes why and gives false.
static bool say(char* why, int why_size, const char* format, ...)
{
    va_list values;
    va_start(values, format);
    vsnprintf(why, size_t(why_size), format, values);
    va_end(values);
    return false;
}

static size_t read_file(picture_input* in, void* bytes, size_t count)
{
    size_t got = fread(bytes, 1, count, in->file);
    // A short count means the end or a failure, and ferror tells which. The first error is the one
    // kept, and EIO stands in for an errno of 0, since an error of 0 means none.
    if (got < count && ferror(in->file) && !in->error)
        in->error = errno ? errno : EIO;
    return got;
}

// What the input is, once open: no folder, no terminal, and not empty.
static bool usable(picture_input* in, char* why, int why_size)
{
    struct stat info;
    if (fstat(fileno(in->file), &info) != 0)
        return say(why, why_size, "cannot read %s: %s", in->name, strerror(errno));
    if (S_ISDIR(info.st_mode))
        return say(why, why_size, "cannot read %s: %s", in->name, strerror(EISDIR));
    if (isatty(fileno(in->file)))
        return say(why, why_size, "cannot read %s: it is a terminal; name a picture, or pipe one"
                   " in", in->name);
    // Standard input redirected from a file may stand anywhere in it.
    in->seekable = S_ISREG(info.st_mode) && ftello(in->file) == 0;
    // Comes after ftello above, since this read moves the position off 0.
    in->head_length = read_file(in, in->head, head_size);
    if (in->error)
        return say_unreadable(in, in->error, why, why_size);
    if (in->head_length == 0)
        return say(why, why_size, "%s is empty", in->name);
    return true;
}

bool open_picture_input(picture_input* in, const char* path, char* why, int why_size)
{
    *in = {};
    if (strcmp(path, "-") == 0) {
        in->name = "standard input";
        in->file = stdin;
    } else {
        in->name = path;
        in->file = fopen(path, "rb");
        if (!in->file)
            return say(why, why_size, "cannot read %s: %s", path, strerror(errno));
    }
    if (!usable(in, why, why_size)) {
        close_picture_input(in);
        return false;
    }
    return true;
}

size_t read_input(picture_input* in, void* bytes, size_t count)
{
    auto* to = static_cast<uint8_t*>(bytes);
    size_t given = 0;
    for (; given < count && in->head_given < in->head_length; ++given)
        to[given] = in->head[in->head_given++];
    // With 64 bytes in head and none given yet, a count of 100 takes 64 from head and 36 from the
    // file; the next call reads the file alone.
    return given + (given < count ? read_file(in, to + given, count - given) : 0);
}

static const char* scratch_folder()
{
    const char* folder = getenv("TMPDIR");
    return folder && *folder ? folder : "/tmp";
}

// A file for the copy, unlinked at once so that nothing is left behind.
static FILE* scratch_file()
{
    char path[4096];
    snprintf(path, sizeof path, "%s/flagwave-mkflag-XXXXXX", scratch_folder());
    int descriptor = mkstemp(path);
    if (descriptor < 0)
        return nullptr;
    // The open descriptor keeps the file usable; its space is freed when that is closed, even if
    // the program dies.
    unlink(path);
    FILE* file = fdopen(descriptor, "w+b");
    if (!file)
        close(descriptor);
    return file;
}

bool make_input_seekable(picture_input* in, char* why, int why_size)
{
    if (!in->seekable) {
        FILE* copy = scratch_file();
        if (!copy)
            return say(why, why_size, "cannot keep a copy of %s in %s to read it: %s", in->name,
                       scratch_folder(), strerror(errno));
        static uint8_t chunk[copy_chunk];
        size_t got;
        // read_input and not read_file, so that the bytes held in head come first in the copy.
        while ((got = read_input(in, chunk, sizeof chunk)) > 0) {
            if (fwrite(chunk, 1, got, copy) != got) {
                // Kept before fclose, which may change errno.
                int error = errno;
                fclose(copy);
                return say(why, why_size, "cannot keep a copy of %s in %s to read it: %s",
                           in->name, scratch_folder(), strerror(error));
            }
        }
        // The loop stops at 0 for a failed read as for the end, so a partial copy is told apart
        // here.
        if (in->error) {
            fclose(copy);
            return say_unreadable(in, in->error, why, why_size);
        }
        if (in->file != stdin)
            fclose(in->file);
        in->file = copy;
        in->seekable = true;
    }
    in->head_given = in->head_length = 0;  // the file gives them again
    // Flushing first brings out a failure to write the last buffered bytes of a copy.
    if (fflush(in->file) != 0 || fseeko(in->file, 0, SEEK_SET) != 0)
        return say_unreadable(in, errno, why, why_size);
    return true;
}

bool read_rest_of_input(picture_input* in, uint8_t** bytes, size_t* length, char* why,
                        int why_size)
{
    size_t capacity = copy_chunk;
    struct stat info;
    // For 1000 bytes the capacity is 1001: the read gives 1000, which is less, and the loop ends
    // without growing the buffer.
    if (in->seekable && fstat(fileno(in->file), &info) == 0 && info.st_size > 0)
        capacity = size_t(info.st_size) + 1;  // one more, to see the end
    *bytes = nullptr;
    *length = 0;
    for (;;) {
        // The limit is tested against the whole buffer before it is asked for. A failed realloc
        // leaves the old block in place, so it is freed below.
        auto* grown = double(capacity) <= memory_for_pictures()
                        ? static_cast<uint8_t*>(realloc(*bytes, capacity)) : nullptr;
        if (!grown) {
            free(*bytes);
            *bytes = nullptr;
            return say(why, why_size, "not enough memory to read %s", in->name);
        }
        *bytes = grown;
        *length += read_input(in, *bytes + *length, capacity - *length);
        if (in->error) {
            free(*bytes);
            *bytes = nullptr;
            return say_unreadable(in, in->error, why, why_size);
        }
        // Errors are ruled out by now, so a buffer not filled means the end; a full one may have
        // more to come and is doubled.
        if (*length < capacity)
            return true;
        capacity *= 2;
    }
}

void close_picture_input(picture_input* in)
{
    // Standard input is left open, and the null file set below makes a second call harmless.
    if (in->file && in->file != stdin)
        fclose(in->file);
    in->file = nullptr;
}

void limit_picture_memory(uint64_t bytes)
{
    memory_limit = bytes;
}

bool memory_allows(const picture_input* in, int64_t width, int64_t height, double bytes,
                   char* why, int why_size)
{
    return bytes <= memory_for_pictures() || say_out_of_memory(in, width, height, why, why_size);
}

bool say_cut_short(const picture_input* in, char* why, int why_size)
{
    return say(why, why_size, "%s is cut short: the picture in it is not whole", in->name);
}

bool say_damaged(const picture_input* in, const char* reason, char* why, int why_size)
{
    return say(why, why_size, "%s is damaged: %s", in->name, reason);
}

bool say_unreadable(const picture_input* in, int error, char* why, int why_size)
{
    return say(why, why_size, "cannot read %s: %s", in->name, strerror(error));
}

bool say_out_of_memory(const picture_input* in, int64_t width, int64_t height, char* why,
                       int why_size)
{
    return say(why, why_size, "not enough memory to read %s (%lld×%lld)", in->name,
               (long long)width, (long long)height);
}

bool say_no_pixels(const picture_input* in, int64_t width, int64_t height, char* why,
                   int why_size)
{
    return say(why, why_size, "%s has no pixels: it is %lld×%lld", in->name, (long long)width,
               (long long)height);
}

/*
 * Reads and skips are checked against the size taken at opening, so reaching the end fails with
 * error unchanged, while a failed read or seek stores an errno there. position follows the FILE's
 * own offset, so nothing else may move the FILE between calls.
 */
#include "tools/mkflag/byte_stream.h"

#include <errno.h>
#include <sys/stat.h>

bool open_byte_stream(byte_stream* stream, FILE* file)
{
    struct stat info;
    if (fstat(fileno(file), &info) != 0)
        return false;
    *stream = {file, int64_t(info.st_size), 0, 0};
    return seek_to(stream, 0);
}

bool read_bytes(byte_stream* stream, uint8_t* out, int64_t count)
{
    // Subtracting avoids the overflow that position + count could meet: at position 90 of 100, a
    // count of 11 fails with nothing consumed.
    if (count > stream->size - stream->position)
        return false;
    size_t got = fread(out, 1, size_t(count), stream->file);
    stream->position += int64_t(got);
    if (got == size_t(count))
        return true;
    // EIO stands in for a zero errno, which would read as no error.
    if (ferror(stream->file))
        stream->error = errno ? errno : EIO;
    return false;
}

bool read_byte(byte_stream* stream, uint8_t* out)
{
    if (stream->position >= stream->size)
        return false;
    int c = getc_unlocked(stream->file);
    if (c == EOF) {
        if (ferror(stream->file))
            stream->error = errno ? errno : EIO;
        return false;
    }
    ++stream->position;
    *out = uint8_t(c);
    return true;
}

bool skip_bytes(byte_stream* stream, int64_t count)
{
    if (count < 0 || count > stream->size - stream->position)
        return false;
    return seek_to(stream, stream->position + count);
}

bool seek_to(byte_stream* stream, int64_t position)
{
    if (fseeko(stream->file, off_t(position), SEEK_SET) != 0) {
        stream->error = errno;
        return false;
    }
    stream->position = position;
    return true;
}

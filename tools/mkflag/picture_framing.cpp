#include "tools/mkflag/picture_framing.h"

#include <string.h>

#include <algorithm>

#include "tools/mkflag/picture_input.h"

static const uint8_t png_signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// The ancillary chunks a PNG's pixels, or their orientation, depend on;
// the critical ones (capital first letter) are all kept.
static const char* const pixel_chunks[] = {"tRNS", "gAMA", "cHRM", "sRGB", "sBIT", "bKGD",
                                           "eXIf"};

// The input's next bytes, read from it a block at a time: vips asks for
// a few kilobytes at once, each a call to its reader.
static int64_t take(picture_input* in, uint8_t* bytes, int64_t length)
{
    picture_framing& framing = in->framing;
    if (framing.ahead_at == framing.ahead_length) {
        int64_t got = read_input(in, framing.ahead, framing_block);
        if (got <= 0)
            return got;
        framing.ahead_at = 0;
        framing.ahead_length = int(got);
    }
    int count = int(std::min<int64_t>(length, framing.ahead_length - framing.ahead_at));
    memcpy(bytes, framing.ahead + framing.ahead_at, size_t(count));
    framing.ahead_at += count;
    return count;
}

// As many as length bytes, fewer only at the input's end; -1 if a read fails.
static int64_t take_all(picture_input* in, uint8_t* bytes, int64_t length)
{
    int64_t got = 0;
    while (got < length) {
        int64_t more = take(in, bytes + got, length - got);
        if (more < 0)
            return -1;
        if (more == 0)
            break;
        got += more;
    }
    return got;
}

// Bytes to be handed on before any more are taken, at most 16.
static void hold_ahead(picture_framing* framing, const uint8_t* bytes, int length)
{
    if (framing->ahead_at >= length) {
        framing->ahead_at -= length;
        memcpy(framing->ahead + framing->ahead_at, bytes, size_t(length));
        return;
    }
    memmove(framing->ahead + length, framing->ahead + framing->ahead_at,
            size_t(framing->ahead_length - framing->ahead_at));
    framing->ahead_length = framing->ahead_length - framing->ahead_at + length;
    framing->ahead_at = 0;
    memcpy(framing->ahead, bytes, size_t(length));
}

static bool kept_chunk(const uint8_t* type)
{
    if (type[0] >= 'A' && type[0] <= 'Z')
        return true;
    for (const char* kept : pixel_chunks)
        if (memcmp(type, kept, 4) == 0)
            return true;
    return false;
}

// Each chunk's header is read; a kept chunk is handed on whole, the rest
// read past. What does not parse as a chunk is handed on, for the loader
// to find the fault in.
static int64_t read_png(picture_input* in, uint8_t* bytes, int64_t length)
{
    picture_framing& framing = in->framing;
    for (;;) {
        if (framing.left > 0) {
            int64_t got = take(in, bytes, int64_t(std::min<uint64_t>(framing.left,
                                                                      uint64_t(length))));
            if (got <= 0)
                return got;
            framing.left -= uint64_t(got);
            if (framing.keeping)
                return got;
            continue;
        }
        uint8_t header[8];
        int64_t got = take_all(in, header, 8);
        if (got < 8) {
            if (got > 0)
                hold_ahead(&framing, header, int(got));
            framing.kind = framing_plain;
            return got <= 0 ? got : take(in, bytes, length);
        }
        uint64_t data = uint64_t(header[0]) << 24 | uint64_t(header[1]) << 16
                      | uint64_t(header[2]) << 8 | header[3];
        framing.keeping = kept_chunk(header + 4);
        framing.left = data + 4;  // and its CRC
        if (framing.keeping) {
            hold_ahead(&framing, header, 8);
            framing.left += 8;
        }
    }
}

// The first bytes tell the framing: they are read ahead and handed on.
static int64_t start_framing(picture_input* in)
{
    picture_framing& framing = in->framing;
    uint8_t head[12];
    int64_t got = take_all(in, head, 12);
    if (got < 0)
        return -1;
    hold_ahead(&framing, head, int(got));
    framing.kind = framing_plain;
    if (got >= 8 && memcmp(head, png_signature, 8) == 0) {
        framing.kind = framing_png;
        framing.keeping = true;
        framing.left = 8;
    } else if (got == 12 && memcmp(head, "RIFF", 4) == 0 && memcmp(head + 8, "WEBP", 4) == 0) {
        framing.kind = framing_riff;
        framing.left = 8 + (uint64_t(head[4]) | uint64_t(head[5]) << 8 | uint64_t(head[6]) << 16
                            | uint64_t(head[7]) << 24);
    }
    return got;
}

int64_t read_framed(picture_input* in, uint8_t* bytes, int64_t length)
{
    picture_framing& framing = in->framing;
    if (framing.kind == framing_unknown && start_framing(in) < 0)
        return -1;
    if (framing.kind == framing_png)
        return read_png(in, bytes, length);
    if (framing.kind == framing_riff) {
        int64_t got = take(in, bytes, int64_t(std::min<uint64_t>(framing.left,
                                                                 uint64_t(length))));
        if (got > 0)
            framing.left -= uint64_t(got);
        return got;
    }
    return take(in, bytes, length);
}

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

// At least count bytes (at most 16) read ahead, fewer only at the input's
// end: how many there are, or -1 if a read fails. Nothing is read while
// there are enough, so that a stream is never waited on past the picture.
static int64_t look_ahead(picture_input* in, int count)
{
    picture_framing& framing = in->framing;
    while (framing.ahead_length - framing.ahead_at < count) {
        int held = framing.ahead_length - framing.ahead_at;
        memmove(framing.ahead, framing.ahead + framing.ahead_at, size_t(held));
        framing.ahead_at = 0;
        framing.ahead_length = held;
        int64_t got = read_input(in, framing.ahead + held, framing_block);
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        framing.ahead_length += int(got);
    }
    return framing.ahead_length - framing.ahead_at;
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

// Whether a JPEG's segment is handed on, by its marker and the first bytes
// of its data: every one but the comments and the application blocks,
// of which only the first JFIF, Exif (the orientation) and Adobe (which
// tells CMYK from YCCK, and RGB from YCbCr) blocks are.
static bool kept_segment(picture_framing* framing, uint8_t marker, const uint8_t* data,
                         int length)
{
    if (marker == 0xFE)
        return false;
    if (marker < 0xE0 || marker > 0xEF)
        return true;
    bool* seen;
    const char* tag;
    if (marker == 0xE0) {
        seen = &framing->seen_jfif;
        tag = "JFIF";
    } else if (marker == 0xE1) {
        seen = &framing->seen_exif;
        tag = "Exif";
    } else if (marker == 0xEE) {
        seen = &framing->seen_adobe;
        tag = "Adobe";
    } else {
        return false;
    }
    int tag_length = int(strlen(tag));
    if (*seen || length < tag_length || memcmp(data, tag, size_t(tag_length)) != 0)
        return false;
    *seen = true;
    return true;
}

// A scan's coded data, handed on to the marker that ends it: a 0xFF in it
// is followed by 0 (a coded 0xFF), a restart marker or a fill 0xFF, each
// handed on as the data after it.
static int64_t read_scan(picture_input* in, uint8_t* bytes, int64_t length)
{
    picture_framing& framing = in->framing;
    int64_t given = 0;
    while (given < length) {
        int64_t got = look_ahead(in, 1);
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        const uint8_t* at = framing.ahead + framing.ahead_at;
        int span = int(std::min<int64_t>(got, length - given));
        const auto* mark = static_cast<const uint8_t*>(memchr(at, 0xFF, size_t(span)));
        int plain = mark ? int(mark - at) : span;
        memcpy(bytes + given, at, size_t(plain));
        given += plain;
        framing.ahead_at += plain;
        if (!mark)
            continue;
        got = look_ahead(in, 2);
        if (got < 0)
            return -1;
        uint8_t next = got >= 2 ? framing.ahead[framing.ahead_at + 1] : 0;
        if (next != 0 && next != 0xFF && (next < 0xD0 || next > 0xD7)) {
            framing.place = jpeg_at_marker;
            break;
        }
        bytes[given++] = 0xFF;
        framing.ahead_at++;
    }
    return given;
}

// Each segment's marker and length are read; a kept segment is handed on
// whole, the rest passed over, and nothing after the end marker is read.
// What does not parse as a segment is handed on, for the loader to find
// the fault in.
static int64_t read_jpeg(picture_input* in, uint8_t* bytes, int64_t length)
{
    picture_framing& framing = in->framing;
    for (;;) {
        if (framing.left > 0) {
            if (!framing.keeping) {
                int64_t got = look_ahead(in, 1);
                if (got <= 0)
                    return got;
                int count = int(std::min<uint64_t>(framing.left, uint64_t(got)));
                framing.ahead_at += count;
                framing.left -= uint64_t(count);
            } else {
                int64_t got = take(in, bytes, int64_t(std::min<uint64_t>(framing.left,
                                                                          uint64_t(length))));
                if (got <= 0)
                    return got;
                framing.left -= uint64_t(got);
                if (framing.left == 0)
                    framing.place = framing.after;
                return got;
            }
            if (framing.left == 0)
                framing.place = framing.after;
            continue;
        }
        if (framing.place == jpeg_at_end)
            return 0;
        if (framing.place == jpeg_in_scan) {
            int64_t got = read_scan(in, bytes, length);
            if (got != 0 || framing.place == jpeg_in_scan)
                return got;
            continue;
        }
        int64_t got = look_ahead(in, 2);
        if (got < 0)
            return -1;
        const uint8_t* at = framing.ahead + framing.ahead_at;
        if (got >= 2 && at[0] == 0xFF && at[1] == 0xFF) {
            framing.ahead_at++;  // a fill byte before the marker
            continue;
        }
        uint8_t marker = got >= 2 && at[0] == 0xFF ? at[1] : 0;
        framing.keeping = true;
        framing.after = jpeg_at_marker;
        if (marker == 0xD8 || marker == 0xD9 || marker == 0x01
            || (marker >= 0xD0 && marker <= 0xD7)) {
            framing.left = 2;  // a marker alone
            if (marker == 0xD9)
                framing.after = jpeg_at_end;
            continue;
        }
        got = marker ? look_ahead(in, 4) : 0;
        if (got < 0)
            return -1;
        at = framing.ahead + framing.ahead_at;
        int segment = got >= 4 ? at[2] << 8 | at[3] : 0;
        int head = std::min(segment - 2, 6);
        if (segment >= 2 && (marker == 0xFE || (marker >= 0xE0 && marker <= 0xEF))) {
            got = look_ahead(in, 4 + head);
            if (got < 0)
                return -1;
            at = framing.ahead + framing.ahead_at;
            framing.keeping = got < 4 + head || kept_segment(&framing, marker, at + 4, head);
        }
        if (segment < 2) {
            framing.kind = framing_plain;
            return take(in, bytes, length);
        }
        framing.left = uint64_t(segment) + 2;
        if (marker == 0xDA)
            framing.after = jpeg_in_scan;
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
    } else if (got >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) {
        framing.kind = framing_jpeg;
        framing.place = jpeg_at_marker;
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
    if (framing.kind == framing_jpeg)
        return read_jpeg(in, bytes, length);
    if (framing.kind == framing_riff) {
        int64_t got = take(in, bytes, int64_t(std::min<uint64_t>(framing.left,
                                                                 uint64_t(length))));
        if (got > 0)
            framing.left -= uint64_t(got);
        return got;
    }
    return take(in, bytes, length);
}

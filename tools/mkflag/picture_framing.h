// Which of the input's bytes are the picture's: a PNG's chunks less its
// text and the other metadata no pixel depends on, and a JPEG's segments
// less its comments and the application blocks no pixel depends on, so
// that no loader undoes or holds them; a JPEG read only to its end, and a
// RIFF (WebP) only to its own length, so that what follows it on a stream
// is never taken; anything else as it comes.
#pragma once

#include <stdint.h>

struct picture_input;

enum framing_kind {
    framing_unknown,  // the first bytes are not read yet
    framing_plain,    // every byte, as it comes
    framing_png,      // chunk by chunk
    framing_riff,     // to the RIFF's length
    framing_jpeg,     // segment by segment, to the end of the picture
};

enum jpeg_place {
    jpeg_at_marker,  // the next bytes are a marker
    jpeg_in_scan,    // in a scan's coded data, which ends at a marker
    jpeg_at_end,     // the picture's end marker is handed on
};

constexpr int framing_block = 1 << 16;  // bytes read from the input at a time

struct picture_framing {
    framing_kind kind;
    uint8_t ahead[framing_block + 16];  // bytes read from the input and not yet handed on
    int ahead_at, ahead_length;
    uint64_t left;         // png, jpeg: of the chunk or segment now read; riff: of the picture
    bool keeping;          // png, jpeg: the chunk or segment now read is handed on
    jpeg_place place;      // jpeg: where the next bytes stand, the segment now read done
    jpeg_place after;      // jpeg: where the segment now read leads
    bool seen_jfif, seen_exif, seen_adobe;  // jpeg: the first of each is handed on, no other
};

// Up to length of the picture's next bytes into bytes: 0 at its end, -1
// for a failed read.
int64_t read_framed(picture_input* in, uint8_t* bytes, int64_t length);

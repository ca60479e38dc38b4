// The picture's bytes as the decoders read them, from a file or from
// standard input ("-"), and how what is wrong with them is told, the same
// way whichever decoder found it.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

constexpr size_t head_size = 64;  // bytes read first, to know the format by

struct picture_input {
    const char* name;          // for messages: the path, or "standard input"
    FILE* file;
    bool seekable;             // read from its start by position: a regular file
    int error;                 // errno of a failed read; 0 if none
    uint8_t head[head_size];   // the first bytes, given again to the decoder
    size_t head_length;        // how many there are: fewer only in a shorter file
    size_t head_given;         // how many have been read again
};

// Opens path ("-": standard input) and reads its first bytes. False, with
// why, for a folder, a terminal, an empty file or one that cannot be read.
bool open_picture_input(picture_input* in, const char* path, char* why, int why_size);

// The next bytes, as many as count unless the input ends or fails first
// (then error is set).
size_t read_input(picture_input* in, void* bytes, size_t count);

// Makes the input readable by position from its start: a stream is first
// copied to a temporary file (in TMPDIR, or /tmp), already unlinked, for
// decoders that seek. False, with why, if the copy cannot be made.
bool make_input_seekable(picture_input* in, char* why, int why_size);

// The bytes from here to the end, added to a buffer the caller frees with
// free(); false, with why, if they cannot be read or held.
bool read_rest_of_input(picture_input* in, uint8_t** bytes, size_t* length, char* why,
                        int why_size);

void close_picture_input(picture_input* in);

// The most memory the decoding of a picture may take: what this machine
// has, unless a caller (the fuzzer) sets less.
void limit_picture_memory(uint64_t bytes);

// Whether bytes for decoding a picture of width by height pixels fit in
// that; if not, says so as say_out_of_memory does, before they are asked for.
bool memory_allows(const picture_input* in, int64_t width, int64_t height, double bytes,
                   char* why, int why_size);

// "NAME is cut short: the picture in it is not whole".
bool say_cut_short(const picture_input* in, char* why, int why_size);
// "NAME is damaged: REASON", the decoder's reason.
bool say_damaged(const picture_input* in, const char* reason, char* why, int why_size);
// "cannot read NAME: ERROR", for a read that failed.
bool say_unreadable(const picture_input* in, int error, char* why, int why_size);
// "not enough memory to read NAME (W×H)": the picture is sound, the
// machine short of memory for it.
bool say_out_of_memory(const picture_input* in, int64_t width, int64_t height, char* why,
                       int why_size);
// "NAME has no pixels: it is W×H".
bool say_no_pixels(const picture_input* in, int64_t width, int64_t height, char* why,
                   int why_size);

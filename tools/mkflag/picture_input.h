// The picture's bytes as a vips source, from a file or from standard input
// ("-"), and how what is wrong with them is told, the same way whichever
// library found it. Standard input, and any file that is not a regular
// one, is read only as far as the reading needs and never past a bound;
// those, and any PNG or JPEG, reach vips through the picture's framing.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <vips/vips.h>

#include "tools/mkflag/picture_framing.h"

constexpr uint64_t stream_bound = uint64_t(1) << 30;  // bytes taken from a pipe or a device
constexpr uint64_t sniff_bound = uint64_t(1) << 26;   // of them, for knowing the format by

struct picture_input {
    const char* name;    // for messages: the path, or "standard input"
    int descriptor;      // open while the input is
    VipsSource* source;  // its bytes, for vips and for GdkPixbuf
    bool streamed;       // read as it comes, through the bound, not as a file
    uint64_t taken;      // bytes read so far, streamed
    bool too_long;       // streamed, it went on past stream_bound
    bool sniffing;       // the format is being found: the stream seems to end at sniff_bound
    int error;           // errno of a failed read; 0 if none
    picture_framing framing;  // which of the bytes are handed to vips
};

// Opens path ("-": standard input). False, with why, for a folder, a
// terminal, an empty file or one that cannot be read.
bool open_picture_input(picture_input* in, const char* path, char* why, int why_size);

void close_picture_input(picture_input* in);

// Up to length of the input's next bytes, as they come, within the bound
// where streamed: 0 at the end, -1 for a failed read or past the bound.
int64_t read_input(picture_input* in, void* bytes, int64_t length);

// "NAME is cut short: the picture in it is not whole".
bool say_cut_short(const picture_input* in, char* why, int why_size);
// "NAME is damaged: REASON", the library's reason.
bool say_damaged(const picture_input* in, const char* reason, char* why, int why_size);
// "cannot read NAME: ERROR", for a read that failed, or the input that went
// on too long.
bool say_unreadable(const picture_input* in, char* why, int why_size);
// "not enough memory to read NAME (W×H)": the picture is sound, the
// process short of memory for it; without the size where it is not known.
bool say_out_of_memory(const char* name, int64_t width, int64_t height, char* why, int why_size);
// "NAME has no pixels: it is W×H".
bool say_no_pixels(const picture_input* in, int64_t width, int64_t height, char* why,
                   int why_size);
// "NAME is not a picture in a format flagwave-mkflag reads (...)".
bool say_not_a_picture(const picture_input* in, char* why, int why_size);

#include "vga/terminal/kitty_graphics.h"

#include <openssl/evp.h>
#include <stdio.h>
#include <string.h>
#include <zlib.h>

#include "vga/back_buffer.h"

// Level 6 takes a 320x200 frame to about 8 kB in under a millisecond;
// higher levels save little more.
constexpr int compression_level = 6;

// The image id is spelled out here as text and must stay equal to kitty_image_id, or the delete
// misses the image.
const char kitty_delete[] = "\x1B_Ga=d,d=I,i=320200,q=2\x1B\\";

static std::vector<uint8_t> rgb;         // the picture's pixels as sent
static std::vector<uint8_t> compressed;  // and compressed
static std::vector<char> encoded;        // and in base64

// The pixels as rows of RGB, each column scale times over, in rows rows,
// each the screen's row nearest it.
static void expand(const uint8_t* pixels, const uint32_t* colours, int scale, int rows)
{
    size_t row_bytes = size_t(screen_width) * size_t(scale) * 3;
    rgb.resize(row_bytes * size_t(rows));
    uint8_t* at = rgb.data();
    int made = -1;  // the screen row the last row made shows
    for (int y = 0; y < rows; ++y, at += row_bytes) {
        int source = nearest_source_pixel(y, rows, screen_height);
        if (source == made) {
            memcpy(at, at - row_bytes, row_bytes);
            continue;
        }
        made = source;
        uint8_t* out = at;
        for (int x = 0; x < screen_width; ++x) {
            uint32_t colour = colours[pixels[source * screen_width + x]];
            for (int copy = 0; copy < scale; ++copy) {
                *out++ = uint8_t(colour >> 16);
                *out++ = uint8_t(colour >> 8);
                *out++ = uint8_t(colour);
            }
        }
    }
}

// False when zlib could not: without the memory for it, say.
static bool compress_and_encode()
{
    uLongf size = compressBound(uLong(rgb.size()));
    compressed.resize(size);
    if (compress2(compressed.data(), &size, rgb.data(), uLong(rgb.size()), compression_level)
        != Z_OK)
        return false;
    encoded.resize((size + 2) / 3 * 4 + 1);
    int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()),
                                 compressed.data(), int(size));
    encoded.resize(size_t(length));
    return true;
}

static bool covers_whole_cells(int scale, int cell_width, int cell_height)
{
    return shown_width(scale) % cell_width == 0 && shown_height(scale) % cell_height == 0;
}

// The nearest cell's corner to start, where the picture still ends within
// the first cells of length; otherwise the corner before it.
static int nearest_cell(int start, int length, int cell, int cells)
{
    // Rounds to the nearest corner: with cells of 10, a start of 44 gives 4 and one of 47 gives 5.
    int nearest = (start + cell / 2) / cell;
    return long(nearest) * cell + length <= long(cells - 1) * cell ? nearest : start / cell;
}

pixel_place kitty_place(int columns, int rows, int cell_width, int cell_height)
{
    pixel_place place = fit_pixels(columns, rows, cell_width, cell_height, 0, 0);
    int scale = place.scale;
    while (scale > kitty_most_sent_scale && !covers_whole_cells(scale, cell_width, cell_height))
        --scale;
    if (scale != place.scale)
        place = fit_pixels(columns, rows, cell_width, cell_height, shown_width(scale),
                           shown_height(scale));
    // kitty enlarges the picture over its cells less the offset into the
    // first: only a picture that starts at a cell's corner comes out exact.
    if (scale > 1 && covers_whole_cells(scale, cell_width, cell_height)) {
        place.column = nearest_cell(place.x, shown_width(scale), cell_width, columns);
        place.row = nearest_cell(place.y, shown_height(scale), cell_height, rows);
        place.x = place.column * cell_width;
        place.y = place.row * cell_height;
        place.offset_x = place.offset_y = 0;
    }
    return place;
}

static void append(std::vector<char>* out, const char* text)
{
    out->insert(out->end(), text, text + strlen(text));
}

bool kitty_frame(const uint8_t* pixels, const uint32_t* colours, pixel_place place,
                 int cell_width, int cell_height, std::vector<char>* out)
{
    out->clear();
    if (place.scale <= 0)
        return true;
    // Over whole cells the terminal enlarges the screen as it is to the
    // picture's size, nearest pixel by nearest pixel; otherwise it is sent
    // at that size.
    bool whole_cells = covers_whole_cells(place.scale, cell_width, cell_height);
    int sent_width = whole_cells ? screen_width : shown_width(place.scale);
    int sent_height = whole_cells ? screen_height : shown_height(place.scale);
    expand(pixels, colours, sent_width / screen_width, sent_height);
    if (!compress_and_encode())
        return false;

    char codes[256];
    snprintf(codes, sizeof codes, "\x1B[%d;%dH", place.row + 1, place.column + 1);
    append(out, codes);
    int written = snprintf(codes, sizeof codes,
                           "\x1B_Ga=T,i=%u,p=1,q=2,f=24,o=z,s=%d,v=%d,C=1,X=%d,Y=%d", kitty_image_id,
                           sent_width, sent_height, place.offset_x, place.offset_y);
    if (whole_cells)
        snprintf(codes + written, sizeof codes - size_t(written), ",c=%d,r=%d",
                 shown_width(place.scale) / cell_width, shown_height(place.scale) / cell_height);
    append(out, codes);
    for (size_t at = 0; at < encoded.size() || at == 0; at += kitty_chunk_bytes) {
        bool last = encoded.size() - at <= kitty_chunk_bytes;
        if (at > 0)
            append(out, "\x1B_Gq=2");
        append(out, last ? ",m=0;" : ",m=1;");
        size_t size = last ? encoded.size() - at : kitty_chunk_bytes;
        out->insert(out->end(), encoded.begin() + long(at), encoded.begin() + long(at + size));
        append(out, "\x1B\\");
    }
    return true;
}

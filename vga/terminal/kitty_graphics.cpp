/*
 * Turns a palette picture into one kitty graphics command. kitty_place picks the scale and corner;
 * kitty_frame then expands the indices to RGB, deflates them, encodes the result in base64 and
 * cuts it into chunks. Both decide by covers_whole_cells whether the terminal enlarges the
 * picture, so kitty_frame needs the cell size its place was worked out with. The three static
 * buffers carry the data from step to step and are overwritten by each frame, so two frames cannot
 * be made at once.
 */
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

static void expand(const uint8_t* pixels, const uint32_t* colours, int scale)
{
    size_t width = size_t(screen_width) * size_t(scale);
    rgb.resize(width * size_t(screen_height) * size_t(scale) * 3);
    uint8_t* at = rgb.data();
    for (int y = 0; y < screen_height; ++y) {
        const uint8_t* row = at;
        for (int x = 0; x < screen_width; ++x) {
            uint32_t colour = colours[pixels[y * screen_width + x]];
            for (int copy = 0; copy < scale; ++copy) {
                *at++ = uint8_t(colour >> 16);
                *at++ = uint8_t(colour >> 8);
                *at++ = uint8_t(colour);
            }
        }
        // at already stands past the finished row, so only scale - 1 copies follow. The resize
        // above made room for them all; growing rgb here could leave row dangling.
        for (int copy = 1; copy < scale; ++copy, at += width * 3)
            memcpy(at, row, width * 3);
    }
}

static void compress_and_encode()
{
    // size goes in as the room available, the worst case, and compress2 sets it to the bytes
    // really written.
    uLongf size = compressBound(uLong(rgb.size()));
    compressed.resize(size);
    compress2(compressed.data(), &size, rgb.data(), uLong(rgb.size()), compression_level);
    // Base64 makes 4 characters of every 3 bytes begun, and EVP_EncodeBlock adds a NUL: 1000 bytes
    // need 334 * 4 + 1 = 1337. The last resize drops the NUL, which must not be sent.
    encoded.resize((size + 2) / 3 * 4 + 1);
    int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()),
                                 compressed.data(), int(size));
    encoded.resize(size_t(length));
}

static bool covers_whole_cells(int scale, int cell_width, int cell_height)
{
    // Both cell sizes must be above 0, which a place with a nonzero scale from fit_pixels ensures.
    return screen_width * scale % cell_width == 0 && screen_height * scale % cell_height == 0;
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
    // With 9x18 cells only multiples of 9 cover whole cells, so scale 10 drops to 9, but 7 drops
    // to 4 and is sent enlarged.
    while (scale > kitty_most_sent_scale && !covers_whole_cells(scale, cell_width, cell_height))
        --scale;
    // The smaller size passed as the largest image makes fit_pixels settle on this scale and
    // centre it anew.
    if (scale != place.scale)
        place = fit_pixels(columns, rows, cell_width, cell_height, screen_width * scale,
                           screen_height * scale);
    // kitty enlarges the picture over its cells less the offset into the
    // first: only a picture that starts at a cell's corner comes out exact.
    if (scale > 1 && covers_whole_cells(scale, cell_width, cell_height)) {
        place.column = nearest_cell(place.x, screen_width * scale, cell_width, columns);
        place.row = nearest_cell(place.y, screen_height * scale, cell_height, rows);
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

void kitty_frame(const uint8_t* pixels, const uint32_t* colours, pixel_place place,
                 int cell_width, int cell_height, std::vector<char>* out)
{
    out->clear();
    if (place.scale <= 0)
        return;
    int shown_width = screen_width * place.scale, shown_height = screen_height * place.scale;
    bool whole_cells = covers_whole_cells(place.scale, cell_width, cell_height);
    int sent_scale = whole_cells ? 1 : place.scale;
    expand(pixels, colours, sent_scale);
    compress_and_encode();

    char codes[256];
    snprintf(codes, sizeof codes, "\x1B[%d;%dH", place.row + 1, place.column + 1);
    append(out, codes);
    int written = snprintf(codes, sizeof codes,
                           "\x1B_Ga=T,i=%u,p=1,q=2,f=24,o=z,s=%d,v=%d,C=1,X=%d,Y=%d", kitty_image_id,
                           screen_width * sent_scale, screen_height * sent_scale, place.offset_x,
                           place.offset_y);
    // With 10x20 cells, scale 3 shows 960x600 pixels, so 320x200 are sent with c=96 and r=30. At
    // scale 1 neither key is needed.
    if (sent_scale != place.scale)
        snprintf(codes + written, sizeof codes - size_t(written), ",c=%d,r=%d",
                 shown_width / cell_width, shown_height / cell_height);
    append(out, codes);
    // 10000 characters go as 4096, 4096 and 1808, and only the last has m=0. The first chunk
    // continues the command begun above; later ones open their own.
    for (size_t at = 0; at < encoded.size() || at == 0; at += kitty_chunk_bytes) {
        bool last = encoded.size() - at <= kitty_chunk_bytes;
        if (at > 0)
            append(out, "\x1B_Gq=2");
        append(out, last ? ",m=0;" : ",m=1;");
        size_t size = last ? encoded.size() - at : kitty_chunk_bytes;
        out->insert(out->end(), encoded.begin() + long(at), encoded.begin() + long(at + size));
        append(out, "\x1B\\");
    }
}

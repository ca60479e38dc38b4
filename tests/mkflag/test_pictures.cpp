/*
 * Draws small pictures pixel by pixel and writes them as image files of many formats for tests.
 * save_picture picks a route by format: TGA, BMP and SVG are built byte by byte in a string, GIF
 * goes through giflib, and the others pass through a chain of libvips steps and are encoded in
 * memory. Some PNG and JPEG files are then read back and patched, chunk by chunk or segment by
 * segment, into forms the encoder does not give. A save that fails throws std::runtime_error,
 * which can_save turns into a plain no. The answers of can_save and memory_limits_work come from a
 * real trial and are kept for the rest of the process.
 */
#include "tests/mkflag/test_pictures.h"

#include <gif_lib.h>
#include <stdio.h>
#include <stdlib.h>
#include <vips/vips.h>
#include <zlib.h>

#include <algorithm>
#include <map>
#include <stdexcept>

#include "tests/run_program.h"
#include "tests/temporary_files.h"

picture draw_picture(int width, int height, const std::function<rgba(int x, int y)>& colour)
{
    picture image = {width, height, {}};
    // Rows are the outer loop, so pixel (x, y) lands at y * width + x, the index the savers below
    // compute.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.pixels.push_back(colour(x, y));
    return image;
}

[[noreturn]] static void failed(const std::string& path)
{
    throw std::runtime_error("cannot save " + path);
}

// Low byte first: 300, which is 0x012C, becomes 2C 01. Bits above the sixteenth are dropped.
static std::string le16(int value)
{
    return {char(value & 0xFF), char(value >> 8 & 0xFF)};
}

// 32-bit BGRA; bottom row first unless top_down; in raw packets of up to
// 128 pixels if run_length.
static void save_tga(const picture& image, bool top_down, bool run_length, const std::string& path)
{
    // The first 12 of the header's 18 bytes: image type 10 is true colour in packets, 2 is true
    // colour without them. No colour map, and the origin is at 0, 0.
    std::string file = {0, 0, char(run_length ? 10 : 2), 0, 0, 0, 0, 0, 0, 0, 0, 0};
    file += le16(image.width) + le16(image.height);
    // 32 bits a pixel; the low bits of the last byte count 8 alpha bits, and 0x20 says the first
    // row stored is the top one, so it must agree with the row order below.
    file += {32, char(8 | (top_down ? 0x20 : 0))};
    for (int row = 0; row < image.height; ++row) {
        int y = top_down ? row : image.height - 1 - row;
        for (int x = 0; x < image.width; ++x) {
            // A packet's head is its pixel count less one, with the high bit clear for raw pixels.
            // A row of 200 gets 127 at x = 0 (128 pixels) and 71 at x = 128 (72 pixels). As x
            // starts again at 0, no packet runs over the end of a row.
            if (run_length && x % 128 == 0)
                file += char(std::min(127, image.width - x - 1));
            const rgba& p = image.pixels[size_t(y * image.width + x)];
            file += {char(p.b), char(p.g), char(p.r), char(p.a)};
        }
    }
    write_file(path, file);
}

// Where a GIF frame stands on the logical screen.
struct gif_frame {
    int left, top, width, height;
};

// The box round the pixels with alpha of 128 or more; all of it if none.
static gif_frame opaque_box(const picture& image)
{
    // The box starts inside out, so the first opaque pixel sets all four sides. right and bottom
    // are one past the last opaque pixel, which makes the size a plain difference.
    int left = image.width, top = image.height, right = 0, bottom = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (image.pixels[size_t(y * image.width + x)].a >= 128) {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x + 1);
                bottom = std::max(bottom, y + 1);
            }
        }
    }
    // Any opaque pixel makes right at least 1, so 0 means there was none; without this the width
    // would come out negative.
    if (right == 0)
        return {0, 0, image.width, image.height};
    return {left, top, right - left, bottom - top};
}

// The rows of a frame of height rows, in the order the file stores them.
static std::vector<int> row_order(int height, bool interlaced)
{
    std::vector<int> order;
    // With 10 rows the interlaced order is 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9. Not
    // interlaced, one pass goes down by single rows.
    const int starts[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
    for (int pass = 0; pass < (interlaced ? 4 : 1); ++pass)
        for (int y = interlaced ? starts[pass] : 0; y < height; y += interlaced ? steps[pass] : 1)
            order.push_back(y);
    return order;
}

static void save_gif(const picture& image, bool trimmed, bool interlaced, const std::string& path)
{
    constexpr int transparent = 2;  // white, but transparent
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    // Index 0 is black, 1 white and 2 the transparent one. The fourth entry is never drawn: a GIF
    // colour table's size must be a power of two.
    GifColorType colours[4] = {{0, 0, 0}, {255, 255, 255}, {255, 255, 255}, {0, 0, 0}};
    ColorMapObject* map = GifMakeMapObject(4, colours);
    bool written = gif && EGifPutScreenDesc(gif, image.width, image.height, 2, 0, map) == GIF_OK;
    // Zeroed first, so that both frames have no delay and no disposal method; only the transparent
    // index is set. The same four packed bytes go before each frame.
    GraphicsControlBlock control = {};
    control.TransparentColor = transparent;
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    // Only the first frame can be trimmed; the second covers the whole screen.
    const gif_frame frames[2] = {trimmed ? opaque_box(image) : gif_frame{0, 0, image.width, image.height},
                                 {0, 0, image.width, image.height}};
    // As wide as the picture, so it holds a row of either frame.
    std::vector<GifPixelType> row(size_t(image.width));
    for (int k = 0; k < 2 && written; ++k) {
        const gif_frame& frame = frames[k];
        // The extension must come straight before the image it applies to, and the && keeps the
        // image from being started if the extension failed.
        written = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_OK
               && EGifPutImageDesc(gif, frame.left, frame.top, frame.width, frame.height,
                                   interlaced, nullptr) == GIF_OK;
        // giflib only records the interlaced flag and writes lines as they come, so they must be
        // handed over in the order of the passes already.
        for (int frame_row : row_order(frame.height, interlaced)) {
            int y = frame.top + frame_row;
            if (!written)
                break;
            for (int x = 0; x < frame.width; ++x) {
                const rgba& p = image.pixels[size_t(y * image.width + frame.left + x)];
                // Red alone decides between black and white, and k turns the choice round: a red
                // of 200 is index 1 in frame 0 and, as 1 != 1 is false, index 0 in frame 1.
                // Transparent pixels are the same in both.
                row[size_t(x)] = GifPixelType(p.a < 128 ? transparent : (p.r > 127) != k);
            }
            written = EGifPutLine(gif, row.data(), frame.width) == GIF_OK;
        }
    }
    // giflib took its own copy of the map with the screen description, so this one is freed
    // whether or not the writing worked.
    GifFreeMapObject(map);
    // The close stands before the test of written so that the file is closed even after a failed
    // write; a null gif skips the close.
    if (!gif || EGifCloseFile(gif, &error) != GIF_OK || !written)
        failed(path);
}

// One number for a colour, red in the lowest byte: opaque black is 0xFF000000. Alpha counts, so
// two pixels that differ only in alpha are different colours.
static uint32_t key_of(const rgba& p)
{
    return uint32_t(p.r) | uint32_t(p.g) << 8 | uint32_t(p.b) << 16 | uint32_t(p.a) << 24;
}

// The picture's colours in the order they first come, at most 256, and
// each pixel's index among them.
struct palette_of {
    std::vector<rgba> colours;
    std::vector<uint8_t> indices;
};

static palette_of make_palette(const picture& image)
{
    palette_of palette;
    std::map<uint32_t, uint8_t> index;
    for (const rgba& p : image.pixels) {
        auto found = index.find(key_of(p));
        // The size is at most 255 when a colour is added, so the new index fits in a byte. Once
        // 256 are held, a new colour enters neither the list nor the map.
        if (found == index.end() && palette.colours.size() < 256) {
            found = index.emplace(key_of(p), uint8_t(palette.colours.size())).first;
            palette.colours.push_back(p);
        }
        // A colour that found no room takes entry 0, so there is still exactly one index for each
        // pixel.
        palette.indices.push_back(found == index.end() ? 0 : found->second);
    }
    return palette;
}

static std::string le32(uint32_t value)
{
    return le16(int(value & 0xFFFF)) + le16(int(value >> 16));
}

// Bottom row first, rows padded to 4 bytes; 8 bits through a palette of
// the colours in the order they first come.
static void save_bmp(const picture& image, int bits, const std::string& path)
{
    palette_of palette = make_palette(image);
    std::string table;
    if (bits == 8)
        for (const rgba& c : palette.colours)
            table += {char(c.b), char(c.g), char(c.r), 0};
    // Rounded up to a multiple of 4: 5 pixels of 24 bits are 15 bytes, 15 + 3 = 18, 18 / 4 = 4, so
    // 16 bytes a row.
    uint32_t row_bytes = uint32_t(image.width * bits / 8 + 3) / 4 * 4;
    // Where the pixels start: after the file header, the info header and the palette. With 3
    // colours at 8 bits that is 54 + 12 = 66.
    uint32_t offset = 14 + 40 + uint32_t(table.size());
    std::string file = "BM" + le32(offset + row_bytes * uint32_t(image.height)) + le32(0)
                     + le32(offset);
    // The height is positive, which tells a reader that the bottom row comes first, as the loop
    // below writes them. The colour count must be given at 8 bits because the table may be shorter
    // than 256 entries.
    file += le32(40) + le32(uint32_t(image.width)) + le32(uint32_t(image.height)) + le16(1)
          + le16(bits) + le32(0) + le32(row_bytes * uint32_t(image.height)) + le32(2835)
          + le32(2835) + le32(bits == 8 ? uint32_t(palette.colours.size()) : 0) + le32(0);
    file += table;
    for (int y = image.height - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < image.width; ++x) {
            size_t at = size_t(y * image.width + x);
            const rgba& p = image.pixels[at];
            if (bits == 8)
                row += char(palette.indices[at]);
            else if (bits == 24)
                row += {char(p.b), char(p.g), char(p.r)};
            else
                row += {char(p.b), char(p.g), char(p.r), char(p.a)};
        }
        // Pads the row to row_bytes, which is never less than the row's own length.
        file += row + std::string(row_bytes - row.size(), '\0');
    }
    write_file(path, file);
}

// A rectangle for each run of one opaque colour along a row.
static void save_svg(const picture& image, const std::string& path)
{
    // The crispEdges hint asks for no smoothing, which could let the background show in seams
    // between rectangles.
    std::string file = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\""
                     + std::to_string(image.width) + "\" height=\"" + std::to_string(image.height)
                     + "\" shape-rendering=\"crispEdges\">\n";
    for (int y = 0; y < image.height; ++y) {
        // No step here: x jumps to the end of each run at the bottom. White, white, black gives
        // one rectangle of width 2 at 0 and one of width 1 at 2.
        for (int x = 0; x < image.width;) {
            const rgba& p = image.pixels[size_t(y * image.width + x)];
            int end = x + 1;
            while (end < image.width
                   && key_of(image.pixels[size_t(y * image.width + end)]) == key_of(p))
                ++end;
            // Room for the hash, six hex digits and the closing null.
            char colour[8];
            snprintf(colour, sizeof colour, "#%02x%02x%02x", p.r, p.g, p.b);
            // A run has one alpha throughout, since key_of compares it too. Clear runs are passed
            // over without a rectangle, which leaves the ground transparent there.
            if (p.a >= 128)
                file += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y)
                      + "\" width=\"" + std::to_string(end - x) + "\" height=\"1\" fill=\""
                      + colour + "\"/>\n";
            x = end;
        }
    }
    write_file(path, file + "</svg>\n");
}

[[noreturn]] static void vips_failed(const std::string& path)
{
    // Copied before the clearing, which empties the buffer. The clearing keeps this message out of
    // the next failure's, as can_save catches the exception and the tests go on.
    std::string why = vips_error_buffer();
    vips_error_clear();
    throw std::runtime_error("cannot save " + path + ": " + why);
}

// The picture as vips holds it: 8-bit sRGB and alpha.
static VipsImage* vips_picture(const picture& image)
{
    // Being static, this starts vips once, at the first picture, and remembers whether it worked.
    static bool started = VIPS_INIT("flagwave-mkflag-tests") == 0;
    if (!started)
        throw std::runtime_error("vips does not start");
    // An rgba is four bytes in the order of the four bands, so the pixels go in as they lie. vips
    // takes a copy, so the image does not depend on the picture staying alive.
    VipsImage* made = vips_image_new_from_memory_copy(image.pixels.data(), image.pixels.size() * 4,
                                                      image.width, image.height, 4,
                                                      VIPS_FORMAT_UCHAR);
    // Bare memory says nothing of colour, so the colour space is set by hand for the later steps
    // and savers.
    made->Type = VIPS_INTERPRETATION_sRGB;
    return made;
}

// Each step of a picture's way to its file: what it is made into, in turn.
using vips_step = int (*)(VipsImage* in, VipsImage** out);

// Keeps the first three bands and does no blending: a transparent pixel comes out in its stored
// colour, so clear turns white.
static int opaque(VipsImage* in, VipsImage** out)
{
    return vips_extract_band(in, out, 0, "n", 3, nullptr);
}

// Takes the red band as the grey, with no weighing of the three colours, so it is exact only where
// red, green and blue are equal.
static int grey(VipsImage* in, VipsImage** out)
{
    if (vips_extract_band(in, out, 0, nullptr))
        return -1;
    (*out)->Type = VIPS_INTERPRETATION_B_W;
    return 0;
}

// Red as the grey and band 3 as the alpha, joined into a picture of two bands.
static int grey_alpha(VipsImage* in, VipsImage** out)
{
    VipsImage* bands[2];
    int made = vips_extract_band(in, &bands[0], 0, nullptr)
            || vips_extract_band(in, &bands[1], 3, nullptr)
            || vips_bandjoin(bands, out, 2, nullptr);
    (*out)->Type = VIPS_INTERPRETATION_B_W;
    return made;
}

// 8-bit values made 16-bit ones, v to v * 257.
static int wide(VipsImage* in, VipsImage** out)
{
    VipsImage* scaled;
    // The factor 257 takes 0 to 0 and 255 to 65535, the full 16-bit range. vips_linear1 gives
    // floating point, so the cast is needed to get whole 16-bit values back.
    if (vips_linear1(in, &scaled, 257, 0, nullptr)
        || vips_cast(scaled, out, VIPS_FORMAT_USHORT, nullptr))
        return -1;
    g_object_unref(scaled);
    (*out)->Type = in->Bands == 1 ? VIPS_INTERPRETATION_GREY16 : VIPS_INTERPRETATION_RGB16;
    return 0;
}

static int cmyk(VipsImage* in, VipsImage** out)
{
    VipsImage* rgb;
    // Alpha goes first, as the conversion would carry it along as a fifth band beside the four
    // inks.
    if (opaque(in, &rgb) || vips_colourspace(rgb, out, VIPS_INTERPRETATION_CMYK, nullptr))
        return -1;
    g_object_unref(rgb);
    return 0;
}

// The orientation, and an Exif block that says it, which vips makes of the
// orientation only for a JPEG, WebP or HEIF: a PNG takes the block a JPEG got.
static void give_orientation(VipsImage* image, int orientation)
{
    // This changes the image in place, so the caller passes a copy of its own.
    vips_image_set_int(image, VIPS_META_ORIENTATION, orientation);
    void* jpeg;
    size_t length;
    if (vips_image_write_to_buffer(image, ".jpg", &jpeg, &length, nullptr))
        vips_failed("a JPEG in memory");
    VipsImage* marked = vips_image_new_from_buffer(jpeg, length, "", nullptr);
    const void* exif;
    size_t exif_length;
    if (!marked || vips_image_get_blob(marked, VIPS_META_EXIF_NAME, &exif, &exif_length))
        vips_failed("a JPEG in memory");
    // Copied, since the block belongs to marked, which is released next.
    vips_image_set_blob_copy(image, VIPS_META_EXIF_NAME, exif, exif_length);
    // marked reads from the jpeg buffer without copying it, so it must go before the buffer is
    // freed.
    g_object_unref(marked);
    g_free(jpeg);
}

// Saves through the steps, each image the next one's input, as the
// suffix and options say (".png[palette]").
static void save_with_vips(const picture& image, std::initializer_list<vips_step> steps,
                           const std::string& path, int orientation,
                           const char* options)
{
    VipsImage* at = vips_picture(image);
    for (vips_step step : steps) {
        VipsImage* next;
        if (step(at, &next))
            vips_failed(path);
        // The next image holds its own reference to its input, so this one can be dropped at once;
        // at always owns exactly one reference.
        g_object_unref(at);
        at = next;
    }
    VipsImage* copied;
    // The orientation is written into the image itself, so it goes on a fresh copy and not on one
    // that the chain shares.
    if (vips_copy(at, &copied, nullptr))
        vips_failed(path);
    g_object_unref(at);
    if (orientation != 1)
        give_orientation(copied, orientation);
    void* bytes;
    size_t length;
    // The saver is chosen by the suffix in options, not by path, so path may have any name or no
    // suffix. vips works out pixels on demand, so an error in an earlier step may show only here.
    int written = vips_image_write_to_buffer(copied, options, &bytes, &length, nullptr);
    g_object_unref(copied);
    if (written)
        vips_failed(path);
    write_file(path, std::string(static_cast<const char*>(bytes), length));
    g_free(bytes);
}

static std::string compressed(const std::string& text)
{
    // compressBound is the most the result can take, so the buffer always suffices.
    std::vector<Bytef> packed(compressBound(uLong(text.size())));
    uLongf length = uLongf(packed.size());
    // length goes in as the room there is and comes out as the bytes used; only those are
    // returned.
    compress(packed.data(), &length, reinterpret_cast<const Bytef*>(text.data()),
             uLong(text.size()));
    return std::string(reinterpret_cast<const char*>(packed.data()), length);
}

// High byte first, as PNG stores its numbers: 13 becomes 00 00 00 0D.
static std::string be32(uLong v)
{
    return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

static std::string png_chunk(const std::string& type, const std::string& data)
{
    std::string chunk = type + data;
    // The checksum covers the type and the data, but the length written before them counts the
    // data alone.
    uLong sum = crc32(0, reinterpret_cast<const Bytef*>(chunk.data()), uInt(chunk.size()));
    return be32(data.size()) + chunk + be32(sum);
}

// A chunk of type and data put into a PNG right after its header.
static void add_chunk(const std::string& path, const std::string& type, const std::string& data)
{
    std::string file = read_file(path);
    // The 8-byte signature, then the IHDR chunk: length, type, 13 bytes of data and checksum, 33
    // bytes in all. Since each call inserts at this same place, chunks added one after another
    // stand in the file in reverse order.
    size_t after_header = 8 + 4 + 4 + 13 + 4;
    write_file(path, file.substr(0, after_header) + png_chunk(type, data)
                         + file.substr(after_header));
}

// A palette PNG's wholly transparent entries made white, as a quantizer
// leaves them black: the picture shows its transparency only through tRNS.
static void whiten_clear_entries(const std::string& path)
{
    std::string file = read_file(path), palette, alpha;
    size_t palette_at = 0;
    // Starts after the signature, with at on a chunk's length. The 12 is the smallest chunk there
    // can be, so the length and type are always there to read.
    for (size_t at = 8; at + 12 <= file.size();) {
        // Each byte goes through uint8_t, or one of 128 or more could be taken as negative and
        // spoil the sum.
        size_t length = size_t(uint8_t(file[at])) << 24 | size_t(uint8_t(file[at + 1])) << 16
                      | size_t(uint8_t(file[at + 2])) << 8 | uint8_t(file[at + 3]);
        std::string type = file.substr(at + 4, 4);
        if (type == "PLTE") {
            palette_at = at;
            palette = file.substr(at + 8, length);
        } else if (type == "tRNS") {
            alpha = file.substr(at + 8, length);
        }
        // Past the data and the 12 bytes of length, type and checksum round it.
        at += 12 + length;
    }
    if (palette.empty())
        throw std::runtime_error("no palette in " + path);
    // tRNS may be shorter than the palette, and entries beyond its end are opaque. Entry i is
    // bytes 3i to 3i + 2 of the palette; partly transparent ones keep their colour.
    for (size_t i = 0; i < alpha.size() && 3 * i + 2 < palette.size(); ++i)
        if (alpha[i] == 0)
            palette.replace(3 * i, 3, "\xff\xff\xff");
    // The chunk is made anew for a fresh checksum. The palette's length has not changed, so the
    // old chunk's end is still found from it.
    write_file(path, file.substr(0, palette_at) + png_chunk("PLTE", palette)
                         + file.substr(palette_at + 12 + palette.size()));
}

// A PNG given a colour profile libpng finds wrong, and warns of: its
// header gives a length it does not have, compressed as iCCP holds it.
static void add_odd_profile(const std::string& path)
{
    // The first four bytes claim 0x1000, or 4096 bytes, where there are 4 + 128 = 132. The length
    // 4 is given because the literal would otherwise end at its first null.
    std::string profile = std::string("\0\0\x10\0", 4) + std::string(128, 'p');
    // The first null ends the profile's name and the second is the compression method, zlib's.
    add_chunk(path, "iCCP", "odd" + std::string("\0\0", 2) + compressed(profile));
}

// Text of each kind, and a chunk of a kind no one knows, before the palette,
// whose transparent white only tRNS shows.
static void add_notes(const std::string& path)
{
    whiten_clear_entries(path);
    add_chunk(path, "tEXt", std::string("Title\0a corner", 14));
    // One null ends the keyword, the next names the compression method. The text is 4096 bytes
    // unpacked but far fewer in the file.
    add_chunk(path, "zTXt", std::string("Comment\0\0", 9) + compressed(std::string(4096, 'z')));
    // After the keyword's null come a flag for uncompressed text and a method, then the language,
    // the translated keyword and the text.
    add_chunk(path, "iTXt", std::string("Author\0\0\0en\0Autor\0someone", 25));
    // The small first letter marks the chunk as one a reader may skip if it does not know it.
    add_chunk(path, "prVt", std::string(300, 'p'));
}

static std::string jpeg_segment(uint8_t marker, const std::string& data)
{
    // The length counts its own two bytes but not the marker: 8 bytes of text give 10. Two bytes
    // hold it, so data may be 65533 bytes at most.
    size_t length = data.size() + 2;
    return std::string{'\xff', char(marker), char(length >> 8), char(length)} + data;
}

// A comment, XMP, a colour profile no library can use, IPTC and a block of
// a kind no one knows, before the JPEG's own JFIF, Exif and Adobe blocks;
// and a comment between its last scan and its end.
static void add_jpeg_notes(const std::string& path)
{
    // The strings with nulls in them are given their lengths, since the null is part of the
    // signature by which a reader knows the block.
    std::string notes = jpeg_segment(0xFE, "a corner")
                      + jpeg_segment(0xE1, std::string("http://ns.adobe.com/xap/1.0/\0", 29)
                                               + "<x:xmpmeta xmlns:x='adobe:ns:meta/'/>")
                      + jpeg_segment(0xE2, std::string("ICC_PROFILE\0\1\1", 14)
                                               + std::string(4000, 'p'))
                      + jpeg_segment(0xED, std::string("Photoshop 3.0\0", 14)
                                               + std::string(300, 'i'))
                      + jpeg_segment(0xE5, std::string(300, 'u'));
    std::string file = read_file(path);
    // The last comment is put in just before the end marker, so the file must really end with one.
    if (file.size() < 4 || file.compare(file.size() - 2, 2, "\xff\xd9") != 0)
        throw std::runtime_error("no end marker in " + path);
    // The start marker stays first, then come the notes, then all between the two markers: for a
    // file of 1000 bytes, 996 from offset 2.
    write_file(path, file.substr(0, 2) + notes + file.substr(2, file.size() - 4)
                         + jpeg_segment(0xFE, std::string(5000, 'c')) + "\xff\xd9");
}

// The JPEG's JFIF block, which says its samples are YCbCr, left out, and
// an Adobe block put first that says they are RGB, read as they are stored.
static void say_rgb(const std::string& path)
{
    std::string file = read_file(path), kept = file.substr(0, 2);
    size_t at = 2;
    // Stops at the start of the scan, 0xDA: the coded pixels after it have no lengths to step by,
    // and are copied whole at the end.
    while (at + 4 <= file.size() && uint8_t(file[at + 1]) != 0xDA) {
        // Two bytes of marker and then the length, which counts itself.
        size_t length = 2 + size_t(uint8_t(file[at + 2])) * 256 + uint8_t(file[at + 3]);
        if (uint8_t(file[at + 1]) != 0xE0)
            kept += file.substr(at, length);
        at += length;
    }
    // The last byte is the colour transform, and 0 says there is none, so three components are
    // read as RGB.
    std::string adobe = jpeg_segment(0xEE, std::string("Adobe\0\x64\0\0\0\0\0", 12));
    // kept begins with the start marker, which is already written, so its first two bytes are left
    // out here.
    write_file(path, file.substr(0, 2) + adobe + kept.substr(2) + file.substr(at));
}

bool can_save(saved_as format)
{
    if (format != as_heif && format != as_avif)
        return true;
    // Remembered by format, so the trial encoding is done once for each.
    static std::map<saved_as, bool> can;
    if (can.find(format) == can.end()) {
        std::string folder = temporary_folder();
        try {
            // A small white picture goes through the same path as a real save, so a missing
            // encoder shows as the exception vips_failed throws.
            save_picture(draw_picture(16, 16, [](int, int) { return white; }), format,
                         folder + "/trial");
            can[format] = true;
        } catch (const std::runtime_error&) {
            can[format] = false;
        }
        // Reached after success and failure alike, as the exception is caught above.
        remove_folder(folder);
    }
    return can[format];
}

// The orientation is passed on only to the formats that vips saves; TGA, GIF, BMP and SVG ignore
// it.
void save_picture(const picture& image, saved_as format, const std::string& path,
                  int orientation)
{
    switch (format) {
    case as_tga:
    case as_tga_top_down:
    case as_tga_rle:
        return save_tga(image, format == as_tga_top_down, format == as_tga_rle, path);
    case as_gif:
    case as_gif_trimmed:
    case as_gif_interlaced:
        return save_gif(image, format == as_gif_trimmed, format == as_gif_interlaced, path);
    case as_bmp32:
        return save_bmp(image, 32, path);
    case as_bmp24:
        return save_bmp(image, 24, path);
    case as_bmp8:
        return save_bmp(image, 8, path);
    case as_svg:
        return save_svg(image, path);
    case as_png_grey:
        return save_with_vips(image, {grey}, path, orientation, ".png");
    case as_png_grey16:
        return save_with_vips(image, {grey, wide}, path, orientation, ".png");
    case as_png_rgb16:
        return save_with_vips(image, {opaque, wide}, path, orientation, ".png");
    case as_png_grey_alpha:
        return save_with_vips(image, {grey_alpha}, path, orientation, ".png");
    case as_png_indexed:
        // The same options as the keyed PNG below, but alpha is dropped first, so the palette has
        // no transparent entries to name.
        return save_with_vips(image, {opaque}, path, orientation, ".png[palette]");
    case as_png_keyed:
        return save_with_vips(image, {}, path, orientation, ".png[palette]");
    case as_png_interlaced:
        return save_with_vips(image, {}, path, orientation, ".png[interlace]");
    case as_jpeg:
        return save_with_vips(image, {opaque}, path, orientation, ".jpg[Q=95]");
    case as_jpeg_grey:
        return save_with_vips(image, {grey}, path, orientation, ".jpg[Q=95]");
    case as_cmyk_jpeg:
        return save_with_vips(image, {cmyk}, path, orientation, ".jpg[Q=95]");
    case as_jpeg_noted:
        save_with_vips(image, {opaque}, path, orientation, ".jpg[Q=95]");
        return add_jpeg_notes(path);
    case as_cmyk_jpeg_noted:
        save_with_vips(image, {cmyk}, path, orientation, ".jpg[Q=95]");
        return add_jpeg_notes(path);
    case as_jpeg_adobe_rgb:
        save_with_vips(image, {opaque}, path, orientation, ".jpg[Q=95]");
        // The samples are left as they were, so a reader that heeds the Adobe block shows other
        // colours than those drawn. The notes are added afterwards and so come before that block.
        say_rgb(path);
        return add_jpeg_notes(path);
    case as_webp:
        return save_with_vips(image, {}, path, orientation, ".webp[lossless]");
    case as_webp_lossy:
        return save_with_vips(image, {opaque}, path, orientation, ".webp[Q=95]");
    case as_tiff:
        return save_with_vips(image, {}, path, orientation, ".tif[compression=lzw]");
    case as_heif:
        return save_with_vips(image, {opaque}, path, orientation,
                              ".heic[Q=95,compression=hevc]");
    case as_avif:
        return save_with_vips(image, {opaque}, path, orientation,
                              ".avif[Q=95,compression=av1]");
    case as_png_odd_profile:
        save_with_vips(image, {}, path, orientation, ".png");
        return add_odd_profile(path);
    case as_png_keyed_noted:
        save_with_vips(image, {}, path, orientation, ".png[palette]");
        return add_notes(path);
    // This is as_png. A new format without a case of its own would also be saved as a plain PNG.
    default:
        return save_with_vips(image, {}, path, orientation, ".png");
    }
}

void save_large_corner(saved_as format, int width, int height, const std::string& path)
{
    VipsImage *quarter, *lit, *whole;
    // Zeros times 1 plus 255 make the white quarter, kept at 8 bits, and the embedding fills the
    // rest with black. An odd size rounds down: a width of 101 has 50 white columns.
    if (vips_black(&quarter, width / 2, height / 2, nullptr)
        || vips_linear1(quarter, &lit, 1, 255, "uchar", TRUE, nullptr)
        || vips_embed(lit, &whole, 0, 0, width, height, nullptr))
        vips_failed(path);
    whole->Type = VIPS_INTERPRETATION_B_W;
    // The pixels are made while the saver asks for them, so the whole picture need not lie in
    // memory. Any format but as_png gives a JPEG.
    int written = format == as_png ? vips_pngsave(whole, path.c_str(), "bitdepth", 1, nullptr)
                                   : vips_jpegsave(whole, path.c_str(), nullptr);
    g_object_unref(quarter);
    g_object_unref(lit);
    g_object_unref(whole);
    if (written)
        vips_failed(path);
}

std::vector<std::string> within_memory(int megabytes, const std::string& program,
                                       const std::vector<std::string>& arguments,
                                       std::string* runner)
{
    // Widened to 64 bits before the shift, so 4096 megabytes and more do not overflow an int; 64
    // gives 67108864 bytes. The limit must come before the program, since what follows the
    // program's name is its own arguments.
    std::vector<std::string> limited = {"--as=" + std::to_string(int64_t(megabytes) << 20),
                                        program};
    limited.insert(limited.end(), arguments.begin(), arguments.end());
    *runner = "prlimit";  // last: runner may be program
    return limited;
}

bool memory_limits_work(int megabytes)
{
    // Kept for each limit asked about, so each costs one run of the program.
    static std::map<int, bool> works;
    if (works.find(megabytes) == works.end()) {
        std::string folder = temporary_folder();
        save_picture(draw_picture(40, 24, [](int x, int) { return x % 2 ? white : black; }), as_png,
                     folder + "/in.png");
        std::string runner;
        std::vector<std::string> arguments =
            within_memory(megabytes, MKFLAG_PATH, {"in.png"}, &runner);
        // Any status but 0 counts as a no, whatever the reason. The input is named without a
        // folder because the program runs in the temporary one, which is removed only afterwards.
        works[megabytes] = run_program(runner, arguments, folder).status == 0;
        remove_folder(folder);
    }
    return works[megabytes];
}


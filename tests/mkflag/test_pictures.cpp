#include "tests/mkflag/test_pictures.h"

#include <gif_lib.h>
#include <libheif/heif.h>
#include <png.h>
#include <stdio.h>
#include <stdlib.h>
#include <jpeglib.h>
#include <tiffio.h>
#include <webp/encode.h>
#include <webp/mux.h>
#include <zlib.h>
#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

#include <algorithm>
#include <map>
#include <stdexcept>

#include "tests/mkflag/exif_block.h"
#include "tests/run_program.h"
#include "tests/temporary_files.h"

picture draw_picture(int width, int height, const std::function<rgba(int x, int y)>& colour)
{
    picture image = {width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.pixels.push_back(colour(x, y));
    return image;
}

[[noreturn]] static void failed(const std::string& path)
{
    throw std::runtime_error("cannot save " + path);
}

static std::string le16(int value)
{
    return {char(value & 0xFF), char(value >> 8 & 0xFF)};
}

// 32-bit BGRA; bottom row first unless top_down; in raw packets of up to
// 128 pixels if run_length.
static void save_tga(const picture& image, bool top_down, bool run_length, const std::string& path)
{
    std::string file = {0, 0, char(run_length ? 10 : 2), 0, 0, 0, 0, 0, 0, 0, 0, 0};
    file += le16(image.width) + le16(image.height);
    file += {32, char(8 | (top_down ? 0x20 : 0))};
    for (int row = 0; row < image.height; ++row) {
        int y = top_down ? row : image.height - 1 - row;
        for (int x = 0; x < image.width; ++x) {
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
    if (right == 0)
        return {0, 0, image.width, image.height};
    return {left, top, right - left, bottom - top};
}

// The rows of a frame of height rows, in the order the file stores them.
static std::vector<int> row_order(int height, bool interlaced)
{
    std::vector<int> order;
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
    GifColorType colours[4] = {{0, 0, 0}, {255, 255, 255}, {255, 255, 255}, {0, 0, 0}};
    ColorMapObject* map = GifMakeMapObject(4, colours);
    bool written = gif && EGifPutScreenDesc(gif, image.width, image.height, 2, 0, map) == GIF_OK;
    GraphicsControlBlock control = {};
    control.TransparentColor = transparent;
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    const gif_frame frames[2] = {trimmed ? opaque_box(image) : gif_frame{0, 0, image.width, image.height},
                                 {0, 0, image.width, image.height}};
    std::vector<GifPixelType> row(size_t(image.width));
    for (int k = 0; k < 2 && written; ++k) {
        const gif_frame& frame = frames[k];
        written = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_OK
               && EGifPutImageDesc(gif, frame.left, frame.top, frame.width, frame.height,
                                   interlaced, nullptr) == GIF_OK;
        for (int frame_row : row_order(frame.height, interlaced)) {
            int y = frame.top + frame_row;
            if (!written)
                break;
            for (int x = 0; x < frame.width; ++x) {
                const rgba& p = image.pixels[size_t(y * image.width + frame.left + x)];
                row[size_t(x)] = GifPixelType(p.a < 128 ? transparent : (p.r > 127) != k);
            }
            written = EGifPutLine(gif, row.data(), frame.width) == GIF_OK;
        }
    }
    GifFreeMapObject(map);
    if (!gif || EGifCloseFile(gif, &error) != GIF_OK || !written)
        failed(path);
}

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
        if (found == index.end() && palette.colours.size() < 256) {
            found = index.emplace(key_of(p), uint8_t(palette.colours.size())).first;
            palette.colours.push_back(p);
        }
        palette.indices.push_back(found == index.end() ? 0 : found->second);
    }
    return palette;
}

// One row as the PNG colour type and depth store it.
static std::vector<uint8_t> png_row(const picture& image, int y, saved_as format,
                                    const palette_of& palette)
{
    std::vector<uint8_t> row;
    for (int x = 0; x < image.width; ++x) {
        const rgba& p = image.pixels[size_t(y * image.width + x)];
        switch (format) {
        case as_png_grey:
            row.push_back(p.r);
            break;
        case as_png_grey16:
            row.insert(row.end(), {p.r, p.r});  // v * 257, big-endian
            break;
        case as_png_rgb16:
            row.insert(row.end(), {p.r, p.r, p.g, p.g, p.b, p.b});
            break;
        case as_png_grey_alpha:
            row.insert(row.end(), {p.r, p.a});
            break;
        case as_png_indexed:
        case as_png_keyed:
            row.push_back(palette.indices[size_t(y * image.width + x)]);
            break;
        default:
            row.insert(row.end(), {p.r, p.g, p.b, p.a});
        }
    }
    return row;
}

static void save_png(const picture& image, saved_as format, const std::string& path)
{
    FILE* file = fopen(path.c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (!file || !info || setjmp(png_jmpbuf(png)))
        failed(path);
    png_init_io(png, file);
    int type = format == as_png_grey || format == as_png_grey16 ? PNG_COLOR_TYPE_GRAY
             : format == as_png_rgb16                          ? PNG_COLOR_TYPE_RGB
             : format == as_png_grey_alpha                     ? PNG_COLOR_TYPE_GRAY_ALPHA
             : format == as_png_indexed || format == as_png_keyed ? PNG_COLOR_TYPE_PALETTE
                                                                  : PNG_COLOR_TYPE_RGB_ALPHA;
    int depth = format == as_png_grey16 || format == as_png_rgb16 ? 16 : 8;
    png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), depth, type,
                 format == as_png_interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    palette_of palette = make_palette(image);
    std::vector<png_color> colours;
    std::vector<png_byte> alphas;
    for (const rgba& c : palette.colours) {
        colours.push_back({c.r, c.g, c.b});
        alphas.push_back(c.a);
    }
    if (type == PNG_COLOR_TYPE_PALETTE)
        png_set_PLTE(png, info, colours.data(), int(colours.size()));
    if (format == as_png_keyed)
        png_set_tRNS(png, info, alphas.data(), int(alphas.size()), nullptr);
    png_write_info(png, info);
    if (format == as_png_odd_profile) {
        // A profile whose header gives a length it does not have, compressed as iCCP holds it.
        std::string profile = std::string("\0\0\x10\0", 4) + std::string(128, 'p');
        std::vector<Bytef> packed(compressBound(uLong(profile.size())));
        uLongf length = uLongf(packed.size());
        compress(packed.data(), &length, reinterpret_cast<const Bytef*>(profile.data()),
                 uLong(profile.size()));
        std::string chunk = std::string("odd\0\0", 5)
                          + std::string(reinterpret_cast<const char*>(packed.data()), length);
        png_write_chunk(png, reinterpret_cast<png_const_bytep>("iCCP"),
                        reinterpret_cast<png_const_bytep>(chunk.data()), chunk.size());
    }
    std::vector<std::vector<uint8_t>> rows;
    std::vector<png_bytep> pointers;
    for (int y = 0; y < image.height; ++y)
        rows.push_back(png_row(image, y, format, palette));
    for (auto& row : rows)
        pointers.push_back(row.data());
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    if (fclose(file) != 0)
        failed(path);
}

static void save_jpeg(const picture& image, bool grey, const std::string& path)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (!file)
        failed(path);
    jpeg_compress_struct encoder;
    jpeg_error_mgr errors;
    encoder.err = jpeg_std_error(&errors);  // which ends the test program on an error
    jpeg_create_compress(&encoder);
    jpeg_stdio_dest(&encoder, file);
    encoder.image_width = JDIMENSION(image.width);
    encoder.image_height = JDIMENSION(image.height);
    encoder.input_components = grey ? 1 : 3;
    encoder.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&encoder);
    jpeg_set_quality(&encoder, 95, TRUE);
    jpeg_start_compress(&encoder, TRUE);
    std::vector<JSAMPLE> row;
    for (int y = 0; y < image.height; ++y) {
        row.clear();
        for (int x = 0; x < image.width; ++x) {
            const rgba& p = image.pixels[size_t(y * image.width + x)];
            if (grey)
                row.push_back(p.r);
            else
                row.insert(row.end(), {p.r, p.g, p.b});
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&encoder, rows, 1);
    }
    jpeg_finish_compress(&encoder);
    jpeg_destroy_compress(&encoder);
    if (fclose(file) != 0)
        failed(path);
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
    uint32_t row_bytes = uint32_t(image.width * bits / 8 + 3) / 4 * 4;
    uint32_t offset = 14 + 40 + uint32_t(table.size());
    std::string file = "BM" + le32(offset + row_bytes * uint32_t(image.height)) + le32(0)
                     + le32(offset);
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
        file += row + std::string(row_bytes - row.size(), '\0');
    }
    write_file(path, file);
}

static void save_webp(const picture& image, bool lossy, const std::string& path)
{
    uint8_t* bytes = nullptr;
    const auto* pixels = reinterpret_cast<const uint8_t*>(image.pixels.data());
    size_t size;
    if (lossy) {
        std::vector<uint8_t> rgb;
        for (const rgba& p : image.pixels)
            rgb.insert(rgb.end(), {p.r, p.g, p.b});
        size = WebPEncodeRGB(rgb.data(), image.width, image.height, image.width * 3, 95, &bytes);
    } else {
        size = WebPEncodeLosslessRGBA(pixels, image.width, image.height, image.width * 4, &bytes);
    }
    if (size == 0)
        failed(path);
    write_file(path, std::string(reinterpret_cast<const char*>(bytes), size));
    WebPFree(bytes);
}

static void save_tiff(const picture& image, const std::string& path)
{
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    if (!tiff)
        failed(path);
    uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, uint32_t(image.width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(image.height));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 4);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 16);
    bool written = true;
    for (int y = 0; y < image.height && written; ++y)
        written = TIFFWriteScanline(tiff, const_cast<rgba*>(&image.pixels[size_t(y * image.width)]),
                                    uint32_t(y), 0) == 1;
    TIFFClose(tiff);
    if (!written)
        failed(path);
}

static heif_compression_format heif_format(saved_as format)
{
    return format == as_avif ? heif_compression_AV1 : heif_compression_HEVC;
}

bool can_save(saved_as format)
{
    if (format != as_heif && format != as_avif)
        return true;
    return heif_have_encoder_for_format(heif_format(format));
}

static void save_heif(const picture& image, saved_as format, const std::string& path)
{
#ifdef __SANITIZE_ADDRESS__
    __lsan::ScopedDisabler encoder_keeps_its_own;  // x265 holds a block to the end, not ours to free
#endif
    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    heif_image* picture = nullptr;
    if (heif_context_get_encoder_for_format(context, heif_format(format), &encoder).code
        || heif_image_create(image.width, image.height, heif_colorspace_RGB,
                             heif_chroma_interleaved_RGB, &picture).code
        || heif_image_add_plane(picture, heif_channel_interleaved, image.width, image.height, 8)
               .code)
        failed(path);
    int stride;
    uint8_t* plane = heif_image_get_plane(picture, heif_channel_interleaved, &stride);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const rgba& p = image.pixels[size_t(y * image.width + x)];
            uint8_t* to = plane + y * stride + x * 3;
            to[0] = p.r;
            to[1] = p.g;
            to[2] = p.b;
        }
    heif_encoder_set_lossy_quality(encoder, 95);
    bool written = !heif_context_encode_image(context, picture, encoder, nullptr, nullptr).code
                && !heif_context_write_to_file(context, path.c_str()).code;
    heif_image_release(picture);
    heif_encoder_release(encoder);
    heif_context_free(context);
    if (!written)
        failed(path);
}

// A rectangle for each run of one opaque colour along a row.
static void save_svg(const picture& image, const std::string& path)
{
    std::string file = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\""
                     + std::to_string(image.width) + "\" height=\"" + std::to_string(image.height)
                     + "\" shape-rendering=\"crispEdges\">\n";
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width;) {
            const rgba& p = image.pixels[size_t(y * image.width + x)];
            int end = x + 1;
            while (end < image.width
                   && key_of(image.pixels[size_t(y * image.width + end)]) == key_of(p))
                ++end;
            char colour[8];
            snprintf(colour, sizeof colour, "#%02x%02x%02x", p.r, p.g, p.b);
            if (p.a >= 128)
                file += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y)
                      + "\" width=\"" + std::to_string(end - x) + "\" height=\"1\" fill=\""
                      + colour + "\"/>\n";
            x = end;
        }
    }
    write_file(path, file + "</svg>\n");
}

// The inks that print a colour: black as far as it goes, then the rest.
static void inks_of(const rgba& p, uint8_t ink[4])
{
    int k = 255 - std::max({p.r, p.g, p.b});
    const uint8_t channel[3] = {p.r, p.g, p.b};
    for (int i = 0; i < 3; ++i)
        ink[i] = uint8_t(k == 255 ? 0 : (255 - channel[i] - k) * 255 / (255 - k));
    ink[3] = uint8_t(k);
}

static void save_cmyk_jpeg(const picture& image, J_COLOR_SPACE stored_as, bool adobe,
                           const std::string& path)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (!file)
        failed(path);
    jpeg_compress_struct encoder;
    jpeg_error_mgr errors;
    encoder.err = jpeg_std_error(&errors);  // which ends the test program on an error
    jpeg_create_compress(&encoder);
    jpeg_stdio_dest(&encoder, file);
    encoder.image_width = JDIMENSION(image.width);
    encoder.image_height = JDIMENSION(image.height);
    encoder.input_components = 4;
    encoder.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&encoder);
    jpeg_set_colorspace(&encoder, stored_as);
    encoder.write_Adobe_marker = adobe;
    jpeg_set_quality(&encoder, 95, TRUE);
    jpeg_start_compress(&encoder, TRUE);
    std::vector<JSAMPLE> row(size_t(image.width) * 4);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            uint8_t* ink = &row[size_t(x) * 4];
            inks_of(image.pixels[size_t(y * image.width + x)], ink);
            for (int i = 0; adobe && i < 4; ++i)
                ink[i] = uint8_t(255 - ink[i]);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&encoder, rows, 1);
    }
    jpeg_finish_compress(&encoder);
    jpeg_destroy_compress(&encoder);
    if (fclose(file) != 0)
        failed(path);
}

void save_picture(const picture& image, saved_as format, const std::string& path)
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
    case as_jpeg:
    case as_jpeg_grey:
        return save_jpeg(image, format == as_jpeg_grey, path);
    case as_cmyk_jpeg:
        return save_cmyk_jpeg(image, JCS_CMYK, false, path);
    case as_adobe_cmyk_jpeg:
        return save_cmyk_jpeg(image, JCS_CMYK, true, path);
    case as_adobe_ycck_jpeg:
        return save_cmyk_jpeg(image, JCS_YCCK, true, path);
    case as_bmp32:
        return save_bmp(image, 32, path);
    case as_bmp24:
        return save_bmp(image, 24, path);
    case as_bmp8:
        return save_bmp(image, 8, path);
    case as_webp:
    case as_webp_lossy:
        return save_webp(image, format == as_webp_lossy, path);
    case as_tiff:
        return save_tiff(image, path);
    case as_heif:
    case as_avif:
        return save_heif(image, format, path);
    case as_svg:
        return save_svg(image, path);
    default:
        return save_png(image, format, path);
    }
}

void save_large_corner(saved_as format, int width, int height, const std::string& path)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (!file)
        failed(path);
    auto corner_row = [&](int y, int bits, std::vector<uint8_t>* row) {
        size_t light = y < height / 2 ? size_t(width / 2 * bits / 8) : 0;
        std::fill(row->begin(), row->end(), 0);
        std::fill(row->begin(), row->begin() + long(light), 0xFF);
    };
    if (format == as_png) {
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        if (!info || setjmp(png_jmpbuf(png)))
            failed(path);
        png_init_io(png, file);
        png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 1, PNG_COLOR_TYPE_GRAY,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        std::vector<uint8_t> row(size_t(width + 7) / 8);
        for (int y = 0; y < height; ++y) {
            corner_row(y, 1, &row);
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        png_destroy_write_struct(&png, &info);
    } else {
        jpeg_compress_struct encoder;
        jpeg_error_mgr errors;
        encoder.err = jpeg_std_error(&errors);
        jpeg_create_compress(&encoder);
        jpeg_stdio_dest(&encoder, file);
        encoder.image_width = JDIMENSION(width);
        encoder.image_height = JDIMENSION(height);
        encoder.input_components = 1;
        encoder.in_color_space = JCS_GRAYSCALE;
        jpeg_set_defaults(&encoder);
        jpeg_start_compress(&encoder, TRUE);
        std::vector<uint8_t> row(static_cast<size_t>(width));
        for (int y = 0; y < height; ++y) {
            corner_row(y, 8, &row);
            JSAMPROW rows[1] = {row.data()};
            jpeg_write_scanlines(&encoder, rows, 1);
        }
        jpeg_finish_compress(&encoder);
        jpeg_destroy_compress(&encoder);
    }
    if (fclose(file) != 0)
        failed(path);
}

std::vector<std::string> within_memory(int megabytes, const std::string& program,
                                       const std::vector<std::string>& arguments,
                                       std::string* runner)
{
    std::vector<std::string> limited = {"--as=" + std::to_string(int64_t(megabytes) << 20),
                                        program};
    limited.insert(limited.end(), arguments.begin(), arguments.end());
    *runner = "prlimit";  // last: runner may be program
    return limited;
}

bool memory_limits_work(int megabytes)
{
    static std::map<int, bool> works;
    if (works.find(megabytes) == works.end()) {
        std::string folder = temporary_folder();
        save_picture(draw_picture(40, 24, [](int x, int) { return x % 2 ? white : black; }), as_png,
                     folder + "/in.png");
        std::string runner;
        std::vector<std::string> arguments =
            within_memory(megabytes, MKFLAG_PATH, {"in.png"}, &runner);
        works[megabytes] = run_program(runner, arguments, folder).status == 0;
        remove_folder(folder);
    }
    return works[megabytes];
}

static std::string be32(uint32_t value)
{
    return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}

// The TIFF block of an Exif segment, after its marker, length and "Exif\0\0".
static std::string exif_tiff(int orientation)
{
    return exif_segment(orientation, orientation % 2).substr(4 + 6);
}

void add_orientation(const std::string& path, saved_as format, int orientation)
{
    std::string file = read_file(path);
    if (format == as_jpeg) {
        write_file(path,
                   file.substr(0, 2) + exif_segment(orientation, orientation % 2) + file.substr(2));
    } else if (format == as_png) {
        std::string chunk = "eXIf" + exif_tiff(orientation);
        uLong sum = crc32(0, reinterpret_cast<const Bytef*>(chunk.data()), uInt(chunk.size()));
        size_t after_header = 8 + 4 + 4 + 13 + 4;
        write_file(path, file.substr(0, after_header) + be32(uint32_t(chunk.size() - 4)) + chunk
                             + be32(uint32_t(sum)) + file.substr(after_header));
    } else if (format == as_webp || format == as_webp_lossy) {
        WebPData whole = {reinterpret_cast<const uint8_t*>(file.data()), file.size()};
        std::string block = exif_tiff(orientation);
        WebPData exif = {reinterpret_cast<const uint8_t*>(block.data()), block.size()};
        WebPMux* mux = WebPMuxCreate(&whole, 1);
        WebPData marked = {nullptr, 0};
        if (!mux || WebPMuxSetChunk(mux, "EXIF", &exif, 1) != WEBP_MUX_OK
            || WebPMuxAssemble(mux, &marked) != WEBP_MUX_OK)
            failed(path);
        write_file(path, std::string(reinterpret_cast<const char*>(marked.bytes), marked.size));
        WebPDataClear(&marked);
        WebPMuxDelete(mux);
    } else {
        TIFF* tiff = TIFFOpen(path.c_str(), "r+");
        if (!tiff || !TIFFSetField(tiff, TIFFTAG_ORIENTATION, uint16_t(orientation))
            || !TIFFRewriteDirectory(tiff))
            failed(path);
        TIFFClose(tiff);
    }
}

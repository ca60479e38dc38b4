#include "tests/mkflag/test_pictures.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gif_lib.h>
#include <stdio.h>
#include <jpeglib.h>

#include <algorithm>
#include <stdexcept>

#include "tests/fixtures.h"
#include "tests/mkflag/exif_block.h"

picture draw_picture(int width, int height, const std::function<rgba(int x, int y)>& colour)
{
    picture image = {width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.pixels.push_back(colour(x, y));
    return image;
}

static void save_with_sdl(const picture& image, saved_as format, const std::string& path)
{
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<rgba*>(image.pixels.data()), image.width, image.height, 32, image.width * 4,
        SDL_PIXELFORMAT_RGBA32);
    int failed = -1;
    if (format == as_png) {
        failed = IMG_SavePNG(surface, path.c_str());
    } else if (format == as_jpeg) {
        failed = IMG_SaveJPG(surface, path.c_str(), 95);
    } else if (format == as_bmp32) {
        failed = SDL_SaveBMP(surface, path.c_str());
    } else {
        SDL_Surface* rgb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGB24, 0);
        failed = SDL_SaveBMP(rgb, path.c_str());
        SDL_FreeSurface(rgb);
    }
    SDL_FreeSurface(surface);
    if (failed)
        throw std::runtime_error("cannot save " + path + ": " + SDL_GetError());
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

static void save_gif(const picture& image, bool trimmed, const std::string& path)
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
               && EGifPutImageDesc(gif, frame.left, frame.top, frame.width, frame.height, false,
                                   nullptr) == GIF_OK;
        for (int y = frame.top; y < frame.top + frame.height && written; ++y) {
            for (int x = 0; x < frame.width; ++x) {
                const rgba& p = image.pixels[size_t(y * image.width + frame.left + x)];
                row[size_t(x)] = GifPixelType(p.a < 128 ? transparent : (p.r > 127) != k);
            }
            written = EGifPutLine(gif, row.data(), frame.width) == GIF_OK;
        }
    }
    GifFreeMapObject(map);
    if (!gif || EGifCloseFile(gif, &error) != GIF_OK || !written)
        throw std::runtime_error("cannot save " + path);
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
        throw std::runtime_error("cannot save " + path);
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
        throw std::runtime_error("cannot save " + path);
}

void save_picture(const picture& image, saved_as format, const std::string& path)
{
    switch (format) {
    case as_tga:
    case as_tga_top_down:
    case as_tga_rle:
        save_tga(image, format == as_tga_top_down, format == as_tga_rle, path);
        break;
    case as_gif:
    case as_gif_trimmed:
        save_gif(image, format == as_gif_trimmed, path);
        break;
    case as_cmyk_jpeg:
        save_cmyk_jpeg(image, JCS_CMYK, false, path);
        break;
    case as_adobe_cmyk_jpeg:
        save_cmyk_jpeg(image, JCS_CMYK, true, path);
        break;
    case as_adobe_ycck_jpeg:
        save_cmyk_jpeg(image, JCS_YCCK, true, path);
        break;
    default:
        save_with_sdl(image, format, path);
    }
}

void add_orientation(const std::string& jpeg_path, int orientation)
{
    std::string file = read_file(jpeg_path);
    write_file(jpeg_path, file.substr(0, 2) + exif_segment(orientation, orientation % 2) + file.substr(2));
}


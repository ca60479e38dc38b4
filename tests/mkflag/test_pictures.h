// Small generated pictures, saved in every format and colour model that
// flagwave-mkflag reads: by libvips, but for the formats it cannot write
// as the tests need them.
#pragma once

#include <stdint.h>

#include <functional>
#include <string>
#include <vector>

struct rgba {
    uint8_t r, g, b, a;
};

constexpr rgba black = {0, 0, 0, 255};
constexpr rgba white = {255, 255, 255, 255};
constexpr rgba clear = {255, 255, 255, 0};

struct picture {
    int width, height;
    std::vector<rgba> pixels;  // row-major, top row first
};

picture draw_picture(int width, int height, const std::function<rgba(int x, int y)>& colour);

enum saved_as {
    as_png,
    as_png_grey,          // 8-bit grey, no alpha
    as_png_grey16,        // 16-bit grey
    as_png_rgb16,         // 16-bit red, green and blue
    as_png_grey_alpha,    // 8-bit grey and alpha
    as_png_indexed,       // a palette, no colour key
    as_png_keyed,         // a palette whose transparent entries a tRNS chunk names
    as_png_interlaced,    // Adam7, with alpha
    as_png_odd_profile,   // with a colour profile libpng finds wrong, and warns of
    as_png_keyed_noted,   // keyed, with text and an unknown chunk before its palette
    as_jpeg,
    as_jpeg_grey,
    as_cmyk_jpeg,         // four inks, as Photoshop stores them
    as_jpeg_noted,        // with a comment and application blocks no pixel needs, first and last
    as_cmyk_jpeg_noted,
    as_jpeg_adobe_rgb,    // noted; its YCbCr samples said by an Adobe block to be RGB, no JFIF
    as_bmp32,             // 32-bit BGRA, alpha in the fourth byte
    as_bmp24,
    as_bmp8,              // 8-bit indexed, its palette in the order colours first come
    as_tga,
    as_tga_top_down,
    as_tga_rle,
    as_gif,
    as_gif_trimmed,       // the first frame only as large as the opaque part
    as_gif_interlaced,    // its rows in the four passes' order
    as_webp,              // lossless, with alpha
    as_webp_lossy,        // lossy, opaque
    as_tiff,              // 8-bit RGBA, in strips
    as_heif,              // HEVC
    as_avif,              // AV1
    as_svg,               // a rectangle for each run of one colour in a row
};

// JPEG, lossy WebP, HEIF and AVIF drop alpha; the palettes take the first
// 256 colours and SVG keeps only opaque pixels. GIF keeps only black, white
// and a transparent colour (alpha below 128), and gets a second frame, the
// first one inverted, so that taking the wrong frame shows; trimmed, the
// first frame covers only the box around the opaque pixels, and the
// logical screen all the picture. An orientation other than 1 is written
// as Exif in a JPEG, PNG or WebP and as the TIFF's own tag.
void save_picture(const picture& image, saved_as format, const std::string& path,
                  int orientation = 1);

// Whether this machine's libheif has an encoder for the format (as_heif or
// as_avif); the others always can be saved.
bool can_save(saved_as format);

// A picture too large to make in memory, streamed row by row: a white
// top-left quarter on black, 1-bit grey as_png, 8-bit grey as_jpeg.
void save_large_corner(saved_as format, int width, int height, const std::string& path);

// Whether flagwave-mkflag runs at all within megabytes of address space:
// not when built with a sanitizer, which takes it for its own.
bool memory_limits_work(int megabytes);

// The arguments that run program with them within megabytes of address
// space, and in *runner the program to run them with.
std::vector<std::string> within_memory(int megabytes, const std::string& program,
                                       const std::vector<std::string>& arguments,
                                       std::string* runner);

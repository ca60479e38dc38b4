// Tells whether a screenshot of a terminal shows one of the exporter's
// frames pixel for pixel in the 4:3 shape a VGA monitor gave it, on a
// black background: at 320k by 240k for some whole k, each shown pixel the
// frame's pixel under its middle, so that each column comes k times and
// each row k or k+1 times (for k up to 4):
//   flagwave-pixels-match SHOT.png FRAMES_DIR [--sixel]
// Prints "frame K at Nx at X,Y" (K the frame's number, 0 to 11) and exits
// 0, or says how near the nearest came and exits 1. --sixel: the colours
// are those xterm shows for sixel's percents, each component the nearest
// level xterm can show to the frame's own.
#include <png.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

constexpr int width = 320, height = 200, frames = 12, phase_step = 30;

// The picture's height at k: 4:3.
static int picture_rows(int scale)
{
    return 240 * scale;
}

// The frame's row under the middle of shown row y, of rows.
static int row_under(int y, int rows)
{
    return int((y + 0.5) * height / rows);
}

// The first shown row, of rows, that shows frame row source or one below it.
static int first_row_showing(int source, int rows)
{
    int y = 0;
    while (y < rows && row_under(y, rows) < source)
        ++y;
    return y;
}

struct rgb_image {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // RGB, row-major
};

static bool read_rgb(const std::string& path, rgb_image* image)
{
    png_image png = {};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
        return false;
    png.format = PNG_FORMAT_RGB;
    image->width = int(png.width);
    image->height = int(png.height);
    image->pixels.resize(PNG_IMAGE_SIZE(png));
    return png_image_finish_read(&png, nullptr, image->pixels.data(), 0, nullptr) != 0;
}

// xterm takes a percent to 16 bits, truncating, and shows the top 8.
static int xterm_level(int percent)
{
    return (percent * 65535 / 100) >> 8;
}

static uint8_t nearest_xterm_level(uint8_t level)
{
    int best = 0;
    for (int percent = 0; percent <= 100; ++percent)
        if (abs(xterm_level(percent) - level) < abs(best - level))
            best = xterm_level(percent);
    return uint8_t(best);
}

struct box {
    int left = 0, top = 0, right = -1, bottom = -1;  // inclusive; empty when right < left
};

static bool black(const rgb_image& image, int x, int y)
{
    const uint8_t* pixel = &image.pixels[size_t(y * image.width + x) * 3];
    return pixel[0] == 0 && pixel[1] == 0 && pixel[2] == 0;
}

static box lit_box(const rgb_image& image)
{
    box lit;
    lit.left = image.width;
    lit.top = image.height;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (black(image, x, y))
                continue;
            lit.left = x < lit.left ? x : lit.left;
            lit.right = x > lit.right ? x : lit.right;
            lit.top = y < lit.top ? y : lit.top;
            lit.bottom = y > lit.bottom ? y : lit.bottom;
        }
    }
    return lit;
}

// Pixels of the frame at scale from x0, y0 that the shot shows otherwise.
static long mismatches(const rgb_image& shot, const rgb_image& frame, int scale, int x0, int y0)
{
    long wrong = 0;
    int rows = picture_rows(scale);
    for (int y = 0; y < rows; ++y) {
        const uint8_t* shown = &shot.pixels[size_t((y0 + y) * shot.width + x0) * 3];
        const uint8_t* row = &frame.pixels[size_t(row_under(y, rows) * width) * 3];
        for (int x = 0; x < width * scale; ++x)
            wrong += memcmp(shown + x * 3, row + x / scale * 3, 3) != 0;
    }
    return wrong;
}

int main(int argc, char** argv)
{
    if (argc < 3 || (argc == 4 && strcmp(argv[3], "--sixel") != 0) || argc > 4) {
        fprintf(stderr, "usage: flagwave-pixels-match SHOT.png FRAMES_DIR [--sixel]\n");
        return 2;
    }
    bool sixel = argc == 4;
    rgb_image shot;
    if (!read_rgb(argv[1], &shot)) {
        fprintf(stderr, "flagwave-pixels-match: cannot read %s\n", argv[1]);
        return 2;
    }
    box shown = lit_box(shot);
    if (shown.right < shown.left) {
        printf("the screen is black\n");
        return 1;
    }
    long nearest = -1;
    for (int k = 0; k < frames; ++k) {
        char name[32];
        snprintf(name, sizeof name, "/frame-%03d.png", k * phase_step);
        rgb_image frame;
        if (!read_rgb(argv[2] + std::string(name), &frame) || frame.width != width
            || frame.height != height) {
            fprintf(stderr, "flagwave-pixels-match: cannot read %s%s\n", argv[2], name);
            return 2;
        }
        if (sixel)
            for (uint8_t& level : frame.pixels)
                level = nearest_xterm_level(level);
        // Where the frame's lit part lies on the screen gives the scale
        // and where the frame's corner is.
        box own = lit_box(frame);
        int own_width = own.right - own.left + 1;
        int shown_width = shown.right - shown.left + 1, shown_rows = shown.bottom - shown.top + 1;
        if (own_width <= 0 || shown_width % own_width != 0)
            continue;
        int scale = shown_width / own_width;
        int rows = picture_rows(scale);
        int lit_top = first_row_showing(own.top, rows);
        if (shown_rows != first_row_showing(own.bottom + 1, rows) - lit_top)
            continue;
        int x0 = shown.left - own.left * scale, y0 = shown.top - lit_top;
        if (x0 < 0 || y0 < 0 || x0 + width * scale > shot.width || y0 + rows > shot.height)
            continue;
        long wrong = mismatches(shot, frame, scale, x0, y0);
        if (wrong == 0) {
            printf("frame %d at %dx at %d,%d\n", k, scale, x0, y0);
            return 0;
        }
        if (nearest < 0 || wrong < nearest)
            nearest = wrong;
    }
    if (nearest < 0)
        printf("no frame has the shape of what the screen shows (%dx%d at %d,%d)\n",
               shown.right - shown.left + 1, shown.bottom - shown.top + 1, shown.left, shown.top);
    else
        printf("no frame matches: the nearest differs in %ld pixels\n", nearest);
    return 1;
}

// Tells whether a screenshot shows one of the exporter's frames, pixel for
// pixel: flagwave-shot-match SHOT.png FRAMES_DIR [--exact] [--levels]
// A window shot is sampled at the centre of each picture pixel, where the
// window put it; --exact takes a 320x200 shot as it is. --levels compares
// the DAC's 6-bit levels, for displays that widen them to 8 bits by a rule
// of their own (DOSBox repeats the top bits).
#include <png.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <vector>

#include "wave/wave.h"

struct rgb_image {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // RGB, row-major
};

static bool read_rgb(const char* path, rgb_image* image)
{
    png_image png = {};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path))
        return false;
    png.format = PNG_FORMAT_RGB;
    image->width = int(png.width);
    image->height = int(png.height);
    image->pixels.resize(PNG_IMAGE_SIZE(png));
    return png_image_finish_read(&png, nullptr, image->pixels.data(), 0, nullptr) != 0;
}

struct picture_area {
    int x, y, w, h;
};

// Where a window of width by height shows the picture: at 4:3, as large as
// fits, the other side rounded down, centred, rounded down.
static picture_area picture_place(int width, int height)
{
    if (width * 3 > height * 4)
        return {(width - height * 4 / 3) / 2, 0, height * 4 / 3, height};
    return {0, (height - width * 3 / 4) / 2, width, width * 3 / 4};
}

// The shot's 320x200 picture, one RGB triple a pixel.
static std::vector<uint8_t> picture_of(const rgb_image& shot, bool exact)
{
    picture_area area = exact ? picture_area{0, 0, 320, 200}
                              : picture_place(shot.width, shot.height);
    std::vector<uint8_t> picture(320 * 200 * 3);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            int sx = area.x + (2 * x + 1) * area.w / 640;
            int sy = area.y + (2 * y + 1) * area.h / 400;
            memcpy(&picture[size_t(y * 320 + x) * 3],
                   &shot.pixels[size_t(sy * shot.width + sx) * 3], 3);
        }
    }
    return picture;
}

// The 6-bit level nearest to an 8-bit component, whichever widening made it.
static void narrow_to_levels(std::vector<uint8_t>* pixels)
{
    for (uint8_t& component : *pixels)
        component = uint8_t((component * 63 + 127) / 255);
}

int main(int argc, char** argv)
{
    bool exact = false, levels = false, known = argc >= 3;
    for (int i = 3; i < argc; ++i) {
        if (strcmp(argv[i], "--exact") == 0)
            exact = true;
        else if (strcmp(argv[i], "--levels") == 0)
            levels = true;
        else
            known = false;
    }
    if (!known) {
        fprintf(stderr, "usage: flagwave-shot-match SHOT.png FRAMES_DIR [--exact] [--levels]\n");
        return 2;
    }
    rgb_image shot;
    if (!read_rgb(argv[1], &shot) || (exact && (shot.width != 320 || shot.height != 200))) {
        fprintf(stderr, "flagwave-shot-match: %s is not a readable shot of the right size\n",
                argv[1]);
        return 2;
    }
    std::vector<uint8_t> picture = picture_of(shot, exact);
    if (levels)
        narrow_to_levels(&picture);
    long best_mismatch = -1;
    for (int k = 0; k < phases_per_cycle; ++k) {
        int phase = phase_of_frame(k);
        char path[4096];
        snprintf(path, sizeof path, "%s/frame-%03d.png", argv[2], phase);
        rgb_image frame;
        if (!read_rgb(path, &frame) || frame.width != 320 || frame.height != 200) {
            fprintf(stderr, "flagwave-shot-match: cannot read %s\n", path);
            return 2;
        }
        if (levels)
            narrow_to_levels(&frame.pixels);
        long mismatch = 0;
        for (size_t i = 0; i < picture.size(); i += 3)
            mismatch += memcmp(&picture[i], &frame.pixels[i], 3) != 0;
        if (mismatch == 0) {
            printf("the shot shows frame %03d\n", phase);
            return 0;
        }
        if (best_mismatch < 0 || mismatch < best_mismatch)
            best_mismatch = mismatch;
    }
    printf("the shot shows no frame: the nearest differs in %ld pixels\n", best_mismatch);
    return 1;
}

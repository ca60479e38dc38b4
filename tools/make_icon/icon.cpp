#include "tools/make_icon/icon.h"

#include <algorithm>
#include <vector>

#include "tools/mkflag/area_average.h"
#include "vga/back_buffer.h"
#include "vga/display/viewport.h"

// The height of a frame's pixel against its width, when the screen is shown 4:3.
constexpr double pixel_aspect = double(aspect_height) * screen_width
                              / (double(aspect_width) * screen_height);

// What is averaged: whether a pixel is drawn, and its red, green and blue
// where it is.
constexpr int drawn = 0, channels = 4;

struct box {
    int left, top, right, bottom;  // right and bottom just past the last pixel
};

static box drawn_part(const uint8_t* frame)
{
    box found = {screen_width, screen_height, 0, 0};
    for (int y = 0; y < screen_height; ++y) {
        for (int x = 0; x < screen_width; ++x) {
            if (frame[y * screen_width + x] == 0)
                continue;
            found.left = std::min(found.left, x);
            found.top = std::min(found.top, y);
            found.right = std::max(found.right, x + 1);
            found.bottom = std::max(found.bottom, y + 1);
        }
    }
    return found;
}

// The frame's rows, each as the four planes the grid averages.
static void average_frame(const uint8_t* frame, const uint32_t palette[256], area_grid* grid)
{
    std::vector<uint32_t> planes(size_t(screen_width) * channels);
    for (int y = 0; y < screen_height; ++y) {
        if (!row_is_covered(grid, y))
            continue;
        for (int x = 0; x < screen_width; ++x) {
            uint8_t index = frame[y * screen_width + x];
            planes[size_t(x)] = index != 0;
            for (int c = 1; c < channels; ++c)
                planes[size_t(c * screen_width + x)] =
                    index ? (palette[index] >> (24 - 8 * c)) & 0xff : 0;
        }
        add_picture_row(grid, y, planes.data());
    }
}

void make_icon(const uint8_t* frame, const uint32_t palette[256], int size, uint8_t* rgba)
{
    std::fill(rgba, rgba + size_t(size) * size_t(size) * 4, uint8_t(0));
    box part = drawn_part(frame);
    if (part.right <= part.left)
        return;
    double width = part.right - part.left, height = (part.bottom - part.top) * pixel_aspect;
    // Icon pixels to one frame pixel, across and down.
    double scale = size * icon_fill / std::max(width, height);
    double step_x = 1.0 / scale, step_y = 1.0 / (scale * pixel_aspect);
    placement place = {part.left - (size - width * scale) / 2 * step_x,
                       part.top - (size - height * scale) / 2 * step_y, step_x, step_y};
    area_grid grid;
    start_area_grid(&grid, screen_width, screen_height, place, size, size, channels);
    average_frame(frame, palette, &grid);

    // Colour weighted by how much of the area each drawn pixel covers.
    for (int row = 0; row < size; ++row) {
        for (int column = 0; column < size; ++column) {
            double covered = cell_mean(&grid, column, row, drawn);
            if (covered <= 0)
                continue;
            uint8_t* out = rgba + (size_t(row) * size_t(size) + size_t(column)) * 4;
            for (int c = 1; c < channels; ++c)
                out[c - 1] = uint8_t(cell_mean(&grid, column, row, c) / covered + 0.5);
            out[3] = uint8_t(std::min(255.0, covered * 255 + 0.5));
        }
    }
}

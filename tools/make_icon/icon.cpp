#include "tools/make_icon/icon.h"

#include <algorithm>

#include "vga/back_buffer.h"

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

// How much of frame pixel i, as [i, i + 1), lies in [from, to).
static double overlap(int i, double from, double to)
{
    return std::max(0.0, std::min(to, i + 1.0) - std::max(from, double(i)));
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
    double start_x = part.left - (size - width * scale) / 2 * step_x;
    double start_y = part.top - (size - height * scale) / 2 * step_y;

    for (int row = 0; row < size; ++row) {
        double top = start_y + row * step_y, bottom = top + step_y;
        int first_y = std::max(0, int(top)), last_y = std::min(screen_height - 1, int(bottom));
        for (int column = 0; column < size; ++column) {
            double left = start_x + column * step_x, right = left + step_x;
            int first_x = std::max(0, int(left)), last_x = std::min(screen_width - 1, int(right));
            // Colour weighted by how much of the area each drawn pixel covers.
            double covered = 0, sum[3] = {0, 0, 0};
            for (int y = first_y; y <= last_y; ++y) {
                double down = overlap(y, top, bottom);
                for (int x = first_x; x <= last_x; ++x) {
                    uint8_t index = frame[y * screen_width + x];
                    double weight = down * overlap(x, left, right);
                    if (index == 0 || weight == 0)
                        continue;
                    covered += weight;
                    for (int c = 0; c < 3; ++c)
                        sum[c] += weight * double((palette[index] >> (16 - 8 * c)) & 0xff);
                }
            }
            if (covered == 0)
                continue;
            uint8_t* out = rgba + (size_t(row) * size_t(size) + size_t(column)) * 4;
            for (int c = 0; c < 3; ++c)
                out[c] = uint8_t(sum[c] / covered + 0.5);
            out[3] = uint8_t(std::min(255.0, covered / (step_x * step_y) * 255 + 0.5));
        }
    }
}

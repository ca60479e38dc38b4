/*
 * Finds the largest whole scale at which the picture fits a grid of cells, and centres it, giving
 * its corner in pixels and as a cell plus an offset. A scale of 0 means that nothing fits.
 */
#include "vga/terminal/pixel_fit.h"

// The picture must never be so large that a scale's pixels overflow an int.
constexpr int most_scale = 64;

pixel_place fit_pixels(int columns, int rows, int cell_width, int cell_height, int most_width,
                       int most_height)
{
    pixel_place place = {};
    // These limits keep the products below at 65534 * 10000 = 655340000 or less, within a 32-bit
    // long.
    if (columns < 2 || rows < 2 || cell_width <= 0 || cell_height <= 0 || cell_width > 10000
        || cell_height > 10000 || columns > 65535 || rows > 65535)
        return place;
    // Drawing into the last row could scroll the screen, as text does.
    long usable_width = long(columns - 1) * cell_width;
    long usable_height = long(rows - 1) * cell_height;
    if (usable_width > 1000000)
        usable_width = 1000000;
    if (usable_height > 1000000)
        usable_height = 1000000;
    picture_rect box = fit_picture(int(usable_width), int(usable_height));
    int scale = box.w / shown_width(1);
    if (box.h / shown_height(1) < scale)
        scale = box.h / shown_height(1);
    // A limit of 0 means none; one smaller than the picture at 1x brings scale to 0, so nothing
    // fits.
    if (most_width > 0 && most_width / shown_width(1) < scale)
        scale = most_width / shown_width(1);
    if (most_height > 0 && most_height / shown_height(1) < scale)
        scale = most_height / shown_height(1);
    if (scale > most_scale)
        scale = most_scale;
    if (scale <= 0)
        return place;
    place.scale = scale;
    place.x = box.x + (box.w - shown_width(scale)) / 2;
    place.y = box.y + (box.h - shown_height(scale)) / 2;
    // With x at 325 and cells 10 wide, this gives column 32 and offset_x 5, both counted from 0.
    place.column = place.x / cell_width;
    place.row = place.y / cell_height;
    place.offset_x = place.x % cell_width;
    place.offset_y = place.y % cell_height;
    return place;
}

int cell_size_from_window(int window_pixels, int cells)
{
    return window_pixels > 0 && cells > 0 ? window_pixels / cells : 0;
}

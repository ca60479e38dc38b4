/*
 * Finds the rectangle of cells the picture takes, then fills it from the source pixels. The cells
 * come out row by row, packed at place.width to a row, with no gap for the margins.
 */
#include "vga/terminal/cell_fit.h"

cell_rect fit_cells(int columns, int rows)
{
    int usable_columns = columns - 1, usable_rows = rows - 1;
    if (usable_columns <= 0 || usable_rows <= 0)
        return {0, 0, 0, 0};
    int fit_columns = usable_columns < max_picture_columns ? usable_columns : max_picture_columns;
    int fit_rows = usable_rows < max_picture_rows ? usable_rows : max_picture_rows;
    // A cell is two pixels tall, so rows double going in and the height halves coming out,
    // dropping an odd pixel row.
    picture_rect pixels = fit_picture(fit_columns, 2 * fit_rows);
    int width = pixels.w, height = pixels.h / 2;
    if (width == 0 || height == 0)
        return {0, 0, 0, 0};
    return {(usable_columns - width) / 2, (usable_rows - height) / 2, width, height};
}

int source_column(int x, int width)
{
    // Doubling keeps the half-pixel centre in whole numbers: at width 80, x 0 gives 320 / 160 = 2
    // and x 79 gives 318.
    return (2 * x + 1) * screen_width / (2 * width);
}

int source_row(int y, int pixel_rows)
{
    return (2 * y + 1) * screen_height / (2 * pixel_rows);
}

void sample_cells(const uint8_t* pixels, const uint32_t colours[dac_entries], cell_rect place,
                  glyph_set glyphs, half_block* cells)
{
    int rows_per_cell = glyphs == glyphs_blocks ? 2 : 1;
    int pixel_rows = rows_per_cell * place.height;
    for (int y = 0; y < place.height; ++y) {
        const uint8_t* upper = pixels + source_row(rows_per_cell * y, pixel_rows) * screen_width;
        // With one row per cell this is the same row as upper, so top and bottom come out equal.
        const uint8_t* lower =
            pixels + source_row(rows_per_cell * y + rows_per_cell - 1, pixel_rows) * screen_width;
        for (int x = 0; x < place.width; ++x) {
            int column = source_column(x, place.width);
            *cells++ = {colours[upper[column]], colours[lower[column]]};
        }
    }
}

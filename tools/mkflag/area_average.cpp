/*
 * Scales a picture by area: each grid cell becomes the mean of the pixels under it, weighted by
 * how much of each it covers. start_area_grid works out the pixels and edge shares of every column
 * and row of cells, add_picture_row then adds the picture a row at a time, and cell_mean divides
 * the sums by the cell's area. Rows may come in any order, but each only once, and means are right
 * only after the last covered row.
 */
#include "tools/mkflag/area_average.h"

#include <math.h>

#include <algorithm>

// The pixels of [low, high) within 0 to size.
static cell_span span_of(double low, double high, int64_t size)
{
    low = std::max(low, 0.0);
    high = std::min(high, double(size));
    // Written as a negation so that NaN ends here too. A last before first marks an empty span,
    // which matches no pixel.
    if (!(low < high))
        return {0, -1, 0, 0};
    // From 1.25 to 3.5, first is 1 with share 0.75 and last is 3 with share 0.5; pixel 2 between
    // them counts whole.
    int64_t first = int64_t(floor(low)), last = int64_t(ceil(high)) - 1;
    if (first == last)
        return {first, last, high - low, high - low};
    return {first, last, double(first + 1) - low, high - double(last)};
}

static std::vector<cell_span> spans(double start, double step, int count, int64_t size)
{
    std::vector<cell_span> result(static_cast<size_t>(count));
    // Both edges are multiplied out from start, not accumulated, so one cell's end is exactly the
    // next one's beginning.
    for (int i = 0; i < count; ++i)
        result[size_t(i)] = span_of(start + i * step, start + (i + 1) * step, size);
    return result;
}

void start_area_grid(area_grid* grid, int64_t width, int64_t height, const placement& place,
                     int columns, int rows, int channels)
{
    grid->columns = columns;
    grid->rows = rows;
    grid->channels = channels;
    grid->picture_width = width;
    // The full area, even for a cell partly off the picture: the part outside counts as zero and
    // lowers the mean.
    grid->cell_area = place.step_x * place.step_y;
    grid->across = spans(place.x0, place.step_x, columns, width);
    grid->down = spans(place.y0, place.step_y, rows, height);
    grid->sums.assign(size_t(columns) * size_t(rows) * size_t(channels), 0.0);
    grid->row_sums.assign(size_t(columns) * size_t(channels), 0.0);
}

// The share of pixel p in the span; 0 outside it.
static double share_of(const cell_span& span, int64_t p)
{
    if (p < span.first || p > span.last)
        return 0;
    return p == span.first ? span.first_share : p == span.last ? span.last_share : 1;
}

bool row_is_covered(const area_grid* grid, int64_t y)
{
    for (const cell_span& span : grid->down)
        if (y >= span.first && y <= span.last)
            return true;
    return false;
}

// A span's weighted sum of one plane: whole pixels added as integers, so
// that the long runs of a large picture cost an add each.
static double span_sum(const cell_span& span, const uint32_t* values)
{
    if (span.last < span.first)
        return 0;
    // Both shares describe the same pixel here, so it must be added once.
    if (span.first == span.last)
        return span.first_share * values[span.first];
    uint64_t whole = 0;
    for (int64_t p = span.first + 1; p < span.last; ++p)
        whole += values[p];
    return double(whole) + span.first_share * values[span.first]
         + span.last_share * values[span.last];
}

void add_picture_row(area_grid* grid, int64_t y, const uint32_t* planes)
{
    int columns = grid->columns, channels = grid->channels;
    bool summed = false;
    for (int row = 0; row < grid->rows; ++row) {
        double share = share_of(grid->down[size_t(row)], y);
        if (share == 0)
            continue;
        // The sums across are made at the first cell row that needs them and reused for the
        // others, as when enlarging puts one picture row in several cell rows.
        if (!summed) {
            for (int c = 0; c < channels; ++c) {
                const uint32_t* plane = planes + size_t(c) * size_t(grid->picture_width);
                for (int i = 0; i < columns; ++i)
                    grid->row_sums[size_t(i * channels + c)] =
                        span_sum(grid->across[size_t(i)], plane);
            }
            summed = true;
        }
        double* sums = &grid->sums[size_t(row) * size_t(columns) * size_t(channels)];
        for (size_t k = 0; k < grid->row_sums.size(); ++k)
            sums[k] += share * grid->row_sums[k];
    }
}

double cell_mean(const area_grid* grid, int column, int row, int channel)
{
    size_t at = (size_t(row) * size_t(grid->columns) + size_t(column)) * size_t(grid->channels);
    return grid->sums[at + size_t(channel)] / grid->cell_area;
}

#include "tools/mkflag/area_average.h"

#include <math.h>
#include <stdint.h>

#include <algorithm>
#include <vector>

#include "tools/mkflag/luminance.h"

// The picture pixels one flag pixel covers along one axis, from first on,
// each with the share of the flag pixel's width it gives.
struct span {
    int first;
    std::vector<double> weights;
};

static std::vector<span> spans(double start, double step, int count, int picture_size)
{
    std::vector<span> result(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        double low = start + i * step, high = low + step;
        int first = std::max(0, int(floor(low)));
        int end = std::min(picture_size, int(ceil(high)));
        result[size_t(i)].first = first;
        for (int p = first; p < end; ++p) {
            double overlap = std::min(high, p + 1.0) - std::max(low, double(p));
            result[size_t(i)].weights.push_back(std::max(overlap, 0.0) / step);
        }
    }
    return result;
}

static double weighted_sum(const span& along, const std::vector<double>& values)
{
    double sum = 0;
    for (size_t k = 0; k < along.weights.size(); ++k)
        sum += along.weights[k] * values[size_t(along.first) + k];
    return sum;
}

void area_average(const row_source* picture, const placement* place, int grid_columns,
                  int grid_rows, flag_samples* out)
{
    std::vector<span> columns = spans(place->x0, place->step_x, grid_columns, picture->width);
    std::vector<span> rows = spans(place->y0, place->step_y, grid_rows, picture->height);

    // For each picture row, the grid rows it feeds and with what weight.
    struct feed {
        int grid_row;
        double weight;
    };
    std::vector<std::vector<feed>> feeds(size_t(picture->height));
    for (int j = 0; j < grid_rows; ++j) {
        const span& row = rows[size_t(j)];
        for (size_t k = 0; k < row.weights.size(); ++k)
            feeds[size_t(row.first) + k].push_back({j, row.weights[k]});
    }

    std::fill(out->opacity, out->opacity + flag_pixels, 0.0);
    std::fill(out->luminance, out->luminance + flag_pixels, 0.0);
    std::vector<uint8_t> rgba(size_t(picture->width) * 4);
    std::vector<double> alpha(size_t(picture->width)), lit(size_t(picture->width));
    std::vector<double> column_alpha(static_cast<size_t>(grid_columns));
    std::vector<double> column_lit(static_cast<size_t>(grid_columns));
    for (int y = 0; y < picture->height; ++y) {
        if (feeds[size_t(y)].empty())
            continue;
        picture->read_row(picture->context, y, rgba.data());
        for (size_t x = 0; x < alpha.size(); ++x) {
            const uint8_t* pixel = &rgba[x * 4];
            alpha[x] = pixel[3] / 255.0;
            lit[x] = alpha[x] * linear_luminance(pixel[0], pixel[1], pixel[2]);
        }
        for (size_t i = 0; i < column_alpha.size(); ++i) {
            column_alpha[i] = weighted_sum(columns[i], alpha);
            column_lit[i] = weighted_sum(columns[i], lit);
        }
        for (const feed& to : feeds[size_t(y)]) {
            double* opacity = out->opacity + to.grid_row * grid_columns;
            double* luminance = out->luminance + to.grid_row * grid_columns;
            for (size_t i = 0; i < column_alpha.size(); ++i) {
                opacity[i] += to.weight * column_alpha[i];
                luminance[i] += to.weight * column_lit[i];
            }
        }
    }
    for (int p = 0; p < flag_pixels; ++p)
        out->luminance[p] = out->opacity[p] > 0 ? out->luminance[p] / out->opacity[p] : 0;
}

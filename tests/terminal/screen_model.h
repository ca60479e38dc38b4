// A terminal of our own, as much of one as the picture's codes need, for
// checking what they leave on a screen: written from what the codes mean,
// not from the encoder.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

struct model_cell {
    uint32_t top, bottom;  // the colours of its upper and lower half
};

constexpr uint32_t model_default = 0xFEFEFEFE;  // the terminal's own colour
constexpr uint32_t model_blank = 0xFDFDFDFD;    // never written since the start

struct screen_model {
    int columns, rows;
    std::vector<model_cell> cells;
    uint32_t fg = model_default, bg = model_default;
    int column = 0, row = 0;
    bool synchronized = false;
    std::string partial;  // the bytes of a code or character not yet complete
    std::string error;    // the first thing it could not make sense of
};

screen_model make_screen_model(int columns, int rows);

// Feeds bytes to the model; an error is kept in model->error.
void feed(screen_model* model, const std::string& bytes);

const model_cell& cell_at(const screen_model& model, int column, int row);

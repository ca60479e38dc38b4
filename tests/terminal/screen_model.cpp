/*
 * Plays the bytes sent to a terminal onto a grid of cells, each with a top and a bottom colour, so
 * that tests can look at the picture that results. Bytes are gathered into whole units, a
 * character or an escape sequence, and each unit then moves the cursor, changes the colours or
 * fills a cell. The model knows few codes and is stricter than a terminal: what it does not know,
 * or a cursor off the screen, is an error and is not put right. The first error stays in the
 * model, and playing goes on after it, so a test has to look at error itself.
 */
#include "tests/terminal/screen_model.h"

#include <stdlib.h>

screen_model make_screen_model(int columns, int rows)
{
    screen_model model;
    model.columns = columns;
    model.rows = rows;
    model.cells.assign(size_t(columns * rows), {model_blank, model_blank});
    return model;
}

const model_cell& cell_at(const screen_model& model, int column, int row)
{
    // Does not check its range; column and row count from 0.
    return model.cells[size_t(row * model.columns + column)];
}

static void fail(screen_model* model, const std::string& why)
{
    // Later errors often follow from the first, so that one is kept.
    if (model->error.empty())
        model->error = why;
}

static void put(screen_model* model, uint32_t top, uint32_t bottom)
{
    if (model->column < 0 || model->column >= model->columns || model->row < 0
        || model->row >= model->rows) {
        fail(model, "a character outside the screen");
        return;
    }
    model->cells[size_t(model->row * model->columns + model->column)] = {top, bottom};
    // After the last column the cursor stands one past the edge. Nothing wraps: another character
    // there is an error, and so is a colour change or a relative move that leaves it there.
    ++model->column;
}

// Parameters of a control sequence; -1 where one is left out.
static std::vector<int> parameters(const std::string& text)
{
    // An empty text gives one value left out, and "3;" gives 3 and -1. The caller has made sure
    // that there are just digits and semicolons.
    std::vector<int> values(1, -1);
    for (char c : text) {
        if (c == ';')
            values.push_back(-1);
        else
            values.back() = (values.back() < 0 ? 0 : values.back() * 10) + (c - '0');
    }
    return values;
}

static int parameter(const std::vector<int>& values, size_t i, int otherwise)
{
    return i < values.size() && values[i] >= 0 ? values[i] : otherwise;
}

static void select_graphic_rendition(screen_model* model, const std::vector<int>& values)
{
    // One sequence may set both colours. In 38;2;1;2;3;48;2;10;11;12 the first takes five values,
    // so i goes from 0 to 4 here and the loop takes it on to 5, where 48 stands.
    for (size_t i = 0; i < values.size(); ++i) {
        int code = parameter(values, i, 0);
        if (code == 0) {
            model->fg = model->bg = model_default;
        } else if ((code == 38 || code == 48) && parameter(values, i + 1, -1) == 2
                   && i + 4 < values.size()) {
            uint32_t colour = uint32_t(parameter(values, i + 2, 0) << 16
                                       | parameter(values, i + 3, 0) << 8
                                       | parameter(values, i + 4, 0));
            (code == 38 ? model->fg : model->bg) = colour;
            i += 4;
        } else if ((code == 38 || code == 48) && parameter(values, i + 1, -1) == 5
                   && i + 2 < values.size()) {
            (code == 38 ? model->fg : model->bg) = uint32_t(parameter(values, i + 2, 0));
            // An indexed colour is kept as its bare index, which is how pictures of 256 colours
            // hold theirs.
            i += 2;
        } else {
            fail(model, "an unknown colour code");
        }
    }
}

static void control_sequence(screen_model* model, const std::string& sequence)
{
    char final = sequence.back();
    // Drops ESC [ in front and the final letter: ESC[3;5H leaves "3;5".
    std::string body = sequence.substr(2, sequence.size() - 3);
    if (body == "?2026") {
        if (final != 'h' && final != 'l')
            fail(model, "a mark other than ?2026h or ?2026l");
        model->synchronized = final == 'h';
        return;
    }
    if (body.find_first_not_of("0123456789;") != std::string::npos) {
        fail(model, "a sequence it does not know: " + sequence.substr(1));
        return;
    }
    std::vector<int> values = parameters(body);
    int n = parameter(values, 0, 1);
    switch (final) {
    case 'm':
        select_graphic_rendition(model, values);
        break;
    case 'H':
        model->row = parameter(values, 0, 1) - 1;
        model->column = parameter(values, 1, 1) - 1;
        break;
    case 'A':
        model->row -= n;
        break;
    case 'B':
        model->row += n;
        break;
    case 'C':
        model->column += n;
        break;
    case 'D':
        model->column -= n;
        break;
    case 'G':
        model->column = n - 1;
        break;
    case 'J':
        if (parameter(values, 0, 0) != 2)
            fail(model, "an erase other than the whole screen");
        // Clears to the background in force, so a colour reset has to come before it for default
        // cells. The cursor stays where it is.
        model->cells.assign(model->cells.size(), {model->bg, model->bg});
        break;
    default:
        fail(model, "a sequence it does not know: " + sequence.substr(1));
    }
    // A terminal would stop the cursor at its edge; here a move that relies on that is an error.
    if (model->column < 0 || model->row < 0 || model->column >= model->columns
        || model->row >= model->rows)
        fail(model, "the cursor left the screen");
}

static void complete(screen_model* model, const std::string& unit)
{
    if (unit[0] == '\x1B') {
        control_sequence(model, unit);
    } else if (unit == " ") {
        put(model, model->bg, model->bg);
    } else if (unit == "\xE2\x96\x80") {  // upper half block
        put(model, model->fg, model->bg);
    } else if (unit == "\xE2\x96\x84") {  // lower half block
        put(model, model->bg, model->fg);
    } else if (unit == "\xE2\x96\x88") {  // full block
        put(model, model->fg, model->fg);
    } else {
        fail(model, "a character it does not know");
    }
}

static bool unit_complete(const std::string& unit)
{
    auto lead = uint8_t(unit[0]);
    if (lead == 0x1B) {
        if (unit.size() < 2)
            return false;
        if (unit[1] != '[')
            return true;
        auto last = uint8_t(unit.back());
        // The [ is itself in the range of final bytes, so without the size check each sequence
        // would end at its second byte.
        return unit.size() > 2 && last >= 0x40 && last <= 0x7E;
    }
    // The first byte of a UTF-8 character tells its length: 0xE2, which starts the block
    // characters, means three bytes.
    size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return unit.size() == length;
}

void feed(screen_model* model, const std::string& bytes)
{
    for (char byte : bytes) {
        // What is unfinished stays in partial for the next call, so a code may be split between
        // calls, and a test can see that a piece ended inside one.
        model->partial.push_back(byte);
        if (!unit_complete(model->partial))
            continue;
        if (model->partial[0] == '\x1B' && model->partial[1] != '[')
            fail(model, "an escape that is not a control sequence");
        else
            complete(model, model->partial);
        model->partial.clear();
    }
}

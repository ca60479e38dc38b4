/*
 * Chooses a row's next cell from a list of the columns that differ from the wanted picture, walked
 * as a circle. The list and the place in the walk stay in screen, so a call with the same pen
 * resumes where the last one stopped. A cell that needs no colour code is returned on sight;
 * otherwise the cheapest one met is returned once the circle is closed.
 */
#include "vga/terminal/cell_search.h"

static bool same_cell(half_block a, half_block b)
{
    return a.top == b.top && a.bottom == b.bottom;
}

static bool same_pen(terminal_pen a, terminal_pen b)
{
    return a.fg == b.fg && a.bg == b.bg;
}

// Starts a search of row y for its next cell, from the cursor on. Once
// half the columns left have been drawn, or made the same by a newer
// picture, they go.
static void restart_search(const half_block* want, const half_block* has, int y,
                           terminal_screen* screen)
{
    int16_t* left = screen->row_left;
    int count = screen->row_left_count;
    // Spent entries are skipped by the walk anyway, so the list is squeezed only now and then: of
    // 10 entries, at 5 drawn but not at 4.
    if (2 * screen->row_drawn >= count) {
        count = 0;
        // Squeezing in place is sound because count never passes i, and it keeps the columns
        // ascending, as the binary search below needs.
        for (int i = 0; i < screen->row_left_count; ++i)
            if (!same_cell(has[left[i]], want[left[i]]))
                left[count++] = left[i];
        screen->row_left_count = count;
        screen->row_drawn = 0;
    }
    cell_rect place = screen->place;
    int cursor = screen->cursor_row == place.top + y ? screen->cursor_column - place.left : 0;
    // Finds the first column at or after the cursor. For columns 3, 9 and 20, a cursor at 10 gives
    // index 2; one at 21 gives 3, the count, which wraps to 0.
    int low = 0, high = count;
    while (low < high) {
        int middle = (low + high) / 2;
        if (left[middle] < cursor)
            low = middle + 1;
        else
            high = middle;
    }
    screen->search_pen = screen->pen;
    screen->search_at = low < count ? low : 0;
    screen->search_left = count;
    screen->search_best = -1;
    // No cell needs more than 2 codes, so any cell beats this.
    screen->search_best_codes = 3;
}

bool pick_next_cell(const half_block* wanted, int y, colour_depth depth, glyph_set glyphs,
                    terminal_screen* screen, int* picked, cell_way* how)
{
    cell_rect place = screen->place;
    const half_block* want = wanted + y * place.width;
    const half_block* has = screen->cells + y * place.width;
    const int16_t* left = screen->row_left;
    // Counts made for another pen no longer hold.
    bool restart = !same_pen(screen->pen, screen->search_pen);
    if (screen->row_left_count < 0) {
        screen->row_left_count = 0;
        for (int x = 0; x < place.width; ++x)
            if (!same_cell(has[x], want[x]))
                screen->row_left[screen->row_left_count++] = int16_t(x);
        screen->row_drawn = 0;
        restart = true;
    }
    for (;;) {
        if (restart)
            restart_search(want, has, y, screen);
        int count = screen->row_left_count, at = screen->search_at, to_look = screen->search_left;
        int best = screen->search_best, best_codes = screen->search_best_codes, codes = 3, x = 0;
        while (to_look > 0) {
            x = left[at];
            if (++at == count)
                at = 0;
            --to_look;
            // Drawn cells stay listed until the next squeeze.
            if (same_cell(has[x], want[x]))
                continue;
            codes = fewest_codes(want[x], glyphs, screen->pen);
            if (codes == 0)
                break;
            if (codes < best_codes) {
                best = x;
                best_codes = codes;
            }
        }
        // Saved before either return, so the next call goes on after x.
        screen->search_at = at;
        screen->search_left = to_look;
        screen->search_best = best;
        screen->search_best_codes = best_codes;
        // Only breaking off at x leaves codes at 0; with nothing looked at it is still 3.
        if (codes == 0) {
            *picked = x;
            *how = best_way(want[x], glyphs, screen->pen, depth);
            return true;
        }
        // The best may have been noted in an earlier call and match by now, so it is compared
        // again.
        if (best >= 0 && !same_cell(has[best], want[best])) {
            *picked = best;
            *how = best_way(want[best], glyphs, screen->pen, depth);
            return true;
        }
        // Round the whole row from a fresh start, and still nothing.
        if (restart)
            return false;
        // A resumed walk covers only the rest of its circle, so a full one is made before the row
        // is given up.
        restart = true;
    }
}

// The colour and line-style pop-ups: one press-drag-release picks a
// colour index or a line-style number for an integer field.
#pragma once

#include <cstdint>

#include "dialogs/common/dialog_helpers.h"

namespace drav {

// Colour grid: 8 columns of 20 pixels, 32 rows of 8.
constexpr int color_columns = 8, color_cell_w = 20, color_cell_h = 8, color_count = 256;
constexpr int color_window_w = color_columns * color_cell_w, color_window_h = color_count / color_columns * color_cell_h;
// Line-style rows of 16 pixels in columns 137 wide.
constexpr int lstyle_window_w = 137, lstyle_row_h = 16;
constexpr int lstyle_default_rows = 8;
// The highest colour and style a record keeps.
constexpr int max_color_index = 255, max_line_style = 63;

// Pure hit tests in window coordinates: -1 outside.
int color_at(plat::Point local);
// per_column 0: all the rows in one column.
int lstyle_row_at(plat::Point local, int rows, int per_column = 0);
plat::Rect color_rect(int index);
plat::Rect lstyle_rect(int style, int per_column = 0);
// Rows a column of the line-style pop-up holds on a screen `screen_height`
// pixels tall: the columns as few as the height allows, evenly filled.
int lstyle_rows_per_column(int rows, int screen_height);
// The number of line-style rows: 8 without a style file.
int GetlsTsize();

// Where the pop-up's top left goes: at the click, moved up (and left) to
// stay on a screen of `screen` where it fits.
plat::Point chooser_origin(plat::Point click, int width, int height, const plat::Rect& screen);

// The tracking state of one drag: what the field shows and which entry is
// marked, after the pointer moved to `local` (inside or outside).
struct ChooserTrack {
    int start = 0;    // the caller's value
    int count = 0;    // entries in the pop-up
    int marked = -1;  // the marked entry, -1 none
    int shown = 0;    // the value in the field
    bool row_mode = false;  // line styles: rows from 1
    int per_column = 0;     // line-style rows a column, 0 one column
    void begin(int value, int entries, bool rows, int rows_per_column = 0);
    // true when the field's text changed.
    bool move(plat::Point local);
    int released() const { return shown; }
};

// The field's value after the release, within the caller's range, into
// *value; a value out of range leaves it alone.
void take_chooser_value(ControlRef field, std::uint16_t* value, int max, int min);

void ChooseColor(ControlRef field, std::uint16_t* colour, plat::Point where);
void ChooseLStyle(ControlRef field, std::uint16_t* style, plat::Point where);

}  // namespace drav

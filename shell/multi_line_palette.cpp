/*
 * Runs a dialog with three rows of squares, each row choosing one value of an ObjOptsRec field
 * reached through a member pointer, plus a cut checkbox and a palette flag. sett_mlin opens the
 * dialog, or closes it and keeps its place. On opening it installs fill_mlin_square as the draw
 * routine of every square. domlin stores a clicked square's index and invalidates the old and new
 * squares, so the draw routine repaints both and inverts only the chosen one.
 */
#include "shell/multi_line_palette.h"

#include <algorithm>

#include "base/paths.h"
#include "base/tool_options.h"
#include "base/window_places.h"
#include "dialogs/common/dialog_helpers.h"
#include "dialogs/tool_settings/tool_setting_dialogs.h"
#include "store/files.h"
#include "store/settings.h"

namespace drav {

plat::Dialog* mlinDPtr = nullptr;

namespace {

// Under the coordinate input window's first place: the wall tool may use both.
constexpr int below_menu_bar = 260;

// first is the item number of the row's first square; the field holds the chosen index, 0 to
// count-1.
struct Row {
    int first, count;
    std::int16_t ObjOptsRec::*value;
};
// Pivot line, end lines, handle line.
constexpr Row rows[3] = {{mlin_pivot_item, 3, &ObjOptsRec::mline_opt4},
                         {mlin_caps_item, 4, &ObjOptsRec::mline_opt2},
                         {mlin_hand_item, 3, &ObjOptsRec::mline_opt3}};

const Row* row_of(int item) {
    for (const Row& r : rows)
        if (item >= r.first && item < r.first + r.count) return &r;
    return nullptr;
}

// The square of a row that shows the current value; out-of-range stored
// values show as the nearest square so a row never lacks one.
int chosen_square(const Row& r) {
    // Without objopts a row shows its first square.
    const int v = objopts ? objopts->*r.value : 0;
    // Example: the end-line row has 4 squares, so a stored 7 clamps to 3, giving mlin_caps_item +
    // 3.
    return r.first + std::clamp(v, 0, r.count - 1);
}

void invalidate_item(plat::Dialog* d, int item) {
    if (plat::DItem* it = plat::dialog_item(d, item)) plat::invalidate_dialog_rect(d, plat::item_rect(it));
}

void invalidate_squares() {
    for (const Row& r : rows)
        for (int i = 0; i < r.count; ++i) invalidate_item(mlinDPtr, r.first + i);
}

}  // namespace

void fill_mlin_square(plat::Dialog* dialog, int item) {
    if (!dialog || dialog != mlinDPtr) return;
    const Row* r = row_of(item);
    if (!r) return;
    // The row's index, 0 to 2, comes from the pointer's offset into rows; the square's position is
    // its offset within the row.
    draw_wall_square(dialog, item, static_cast<int>(r - rows), item - r->first);
    if (item == chosen_square(*r)) invert_item(dialog, item);
}

void refresh_mlin_palette() {
    if (!mlinDPtr) return;
    setvalue(mlinDPtr, mlin_cut_item, mlin_cut(users_defs));
    setvalue(mlinDPtr, mlin_flag_item, objopts && objopts->mline_palette ? 1 : 0);
    invalidate_squares();
}

void sett_mlin() {
    if (!mlinDPtr) {
        std::string error;
        mlinDPtr = plat::new_dialog(mlin_palette_id, &error);
        if (!mlinDPtr) return;
        place_small_window(mlinDPtr, lastpnt[mlin_palette_pos], below_menu_bar);
        for (const Row& r : rows)
            for (int i = 0; i < r.count; ++i)
                plat::set_draw_proc(plat::dialog_item(mlinDPtr, r.first + i), fill_mlin_square);
        refresh_mlin_palette();
        plat::show_dialog(mlinDPtr);
    } else {
        // The place is kept before disposal so that the next sett_mlin opens the dialog there.
        lastpnt[mlin_palette_pos] = window_place(mlinDPtr);
        plat::dispose_dialog(mlinDPtr);
        mlinDPtr = nullptr;
    }
}

void domlin(int item) {
    if (!mlinDPtr || !objopts) return;
    if (const Row* r = row_of(item)) {
        // Must come before the store, since afterwards chosen_square names the new square and the
        // old one would keep its inversion.
        invalidate_item(mlinDPtr, chosen_square(*r));
        objopts->*r->value = static_cast<std::int16_t>(item - r->first);
        invalidate_item(mlinDPtr, item);
    } else if (item == mlin_cut_item) {
        // The value is read after markbox has toggled the box.
        markbox(mlinDPtr, item);
        set_mlin_cut(users_defs, getvalue(mlinDPtr, item) ? 1 : 0);
    } else if (item == mlin_flag_item) {
        markbox(mlinDPtr, item);
        objopts->mline_palette = static_cast<std::int16_t>(getvalue(mlinDPtr, item) ? 1 : 0);
    }
}

}  // namespace drav

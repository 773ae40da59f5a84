// The sheet typed or named when it does not come from the page setup: its
// width and height, a name from the named sheet sizes, the page setup's
// sheet, and the shown sheet stored under the current name.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/messages.h"
#include "dialogs/common/dialog_filters.h"
#include "dialogs/common/edit_fields.h"
#include "dialogs/plotting/plot_style_dialog.h"
#include "platform/core/text.h"
#include "plot/plot_sheets.h"
#include "plot/plot_spec.h"
#include "store/number_text.h"
#include "store/units.h"

namespace drav {

namespace {

namespace item {
// Item numbers of the sheet size dialog.
constexpr int ok = 1, cancel = 2, name = 4, list = 5, width = 7, height = 9, page_setup = 10, store = 12;
}
constexpr int no_field = -1;
constexpr int alert_out_of_range = 33;

// Shows a length kept in the windows' unit as paper units, formatted as the paper fields are
// elsewhere.
void show_length(DialogPtr d, int it, double inches) {
    char text[number_text_size];
    real_to_string(inches * conv_factor(1, output_defs.paper_units), text, 2);
    set_item(d, it, text);
}

// A sheet of no width or height cannot shape the preview or be divided by.
bool check_sheet_field(DialogPtr d, int field) {
    // Only width and height are checked; any other item, no_field included, passes.
    if (field != item::width && field != item::height) return true;
    // A copy is edited and applied with setpapersize at once, so the sheet changes while the
    // dialog is open and Cancel must put it back. The width is kept as the right edge and the
    // height as the top edge.
    WindowRec w = size_win;
    double* edge = field == item::width ? &w.xr : &w.yt;
    double v = *edge * conv_factor(1, output_defs.paper_units);
    if (!output_check_real(d, field, &v, 0, 1e200, 1)) return false;
    if (!(v > 0)) {
        pr_alert(alert_out_of_range, alert_standard);
        select_text(d, field);
        return false;
    }
    *edge = v * conv_factor(output_defs.paper_units, 1);
    show_length(d, field, *edge);
    setpapersize(w);
    return true;
}

// The name is copied as given and cut to fit sizename.
void take_name(const std::string& roman) { std::snprintf(sizename, sizename_size, "%s", roman.c_str()); }

// True when a row is chosen; its name becomes the current one.
bool take_selected_row(plat::DItem* list) {
    // List rows count from 1; only the first selected row is taken, its UTF-8 text turned back
    // into Mac Roman.
    for (int row = 1; row <= plat::entry_count(list); ++row) {
        if (!plat::list_row_selected(list, row)) continue;
        std::string roman;
        plat::utf8_to_macroman(plat::entry_text(list, row), roman);
        take_name(roman);
        return true;
    }
    return false;
}

bool same_rect(const plat::Rect& a, const plat::Rect& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

}  // namespace

void showsizes(DialogPtr dialog) {
    set_item(dialog, item::name, sizename);
    show_length(dialog, item::width, size_win.xr);
    show_length(dialog, item::height, size_win.yt);
}

void docursizename() {
    PlotRec* rec = plot_record_if_any();
    if (!plotDPtr || !rec) return;
    // The frame, name and sheet are saved so that Cancel can restore them and a moved frame can be
    // noticed.
    const plat::Rect plot_before = plotRect;
    const std::string name_before = sizename;
    const WindowRec sheet_before = size_win;
    const std::vector<NamedSheet> sheets = named_sheets();
    DialogPtr d = open_dialog(605);
    if (!d) return;
    plat::set_default_item(d, item::ok);
    plat::set_cancel_item(d, item::cancel);
    plat::DItem* list = plat::dialog_item(d, item::list);
    std::vector<std::string> rows;
    int chosen = 0;
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        rows.push_back(plat::macroman_to_utf8(sheets[i].name));
        // With no current name, the first sheet's name is taken, after which sizename is set and
        // later rows are only compared. A name matching several rows selects the last; no match
        // leaves row 1 selected.
        if (!sizename[0]) {
            take_name(sheets[i].name);
            chosen = static_cast<int>(i);
        } else if (sheets[i].name == sizename) {
            chosen = static_cast<int>(i);
        }
    }
    plat::set_entries(list, rows);
    if (!rows.empty()) {
        plat::set_list_row_selected(list, chosen + 1, true);
        plat::scroll_list_to(list, chosen + 1);
    }
    showsizes(d);
    setup_dialog(d);
    plat::show_dialog(d);
    select_text(d, item::width);

    int current = no_field;
    bool valid = true, accepted = false;
    for (bool done = false; !done;) {
        const std::int16_t hit = ModalDialog(d, fieldKeyFilter);
        // current starts as no_field, which the checker passes, so the first hit checks nothing.
        if (hit != current && hit != item::cancel) valid = check_sheet_field(d, current);
        if (valid) current = hit;
        switch (hit) {
        case item::ok:
            if (valid) accepted = done = true;
            break;
        case item::cancel:
            take_name(name_before);
            size_win = sheet_before;
            setpapersize(sheet_before);
            done = true;
            break;
        case item::list:
            if (!valid) break;
            // A list click leaves no field to check on the next hit.
            current = no_field;
            if (take_selected_row(list)) {
                showsizes(d);
                select_text(d, item::width);
                // A double click on a row accepts as OK does.
                if (plat::list_double_clicked(list)) accepted = done = true;
            }
            break;
        case item::page_setup:
            if (!valid) break;
            maximum_plot();
            current = no_field;
            showsizes(d);
            select_text(d, item::width);
            rec->abortPlot = 0;
            break;
        case item::store:
            if (!valid) break;
            // Only a failed store is reported, and the dialog stays open.
            if (store_named_sheet(sizename, size_win) == SheetStore::failed)
                show_error(err_sheets_not_written, 0);
            break;
        default:
            break;
        }
    }
    ourdisposdialog1(d);
    // On OK the preview is reshaped to the sheet, the paper area fitted into it and the world
    // window made to match; with the scale locked the world window follows it, else the scale is
    // recomputed.
    if (accepted) {
        update_paperRect();
        specs_wind_fit(size_win, &rec->paper);
        specs_make_winds_prop(rec->world, &rec->paper, size_win, 0, 1);
        specs_rect_wind_prop(pRect, &plotRect, size_win, &rec->paper, 1);
        if (scalelock)
            recalc_screen();
        else
            recalc_scale();
    }
    // Shown in the main dialog either way; after Cancel it is the restored name.
    set_item(plotDPtr, pstl::size_name, sizename);
    if (!same_rect(plotRect, plot_before)) hide_spec_fields();
    invalidate_previews();
}

}  // namespace drav

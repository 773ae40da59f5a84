// "Output Units": the sizes of arrows, markers, dimension parts, wide
// lines, dashes and text, each group given on paper or in drawing units.
// Six tabs, one group each.
#include <numbers>

#include "dialogs/common/edit_fields.h"
#include "dialogs/common/settings_window.h"
#include "dialogs/settings/units_windows.h"
#include "display/graphics_unit.h"
#include "display/line_styles.h"
#include "platform/ui/dialogs.h"
#include "store/files.h"
#include "store/parse.h"
#include "store/settings.h"

namespace drav {

DialogPtr windOutputUnits = nullptr;

namespace {

constexpr std::uint32_t sig_values = four_cc("Otun");
constexpr int tab_control_id = 100;
constexpr int paper_length = 2;  // the formatter's kind for a length on paper
constexpr double largest_size = 9999999.0;

std::int16_t lastTabIndex = 1;

ControlRef otun(DialogPtr window, int id) { return GrabCRef(window, sig_values, id); }

// The size fields and the tab whose pane holds each.
constexpr struct {
    int id, tab;
} size_fields[] = {{1, 1}, {2, 1}, {10, 2}, {20, 3}, {21, 3}, {22, 3}, {23, 3}, {30, 4}, {31, 4}, {40, 5}};

// Its pane comes to the front, so that the refused text shows selected.
void show_tab_of(DialogPtr window, int id) {
    for (const auto& f : size_fields) {
        if (f.id != id) continue;
        ControlRef tabs = GrabCRef(window, four_cc("tabc"), tab_control_id);
        plat::set_item_value(tabs, f.tab);
        follow_tab_click(window, tabs, &lastTabIndex);
    }
}

// A size on paper is read in the paper unit and never converted into the
// drawing's unit: 1/8 is an eighth of a paper inch in a foot drawing too.
// A text that cannot be read, or a size out of range, is refused with its
// alert and left selected in its pane; *out is then untouched.
bool read_size(DialogPtr window, int id, double* out, bool on_paper = false) {
    const std::int16_t drawing_units = units_defs.units_code;
    if (on_paper) units_defs.units_code = output_defs.paper_units;
    double v = 0;
    const bool ok = GetRealValueFromEditTextControl(otun(window, id), &v, 0.0, largest_size, unit_length);
    if (ok) {
        *out = v;
    } else {
        show_tab_of(window, id);
        okstg_real(otun(window, id), &v, 0.0, largest_size, unit_length);
    }
    units_defs.units_code = drawing_units;
    return ok;
}

void show_length(DialogPtr window, int id, double value, bool on_paper) {
    SetRealValueInEditTextControl(otun(window, id), value, on_paper ? paper_length : unit_length);
}

// Radio groups of two: button 1 on paper, button 2 in drawing units.
void show_on_paper(DialogPtr window, int id, std::uint16_t bit) {
    plat::set_item_value(otun(window, id), (output_defs.flags & bit) ? 1 : 2);
}

void take_on_paper(DialogPtr window, int id, std::uint16_t bit, std::uint16_t* flags) {
    if (plat::item_value(otun(window, id)) != 2)
        *flags = static_cast<std::uint16_t>(*flags | bit);
    else
        *flags = static_cast<std::uint16_t>(*flags & ~bit);
}

void GetArrows(DialogPtr window) {
    plat::set_item_value(otun(window, 3), arrow_style(output_defs) == 1 ? 2 : 1);
    show_on_paper(window, 4, of_arrow_on_paper);
    show_length(window, 1, output_defs.arrow_length, output_defs.flags & of_arrow_on_paper);
    SetRealValueInEditTextControl(otun(window, 2), 2 * output_defs.arrow_half_angle * 180 / std::numbers::pi, unit_real);
}

void GetMarkers(DialogPtr window) {
    show_on_paper(window, 11, of_marker_on_paper);
    show_length(window, 10, 2 * output_defs.marker_half_size, output_defs.flags & of_marker_on_paper);
}

void GetDimension(DialogPtr window) {
    const bool paper = output_defs.flags & of_dim_sizes_on_paper;
    show_on_paper(window, 24, of_dim_sizes_on_paper);
    show_length(window, 20, 2 * output_defs.dim_mark_half_size, paper);
    show_length(window, 21, output_defs.outside_marker_length, paper);
    show_length(window, 22, output_defs.ext_line_gap, paper);
    show_length(window, 23, output_defs.dim_size_84, paper);
}

void GetWidth(DialogPtr window) {
    show_on_paper(window, 32, of_widths_on_paper);
    show_length(window, 30, output_defs.width_size, output_defs.flags & of_widths_on_paper);
    SetRealValueInEditTextControl(otun(window, 31), output_defs.width_factor, unit_real);
}

void GetLinestyle(DialogPtr window) {
    show_on_paper(window, 41, of_style_on_paper);
    SetRealValueInEditTextControl(otun(window, 40), output_defs.style_length, unit_real);
}

void GetText(DialogPtr window) { show_on_paper(window, 50, of_text_on_paper); }

void InitOutputUnitsVals(DialogPtr window) {
    GetArrows(window);
    GetMarkers(window);
    GetDimension(window);
    GetWidth(window);
    GetLinestyle(window);
    GetText(window);
    for (const auto& f : size_fields) install_key_filter(otun(window, f.id), FilterRealValues);
}

// Each group read back into *o; false at the first size refused.
bool SetArrows(DialogPtr window, OutputRec* o) {
    set_arrow_style(*o, plat::item_value(otun(window, 3)) == 2 ? 1 : 0);
    take_on_paper(window, 4, of_arrow_on_paper, &o->flags);
    double angle = 0;
    if (!read_size(window, 1, &o->arrow_length, o->flags & of_arrow_on_paper) || !read_size(window, 2, &angle))
        return false;
    o->arrow_half_angle = angle / 2 * std::numbers::pi / 180;
    return true;
}

bool SetMarkers(DialogPtr window, OutputRec* o) {
    take_on_paper(window, 11, of_marker_on_paper, &o->flags);
    double size = 0;
    if (!read_size(window, 10, &size, o->flags & of_marker_on_paper)) return false;
    o->marker_half_size = size / 2;
    return true;
}

bool SetDimension(DialogPtr window, OutputRec* o) {
    take_on_paper(window, 24, of_dim_sizes_on_paper, &o->flags);
    const bool paper = o->flags & of_dim_sizes_on_paper;
    double mark = 0;
    if (!read_size(window, 20, &mark, paper)) return false;
    o->dim_mark_half_size = mark / 2;
    return read_size(window, 21, &o->outside_marker_length, paper) && read_size(window, 22, &o->ext_line_gap, paper) &&
           read_size(window, 23, &o->dim_size_84, paper);
}

bool SetWidth(DialogPtr window, OutputRec* o) {
    take_on_paper(window, 32, of_widths_on_paper, &o->flags);
    return read_size(window, 30, &o->width_size, o->flags & of_widths_on_paper) &&
           read_size(window, 31, &o->width_factor);
}

bool SetLinestyle(DialogPtr window, OutputRec* o) {
    take_on_paper(window, 41, of_style_on_paper, &o->flags);
    return read_size(window, 40, &o->style_length, o->flags & of_style_on_paper);
}

void SetText(DialogPtr window, OutputRec* o) { take_on_paper(window, 50, of_text_on_paper, &o->flags); }

void MyTabEventHandlerProc(DialogPtr window, ControlRef control) { follow_tab_click(window, control, &lastTabIndex); }

bool OutputUnitsEventHandler(DialogPtr window, std::uint32_t command) {
    if (command == cmd_ok) {
        OutputRec o = output_defs;
        // A refused size keeps the window open with nothing stored.
        if (!SetArrows(window, &o) || !SetMarkers(window, &o) || !SetDimension(window, &o) || !SetWidth(window, &o) ||
            !SetLinestyle(window, &o))
            return false;
        SetText(window, &o);
        setlpatlen(o.style_length);
        output_defs = o;
        ourdisposdialog1(window);
        lastTabIndex = 1;
        SketchWindow();
        write_sav_rec();
        return true;
    }
    if (command == cmd_cancel) {
        ourdisposdialog1(window);
        lastTabIndex = 1;
        return true;
    }
    return false;
}

}  // namespace

DialogPtr DrawOutputUnitsWindow() {
    return open_tabbed_window("Output Units", tab_control_id, MyTabEventHandlerProc, InitOutputUnitsVals,
                              &lastTabIndex);
}

void RunOutputUnitsWindow(DialogPtr window) {
    if (!window) return;
    plat::show_dialog(window);
    RunAppModalLoopForWindow(window, OutputUnitsEventHandler);
    // A quit that ended the program's loop closes it too.
    if (plat::dialog_alive(window)) ourdisposdialog1(window);
    lastTabIndex = 1;
}

void OutputUnitsCommand() {
    windOutputUnits = DrawOutputUnitsWindow();
    RunOutputUnitsWindow(windOutputUnits);
    windOutputUnits = nullptr;
}

}  // namespace drav

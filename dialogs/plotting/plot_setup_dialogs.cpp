// The plot set-up typed: the scale as paper = drawing or as a number, the
// paper area on the sheet and the world window. A field is checked when it
// is left; a bad value keeps the user in it.
#include <cmath>

#include "base/messages.h"
#include "dialogs/common/dialog_filters.h"
#include "dialogs/common/edit_fields.h"
#include "dialogs/plotting/plot_style_dialog.h"
#include "plot/plot_sheets.h"
#include "plot/plot_spec.h"
#include "store/number_text.h"
#include "store/units.h"

namespace drav {

namespace {

// Alert used here for a value out of range, a value that is not above zero, or an edge that leaves
// a window empty.
constexpr int alert_out_of_range = 33;
constexpr int tbl_plot_texts = 414;
constexpr int str_inches = 2, str_millimetres = 4;
// The paper_units code whose unit label reads millimetres; any other code gets the inches text.
constexpr int mm_code = 8;
// Marks that no field has been entered yet, so the first hit checks nothing.
constexpr int no_field = -1;

// Formats v with real_to_string into the item; kind 2 is passed for paper lengths, 1 for drawing
// and world values and 0 for the scale.
void show_real(DialogPtr d, int item, double v, int kind) {
    char text[number_text_size];
    real_to_string(v, text, kind);
    set_item(d, item, text);
}

// The checking routines let a value of 0 through their widened bounds:
// quantities that are divided by must be above it.
bool refuse_unless_positive(DialogPtr d, int item, double v) {
    // A NaN fails this test as well as zero and negatives.
    if (v > 0) return true;
    pr_alert(alert_out_of_range, alert_standard);
    select_text(d, item);
    return false;
}

// ---- Scale ----

namespace scl {
// Item numbers of the scale dialog; the items from paper up to 7 form the ratio group that number
// mode hides.
constexpr int ok = 1, cancel = 2, paper = 3, paper_unit = 4, drawing = 6, ratio = 8, number = 9, scale = 10;
}

// The scale as paper:drawing with the smaller side 1: from_scale(50) gives 50:1 and
// from_scale(0.25) gives 1:4, and p/d gives the scale back.
struct Ratio {
    double p = 1, d = 1;
    void from_scale(double s) {
        if (s >= 1.0) {
            p = s;
            d = 1;
        } else {
            p = 1;
            d = 1 / s;
        }
    }
};

void show_ratio(DialogPtr d, const Ratio& r) {
    show_real(d, scl::paper, r.p, 2);
    show_real(d, scl::drawing, r.d, 1);
}

// Checks the field being left and carries its value into the ratio and the plot scale. True lets
// the user move on; false keeps them in the field with its text selected. Items other than the
// three number fields pass.
bool check_scale_field(DialogPtr d, int field, Ratio* r) {
    double v = 0;
    switch (field) {
    case scl::scale: {
        bool ok = check_real(d, scl::scale, &v, 1e-10, 1e200, 0) && refuse_unless_positive(d, scl::scale, v);
        if (ok) {
            // The scale is set as soon as the field is left, which is why the caller restores the
            // kept scale on Cancel.
            set_plot_scale(v);
            show_real(d, scl::scale, v, 0);
            r->from_scale(v);
        }
        // Shown whether or not the value passed, so the hidden ratio fields always match the ratio
        // held.
        show_ratio(d, *r);
        return ok;
    }
    case scl::paper:
        v = r->p;
        if (!output_check_real(d, scl::paper, &v, 1e-10, 1e200, 1) || !refuse_unless_positive(d, scl::paper, v))
            return false;
        r->p = v;
        show_real(d, scl::paper, v, 2);
        break;
    case scl::drawing:
        v = r->d;
        if (!check_real(d, scl::drawing, &v, 1e-10, 1e200, 1) || !refuse_unless_positive(d, scl::drawing, v))
            return false;
        r->d = v;
        show_real(d, scl::drawing, v, 1);
        break;
    default:
        return true;
    }
    // Paper 1 and drawing 50 set a scale of 0.02, which the scale field then shows.
    set_plot_scale(r->p / r->d);
    show_real(d, scl::scale, output_defs.plot_scale, 0);
    return true;
}

void show_number_mode(DialogPtr d) {
    // Number mode: the number button marked, the ratio group hidden, the scale field shown and
    // focused.
    markbutton(d, scl::ratio, scl::number, scl::number);
    hide_ditem_range(d, scl::paper, 7);
    show_ditem_range(d, scl::scale, scl::scale);
    select_text(d, scl::scale);
}

// ---- Paper area and world window ----

constexpr int area_ok = 1, area_cancel = 2;
namespace par {
constexpr int whole_sheet = 12, xl = 4, xr = 6, yb = 8, yt = 10;
}
namespace scr {
constexpr int current_view = 3, xl = 5, xr = 7, yb = 9, yt = 11;
}
// A paper edge may lie this far outside the sheet, in the unit the windows are kept in, before
// conversion to paper units.
constexpr double sheet_slack = 1.0 / 64;

// The edge of w an item edits, matched by position in items (xl, xr, yb, yt); nullptr for any
// other item, which the checkers pass unchecked.
double* edge_of(WindowRec* w, int item, const int (&items)[4]) {
    double* edges[] = {&w->xl, &w->xr, &w->yb, &w->yt};
    for (int i = 0; i < 4; ++i)
        if (items[i] == item) return edges[i];
    return nullptr;
}
constexpr int paper_items[4] = {par::xl, par::xr, par::yb, par::yt};
constexpr int screen_items[4] = {scr::xl, scr::xr, scr::yb, scr::yt};

bool check_paper_field(DialogPtr d, int field, WindowRec* paper) {
    double* edge = edge_of(paper, field, paper_items);
    if (!edge) return true;
    const double f = conv_factor(1, output_defs.paper_units);
    const bool across = field == par::xl || field == par::xr;
    // The bounds come from the sheet along the edge's axis: on a sheet from 0 to 8.5, xr may be
    // from -1/64 to 8.5 + 1/64, both converted into paper units by f.
    const double low = ((across ? size_win.xl : size_win.yb) - sheet_slack) * f;
    const double high = ((across ? size_win.xr : size_win.yt) + sheet_slack) * f;
    double v = *edge * f;
    if (!output_check_real(d, field, &v, low, high, 1)) return false;
    show_real(d, field, v, 2);
    *edge = v * conv_factor(output_defs.paper_units, 1);
    return true;
}

bool check_screen_field(DialogPtr d, int field, WindowRec* world) {
    double* edge = edge_of(world, field, screen_items);
    if (!edge) return true;
    double v = *edge;
    // World edges may take any value within ±1e200; only the empty window test at OK limits them.
    if (!check_real(d, field, &v, -1e200, 1e200, 1)) return false;
    show_real(d, field, v, 1);
    *edge = v;
    return true;
}

// The proportion and scale routines divide by the extents: a window of no
// width or height is refused at OK, the edge that closes it selected.
int empty_edge(const WindowRec& w, int xr_item, int yt_item) {
    // Only equal edges count as empty. Width is tested first, so a window empty both ways selects
    // the right edge.
    if (w.xr == w.xl) return xr_item;
    if (w.yt == w.yb) return yt_item;
    return 0;
}

// The differences between the paper area and world window dialogs: the field focused first, the
// edge items selected for an empty window, the field checker, the reset button and what it does to
// the window, and the routine that fills the fields.
struct AreaDialog {
    int first_field;
    int xr_item, yt_item;
    bool (*check)(DialogPtr, int, WindowRec*);
    int reset_item;
    void (*reset)(WindowRec*);
    void (*fill)(DialogPtr);
};

// 1 when accepted; `w` is the window the fields edit.
bool run_area_dialog(DialogPtr d, const AreaDialog& a, WindowRec* w) {
    plat::set_default_item(d, area_ok);
    plat::set_cancel_item(d, area_cancel);
    a.fill(d);
    setup_dialog(d);
    plat::show_dialog(d);
    select_text(d, a.first_field);
    // The field the user is in. Leaving it for any item but Cancel checks it, and a failure keeps
    // current where it was, so the next hit checks the same field again.
    int current = a.first_field;
    bool valid = true;
    for (;;) {
        const std::int16_t hit = ModalDialog(d, fieldKeyFilter);
        if (hit != current && hit != area_cancel) valid = a.check(d, current, w);
        if (valid) current = hit;
        if (hit == area_cancel) return false;
        if (!valid) continue;
        // OK also needs a window with width and height; the edge that closes it becomes the
        // current field.
        if (hit == area_ok) {
            const int empty = empty_edge(*w, a.xr_item, a.yt_item);
            if (!empty) return true;
            pr_alert(alert_out_of_range, alert_standard);
            select_text(d, empty);
            current = empty;
        } else if (hit == a.reset_item) {
            a.reset(w);
            a.fill(d);
            select_text(d, a.first_field);
            current = a.first_field;
        }
    }
}

bool same_rect(const plat::Rect& a, const plat::Rect& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

}  // namespace

void papersizes(DialogPtr dialog) {
    PlotRec* rec = plot_record_if_any();
    if (!rec) return;
    const double f = conv_factor(1, output_defs.paper_units);
    const double edges[] = {rec->paper.xl, rec->paper.xr, rec->paper.yb, rec->paper.yt};
    for (int i = 0; i < 4; ++i) show_real(dialog, paper_items[i], edges[i] * f, 2);
}

void showscrn(DialogPtr dialog) {
    PlotRec* rec = plot_record_if_any();
    if (!rec) return;
    const double edges[] = {rec->world.xl, rec->world.xr, rec->world.yb, rec->world.yt};
    for (int i = 0; i < 4; ++i) show_real(dialog, screen_items[i], edges[i], 1);
}

// Edits rec->paper in place and needs the main dialog open. On OK the world window is reshaped to
// the new area and the frames rebuilt; with the screen locked the scale follows, else the world
// window follows the scale. Cancel puts the area back.
void chgepaper() {
    PlotRec* rec = plot_record_if_any();
    if (!plotDPtr || !rec) return;
    const plat::Rect plot_before = plotRect;
    const WindowRec paper_before = rec->paper;
    DialogPtr d = open_dialog(606);
    if (!d) return;
    // Whole sheet resets the area to the sheet from 0 to its right and top edges.
    const AreaDialog a{par::xl,
                       par::xr,
                       par::yt,
                       check_paper_field,
                       par::whole_sheet,
                       [](WindowRec* w) { *w = WindowRec{0, size_win.xr, 0, size_win.yt}; },
                       papersizes};
    const bool accepted = run_area_dialog(d, a, &rec->paper);
    ourdisposdialog1(d);
    if (accepted) {
        specs_make_winds_prop(rec->paper, &rec->world, largest_win, 1, 1);
        specs_rect_wind_prop(pRect, &plotRect, size_win, &rec->paper, 1);
        specs_rect_wind_prop(sRect, &scrnRect, cur_win, &rec->world, 1);
        if (scrnlock)
            recalc_scale();
        else
            recalc_screen();
    } else {
        rec->paper = paper_before;
    }
    // A moved paper frame no longer matches a named specification, so its fields are hidden and
    // its name cleared.
    if (!same_rect(plotRect, plot_before)) hide_spec_fields();
    invalidate_previews();
}

void chgescreen() {
    PlotRec* rec = plot_record_if_any();
    if (!plotDPtr || !rec) return;
    const plat::Rect scrn_before = scrnRect;
    const WindowRec world_before = rec->world;
    DialogPtr d = open_dialog(607);
    if (!d) return;
    const AreaDialog a{scr::xl,
                       scr::xr,
                       scr::yt,
                       check_screen_field,
                       scr::current_view,
                       [](WindowRec* w) {
                           // Current view resets through def_scrnsize and takes the world window
                           // it leaves in the plot record.
                           def_scrnsize();
                           if (PlotRec* r = plot_record_if_any()) *w = r->world;
                       },
                       showscrn};
    const bool accepted = run_area_dialog(d, a, &rec->world);
    ourdisposdialog1(d);
    if (accepted) {
        // The paper area is reshaped to the new world window on the sheet; with the scale locked
        // recalc_plot resizes it at that scale, else the scale is worked out from the two windows.
        specs_make_winds_prop(rec->world, &rec->paper, size_win, 1, 1);
        if (scalelock)
            recalc_plot(1, 1);
        else
            recalc_scale();
        specs_rect_wind_prop(sRect, &scrnRect, cur_win, &rec->world, 1);
        specs_rect_wind_prop(pRect, &plotRect, size_win, &rec->paper, 1);
    } else {
        rec->world = world_before;
    }
    if (!same_rect(scrnRect, scrn_before)) hide_spec_fields();
    invalidate_previews();
}

void doscaleitem() {
    PlotRec* rec = plot_record_if_any();
    if (!plotDPtr || !rec) return;
    const double s = output_defs.plot_scale;
    // The scale fields set the plot scale as they are left, so Cancel goes back to this kept
    // state.
    const KeptPlotScale kept = keep_plot_scale();
    DialogPtr d = open_dialog(608);
    if (!d) return;
    plat::set_default_item(d, scl::ok);
    plat::set_cancel_item(d, scl::cancel);
    unsigned char label[256];
    GetMyLocalPascalString(label, tbl_plot_texts, output_defs.paper_units == mm_code ? str_millimetres : str_inches);
    pset_item(d, scl::paper_unit, label);
    // select_units writes the drawing units text into item 7, inside the ratio group.
    select_units(d);
    Ratio r;
    r.from_scale(s);
    show_real(d, scl::scale, s, 0);
    show_ratio(d, r);
    setup_dialog(d);
    plat::show_dialog(d);
    show_number_mode(d);

    int current = no_field;
    bool valid = true, accepted = false;
    for (bool done = false; !done;) {
        const std::int16_t hit = ModalDialog(d, fieldKeyFilter);
        if (hit != current && hit != scl::cancel) {
            // Only the three number fields are checked; leaving buttons needs nothing.
            if (current == scl::scale || current == scl::paper || current == scl::drawing)
                valid = check_scale_field(d, current, &r);
        }
        if (valid) current = hit;
        switch (hit) {
        case scl::ok:
            if (!valid) break;
            // A scale typed in number mode was turned into the ratio when its field was left, so
            // the ratio gives the same scale here.
            set_plot_scale(r.p / r.d);
            accepted = done = true;
            break;
        case scl::cancel:
            done = true;
            break;
        case scl::ratio:
            if (!valid) break;
            markbutton(d, scl::ratio, scl::number, scl::ratio);
            show_ditem_range(d, scl::paper, 7);
            hide_ditem_range(d, scl::scale, scl::scale);
            select_text(d, scl::paper);
            break;
        case scl::number:
            if (!valid) break;
            set_plot_scale(r.p / r.d);
            show_real(d, scl::scale, output_defs.plot_scale, 0);
            show_number_mode(d);
            break;
        default:
            break;
        }
    }
    ourdisposdialog1(d);
    if (accepted) {
        show_plot_scale();
        follow_scale();
        // Twice leaves the frame as it was and the off-preview notice current.
        framescrn(scrnRect);
        framescrn(scrnRect);
        // A change above 1e-7 means the named specification no longer matches.
        if (std::fabs(output_defs.plot_scale - s) > 1e-7) hide_spec_fields();
    } else {
        restore_plot_scale(kept);
    }
    invalidate_previews();
}

}  // namespace drav

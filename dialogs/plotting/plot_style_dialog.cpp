/*
 * Runs the plot style dialog, which maps a world window (a part of the drawing) onto a paper area
 * of the sheet at a plot scale. The scale is the paper width in paper units over the world width.
 * sRect shows the drawing's picture, with scrnRect framing the world window. pRect shows the
 * sheet, with plotRect framing the paper area, which is filled with that framed part of the
 * picture. Three padlocks choose what stays when another value changes, and recalc_scale,
 * recalc_screen and recalc_plot make the others follow, called here and from the sub-dialogs
 * PlStlDialog opens. Frames are drawn in XOR, so a second draw removes one.
 */
#include "dialogs/plotting/plot_style_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/idle.h"
#include "base/messages.h"
#include "base/tool_options.h"
#include "dialogs/common/dialog_filters.h"
#include "dialogs/common/edit_fields.h"
#include "display/app_pictures.h"
#include "display/display_list.h"
#include "display/graphics_unit.h"
#include "display/picture_target.h"
#include "display/screen.h"
#include "display/selection_display.h"
#include "platform/core/text.h"
#include "plot/plot_sheets.h"
#include "plot/plot_spec.h"
#include "store/geometry.h"
#include "store/number_text.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/selection_state.h"
#include "store/settings.h"
#include "store/units.h"

namespace drav {

DialogPtr plotDPtr = nullptr;
// 1 while that padlock is closed. lscalelock and lplotlock keep the scale and paper locks from the
// last OK and choose the padlock the dialog opens with.
std::uint16_t scalelock = 0, scrnlock = 0, plotlock = 0;
std::uint16_t lscalelock = 0, lplotlock = 0;
// The last two padlocks unlock opened, the newer in lastunlock; dolocks closes pastunlock again
// when a closed padlock is clicked.
std::int16_t lastunlock = 0, pastunlock = 0;
// Proportion popup flags; inverse_map_proppopup turns them back into the popup item as 1 + psprop
// + 2·spprop.
std::uint16_t psprop = 1, spprop = 1;
// Bounds a world window is fitted into; set to ±large_limit at each opening.
WindowRec largest_win{};
// sRect and pRect are the screen and paper previews shaped to the current view and to the sheet;
// scrnRect and plotRect are the world window and paper area frames inside them.
plat::Rect sRect{}, pRect{}, scrnRect{}, plotRect{};
plat::Picture screenPict;
char sizename[sizename_size] = "";

namespace {

constexpr int tbl_plot_texts = 414;
constexpr int str_size_from_page_setup = 20;
constexpr int alert_scale_range = 33;
constexpr std::uint16_t redraw_output_bits = 0x1F8;
constexpr int pict_closed_lock = 412, pict_open_lock = 413;
constexpr int err_drawing_part_cut = 247, err_drawing_part_cut_landscape = 292;
// Rounding in a paper area laid out on the same sheet is no overhang.
constexpr double sheet_slack = 1e-9;

const AppPicture* openPict = nullptr;
const AppPicture* closePict = nullptr;
// Whether each padlock item shows its closed picture.
bool g_lock_closed[3] = {false, false, false};
// The text recalc_scale wrote into the scale field and the exact scale it
// stands for: OK keeps the exact value while the field still shows it.
char g_scale_text[number_text_size] = "";
double g_scale_exact = 0;

// Null while the dialog is closed, which each drawing routine checks before drawing.
plat::Port* dport() { return plotDPtr ? plat::dialog_port(plotDPtr) : nullptr; }

// Clamps before converting, so a coordinate out of range saturates: 40000 gives 32767.
std::int16_t i16(double v) { return static_cast<std::int16_t>(std::clamp(v, -32768.0, 32767.0)); }

PlotRec* plot() { return plot_record_if_any(); }

// Factor from unit code 1, the unit the windows are kept in, to paper units; in_unit goes back.
double unit_in() { return conv_factor(1, output_defs.paper_units); }
double in_unit() { return conv_factor(output_defs.paper_units, 1); }

// Turning the sheet helps only a sheet taller than it is wide.
void say_part_cut() {
    const bool portrait = size_win.yt - size_win.yb > size_win.xr - size_win.xl;
    show_error(portrait ? err_drawing_part_cut : err_drawing_part_cut_landscape, 0);
}

// Strict overlap: rectangles that only share an edge do not meet, so a frame just outside the
// preview counts as off it.
bool rects_meet(const plat::Rect& a, const plat::Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// A 4-pixel square inside r's bottom right corner: r of top 0, left 0, bottom 100, right 200 gives
// 95, 195, 99, 199; a frame narrower than 5 starts it at r's left edge.
plat::Rect handle_of(const plat::Rect& r) {
    return plat::Rect{i16(r.bottom - 5), i16(r.left > r.right - 5 ? r.left : r.right - 5), i16(r.bottom - 1),
                      i16(r.right - 1)};
}

// Pen, clip and port as they were when it goes.
class DialogDrawing {
public:
    // saver_ is declared first, so it is destroyed last, after the destructor has put pen and clip
    // back on the port; with a null port nothing is saved or restored.
    explicit DialogDrawing(plat::Port* p) : saver_(p), port_(p) {
        if (port_) {
            pen_ = port_->pen_state();
            clip_ = port_->clip();
        }
    }
    ~DialogDrawing() {
        if (port_) {
            port_->set_pen_state(pen_);
            port_->set_clip(clip_);
        }
    }
    DialogDrawing(const DialogDrawing&) = delete;
    DialogDrawing& operator=(const DialogDrawing&) = delete;
    plat::Port* port() const { return port_; }

private:
    plat::PortSaver saver_;
    plat::Port* port_;
    plat::PenState pen_{};
    plat::Rect clip_{};
};

// Fills the corner handle and frames r in the highlight colour, using the pen mode, pattern and
// clip the caller set.
void draw_handle_and_frame(plat::Port& p, const plat::Rect& r) {
    plat::RGBColor saved{};
    setupforegnd(&saved);
    p.paint_rect(handle_of(r));
    p.frame_rect(r);
    setbackforegnd(saved);
}

void enable_editor(int item, bool on) {
    if (on)
        buttonOn(plotDPtr, item);
    else
        buttonOff(plotDPtr, item);
}

// Padlock draw proc: erases the item and centres the open or closed picture in it; with no picture
// loaded the item stays blank.
void draw_lock(DialogPtr dialog, int item) {
    if (item < pstl::paper_lock || item > pstl::scale_lock) return;
    plat::DItem* it = plat::dialog_item(dialog, item);
    if (!it) return;
    const AppPicture* pic = g_lock_closed[item - pstl::paper_lock] ? closePict : openPict;
    plat::Port* p = plat::dialog_port(dialog);
    const plat::Rect r = plat::item_rect(it);
    plat::PortSaver saver(p);
    p->erase_rect(r);
    if (!pic) return;
    const int h = r.left + (r.right - r.left - pic->one.width) / 2;
    const int v = r.top + (r.bottom - r.top - pic->one.height) / 2;
    draw_app_picture(*p, *pic, plat::Point{i16(v), i16(h)});
}

// The state is stored before the draw proc is installed, so both the immediate draw and later
// redraws show it.
void set_lock_picture(int item, bool closed) {
    if (item < pstl::paper_lock || item > pstl::scale_lock || !plotDPtr) return;
    g_lock_closed[item - pstl::paper_lock] = closed;
    plat::set_draw_proc(plat::dialog_item(plotDPtr, item), [](plat::Dialog* d, int n) { draw_lock(d, n); });
    draw_lock(plotDPtr, item);
}

// Item 15's width and height.
void preview_size(int* w, int* h) {
    *w = *h = 0;
    if (plat::DItem* it = plat::dialog_item(plotDPtr, pstl::preview_size)) {
        const plat::Rect r = plat::item_rect(it);
        *w = r.right - r.left;
        *h = r.bottom - r.top;
    }
}

plat::Rect item_rect_of(int item) {
    plat::DItem* it = plat::dialog_item(plotDPtr, item);
    return it ? plat::item_rect(it) : plat::Rect{};
}

void frames_from_windows() {
    PlotRec* r = plot();
    if (!r) return;
    specs_rect_wind_prop(sRect, &scrnRect, cur_win, &r->world, 1);
    specs_rect_wind_prop(pRect, &plotRect, size_win, &r->paper, 1);
}

// Tab out of the scale field is reported as this pseudo-item, so that the
// scale typed counts at once.
constexpr std::int16_t scale_left = -pstl::scale;
// Tab in the scale field without Command still takes effect, then is reported as scale_left; no
// case handles that value, but the main loop takes the typed scale for it. Everything else goes to
// dlgFilter.
bool style_filter(DialogPtr d, plat::EventRecord* e, std::int16_t* item) {
    const bool key = e->what == plat::keyDown || e->what == plat::autoKey;
    const plat::DItem* f = plat::focus_item(d);
    if (key && (e->message & 0xFF) == '\t' && !(e->modifiers & plat::cmdKey) && f &&
        plat::item_number(f) == pstl::scale) {
        plat::apply_key(d, *e);
        *item = scale_left;
        return true;
    }
    return dlgFilter(d, e, item);
}

// Compares sizes only, by fabs so reversed edges count, allowing sheet_slack; where the area lies
// is not looked at.
bool fits_on_sheet(const WindowRec& paper) {
    return std::fabs(paper.xr - paper.xl) <= size_win.xr - size_win.xl + sheet_slack &&
           std::fabs(paper.yt - paper.yb) <= size_win.yt - size_win.yb + sheet_slack;
}

// The drawing part the person set, kept while the program has it cut for
// a smaller sheet, so that a sheet that holds it again lays it out whole.
// It counts only while the part and scale are still those of the cut.
struct CutPart {
    bool held = false;
    WindowRec paper{}, world{};          // the part as the person set it
    WindowRec cut_paper{}, cut_world{};  // as the program left it
    WindowRec sheet{};                   // the sheet it was cut for
    double scale = 0;
};
CutPart g_cut;

bool near_window(const WindowRec& a, const WindowRec& b) {
    // The tolerance grows with b's largest edge: edges up to 1000 allow about 1.001e-6.
    const double tol = 1e-9 * (1 + std::max({std::fabs(b.xl), std::fabs(b.xr), std::fabs(b.yb), std::fabs(b.yt)}));
    return std::fabs(a.xl - b.xl) <= tol && std::fabs(a.xr - b.xr) <= tol && std::fabs(a.yb - b.yb) <= tol &&
           std::fabs(a.yt - b.yt) <= tol;
}

// Any later edit to the paper area, world window or scale makes a held cut stale.
bool cut_still_in_force(const PlotRec& r) {
    return g_cut.held && near_window(r.paper, g_cut.cut_paper) && near_window(r.world, g_cut.cut_world) &&
           std::fabs(output_defs.plot_scale - g_cut.scale) <= 1e-9 * std::fabs(g_cut.scale);
}

// Shifted onto the sheet where it fits along an axis, else cut to the
// sheet's extent there; true when cut. The part of the drawing follows
// from its left and top edges.
bool onto_sheet(double& lo, double& hi, double min, double max) {
    // On a sheet from 0 to 8.5, 2..10 is shifted to 0.5..8.5 and not cut, while 0..12 becomes
    // 0..8.5 and is cut.
    if (hi - lo > max - min + sheet_slack) {
        lo = min;
        hi = max;
        return true;
    }
    if (hi > max) {
        lo -= hi - max;
        hi = max;
    }
    if (lo < min) {
        hi += min - lo;
        lo = min;
    }
    return false;
}

// The paper area moved onto the sheet; true when it had to be cut.
bool move_onto_sheet(WindowRec& paper) {
    // Both axes are moved before the results are combined, so a cut across still lets the move
    // down happen.
    const bool across = onto_sheet(paper.xl, paper.xr, size_win.xl, size_win.xr);
    const bool down = onto_sheet(paper.yb, paper.yt, size_win.yb, size_win.yt);
    return across || down;
}

// The paper area on a new sheet: moved onto it whole where it fits, with
// its scale; else cut at the locked scale, or fitted and made proportional
// again with the scale following.
void fit_paper_on_sheet(PlotRec* r) {
    // lscalelock is the scale lock from the last OK, so the choice works before the padlocks of an
    // opening are set.
    if (lscalelock) {
        keep_scale_on_sheet();
        return;
    }
    forget_cut_part();
    // Clamping each edge would shrink an area that only lay elsewhere.
    if (fits_on_sheet(r->paper))
        move_onto_sheet(r->paper);
    else
        specs_wind_fit(size_win, &r->paper);
    // The world window is reshaped to the placed paper area and the scale worked out from the two.
    specs_make_winds_prop(r->world, &r->paper, size_win, 0, 1);
    frames_from_windows();
    recalc_scale();
}

// The state Cancel puts back; of the sheet only the right and top edges are kept.
struct Remembered {
    KeptPlotScale kept;
    double scale = 0;
    WindowRec paper{}, world{};
    double sheet_xr = 0, sheet_yt = 0;
    CutPart cut{};
};

}  // namespace

plat::Picture record_preview_picture(bool fast) {
    // The grid bit is cleared while recording and restored after, so the preview holds no grid.
    const std::uint16_t saved_swaper = swaper;
    swaper = static_cast<std::uint16_t>(swaper & ~sw_grid);
    auto one = [](std::int16_t n) {
        get_info(n);
        if (!is_live_object(info)) return;
        if (obj_kind(info) == ok_text) cumstgs(n);
        showseg(mode_draw, n);
    };
    plat::Picture pict = record_picture(
        [&] {
            // Fast recording draws only the group's members when there is a group, else only the
            // selected object when its index is a valid slot; slow recording draws every object
            // slot.
            if (!fast) {
                for (std::int16_t n = first_object_slot; n < number_of_objects; ++n) one(n);
            } else if (macgroup) {
                for (std::int16_t n = first_object_slot; n < number_of_objects; ++n)
                    if (get_in_group(n)) one(n);
            } else if (indx >= first_object_slot && indx < number_of_objects) {
                one(indx);
            }
        },
        drawRect);
    swaper = saved_swaper;
    return pict;
}

// ---- Frames and previews ----

void setupforegnd(plat::RGBColor* saved) {
    // Without a current port nothing is done and saved is left as it was.
    plat::Port* p = plat::current_port();
    if (!p) return;
    *saved = p->fore_color();
    const int c = objopts ? objopts->highlight_colour : 0;
    // A colour index outside the palette leaves the colour unchanged.
    if (c >= 0 && c < colour_count) p->set_fore_color(dravColors[c]);
}

void setbackforegnd(const plat::RGBColor& saved) {
    if (plat::Port* p = plat::current_port()) p->set_fore_color(saved);
}

void framescrn(const plat::Rect& r) {
    DialogDrawing drawing(dport());
    plat::Port* p = drawing.port();
    if (!p) return;
    p->set_clip(plat::wide_open_rect);
    p->set_pen_mode(plat::patXor);
    // A frame wholly outside the preview is not drawn and the notice takes its place; showing or
    // hiding the notice is not a toggle, so a second call leaves it correct.
    if (!rects_meet(scrnRect, sRect)) {
        show_ditem_range(plotDPtr, pstl::off_screen, pstl::off_screen);
        return;
    }
    hide_ditem_range(plotDPtr, pstl::off_screen, pstl::off_screen);
    // Gray marks a locked world window.
    p->set_pen_pattern(scrnlock ? plat::gray_pattern : plat::black_pattern);
    p->set_clip(sRect);
    draw_handle_and_frame(*p, r);
}

void framepaper(plat::Rect* r) {
    DialogDrawing drawing(dport());
    plat::Port* p = drawing.port();
    if (!p) return;
    p->set_pen_mode(plat::patXor);
    // The frame is adjusted in place: its left and top are kept inside pRect and it is kept at
    // least 5 pixels wide and high, so the handle stays visible. With pRect at left 10, a frame
    // from 10 to 12 widens to 10..15.
    r->left = std::max(r->left, pRect.left);
    r->top = std::max(r->top, pRect.top);
    r->right = std::max(r->right, i16(pRect.left + 5));
    r->bottom = std::max(r->bottom, i16(pRect.top + 5));
    if (r->right - r->left <= 4) r->right = i16(r->left + 5);
    if (r->bottom - r->top <= 4) r->bottom = i16(r->top + 5);
    p->set_pen_pattern(plotlock ? plat::gray_pattern : plat::black_pattern);
    p->set_clip(*r);
    draw_handle_and_frame(*p, *r);
}

void picttoscreen() {
    DialogDrawing drawing(dport());
    plat::Port* p = drawing.port();
    if (!p) return;
    p->pen_normal();
    p->erase_rect(sRect);
    p->set_clip(sRect);
    plat::draw_picture(*p, screenPict, sRect);
    framescrn(scrnRect);
}

void scrntopaper() {
    DialogDrawing drawing(dport());
    plat::Port* p = drawing.port();
    if (!p) return;
    plat::Rect t{};
    // t is where the whole picture goes so that the world window's part lies under plotRect:
    // plotRect is to t as scrnRect is to sRect.
    specs_rect_rect_prop(plotRect, &t, scrnRect, sRect);
    p->pen_normal();
    p->erase_rect(pRect);
    // Clipped to the paper frame so only the part to be plotted shows.
    p->set_clip(plotRect);
    plat::draw_picture(*p, screenPict, t);
    p->set_clip(plat::wide_open_rect);
    framepaper(&plotRect);
}

// Draw proc for the screen preview; it acts only for the plot dialog and redraws the border, the
// picture and the frame.
void showscreen(DialogPtr dialog, int item) {
    if (dialog != plotDPtr) return;
    DialogDrawing drawing(plat::dialog_port(dialog));
    plat::Port* p = drawing.port();
    p->pen_normal();
    p->erase_rect(item_rect_of(item));
    p->frame_rect(plat::Rect{i16(sRect.top - 1), i16(sRect.left - 1), i16(sRect.bottom + 1), i16(sRect.right + 1)});
    picttoscreen();
}

void showpaper(DialogPtr dialog, int item) {
    if (dialog != plotDPtr) return;
    DialogDrawing drawing(plat::dialog_port(dialog));
    plat::Port* p = drawing.port();
    p->pen_normal();
    const plat::Rect whole = item_rect_of(item);
    // Erased out to the farther of the item's and pRect's right and bottom edges, as pRect is
    // sized from the preview size item and can reach past this item.
    p->erase_rect(plat::Rect{whole.top, whole.left, std::max(whole.bottom, pRect.bottom),
                             std::max(whole.right, pRect.right)});
    p->frame_rect(plat::Rect{i16(pRect.top - 1), i16(pRect.left - 1), i16(pRect.bottom + 1), i16(pRect.right + 1)});
    scrntopaper();
}

// ---- Recalculation ----

void recalc_scale() {
    PlotRec* r = plot();
    if (!r) return;
    // A paper area 8 wide with unit_in() at 1 over a world window 400 wide gives 0.02. An empty
    // world window makes this infinite or NaN, and then nothing changes.
    const double scale = (r->paper.xr - r->paper.xl) * unit_in() / (r->world.xr - r->world.xl);
    if (!std::isfinite(scale)) return;
    set_plot_scale(scale);
    real_to_string(scale, g_scale_text, 0);
    g_scale_exact = scale;
    set_item(plotDPtr, pstl::scale, g_scale_text);
}

void show_plot_scale() {
    real_to_string(output_defs.plot_scale, g_scale_text, 0);
    g_scale_exact = output_defs.plot_scale;
    set_item(plotDPtr, pstl::scale, g_scale_text);
}

void invalidate_previews() {
    if (!plotDPtr) return;
    plat::invalidate_dialog_rect(plotDPtr, pRect);
    plat::invalidate_dialog_rect(plotDPtr, sRect);
}

// Resizes the world window to the paper area at the plot scale, keeping its left and top edges:
// paper 8 wide at 0.02 with unit_in() at 1 gives a world width of 400. A scale not above 0 changes
// nothing.
void recalc_screen() {
    PlotRec* r = plot();
    const double scale = output_defs.plot_scale;
    if (!r || !(scale > 0)) return;
    const double c = unit_in();
    r->world.xr = r->world.xl + (r->paper.xr - r->paper.xl) * c / scale;
    r->world.yb = r->world.yt - (r->paper.yt - r->paper.yb) * c / scale;
    specs_rect_wind_prop(sRect, &scrnRect, cur_win, &r->world, 1);
}

void recalc_plot(int f1, int f2) {
    PlotRec* r = plot();
    // A locked paper area is never resized.
    if (plotlock || !r) return;
    const double scale = output_defs.plot_scale, c = unit_in(), back = in_unit();
    // Keeps the paper area's left and top edges; the stored edges are taken into paper units for
    // the sum and back.
    r->paper.xr = (r->paper.xl * c + (r->world.xr - r->world.xl) * scale) * back;
    r->paper.yb = (r->paper.yt * c - (r->world.yt - r->world.yb) * scale) * back;
    // A paper area that fits on the sheet once moved is moved: cutting it
    // would leave part of the drawing unplotted.
    if (r->paper.xr > size_win.xr && r->paper.xr - r->paper.xl <= size_win.xr - size_win.xl) {
        r->paper.xl -= r->paper.xr - size_win.xr;
        r->paper.xr = size_win.xr;
    }
    if (r->paper.yb < size_win.yb && r->paper.yt - r->paper.yb <= size_win.yt - size_win.yb) {
        r->paper.yt += size_win.yb - r->paper.yb;
        r->paper.yb = size_win.yb;
    }
    specs_rect_wind_prop(pRect, &plotRect, size_win, &r->paper, 1);
    // Done when the frame lies within the sheet preview's right and bottom edges.
    if (plotRect.right <= pRect.right && plotRect.bottom <= pRect.bottom) return;
    say_part_cut();
    // The part just set is what a bigger sheet lays out again.
    g_cut = CutPart{true, r->paper, r->world, {}, {}, size_win, scale};
    plotRect.right = std::min(plotRect.right, pRect.right);
    plotRect.bottom = std::min(plotRect.bottom, pRect.bottom);
    // With the frame clipped, the paper area is worked back from it, the world window reshaped to
    // match, the frame redrawn from the area and the world window made to follow the scale.
    specs_rect_wind_prop(pRect, &plotRect, size_win, &r->paper, 0);
    specs_make_winds_prop(r->world, &r->paper, size_win, f1, f2);
    specs_rect_wind_prop(pRect, &plotRect, size_win, &r->paper, 1);
    recalc_screen();
    // Stored after the cut, so cut_still_in_force can tell whether anything has changed since.
    g_cut.cut_paper = r->paper;
    g_cut.cut_world = r->world;
}

// With the world window locked the paper area follows a new scale; otherwise the world window
// follows it.
void follow_scale() {
    if (scrnlock)
        recalc_plot(1, 1);
    else
        recalc_screen();
}

void keep_scale_on_sheet() {
    PlotRec* r = plot();
    if (!r) return;
    // A part cut for an earlier sheet is laid out whole again on a sheet
    // that holds it, cut again from the whole on one that does not.
    if (!cut_still_in_force(*r)) forget_cut_part();
    const bool same_sheet = g_cut.held && near_window(size_win, g_cut.sheet);
    if (g_cut.held && !same_sheet) {
        r->paper = g_cut.paper;
        r->world = g_cut.world;
    }
    // Kept before the move, so a first cut records the area as it was set.
    const WindowRec paper = r->paper, world = r->world;
    const bool cut = move_onto_sheet(r->paper);
    recalc_screen();
    frames_from_windows();
    show_plot_scale();
    // Placed whole on a new sheet without a cut: nothing needs to be held.
    if (!cut && !same_sheet) {
        forget_cut_part();
        return;
    }
    if (!g_cut.held) {
        g_cut.held = true;
        g_cut.paper = paper;
        g_cut.world = world;
        g_cut.scale = output_defs.plot_scale;
    }
    g_cut.cut_paper = r->paper;
    g_cut.cut_world = r->world;
    g_cut.sheet = size_win;
    // Said when cut, not again while the sheet stays.
    if (!same_sheet) say_part_cut();
}

void forget_cut_part() { g_cut = CutPart{}; }

void sheet_follows_page() {
    PlotRec* r = plot();
    if (!r) return;
    const WindowRec laid_out = r->paper;
    maximum_plot();
    // maximum_plot can replace the paper area; a usable one laid out before is put back before
    // fitting.
    if (window_usable(laid_out)) r->paper = laid_out;
    fit_paper_on_sheet(r);
}

// ---- Sheet and recall ----

void update_papersize() {
    const WindowRec sheet = spec_sheet(info);
    for (const NamedSheet& s : named_sheets()) {
        // Only an exact match of all four edges names the sheet; otherwise sizename stays as it
        // was.
        if (s.sheet.xr == sheet.xr && s.sheet.yt == sheet.yt && s.sheet.xl == sheet.xl && s.sheet.yb == sheet.yb) {
            std::snprintf(sizename, sizeof sizename, "%s", s.name.c_str());
            set_item(plotDPtr, pstl::size_name, sizename);
            break;
        }
    }
    // A recalled sheet is the sheet, named or not: the paper area that
    // comes with it was laid out on it.
    setpapersize(sheet);
}

void update_paperRect() {
    if (!plotDPtr) return;
    int w = 0, h = 0;
    preview_size(&w, &h);
    const plat::Rect item = item_rect_of(pstl::paper_preview);
    // pRect restarts at the item's top left with the preview size; the old preview and its border
    // are erased and marked for redraw.
    pRect = plat::Rect{item.top, item.left, i16(item.top + h), i16(item.left + w)};
    {
        DialogDrawing drawing(dport());
        const plat::Rect grown{i16(pRect.top - 1), i16(pRect.left - 1), i16(pRect.bottom + 1), i16(pRect.right + 1)};
        drawing.port()->erase_rect(grown);
        plat::invalidate_dialog_rect(plotDPtr, grown);
    }
    const double W = size_win.xr - size_win.xl, H = size_win.yt - size_win.yb;
    if (w > 0 && h > 0 && W > 0 && H > 0) {
        // A 200 by 100 preview and an 8.5 by 11 sheet give 0.0425 against 0.11, so the width
        // shrinks: right = left + 8.5/11·100, truncated to 77.
        if (W / w > H / h)
            pRect.bottom = i16(std::trunc(pRect.top + H / W * w));
        else
            pRect.right = i16(std::trunc(pRect.left + W / H * h));
    }
    // The paper frame restarts as the whole sheet.
    plotRect = pRect;
}

int get_spec() {
    PlotRec* r = plot();
    // 0 without a plot record, without a name, or when no stored specification has the name.
    if (!r || !specname[0] || !find_window(specname)) return 0;
    forget_cut_part();
    const ObjectRec rec = info;
    // A sheet that fails sheet_usable is not taken, and the current sheet stays.
    if (sheet_usable(spec_sheet(rec))) {
        update_papersize();
        update_paperRect();
    }
    // A window of no extent, which a damaged file may hold, is not taken.
    const WindowRec world = spec_world(rec), paper = spec_paper(rec);
    // The world window is fitted into largest_win and the paper area into the sheet.
    if (window_usable(world)) {
        r->world = world;
        specs_wind_fit(largest_win, &r->world);
    }
    specs_rect_wind_prop(sRect, &scrnRect, cur_win, &r->world, 1);
    if (window_usable(paper)) {
        r->paper = paper;
        specs_wind_fit(size_win, &r->paper);
    }
    specs_rect_wind_prop(pRect, &plotRect, size_win, &r->paper, 1);
    // The scale comes from the stored windows and the world window follows it; recalc_plot(0, 1)
    // then checks that the paper area fits on the sheet, unless the paper is locked.
    recalc_scale();
    recalc_screen();
    recalc_plot(0, 1);
    scrntopaper();
    picttoscreen();
    return 1;
}

void hide_spec_fields() {
    // Clearing specname means no name stays in force once the fields are hidden; the spec dialog
    // and the sub-dialogs rely on this.
    specname[0] = '\0';
    hide_ditem_range(plotDPtr, pstl::spec_label, pstl::spec_name);
}

void show_spec_fields() {
    set_item(plotDPtr, pstl::spec_name, specname);
    show_ditem_range(plotDPtr, pstl::spec_label, pstl::spec_name);
}

void select_units(DialogPtr dialog) {
    const int code = units_defs.units_code;
    // Picks a text of the plot string table for units_defs.units_code and writes it into item 7;
    // codes outside 0 to 11 get text 6, as codes 1 to 3 do.
    int n = 6;
    if (code == 0) n = 5;
    else if (code >= 1 && code <= 3) n = 6;
    else if (code >= 4 && code <= 6) n = 7;
    else if (code == 7) n = 8;
    else if (code == 8) n = 9;
    else if (code == 9) n = 10;
    else if (code == 10) n = 11;
    else if (code == 11) n = 14;
    unsigned char text[256];
    GetMyLocalPascalString(text, tbl_plot_texts, n);
    pset_item(dialog, 7, text);
}

// ---- The dialog ----

void specsplotsetup() {
    PlotRec* r = plot();
    if (!r || !plotDPtr) return;
    if (r->sizeFromPageSetup) {
        // With the sheet from the page setup the sheet button is off, the area laid out before is
        // kept across maximum_plot, and the page setup text stands in for the name.
        buttonOff(plotDPtr, pstl::size_button);
        // The paper area laid out at an earlier opening stays, and with it
        // the scale the person set; only a sheet that no longer holds it
        // cuts it.
        const WindowRec laid_out = r->paper;
        maximum_plot();
        if (window_usable(laid_out)) r->paper = laid_out;
        char text[256];
        GetMyLocalCString(text, tbl_plot_texts, str_size_from_page_setup);
        set_item(plotDPtr, pstl::size_name, text);
    } else {
        set_item(plotDPtr, pstl::size_name, sizename);
    }
    int W = 0, H = 0;
    preview_size(&W, &H);
    const double dx = cur_win.xr - cur_win.xl, dy = cur_win.yt - cur_win.yb;
    sRect = item_rect_of(pstl::screen_preview);
    if (W > 0 && H > 0 && dx > 0 && dy > 0) {
        // A 200 by 100 preview and a view 400 wide and 100 high give 2 against 1, so bottom = top
        // + 100/400·200 = top + 50 and the full width stays.
        if (dx / W > dy / H)
            sRect.bottom = i16(std::trunc(dy / dx * W + sRect.top));
        else
            sRect.right = i16(std::trunc(dx / dy * H + sRect.left));
    }
    scrnRect = sRect;
    plat::set_draw_proc(plat::dialog_item(plotDPtr, pstl::screen_preview),
                        [](plat::Dialog* d, int n) { showscreen(d, n); });
    const plat::Rect item9 = item_rect_of(pstl::paper_preview);
    pRect = plat::Rect{item9.top, item9.left, i16(item9.top + H), i16(item9.left + W)};
    const double pw = size_win.xr - size_win.xl, ph = size_win.yt - size_win.yb;
    if (pw > 0 && ph > 0) {
        // The sheet's width at full preview height is tried first; if it is wider than the
        // preview, the height is reduced instead.
        const double right = pw / ph * H + pRect.left;
        if (right <= pRect.right)
            pRect.right = i16(std::trunc(right));
        else
            pRect.bottom = i16(std::trunc(ph / pw * W + pRect.top));
    }
    plotRect = pRect;
    plat::set_draw_proc(plat::dialog_item(plotDPtr, pstl::paper_preview),
                        [](plat::Dialog* d, int n) { showpaper(d, n); });
    // Last, so the paper area is placed with both previews already shaped.
    fit_paper_on_sheet(r);
}

namespace {

// The scale the field holds into the plot scale, the areas following it
// under the lock in force; 0 when refused (reported, the text selected).
int take_typed_scale() {
    char text[256];
    get_item(plotDPtr, pstl::scale, text);
    // The field still shows what was computed: the exact scale stands,
    // not its rounded text.
    if (std::strcmp(text, g_scale_text) == 0 && g_scale_exact > 0) return 1;
    double v = output_defs.plot_scale;
    // The bounds let 0 through so that the check below can report it as a bad scale.
    if (!check_real(plotDPtr, pstl::scale, &v, 0, 1e200, 0)) return 0;
    // A scale of 0 is no scale: everything that uses it divides by it.
    if (!(v > 0)) {
        pr_alert(alert_scale_range, alert_standard);
        select_text(plotDPtr, pstl::scale);
        return 0;
    }
    const double was = output_defs.plot_scale;
    set_plot_scale(v);
    // A typed scale is what prints: the areas follow it as after Scale....
    framescrn(scrnRect);
    follow_scale();
    // The first XOR draw removed the old world frame; this one draws it where follow_scale left
    // it.
    framescrn(scrnRect);
    show_plot_scale();
    // A change above 1e-7 means the named specification no longer matches, so its name is dropped.
    if (std::fabs(v - was) > 1e-7) hide_spec_fields();
    invalidate_previews();
    return 1;
}

}  // namespace

int valuesok() {
    if (!take_typed_scale()) return 0;
    // g_scale_exact is either the computed value the field still shows or the scale just typed,
    // which show_plot_scale stored.
    set_plot_scale(g_scale_exact);
    return 1;
}

int locked(int item) {
    switch (item) {
    case pstl::paper_lock: return plotlock;
    case pstl::screen_lock: return scrnlock;
    case pstl::scale_lock: return scalelock;
    default: return 0;
    }
}

void open_lockpicture(int item) { set_lock_picture(item, false); }
void close_lockpicture(int item) { set_lock_picture(item, true); }

// The paper padlock also turns the sheet button off. Each frame is XORed out before its flag
// changes and in after it, so it is redrawn in the new pattern; the scale has no frame.
void lock(int item) {
    switch (item) {
    case pstl::paper_lock:
        enable_editor(pstl::paper_button, false);
        enable_editor(pstl::size_button, false);
        close_lockpicture(item);
        framepaper(&plotRect);
        plotlock = 1;
        framepaper(&plotRect);
        break;
    case pstl::screen_lock:
        enable_editor(pstl::screen_button, false);
        close_lockpicture(item);
        framescrn(scrnRect);
        scrnlock = 1;
        framescrn(scrnRect);
        break;
    case pstl::scale_lock:
        enable_editor(pstl::scale_button, false);
        close_lockpicture(item);
        scalelock = 1;
        break;
    default:
        break;
    }
}

void unlock(int item) {
    PlotRec* r = plot();
    switch (item) {
    case pstl::paper_lock:
        enable_editor(pstl::paper_button, true);
        // The sheet button comes back only when the sheet is not from the page setup.
        enable_editor(pstl::size_button, r && r->sizeFromPageSetup == 0);
        open_lockpicture(item);
        framepaper(&plotRect);
        plotlock = 0;
        framepaper(&plotRect);
        break;
    case pstl::screen_lock:
        enable_editor(pstl::screen_button, true);
        open_lockpicture(item);
        framescrn(scrnRect);
        scrnlock = 0;
        framescrn(scrnRect);
        break;
    case pstl::scale_lock:
        enable_editor(pstl::scale_button, true);
        open_lockpicture(item);
        scalelock = 0;
        break;
    default:
        break;
    }
    pastunlock = lastunlock;
    lastunlock = static_cast<std::int16_t>(item);
}

// A closed padlock clicked is opened and pastunlock closed. An open one clicked is closed and the
// other two opened, the one locked before last, so it ends as lastunlock. For example, the paper
// padlock clicked with the screen locked leaves lastunlock screen and pastunlock scale.
void dolocks(int n) {
    if (n < pstl::paper_lock || n > pstl::scale_lock) return;
    if (locked(n)) {
        lock(pastunlock);
        unlock(n);
        return;
    }
    const bool paper = plotlock, screen = scrnlock, scale = scalelock;
    lock(n);
    switch (n) {
    case pstl::paper_lock:
        if (screen) {
            unlock(pstl::scale_lock);
            unlock(pstl::screen_lock);
        } else {
            unlock(pstl::screen_lock);
            unlock(pstl::scale_lock);
        }
        break;
    case pstl::screen_lock:
        if (scale) {
            unlock(pstl::paper_lock);
            unlock(pstl::scale_lock);
        } else {
            unlock(pstl::scale_lock);
            unlock(pstl::paper_lock);
        }
        break;
    default:
        if (paper) {
            unlock(pstl::screen_lock);
            unlock(pstl::paper_lock);
        } else {
            unlock(pstl::paper_lock);
            unlock(pstl::screen_lock);
        }
        break;
    }
}

void specpopup() {
    std::int16_t v = 0;
    // Popup items 1 to 4 give neither flag, psprop only, spprop only, and both; nothing changes
    // when no selection is read.
    if (!GetPopupSelection(plotDPtr, pstl::proportion, &v)) return;
    switch (v) {
    case 1: psprop = spprop = 0; break;
    case 2: psprop = 1; spprop = 0; break;
    case 3: psprop = 0; spprop = 1; break;
    case 4: psprop = spprop = 1; break;
    default: break;
    }
}

int inverse_map_proppopup() { return 1 + (psprop ? 1 : 0) + 2 * (spprop ? 1 : 0); }

void whole_sheet() {
    PlotRec* r = plot();
    if (!r) return;
    // The world frame is XORed out before the reset and in after it, and the paper preview is
    // redrawn over the whole sheet.
    framescrn(scrnRect);
    r->world = cur_win;
    r->paper = WindowRec{0, size_win.xr, 0, size_win.yt};
    specs_make_winds_prop(r->world, &r->paper, size_win, 0, 1);
    frames_from_windows();
    recalc_scale();
    framescrn(scrnRect);
    scrntopaper();
}

void PlStlDialog(PlotRec* record) {
    if (!record) return;
    const bool fast = plot_fast_specs != 0;
    // The selection's highlight is taken down and idle set to 0 while the dialog is up; the
    // highlight returns at close only if idle is then on.
    if (macgroup)
        showgroup(0);
    else
        showonoff(indx, 0);
    const std::uint16_t was_idle = getidle();
    setidle(0);

    Remembered before;
    before.kept = keep_plot_scale();
    before.scale = output_defs.plot_scale;
    before.paper = record->paper;
    before.world = record->world;
    before.cut = g_cut;
    largest_win = WindowRec{-large_limit, large_limit, -large_limit, large_limit};
    // The proportions below divide by the world window's extents.
    if (!window_usable(record->world)) record->world = cur_win;
    // Worked out as recalc_scale does, from the record's windows; a non-finite result keeps the
    // current scale.
    const double opening_scale =
        (record->paper.xr - record->paper.xl) * unit_in() / (record->world.xr - record->world.xl);
    if (std::isfinite(opening_scale)) set_plot_scale(opening_scale);
    openPict = GetPicture(pict_open_lock);
    closePict = GetPicture(pict_closed_lock);
    screenPict = record_preview_picture(fast);

    plotDPtr = open_dialog(604);
    // Without the dialog, the scale and the picture are undone and idle restored.
    if (!plotDPtr) {
        restore_plot_scale(before.kept);
        screenPict = plat::Picture{};
        setidle(was_idle);
        return;
    }
    plat::set_default_item(plotDPtr, pstl::ok);
    plat::set_cancel_item(plotDPtr, pstl::cancel);
    specsplotsetup();
    // Read after specsplotsetup, so Cancel returns to the sheet as it was set up for this opening.
    before.sheet_xr = size_win.xr;
    before.sheet_yt = size_win.yt;
    setvalue(plotDPtr, pstl::proportion, inverse_map_proppopup());
    // The padlock closed at the last OK is closed again, the screen padlock otherwise, so one
    // padlock is closed at each opening.
    if (lscalelock) {
        unlock(pstl::paper_lock);
        unlock(pstl::screen_lock);
        lock(pstl::scale_lock);
    } else if (lplotlock) {
        unlock(pstl::scale_lock);
        unlock(pstl::screen_lock);
        lock(pstl::paper_lock);
    } else {
        unlock(pstl::scale_lock);
        unlock(pstl::paper_lock);
        lock(pstl::screen_lock);
    }
    hide_spec_fields();
    for (int item : {18, 20, 23}) setframerectangle(plotDPtr, item);
    plat::invalidate_dialog_rect(plotDPtr, sRect);
    plat::invalidate_dialog_rect(plotDPtr, pRect);
    setup_dialog(plotDPtr);
    plat::show_dialog(plotDPtr);

    for (bool done = false; !done;) {
        const std::int16_t item = ModalDialog(plotDPtr, style_filter);
        // A scale typed in counts once the field is left, before whatever
        // is pressed next; a scale refused stops that.
        if (item != pstl::cancel && item != pstl::scale && !take_typed_scale()) continue;
        switch (item) {
        case pstl::ok:
            if (valuesok()) {
                lscalelock = scalelock;
                lplotlock = plotlock;
                // A recalled sheet prints as its preview shows it.
                page_follows_sheet();
                done = true;
            }
            break;
        case pstl::cancel:
            // Cancel restores the scale, both windows, the held cut and the sheet's right and top
            // edges.
            restore_plot_scale(before.kept);
            record->paper = before.paper;
            record->world = before.world;
            g_cut = before.cut;
            size_win.xr = before.sheet_xr;
            size_win.yt = before.sheet_yt;
            done = true;
            break;
        case pstl::named:
            specdialog();
            break;
        case pstl::screen_button:
            chgescreen();
            break;
        case pstl::screen_preview:
            docurscreensize();
            break;
        case pstl::paper_button:
            chgepaper();
            break;
        case pstl::size_button:
            docursizename();
            break;
        case pstl::paper_preview:
            docurpapersize();
            break;
        case pstl::scale_button:
            doscaleitem();
            break;
        case pstl::paper_lock:
        case pstl::screen_lock:
        case pstl::scale_lock:
            dolocks(item);
            break;
        case pstl::proportion:
            specpopup();
            break;
        case pstl::whole_sheet:
            whole_sheet();
            break;
        default:
            break;
        }
        // The dialog is redrawn after every item, so what sub-dialogs changed shows.
        if (!done) plat::draw_dialog(plotDPtr);
    }

    screenPict = plat::Picture{};
    ourdisposdialog1(plotDPtr);
    plotDPtr = nullptr;
    if (plat::Port* p = whichdrawPort()) {
        plat::PortSaver saver(p);
        setbackgnd(objopts ? objopts->background_colour : 0);
        setscreencolor(gcolor);
    }
    // The drawing shows widths on paper by the scale.
    if (output_defs.plot_scale != before.scale && (output_defs.flags & redraw_output_bits)) SketchWindow();
    setidle(was_idle);
    if (getidle()) {
        if (macgroup)
            showgroup(1);
        else
            showonoff(indx, 1);
    }
}

void forget_plot_style_dialog() {
    // Returns all dialog state to its starting values, padlock pictures and held cut included.
    plotDPtr = nullptr;
    scalelock = scrnlock = plotlock = 0;
    lscalelock = lplotlock = 0;
    lastunlock = pastunlock = 0;
    psprop = spprop = 1;
    largest_win = WindowRec{};
    sRect = pRect = scrnRect = plotRect = plat::Rect{};
    screenPict = plat::Picture{};
    sizename[0] = '\0';
    specname[0] = '\0';
    size_win = WindowRec{};
    g_scale_text[0] = '\0';
    g_scale_exact = 0;
    forget_cut_part();
    for (bool& b : g_lock_closed) b = false;
}

}  // namespace drav

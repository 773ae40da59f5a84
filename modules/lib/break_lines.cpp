/*
 * Replaces the selected line with a break symbol under a preset style: either a long break with a
 * Z-shaped step, or a short break of ten arcs that alternate sides. break_lines picks the kind in
 * a dialog, saves the style, applies the preset, draws, then restores the style. Each drawing
 * function first calls start_break, which checks the line, opens the undo file and deletes the
 * line. It then adds its pieces through add_piece and ends with finish_break, which records the
 * deletion, closes the undo file and offers the undo.
 */
#include "modules/lib/break_lines.h"

#include <cmath>
#include <numbers>

#include "api/api_calls.h"
#include "modules/lib/dialog_fields.h"
#include "modules/lib/module_dialogs.h"
#include "modules/lib/module_menus.h"
#include "modules/lib/style_presets.h"
#include "modules/lib/undo_file.h"
#include "platform/ui/dialogs.h"

namespace drav {

namespace {

constexpr std::int16_t long_item = 3, short_item = 4, highlight_offset = 2;
constexpr std::int16_t wrong_object = 2;
// The drawing's geometric tolerance.
constexpr double small_tol = 1e-7;
// A short break divides the line into this many equal steps, one arc per step.
constexpr int short_arcs = 10;

struct Point {
    double x = 0, y = 0;
};

Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }

Point turned(double x, double y, double angle) {
    Point p;
    api_rotcoor(x, y, angle, &p.x, &p.y);
    return p;
}

// The selected line's end points, its undo file open; false when no line
// is selected (after the wrong-object alert for anything else).
struct Broken {
    std::int16_t line = 0;
    Point p1, p2;
    // Stays −1 until createUndoFile sets it.
    std::int16_t ref = -1;
};

bool live_selection(std::int16_t* index) {
    std::int16_t live = 0;
    return api_get_selobj(index) && api_getobj_valid(*index, &live) && live;
}

// Only the short break checks length, since a line of at most small_tol cannot be divided into
// arcs. The original line is hidden and deleted here, before any piece is drawn.
bool start_break(const ModuleTable& t, Broken* b, bool needs_length) {
    if (!live_selection(&b->line)) return false;
    std::int16_t type = 0;
    api_getobj_type(b->line, &type);
    double fx = 0, fy = 0, ix = 0, iy = 0;
    if (type == api_type_line) {
        api_getobj_initx(b->line, &ix);
        api_getobj_inity(b->line, &iy);
        api_getline_finx(b->line, &fx);
        api_getline_finy(b->line, &fy);
    }
    // A line too short to be divided into arcs is as wrong as another object.
    if (type != api_type_line || (needs_length && api_dist(ix, iy, fx, fy) <= small_tol)) {
        errorMsg(t.alert_table, wrong_object);
        return false;
    }
    createUndoFile(&b->ref);
    b->p1 = {ix, iy};
    b->p2 = {fx, fy};
    api_show_object(2, b->line);
    api_delobj(b->line);
    return true;
}

void add_piece(std::int16_t piece, std::int16_t ref, std::int16_t* last) {
    // A zero index is a failed add: it is neither shown nor recorded, and last keeps the previous
    // piece.
    if (!piece) return;
    api_show_object(1, piece);
    saveChanges(undo_added, piece, 0, 0, 0, 0, 0, 0, nullptr, ref);
    *last = piece;
}

void finish_break(const ModuleTable& t, Broken* b, std::int16_t last, LocalText undo_text) {
    // The last piece drawn is left selected. The deletion goes into the undo file after the
    // additions, just before the file is closed.
    if (last) api_set_selobj(last);
    saveChanges(undo_deleted, b->line, 0, 0, 0, 0, 0, 0, nullptr, b->ref);
    closeUndoFile(&b->ref);
    offer_undo(t.menu, undo_text.table, undo_text.index);
}

}  // namespace

void drawLongBreak(const ModuleTable& t) {
    double h = 0;
    api_get_textheight(&h);
    Broken b;
    if (!start_break(t, &b, false)) return;
    const double length = api_dist(b.p1.x, b.p1.y, b.p2.x, b.p2.y);
    const double theta = api_getangle(b.p2.x - b.p1.x, b.p2.y - b.p1.y);
    // a and bb sit 0.5625·h on either side of the midpoint: a line of length 10 with h = 1 gets a
    // at 4.4375 and bb at 5.5625. t1 lies h to the left of bb and t2 h to the right of a, and the
    // five pieces join both stubs through them in a Z.
    const Point along = turned(length / 2 - 0.5625 * h, 0, theta);
    const Point a = b.p1 + along, bb = b.p2 - along;
    const Point t1 = bb + turned(h, 0, theta + std::numbers::pi / 2);
    const Point t2 = a + turned(h, 0, theta - std::numbers::pi / 2);
    std::int16_t last = 0;
    const Point pieces[][2] = {{b.p1, a}, {b.p2, bb}, {t1, bb}, {t2, a}, {t1, t2}};
    for (const auto& p : pieces) add_piece(api_addline1(p[0].x, p[0].y, p[1].x, p[1].y), b.ref, &last);
    finish_break(t, &b, last, t.long_undo);
}

void drawShortBreak(const ModuleTable& t) {
    Broken b;
    if (!start_break(t, &b, true)) return;
    const double length = api_dist(b.p1.x, b.p1.y, b.p2.x, b.p2.y);
    const double theta = api_getangle(b.p2.x - b.p1.x, b.p2.y - b.p1.y);
    // r is half a step's chord, since each of the ten steps spans length/10 = 2r.
    const double r = length / 20;
    const Point step{(b.p2.x - b.p1.x) / short_arcs, (b.p2.y - b.p1.y) / short_arcs};
    // Each arc rises 0.4 r over its chord of 2 r.
    const double radius = r / std::cos(2 * std::atan(r / (0.4 * r)) - std::numbers::pi / 2);
    // The radius works out to (r² + 0.16r²)/(0.8r) = 1.45r, so the centre sits radius − 0.4r =
    // 1.05r from the chord's midpoint; a line of length 20 gives 1.05.
    const Point offset = turned(radius - 0.4 * r, 0, theta);
    Point s = b.p1, mid{b.p1.x + step.x / 2, b.p1.y + step.y / 2};
    double side = -1;
    std::int16_t last = 0;
    for (int i = 0; i < short_arcs; ++i) {
        const Point e = s + step;
        // side flips at each step, so successive centres fall on alternating sides of the line;
        // the arcs' last argument alternates 0 and 1 along with them.
        const Point c = mid + turned(offset.x, offset.y, side * std::numbers::pi / 2);
        const double begin = api_getangle(e.x - c.x, e.y - c.y), end = api_getangle(s.x - c.x, s.y - c.y);
        add_piece(api_addarc1(c.x, c.y, radius, begin, end, static_cast<std::int16_t>(i % 2)), b.ref, &last);
        s = e;
        mid = mid + step;
        side = -side;
    }
    finish_break(t, &b, last, t.short_undo);
}

void break_lines(const ModuleTable& t) {
    DialogPtr dialog = open_module_dialog(t.break_dialog);
    if (!dialog) return;
    std::int16_t choice = 0, item = 0;
    while (item != 1 && item != 2) {
        item = next_item(dialog);
        if (item != long_item && item != short_item) continue;
        // The long and short choices light items 5 and 6.
        if (choice) api_invert_item(dialog, static_cast<std::int16_t>(choice + highlight_offset));
        choice = item;
        api_invert_item(dialog, static_cast<std::int16_t>(choice + highlight_offset));
    }
    if (plat::dialog_alive(dialog)) ourdisposdialog1(dialog);
    if (item != 1 || !choice) return;
    // The style is restored even when the draw call finds no usable line.
    const SavedStyle saved = save_style();
    setProps(t, choice == long_item ? t.long_preset : t.short_preset);
    if (choice == long_item)
        drawLongBreak(t);
    else
        drawShortBreak(t);
    restore_style(saved);
}

}  // namespace drav

// Steps shared by the tests that break objects in the running program: the
// scene written into the workfile, the break square clicked, clicks at world
// points, keys, and the records read back.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/command_loop.h"
#include "base/messages.h"
#include "base/tool_options.h"
#include "display/graphics_unit.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/events.h"
#include "shell/construct_palette.h"
#include "store/object_snap.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/undo.h"
#include "store/records.h"
#include "store/settings.h"
#include "store/settings_changes.h"
#include "tests/support/session.h"
#include "tests/support/drawing_steps.h"

namespace drav::break_test {

constexpr double tol = 1e-9;

struct Seg {
    double x1, y1, x2, y2;
};

using drav::test::local_of;

using drav::test::stored;

inline ObjectRec blank_object(int kind) {
    ObjectRec r{};
    set_obj_kind_colour(r, kind, 3);
    r.b[obj::level] = 1;
    return r;
}

// Stores r as the next object; its index.
inline std::int16_t add_record(const ObjectRec& r) {
    get_info(number_of_objects);
    info = r;
    modified = 1;
    EXPECT_EQ(save_object(), 1);
    // The fixture's objects are the drawing as it was opened; a setting
    // changed before them still counts.
    nomore_info();
    test::judge_unchanged_now();
    return indx;
}

inline std::int16_t add_line(double x1, double y1, double x2, double y2) {
    ObjectRec r = blank_object(ok_line);
    set_rec_f64(r, obj::ref_x, x1);
    set_rec_f64(r, obj::ref_y, y1);
    set_rec_f64(r, line::dx, x2 - x1);
    set_rec_f64(r, line::dy, y2 - y1);
    return add_record(r);
}

inline std::int16_t add_rectangle(double x, double y, double w, double h, double rotation) {
    ObjectRec r = blank_object(ok_rect);
    set_rec_f64(r, obj::ref_x, x);
    set_rec_f64(r, obj::ref_y, y);
    set_rec_f64(r, obj::rotation, rotation);
    set_rec_f64(r, rect::width, w);
    set_rec_f64(r, rect::height, h);
    return add_record(r);
}

// A circle, or the polygon of `sides` corners on it, turned `rotation`.
inline ObjectRec round_record(double x, double y, double radius, double rotation, std::uint16_t flags, int sides = 0) {
    ObjectRec r = blank_object(ok_ellipse);
    set_rec_f64(r, obj::ref_x, x);
    set_rec_f64(r, obj::ref_y, y);
    set_rec_f64(r, obj::rotation, rotation);
    set_rec_f64(r, ell::radius1, radius);
    set_rec_f64(r, ell::radius2, radius);
    set_rec_u16(r, ell::flags, flags);
    if (sides) set_rec_i16(r, ell::sides, static_cast<std::int16_t>(sides));
    return r;
}

inline std::int16_t add_circle(double x, double y, double radius, bool clockwise, double rotation = 0) {
    return add_record(round_record(x, y, radius, rotation, clockwise ? ell::clockwise : 0));
}

// A regular polygon of `sides` corners on the circle of `radius` about
// (x, y), its first corner turned `rotation` from the x axis.
inline std::int16_t add_regular_polygon(double x, double y, double radius, int sides, double rotation) {
    return add_record(round_record(x, y, radius, rotation, ell::polygon, sides));
}

inline Seg segment_of(const ObjectRec& r) {
    const double x = rec_f64(r, obj::ref_x), y = rec_f64(r, obj::ref_y);
    return Seg{x, y, x + rec_f64(r, line::dx), y + rec_f64(r, line::dy)};
}

inline bool same_seg(const Seg& a, const Seg& b, bool either_way = false) {
    auto near = [](double p, double q) { return std::fabs(p - q) <= 1e-9; };
    const bool fwd = near(a.x1, b.x1) && near(a.y1, b.y1) && near(a.x2, b.x2) && near(a.y2, b.y2);
    const bool back = near(a.x1, b.x2) && near(a.y1, b.y2) && near(a.x2, b.x1) && near(a.y2, b.y1);
    return fwd || (either_way && back);
}

inline void expect_line(int n, Seg s) {
    const ObjectRec r = stored(n);
    ASSERT_TRUE(is_live_object(r)) << "record " << n;
    ASSERT_EQ(obj_kind(r), ok_line) << "record " << n;
    const Seg got = segment_of(r);
    EXPECT_TRUE(same_seg(got, s)) << "record " << n << ": (" << got.x1 << "," << got.y1 << ")-(" << got.x2 << ","
                                  << got.y2 << ")";
}

// Deleted so that it can come back.
inline void expect_deleted(int n) {
    const ObjectRec r = stored(n);
    EXPECT_FALSE(is_live_object(r)) << "record " << n;
    EXPECT_EQ(rec_kind(r), rk_object) << "record " << n;
}

// Deleted for good.
inline void expect_gone(int n) { EXPECT_EQ(rec_kind(stored(n)), rk_empty) << "record " << n; }

// The live lines from first on, as segments.
inline std::vector<Seg> live_lines(int first = 36) {
    std::vector<Seg> out;
    for (int i = first; i < number_of_objects; ++i) {
        const ObjectRec r = stored(i);
        if (is_live_object(r) && obj_kind(r) == ok_line) out.push_back(segment_of(r));
    }
    return out;
}

// The live lines are exactly these, in any order and either direction.
inline void expect_live_lines(std::initializer_list<Seg> want, int first = 36) {
    const std::vector<Seg> got = live_lines(first);
    EXPECT_EQ(got.size(), want.size());
    for (const Seg& w : want) {
        bool found = false;
        for (const Seg& g : got) found = found || same_seg(g, w, true);
        EXPECT_TRUE(found) << "no line (" << w.x1 << "," << w.y1 << ")-(" << w.x2 << "," << w.y2 << ")";
    }
}

inline std::string prompt(int table, int n) {
    char text[256];
    GetMyLocalCString(text, table, n);
    return text;
}

// Clicks land on the half-unit lattice; the break command's settings.
inline void settle(int mode, int automatic = 1) {
    objopts->dblclick_mode = 1;
    misc_defs.snap_mode = snap_increment;
    units_defs.increment = 0.5;
    objopts->break_opt1 = static_cast<std::int16_t>(mode);
    objopts->break_opt5 = static_cast<std::int16_t>(automatic);
    objopts->break_opt6 = 1;
    // Settings the drawing was opened with: no change of it.
    drawing_unchanged();
}

// Opens the construct palette.
inline void open_palette(test::Session& s) { s.menu(4, "PLcs"); }

// A click on item of a palette (read when the step runs, as the palette
// may open only then) as the window system reports it.
inline void press_palette_item(test::Session& s, plat::Dialog* const& palette, int item) {
    s.then([&palette, item] {
        ASSERT_NE(palette, nullptr);
        const plat::Rect b = plat::dialog_bounds(palette);
        plat::EventRecord e;
        e.what = plat::mouseDown;
        e.dialog = palette;
        e.item = static_cast<std::int16_t>(item);
        e.where = plat::Point{static_cast<std::int16_t>(b.top + 4), static_cast<std::int16_t>(b.left + 4)};
        test::post(e);
    });
}

// A click on the break square.
inline void press_break(test::Session& s) { press_palette_item(s, constDPtr, construct_break); }

// A click at a world point, and a wait for the poll that reads it.
inline void click_at(test::Session& s, double x, double y) {
    s.then([x, y] { test::post_click(local_of(x, y)); });
    s.then([] {});
}

inline void key(test::Session& s, char c) {
    s.key(c);
    s.then([] {});
}

}  // namespace drav::break_test

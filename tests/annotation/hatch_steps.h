// Steps shared by the hatch tests: records written into the running
// program's workfile, boundaries written straight into the hatch scratch
// file, and the hatch lines read back.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

#include "annotation/hatch_engine.h"
#include "annotation/hatch_picks.h"
#include "base/command_loop.h"
#include "display/graphics_unit.h"
#include "platform/core/qd_types.h"
#include "annotation/hatch_scratch.h"
#include "store/geometry.h"
#include "store/record_ops.h"
#include "store/record_changes.h"
#include "store/record_store.h"
#include "store/records.h"
#include "store/settings.h"
#include "store/settings_changes.h"
#include "store/undo.h"
#include "store/workfile.h"
#include "tests/support/harness.h"
#include "tests/support/drawing_steps.h"
#include "tests/support/session.h"

namespace drav::hatch_test {

struct Seg {
    double x1, y1, x2, y2;
};

using drav::test::local_of;

// The word when a line across the boundary meets it more often than a
// hatch or an area can follow.
inline constexpr const char* too_many_cuts_word =
    "A line across the hatch boundary meets its pieces more than 100 times, the most one line can, so Dravelin "
    "stops. Build the boundary in parts, each crossed fewer times, and hatch or measure each part.";

inline ObjectRec stored(int n) {
    const ObjectRec keep = info;
    const std::int16_t was = prev_index;
    get_info(static_cast<std::int16_t>(n));
    const ObjectRec r = info;
    if (was >= 0) get_info(was);
    info = keep;
    return r;
}

inline ObjectRec blank_object(int kind) {
    ObjectRec r{};
    set_obj_kind_colour(r, kind, 3);
    r.b[obj::level] = 1;
    r.b[obj::width] = 1;
    return r;
}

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

// An ellipse of radii r1 (along its turned x axis) and r2 about (x, y).
inline ObjectRec ellipse_record(double x, double y, double r1, double r2, double rotation) {
    ObjectRec r = blank_object(ok_ellipse);
    set_rec_f64(r, obj::ref_x, x);
    set_rec_f64(r, obj::ref_y, y);
    set_rec_f64(r, obj::rotation, rotation);
    set_rec_f64(r, ell::radius1, r1);
    set_rec_f64(r, ell::radius2, r2);
    return r;
}

inline std::int16_t add_circle(double x, double y, double radius) {
    return add_record(ellipse_record(x, y, radius, radius, 0));
}

inline std::int16_t add_ellipse(double x, double y, double r1, double r2, double rotation) {
    return add_record(ellipse_record(x, y, r1, r2, rotation));
}

// A regular polygon of `sides` corners on the circle of `radius` about
// (x, y), its first corner turned `rotation` from the x axis.
inline std::int16_t add_regular_polygon(double x, double y, double radius, int sides, double rotation) {
    ObjectRec r = ellipse_record(x, y, radius, radius, rotation);
    set_rec_i16(r, ell::sides, static_cast<std::int16_t>(sides));
    set_rec_u16(r, ell::flags, ell::polygon);
    return add_record(r);
}

inline std::int16_t add_rectangle(double x, double y, double w, double h, double rotation = 0) {
    ObjectRec r = blank_object(ok_rect);
    set_rec_f64(r, obj::ref_x, x);
    set_rec_f64(r, obj::ref_y, y);
    set_rec_f64(r, obj::rotation, rotation);
    set_rec_f64(r, rect::width, w);
    set_rec_f64(r, rect::height, h);
    return add_record(r);
}

// The quit that ends a session asks to save a changed drawing: No.
// The objects picked whole, in order.
inline void pick_whole(const std::vector<std::int16_t>& objects) {
    int entry = 1;
    for (std::int16_t n : objects) {
        PickRec p;
        p.index = n;
        put_pick(entry++, p);
    }
    pick_number = static_cast<std::int16_t>(entry);
}

inline void refuse_saving() {
    if (number_of_objects != first_object_slot && drawing_changed()) test::answers().expect("Save the changes", 3);
}

// A boundary written record by record from 1; the workspace must be open.
inline void put_boundary(const std::vector<Seg>& segs) {
    int n = 1;
    for (const Seg& s : segs) {
        coors_info = CoorRec{s.x1, s.y1, s.x2 - s.x1, s.y2 - s.y1};
        ASSERT_EQ(change_coors(n), 1);
        ++n;
    }
    coor_number = static_cast<std::int16_t>(n);
}

inline std::vector<Seg> polygon(const std::vector<std::pair<double, double>>& pts) {
    std::vector<Seg> out;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const auto& a = pts[i];
        const auto& b = pts[(i + 1) % pts.size()];
        out.push_back(Seg{a.first, a.second, b.first, b.second});
    }
    return out;
}

// Hatch with the given values as the palette's Hatch button does after
// dialog 457; the records it made.
inline std::vector<Seg> hatch_with(double spacing, double offset, double degrees) {
    users_defs.hatch_spacing = spacing;
    users_defs.hatch_offset = offset;
    users_defs.hatch_angle = adjust_rotation(degrad(degrees));
    const std::int16_t first = number_of_objects;
    EXPECT_EQ(init_lookat(), 1);
    do_operation(32, 0, 0, 0, 0, 0, 0);
    draw_hatch(0);
    free_lookat();
    std::vector<Seg> out;
    for (int n = first; n < number_of_objects; ++n) {
        const ObjectRec r = stored(n);
        const double x = rec_f64(r, obj::ref_x), y = rec_f64(r, obj::ref_y);
        out.push_back(Seg{x, y, x + rec_f64(r, line::dx), y + rec_f64(r, line::dy)});
    }
    return out;
}

// The area sweep with its moments.
inline bool sweep_with_moments() {
    if (init_lookat() != 1) return false;
    moments = 1;
    draw_hatch(1);
    moments = 0;
    free_lookat();
    return true;
}

inline void reset_area_state() {
    misc_defs.user_origin_x = misc_defs.user_origin_y = 0;
    dx_origin = dy_origin = 0;
    area_results = AreaResults{};
    moments = 0;
    area_calculated = sections_calculated = 0;
    // The divisions and the origin a measure was given are no change of the drawing.
    drawing_unchanged();
}

inline double length_of(const Seg& s) { return std::hypot(s.x2 - s.x1, s.y2 - s.y1); }

inline bool same_seg(const Seg& a, const Seg& b, double tol = 1e-9) {
    return std::fabs(a.x1 - b.x1) <= tol && std::fabs(a.y1 - b.y1) <= tol && std::fabs(a.x2 - b.x2) <= tol &&
           std::fabs(a.y2 - b.y2) <= tol;
}

}  // namespace drav::hatch_test

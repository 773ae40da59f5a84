// Steps shared by the fillet tests: the fillet square clicked, its settings,
// arcs and lines read back, and whole records compared.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "commands/edit/fillet.h"
#include "store/geometry.h"
#include "store/settings_changes.h"
#include "tests/commands/edit/break_steps.h"

namespace drav::fillet_test {

using namespace drav::break_test;

constexpr int construct_fillet = 4;

inline void press_fillet(test::Session& s) { press_palette_item(s, constDPtr, construct_fillet); }

inline void fillet_settings(double radius, int trim, int sense = 1) {
    objopts->dblclick_mode = 1;
    users_defs.fillet_radius = radius;
    objopts->fillet_opt1 = static_cast<std::int16_t>(trim);
    objopts->fillet_opt2 = static_cast<std::int16_t>(sense);
    // Settings the drawing was opened with: no change of it.
    drawing_unchanged();
}

struct Arc {
    double cx, cy, r, begin, end;
    int clockwise;
};

// The same angle, a whole turn apart or not.
inline double angle_gap(double a, double b) {
    const double d = std::fmod(std::fabs(a - b), 2 * std::numbers::pi);
    return std::fmin(d, 2 * std::numbers::pi - d);
}

inline void expect_arc(int n, Arc a, double tol = 1e-4) {
    const ObjectRec r = stored(n);
    ASSERT_TRUE(is_live_object(r)) << "record " << n;
    ASSERT_EQ(obj_kind(r), ok_ellipse) << "record " << n;
    EXPECT_NEAR(rec_f64(r, obj::ref_x), a.cx, tol) << "record " << n;
    EXPECT_NEAR(rec_f64(r, obj::ref_y), a.cy, tol) << "record " << n;
    EXPECT_NEAR(rec_f64(r, ell::radius1), a.r, tol) << "record " << n;
    EXPECT_NEAR(rec_f64(r, ell::radius2), a.r, tol) << "record " << n;
    // The ends where they lie in the drawing: the record's own angles turned
    // by its rotation, so a turn kept beside ends already in world angles shows.
    const double turn = rec_f64(r, obj::rotation);
    EXPECT_LE(angle_gap(rec_f64(r, ell::begin) + turn, a.begin), tol)
        << "record " << n << " begin " << rec_f64(r, ell::begin) << " turned " << turn;
    EXPECT_LE(angle_gap(rec_f64(r, ell::end) + turn, a.end), tol)
        << "record " << n << " end " << rec_f64(r, ell::end) << " turned " << turn;
    EXPECT_EQ((rec_u16(r, ell::flags) & ell::clockwise) ? 1 : 0, a.clockwise) << "record " << n;
}

// A line by its start and vector.
inline void expect_vector(int n, double x, double y, double dx, double dy, double tol = 1e-9) {
    const ObjectRec r = stored(n);
    ASSERT_TRUE(is_live_object(r)) << "record " << n;
    ASSERT_EQ(obj_kind(r), ok_line) << "record " << n;
    EXPECT_NEAR(rec_f64(r, obj::ref_x), x, tol) << "record " << n;
    EXPECT_NEAR(rec_f64(r, obj::ref_y), y, tol) << "record " << n;
    EXPECT_NEAR(rec_f64(r, line::dx), dx, tol) << "record " << n;
    EXPECT_NEAR(rec_f64(r, line::dy), dy, tol) << "record " << n;
}

// The records from 36 up to the count, byte for byte.
inline std::vector<ObjectRec> snapshot() {
    std::vector<ObjectRec> out;
    for (int i = first_object_slot; i < number_of_objects; ++i) out.push_back(stored(i));
    return out;
}

inline void expect_same(const std::vector<ObjectRec>& a, const std::vector<ObjectRec>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ(std::memcmp(a[i].b, b[i].b, sizeof a[i].b), 0) << "record " << i + first_object_slot;
}

inline std::int16_t add_arc(double x, double y, double radius, double begin, double end, bool clockwise,
                            double rotation = 0) {
    ObjectRec r = blank_object(ok_ellipse);
    set_rec_f64(r, obj::ref_x, x);
    set_rec_f64(r, obj::ref_y, y);
    set_rec_f64(r, obj::rotation, rotation);
    set_rec_f64(r, ell::radius1, radius);
    set_rec_f64(r, ell::radius2, radius);
    set_rec_f64(r, ell::begin, begin);
    set_rec_f64(r, ell::end, end);
    set_rec_u16(r, ell::flags, clockwise ? ell::clockwise : 0);
    return add_record(r);
}

}  // namespace drav::fillet_test

// Breaking two objects where they cross, in the running program: the pieces
// worked out by hand, choosing pieces with the keys, Undo from the Edit
// menu, and the pairs that cannot be broken.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <algorithm>
#include <numbers>
#include <utility>
#include <vector>

#include "base/messages.h"
#include "base/menu_items.h"
#include "commands/edit/cut_links.h"
#include "store/record_ops.h"
#include "store/undo.h"
#include "tests/commands/edit/break_steps.h"
#include "tests/commands/edit/corner_steps.h"
#include "tests/support/harness.h"

using namespace drav;
using namespace drav::break_test;
using namespace drav::corner_test;
using drav::test::answers;
using drav::test::Session;

namespace {

constexpr double pi = std::numbers::pi;

std::string error_text(int n) { return GetMyLocalCFString(tbl_errors, n); }

void settle_crossing(int second_pick) {
    corner_view();
    settle(3);
    objopts->break_opt4 = static_cast<std::int16_t>(second_pick);
}

std::int16_t add_text(double x, double y, const char* chars) {
    ObjectRec r = blank_object(ok_text);
    set_rec_f64(r, obj::ref_x, x);
    set_rec_f64(r, obj::ref_y, y);
    set_rec_f32(r, text::char_width, 2.0f);
    set_rec_f32(r, text::char_height, 3.0f);
    std::snprintf(textline, textline_size, "%s", chars);
    return add_record(r);
}

// An ellipse about (x, y) turned by rotation; an arc when begin and end differ.
std::int16_t add_turned_curve(double x, double y, double a, double b, double rotation, double begin = 0,
                              double end = 0) {
    ObjectRec r = blank_object(ok_ellipse);
    set_rec_f64(r, obj::ref_x, x);
    set_rec_f64(r, obj::ref_y, y);
    set_rec_f64(r, obj::rotation, rotation);
    set_rec_f64(r, ell::radius1, a);
    set_rec_f64(r, ell::radius2, b);
    set_rec_f64(r, ell::begin, begin);
    set_rec_f64(r, ell::end, end);
    return add_record(r);
}

void add_x() {
    add_line(0, 0, 10, 10);
    add_line(0, 10, 10, 0);
}

}  // namespace

TEST(CrossingBreak, AnXBrokenAtOneClickLeavesTheCornerChosen) {
    Session s;
    s.then([] {
        settle_crossing(0);
        add_x();
    });
    open_corner_palette(s);
    press_square(s, square_break);
    s.then([] { EXPECT_EQ(prompt(tbl_construct_prompts, 20).empty(), false); });
    click_at(s, 5, 5);
    s.then([] {
        EXPECT_EQ(number_of_objects, 42);
        expect_deleted(36);
        expect_deleted(37);
        expect_line(38, {0, 0, 5, 5});
        expect_line(39, {5, 5, 10, 10});
        expect_line(40, {0, 10, 5, 5});
        expect_line(41, {5, 5, 10, 0});
    });
    key(s, '>');
    click_at(s, 25, -10);
    key(s, '>');
    click_at(s, 25, -10);
    key(s, 'D');
    s.then([] {
        EXPECT_EQ(number_of_objects, 42);
        expect_live_lines({{0, 0, 5, 5}, {0, 10, 5, 5}});
        expect_line(38, {0, 0, 5, 5});
        expect_line(40, {0, 10, 5, 5});
    });
    key(s, 'Q');
    s.then([] { EXPECT_EQ(undo_item_enabled(), 1); });
    s.menu(kMyEditMenu, "undo");
    s.then([] {
        expect_line(36, {0, 0, 10, 10});
        expect_line(37, {0, 10, 10, 0});
        expect_live_lines({{0, 0, 10, 10}, {0, 10, 10, 0}});
        // The pieces were chosen by hand: nothing to replay.
        EXPECT_EQ(undo_item_enabled(), 0);
    });
    // The drawing is back as it was opened: Quit asks nothing.
    EXPECT_EQ(s.run(), 0);
}

TEST(CrossingBreak, DoneAtOnceLeavesBothWhole) {
    Session s;
    s.then([] {
        settle_crossing(0);
        add_x();
    });
    open_corner_palette(s);
    press_square(s, square_break);
    click_at(s, 5, 5);
    key(s, 'D');
    s.then([] {
        EXPECT_EQ(number_of_objects, 38);
        expect_line(36, {0, 0, 10, 10});
        expect_line(37, {0, 10, 10, 0});
    });
    key(s, 'Q');
    // The drawing is back as it was opened: Quit asks nothing.
    EXPECT_EQ(s.run(), 0);
}

// ---- the pieces, checked while the user chooses ----

struct PieceCase {
    const char* name;
    void (*scene)();
    double x, y;  // the one click
    int count;    // the record count while choosing
    std::vector<Seg> lines;
};

class CrossingPieces : public testing::TestWithParam<PieceCase> {};

TEST_P(CrossingPieces, AreTheHandWorkedOnes) {
    static PieceCase c;
    c = GetParam();
    Session s;
    s.then([] {
        settle_crossing(0);
        c.scene();
    });
    open_corner_palette(s);
    press_square(s, square_break);
    click_at(s, c.x, c.y);
    s.then([] {
        EXPECT_EQ(number_of_objects, c.count);
        const std::vector<Seg> got = live_lines(38);
        EXPECT_EQ(got.size(), c.lines.size());
        for (const Seg& w : c.lines) {
            bool found = false;
            for (const Seg& g : got) found = found || same_seg(g, w, true);
            EXPECT_TRUE(found) << "no line (" << w.x1 << "," << w.y1 << ")-(" << w.x2 << "," << w.y2 << ")";
        }
    });
    key(s, 'D');
    s.then([] {
        EXPECT_EQ(number_of_objects, 38);
        EXPECT_TRUE(is_live_object(stored(36)));
        EXPECT_TRUE(is_live_object(stored(37)));
    });
    key(s, 'Q');
    // The drawing is back as it was opened: Quit asks nothing.
    EXPECT_EQ(s.run(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CrossingPieces,
    testing::Values(
        PieceCase{"touching_at_an_end", [] { add_line(0, 0, 5, 0), add_line(5, 0, 5, 5); }, 5, 0, 40,
                  {{0, 0, 5, 0}, {5, 0, 5, 5}}},
        PieceCase{"line_through_a_rectangle",
                  [] { add_line(-5, 5, 15, 5), add_rectangle(0, 0, 10, 10, 0); }, 0, 5, 49,
                  {{-5, 5, 0, 5}, {0, 5, 10, 5}, {10, 5, 15, 5}, {0, 0, 10, 0}, {0, 10, 10, 10},
                   {0, 0, 0, 5}, {0, 5, 0, 10}, {10, 0, 10, 5}, {10, 5, 10, 10}}},
        // Two slanted lines below and left of the origin, one running down,
        // crossing half way along each at (-6, -5).
        PieceCase{"slanted_x_in_negative_coordinates",
                  [] { add_line(-12, -2, 0, -8), add_line(-9, -11, -3, 1); }, -6, -5, 42,
                  {{-12, -2, -6, -5}, {-6, -5, 0, -8}, {-9, -11, -6, -5}, {-6, -5, -3, 1}}},
        PieceCase{"line_into_a_rectangle",
                  [] { add_line(5, 5, 15, 5), add_rectangle(0, 0, 10, 10, 0); }, 10, 5, 46,
                  {{5, 5, 10, 5}, {10, 5, 15, 5}, {0, 0, 10, 0}, {0, 10, 10, 10},
                   {0, 0, 0, 10}, {10, 0, 10, 5}, {10, 5, 10, 10}}}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(CrossingBreak, TwoCirclesBecomeFourArcs) {
    Session s;
    s.then([] {
        settle_crossing(0);
        add_circle(0, 0, 5, false);
        add_circle(8, 0, 5, false);
    });
    open_corner_palette(s);
    press_square(s, square_break);
    click_at(s, 4, 3);
    s.then([] {
        EXPECT_EQ(number_of_objects, 42);
        expect_arc(38, 0.6435, 5.6397);
        expect_arc(39, 5.6397, 0.6435);
        expect_arc(40, 2.4981, 3.7851);
        expect_arc(41, 3.7851, 2.4981);
    });
    key(s, 'D');
    key(s, 'Q');
    // The drawing is back as it was opened: Quit asks nothing.
    EXPECT_EQ(s.run(), 0);
}

// An ellipse (radii 5 and 3) turned by 0.5 about (2, 1), and a slanted line
// passing 1.5 from its centre: the crossings come from the line written in
// the ellipse's own frame, (u/5)^2 + (v/3)^2 = 1 solved for the line's
// parameter; the arcs end at the crossings' eccentric angles atan2(v/3, u/5).
TEST(CrossingBreak, ATurnedEllipseAndALineBreakAtTheTurnedCrossings) {
    constexpr double cx = 2, cy = 1, a = 5, b = 3, rot = 0.5;
    constexpr double x0 = -6, y0 = -3, x1 = 9, y1 = 8;
    const auto frame = [&](double x, double y, double* u, double* v) {
        *u = (x - cx) * std::cos(rot) + (y - cy) * std::sin(rot);
        *v = -(x - cx) * std::sin(rot) + (y - cy) * std::cos(rot);
    };
    double pu = 0, pv = 0, du = 0, dv = 0;
    frame(x0, y0, &pu, &pv);
    frame(x0 + (x1 - x0), y0 + (y1 - y0), &du, &dv);
    du -= pu, dv -= pv;
    const double qa = du * du / (a * a) + dv * dv / (b * b), qb = 2 * (pu * du / (a * a) + pv * dv / (b * b)),
                 qc = pu * pu / (a * a) + pv * pv / (b * b) - 1;
    const double t1 = (-qb - std::sqrt(qb * qb - 4 * qa * qc)) / (2 * qa),
                 t2 = (-qb + std::sqrt(qb * qb - 4 * qa * qc)) / (2 * qa);
    const double px = x0 + t1 * (x1 - x0), py = y0 + t1 * (y1 - y0);
    const double qx = x0 + t2 * (x1 - x0), qy = y0 + t2 * (y1 - y0);
    const auto eccentric = [&](double t) {
        const double e = std::atan2((pv + t * dv) / b, (pu + t * du) / a);
        return e < 0 ? e + 2 * pi : e;
    };
    const double e1 = std::min(eccentric(t1), eccentric(t2)), e2 = std::max(eccentric(t1), eccentric(t2));
    Session s;
    s.then([] {
        settle_crossing(0);
        add_turned_curve(cx, cy, a, b, rot);
        add_line(x0, y0, x1, y1);
    });
    open_corner_palette(s);
    press_square(s, square_break);
    click_at(s, px, py);
    s.then([&] {
        ASSERT_EQ(number_of_objects, 43);
        expect_arc(38, e1, e2, 1e-7);
        expect_arc(39, e2, e1, 1e-7);
        for (int n : {38, 39}) {
            EXPECT_NEAR(rec_f64(stored(n), obj::rotation), rot, 1e-12);
            EXPECT_NEAR(rec_f64(stored(n), ell::radius1), a, 1e-12);
            EXPECT_NEAR(rec_f64(stored(n), ell::radius2), b, 1e-12);
        }
        const Seg want[] = {{x0, y0, px, py}, {px, py, qx, qy}, {qx, qy, x1, y1}};
        for (int k = 0; k < 3; ++k) {
            const Seg got = segment_of(stored(40 + k));
            EXPECT_NEAR(got.x1, want[k].x1, 1e-7) << k;
            EXPECT_NEAR(got.y1, want[k].y1, 1e-7) << k;
            EXPECT_NEAR(got.x2, want[k].x2, 1e-7) << k;
            EXPECT_NEAR(got.y2, want[k].y2, 1e-7) << k;
        }
    });
    key(s, 'D');
    key(s, 'Q');
    // The drawing is back as it was opened: Quit asks nothing.
    EXPECT_EQ(s.run(), 0);
}

// A circle and an elliptic arc turned by 2 (radii 6 and 3.5, 0.3 to 5.6
// counter-clockwise) off the origin: the crossings are found on the arc's
// own parameter t, P(t) = C + R(2) (6 cos t, 3.5 sin t), by halving where
// |P(t) - O| - 6.5 changes sign. The arc's three pieces follow its own
// direction from its begin, whatever the circle's frame.
TEST(CrossingBreak, ATurnedArcCrossedByACircleKeepsItsPiecesInItsOwnOrder) {
    constexpr double cx = 20, cy = -2, a = 6, b = 3.5, rot = 2, begin = 0.3, end = 5.6;
    constexpr double ox = 27, oy = -3.5, r = 6.5;
    const auto point = [&](double t, double* x, double* y) {
        const double u = a * std::cos(t), v = b * std::sin(t);
        *x = cx + u * std::cos(rot) - v * std::sin(rot);
        *y = cy + u * std::sin(rot) + v * std::cos(rot);
    };
    const auto gap = [&](double t) {
        double x = 0, y = 0;
        point(t, &x, &y);
        return std::hypot(x - ox, y - oy) - r;
    };
    std::vector<double> ts;
    for (int i = 0; i < 720; ++i) {
        double lo = 2 * pi * i / 720, hi = 2 * pi * (i + 1) / 720;
        if (gap(lo) * gap(hi) > 0) continue;
        for (int k = 0; k < 60; ++k) {
            const double m = (lo + hi) / 2;
            (gap(lo) * gap(m) <= 0 ? hi : lo) = m;
        }
        ts.push_back(lo);
    }
    ASSERT_EQ(ts.size(), 2u);
    double circle[2];
    for (int k = 0; k < 2; ++k) {
        double x = 0, y = 0;
        point(ts[k], &x, &y);
        circle[k] = std::atan2(y - oy, x - ox);
        if (circle[k] < 0) circle[k] += 2 * pi;
    }
    double px = 0, py = 0;
    point(ts[0], &px, &py);
    Session s;
    s.then([&] {
        settle_crossing(0);
        add_circle(ox, oy, r, false);
        add_turned_curve(cx, cy, a, b, rot, begin, end);
    });
    open_corner_palette(s);
    press_square(s, square_break);
    click_at(s, px, py);
    s.then([&] {
        ASSERT_EQ(number_of_objects, 43);
        const double lo = std::min(circle[0], circle[1]), hi = std::max(circle[0], circle[1]);
        std::vector<std::pair<double, double>> arcs, pieces;
        for (int n = 38; n < 43; ++n) {
            const ObjectRec got = stored(n);
            const std::pair<double, double> ends{rec_f64(got, ell::begin), rec_f64(got, ell::end)};
            (std::fabs(rec_f64(got, obj::rotation) - rot) < 1e-9 ? pieces : arcs).push_back(ends);
        }
        std::sort(arcs.begin(), arcs.end());
        std::sort(pieces.begin(), pieces.end());
        const std::pair<double, double> want_arcs[] = {{lo, hi}, {hi, lo}};
        const std::pair<double, double> want_pieces[] = {{begin, ts[0]}, {ts[0], ts[1]}, {ts[1], end}};
        ASSERT_EQ(arcs.size(), 2u);
        ASSERT_EQ(pieces.size(), 3u);
        for (int k = 0; k < 2; ++k) {
            EXPECT_NEAR(arcs[k].first, want_arcs[k].first, 1e-5) << k;
            EXPECT_NEAR(arcs[k].second, want_arcs[k].second, 1e-5) << k;
        }
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(pieces[k].first, want_pieces[k].first, 1e-5) << k;
            EXPECT_NEAR(pieces[k].second, want_pieces[k].second, 1e-5) << k;
        }
    });
    key(s, 'D');
    key(s, 'Q');
    // The drawing is back as it was opened: Quit asks nothing.
    EXPECT_EQ(s.run(), 0);
}

// ---- pairs that are not broken ----

namespace {

struct RefusedCase {
    const char* name;
    void (*scene)();
    int second_pick;
    double x1, y1, x2, y2;
    int error;        // 0: none
    bool registered;  // the break was an operation, though it cut nothing
};

class CrossingRefused : public testing::TestWithParam<RefusedCase> {};

}  // namespace

TEST_P(CrossingRefused, CutsNothing) {
    static RefusedCase c;
    static std::int16_t count, deleted;
    c = GetParam();
    Session s;
    s.then([] {
        settle_crossing(c.second_pick);
        c.scene();
        count = number_of_objects;
        deleted = objdeleted;
        if (c.error) answers().expect(error_text(c.error));
    });
    open_corner_palette(s);
    press_square(s, square_break);
    click_at(s, c.x1, c.y1);
    if (c.second_pick) click_at(s, c.x2, c.y2);
    s.then([] {
        EXPECT_TRUE(answers().done());
        EXPECT_EQ(number_of_objects, count);
        EXPECT_EQ(objdeleted, deleted);
        for (int i = 36; i < count; ++i) EXPECT_TRUE(is_live_object(stored(i))) << i;
    });
    key(s, 'Q');
    s.then([] { EXPECT_EQ(saved_operation().code, c.registered ? op_intersection_break : 0); });
    EXPECT_EQ(s.run(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CrossingRefused,
    testing::Values(
        RefusedCase{"one_line_twice", [] { add_line(0, 0, 10, 0); }, 0, 4, 0, 0, 0, 10, false},
        RefusedCase{"segments_apart", [] { add_line(0, 0, 4, 0), add_line(6, -2, 6, 2); }, 1, 2, 0, 6, 1, 14, true},
        RefusedCase{"line_missing_a_circle", [] { add_circle(0, 0, 1, false), add_line(5, -1, 5, 1); }, 1, 1, 0, 5,
                    0.5, 15, true},
        RefusedCase{"circles_apart", [] { add_circle(0, 0, 1, false), add_circle(10, 0, 1, false); }, 1, 1, 0, 9,
                    0, 0, true},
        RefusedCase{"half_arcs_meeting_only_when_full",
                    [] { add_arc(0, 0, 5, pi / 2, 3 * pi / 2), add_arc(8, 0, 5, 3 * pi / 2, pi / 2); }, 1, -5, 0,
                    13, 0, 0, true}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(CrossingBreak, ATextAndALineRegisterNothing) {
    Session s;
    s.then([] {
        settle_crossing(1);
        add_line(0, 0, 10, 0);
        add_text(5, 2, "IIII");
        answers().expect(error_text(9));
    });
    open_corner_palette(s);
    press_square(s, square_break);
    click_at(s, 4, 0);
    click_at(s, 5, 5);
    s.then([] {
        EXPECT_TRUE(answers().done());
        EXPECT_EQ(number_of_objects, 38);
    });
    key(s, 'Q');
    s.then([] { EXPECT_EQ(saved_operation().code, 0); });
    // Nothing changed: the program quits without a question.
    EXPECT_EQ(s.run(), 0);
}

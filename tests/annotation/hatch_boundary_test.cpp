// Building the hatch boundary from picks in the running program: whole
// objects traced, open ends joined nearest first, a text's box, a partial
// circle, and picks whose objects are gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <numbers>

#include "annotation/hatch_boundary.h"
#include "annotation/hatch_picks.h"
#include "base/messages.h"
#include "display/graphics_unit.h"
#include "display/screen.h"
#include "store/selection_state.h"
#include "tests/annotation/hatch_steps.h"
#include "tests/support/harness.h"
#include "tests/support/pixels.h"
#include "tests/support/session.h"

using namespace drav;
using namespace drav::hatch_test;
using drav::test::answers;
using drav::test::Session;

namespace {

std::vector<Seg> boundary() {
    std::vector<Seg> out;
    CoorRec c;
    for (int n = 1; n < coor_number; ++n) {
        EXPECT_EQ(get_coors(n, &c), 1);
        out.push_back(Seg{c.x, c.y, c.x + c.dx, c.y + c.dy});
    }
    return out;
}

bool has_seg(const std::vector<Seg>& segs, const Seg& s, double tol = 1e-9) {
    for (const Seg& t : segs)
        if (same_seg(t, s, tol) || same_seg(t, Seg{s.x2, s.y2, s.x1, s.y1}, tol)) return true;
    return false;
}

void run(const std::function<void()>& body) {
    Session s;
    s.then([body] {
        ASSERT_EQ(open_hatch_file(), 1);
        body();
    });
    s.then(refuse_saving);
    EXPECT_EQ(s.run(), 0);
}

}  // namespace

TEST(HatchBoundary, ARotatedRectangleOffTheOriginGivesItsFourSides) {
    run([] {
        const double a = std::numbers::pi / 6, c = std::cos(a), s = std::sin(a);
        const std::int16_t r = add_rectangle(3.5, -2, 4, 2, a);
        pick_whole({r});
        make_boundaries();
        const std::vector<Seg> b = boundary();
        ASSERT_EQ(b.size(), 4u);
        EXPECT_EQ(ends_found, 0);
        const double x0 = 3.5, y0 = -2;
        const double x1 = x0 + 4 * c, y1 = y0 + 4 * s;
        const double x2 = x1 - 2 * s, y2 = y1 + 2 * c;
        const double x3 = x0 - 2 * s, y3 = y0 + 2 * c;
        EXPECT_TRUE(has_seg(b, {x0, y0, x1, y1}, 1e-9));
        EXPECT_TRUE(has_seg(b, {x1, y1, x2, y2}, 1e-9));
        EXPECT_TRUE(has_seg(b, {x2, y2, x3, y3}, 1e-9));
        EXPECT_TRUE(has_seg(b, {x3, y3, x0, y0}, 1e-9));
    });
}

struct LinesCase {
    const char* name;
    std::vector<Seg> lines;
    int ends, records;
    std::vector<Seg> joins;  // closing records expected besides the lines
};

class HatchBoundaryLines : public testing::TestWithParam<LinesCase> {};

TEST_P(HatchBoundaryLines, JoinsTheEndsOfDifferentPicksNearestFirst) {
    const LinesCase c = GetParam();
    run([c] {
        int entry = 1;
        for (const Seg& s : c.lines) {
            PickRec p;
            p.index = add_line(s.x1, s.y1, s.x2, s.y2);
            put_pick(entry++, p);
        }
        pick_number = static_cast<std::int16_t>(entry);
        make_boundaries();
        const std::vector<Seg> b = boundary();
        EXPECT_EQ(ends_found, c.ends);
        EXPECT_EQ(static_cast<int>(b.size()), c.records);
        for (const Seg& s : c.lines) EXPECT_TRUE(has_seg(b, s));
        for (const Seg& s : c.joins) EXPECT_TRUE(has_seg(b, s)) << s.x1 << "," << s.y1;
    });
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HatchBoundaryLines,
    testing::Values(
        // The corners meet: their joins have no length and are dropped.
        LinesCase{"square", {{1.5, 2, 5.5, 2}, {5.5, 2, 5.5, 6}, {5.5, 6, 1.5, 6}, {1.5, 6, 1.5, 2}}, 8, 4, {}},
        // Both ends belong to one pick: never joined.
        LinesCase{"one_line", {{2, 3, 7, 4.5}}, 2, 1, {}},
        LinesCase{"two_lines_apart", {{0.5, 1, 4.5, 1}, {4.5, 2, 0.5, 2}}, 4, 4, {{4.5, 1, 4.5, 2}, {0.5, 1, 0.5, 2}}}),
    [](const testing::TestParamInfo<LinesCase>& i) { return std::string(i.param.name); });

TEST(HatchBoundary, ATextGivesTheFourSidesOfItsBox) {
    run([] {
        ObjectRec r = blank_object(ok_text);
        set_rec_f64(r, obj::ref_x, 1);
        set_rec_f64(r, obj::ref_y, 1);
        set_rec_f32(r, text::char_width, 0.0625f);
        set_rec_f32(r, text::char_height, 0.125f);
        set_rec_u16(r, text::info, 2 << 1);
        r.b[text::chars] = 'A';
        r.b[text::chars + 1] = 'B';
        std::snprintf(textline, textline_size, "%s", "AB");
        pick_whole({add_record(r)});
        make_boundaries();
        const std::vector<Seg> b = boundary();
        ASSERT_EQ(b.size(), 4u);
        EXPECT_TRUE(same_seg(b[0], {0.984375, 0.96875, 1.171875, 0.96875}));  // bottom
        EXPECT_TRUE(same_seg(b[1], {0.984375, 0.96875, 0.984375, 1.15625}));  // left
        EXPECT_TRUE(same_seg(b[2], {0.984375, 1.15625, 1.171875, 1.15625}));  // top
        EXPECT_TRUE(same_seg(b[3], {1.171875, 0.96875, 1.171875, 1.15625}));  // right
    });
}

// A text turned by 2.2 off the origin: its box, from a quarter of a
// character back and down, is turned with it.
TEST(HatchBoundary, ATurnedTextGivesTheSidesOfItsTurnedBox) {
    run([] {
        constexpr double x = 4.5, y = -2, w = 0.25, h = 0.375, rot = 2.2;
        ObjectRec r = blank_object(ok_text);
        set_rec_f64(r, obj::ref_x, x);
        set_rec_f64(r, obj::ref_y, y);
        set_rec_f64(r, obj::rotation, rot);
        set_rec_f32(r, text::char_width, static_cast<float>(w));
        set_rec_f32(r, text::char_height, static_cast<float>(h));
        set_rec_u16(r, text::info, 3 << 1);
        std::memcpy(r.b + text::chars, "ABC", 3);
        std::snprintf(textline, textline_size, "%s", "ABC");
        pick_whole({add_record(r)});
        make_boundaries();
        const double c = std::cos(rot), s = std::sin(rot);
        const double px = x - (w / 4 * c - h / 4 * s), py = y - (w / 4 * s + h / 4 * c);
        const double ux = 4.5 * w * c, uy = 4.5 * w * s, vx = -1.5 * h * s, vy = 1.5 * h * c;
        const std::vector<Seg> b = boundary();
        ASSERT_EQ(b.size(), 4u);
        EXPECT_TRUE(has_seg(b, {px, py, px + ux, py + uy}));
        EXPECT_TRUE(has_seg(b, {px, py, px + vx, py + vy}));
        EXPECT_TRUE(has_seg(b, {px + vx, py + vy, px + vx + ux, py + vy + uy}));
        EXPECT_TRUE(has_seg(b, {px + ux, py + uy, px + ux + vx, py + uy + vy}));
    });
}

namespace {

// The only pick: a circle of radius 2 about (5, 3), kept through (kx, ky),
// cut at (7.001, 3) and at (s2x, s2y).
void pick_part_of_circle(double kx, double ky, double s2x, double s2y) {
    ObjectRec r = blank_object(ok_ellipse);
    set_rec_f64(r, obj::ref_x, 5);
    set_rec_f64(r, obj::ref_y, 3);
    set_rec_f64(r, ell::radius1, 2);
    set_rec_f64(r, ell::radius2, 2);
    PickRec p;
    p.index = add_record(r);
    p.partial = true;
    p.kx = kx, p.ky = ky;
    p.s1x = 7.001, p.s1y = 3;
    p.s2x = s2x, p.s2y = s2y;
    put_pick(1, p);
    pick_number = 2;
}

}  // namespace

TEST(HatchBoundary, APartialCircleKeepsTheArcThroughK) {
    run([] {
        pick_part_of_circle(5, 5.001, 2.999, 3);
        make_boundaries();
        const std::vector<Seg> b = boundary();
        ASSERT_GT(b.size(), 4u);
        EXPECT_EQ(ends_found, 2);
        double top = -1;
        for (const Seg& s : b) {
            EXPECT_GE(std::min(s.y1, s.y2), 3 - 1e-3);
            top = std::max({top, s.y1, s.y2});
        }
        EXPECT_NEAR(top, 5, 1e-2);
        // The kept arc runs from one cut to the other: its ends are the cuts.
        int at_cuts = 0;
        for (const Seg& s : b)
            for (double x : {s.x1, s.x2}) at_cuts += std::fabs(x - 7) < 1e-2 || std::fabs(x - 3) < 1e-2;
        EXPECT_GE(at_cuts, 2);
    });
}

namespace {

// The window's 5 by 5 pixels about world point (x, y), where XOR marks go.
std::string pixels_about(double x, double y) {
    const plat::Point c = local_of(x, y);
    return test::pixel_rows(*drawCWindow, c.h - 2, c.v - 2, 5, 5);
}

}  // namespace

// S2 lies 0.8 below a circle in view: while error 95 is read, crosses mark
// K, S1 (moved onto the circle at (7, 3)) and S2; they go with the alert.
TEST(HatchBoundary, ACutPointOffItsObjectMarksThePicksPointsWhileTheErrorShows) {
    run([] {
        pick_part_of_circle(5, 5.6, 5, 0.2);
        static const double at[3][2] = {{5, 5.6}, {7, 3}, {5, 0.2}};
        static std::string before[3];
        for (int i = 0; i < 3; ++i) before[i] = pixels_about(at[i][0], at[i][1]);
        answers().expect(GetMyLocalCFString(406, 95), 1, [](const plat::AlertRequest&) {
            const char* names[] = {"K", "S1", "S2"};
            for (int i = 0; i < 3; ++i) EXPECT_NE(pixels_about(at[i][0], at[i][1]), before[i]) << names[i];
        });
        make_boundaries();
        EXPECT_TRUE(answers().done());
        EXPECT_EQ(aborted, 1);
        EXPECT_EQ(coor_number, 1);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(pixels_about(at[i][0], at[i][1]), before[i]) << i;
    });
}

TEST(HatchBoundary, APickWhoseObjectIsGoneIsSkippedAndCounted) {
    run([] {
        const std::int16_t gone = add_line(9, 9, 12, 9.5);
        const std::int16_t kept = add_rectangle(-3.25, 1, 2, 1.5);
        pick_whole({gone, kept});
        get_info(gone);
        delete_object(gone, 0);
        const std::string said = GetMyLocalCFString(406, 231).replace(0, 2, "1");
        answers().expect(said);
        make_boundaries();
        // The deletion changed the drawing: the quit's question may already wait.
        const auto& shown = answers().shown();
        EXPECT_NE(std::find(shown.begin(), shown.end(), said), shown.end());
        EXPECT_NE(answers().next_expected(), said);
        EXPECT_EQ(picks_skipped, 1);
        EXPECT_EQ(boundary().size(), 4u);
    });
}

// A cut point beside a partly picked circle outside the view: error 75
// (off screen, where one on screen would be told the point misses it).
TEST(HatchBoundary, ACutBesideAnObjectOffTheScreenSaysSo) {
    run([] {
        ObjectRec r = blank_object(ok_ellipse);
        set_rec_f64(r, obj::ref_x, -5000);
        set_rec_f64(r, obj::ref_y, 4000);
        set_rec_f64(r, ell::radius1, 2);
        set_rec_f64(r, ell::radius2, 3);
        PickRec p;
        p.index = add_record(r);
        ASSERT_EQ(get_boolean(on_screen, p.index), 0);
        p.partial = true;
        p.kx = -5000, p.ky = 4003;
        p.s1x = -4990, p.s1y = 4000;
        p.s2x = -5002, p.s2y = 4000;
        put_pick(1, p);
        pick_number = 2;
        answers().expect(GetMyLocalCFString(406, 75));
        make_boundaries();
        EXPECT_TRUE(answers().done());
        EXPECT_EQ(aborted, 1);
        aborted = 0;
    });
}

// A boundary past the room Hatching (records) gives it stops the build with
// a word naming that field.
TEST(HatchBoundary, ABoundaryPastItsRoomNamesTheFieldThatGivesIt) {
    Session s;
    s.then([] {
        ASSERT_EQ(open_hatch_file(), 1);
        const std::int16_t r = add_rectangle(-6.25, 1.5, 3, 1.75, std::numbers::pi / 7);
        pick_whole({r});
        // Room for three of its four sides.
        const std::int16_t room = users_defs.boundary_capacity;
        users_defs.boundary_capacity = 3;
        answers().expect(
            "The hatch boundary has more pieces than it has room for: the hatch stops. Save the drawing, then raise "
            "\"Hatching (records)\" under Preferences > Working files, restart Dravelin and build the boundary again.");
        make_boundaries();
        users_defs.boundary_capacity = room;
        EXPECT_TRUE(answers().done());
        EXPECT_EQ(aborted, 1);
        aborted = 0;
    });
    // The build looks for Esc after the word: that wait takes this step.
    s.then([] {});
    s.then(refuse_saving);
    EXPECT_EQ(s.run(), 0);
}

// An open arc of a turned ellipse off the origin, closed by a line between
// its ends: its ends, c + R(turn) (a cos t, b sin t), meet the line's, so
// every record of the boundary lies on the ellipse or on the line.
TEST(HatchBoundary, ATurnedOpenArcAndTheLineAcrossItsEndsCloseWithoutJoins) {
    run([] {
        const double cx = 4, cy = -2, a = 3, b = 1.5, turn = 0.5, t0 = 0.4, t1 = 2.6;
        const auto at = [&](double t, double* x, double* y) {
            const double u = a * std::cos(t), v = b * std::sin(t);
            *x = cx + u * std::cos(turn) - v * std::sin(turn);
            *y = cy + u * std::sin(turn) + v * std::cos(turn);
        };
        ObjectRec arc = blank_object(ok_ellipse);
        set_rec_f64(arc, obj::ref_x, cx);
        set_rec_f64(arc, obj::ref_y, cy);
        set_rec_f64(arc, obj::rotation, turn);
        set_rec_f64(arc, ell::radius1, a);
        set_rec_f64(arc, ell::radius2, b);
        set_rec_f64(arc, ell::begin, t0);
        set_rec_f64(arc, ell::end, t1);
        double x0, y0, x1, y1;
        at(t0, &x0, &y0);
        at(t1, &x1, &y1);
        const std::int16_t e = add_record(arc);
        const std::int16_t l = add_line(x1, y1, x0, y0);
        pick_whole({e, l});
        make_boundaries();
        const std::vector<Seg> bnd = boundary();
        EXPECT_EQ(ends_found, 4);
        EXPECT_TRUE(has_seg(bnd, {x1, y1, x0, y0}));
        const auto on_ellipse = [&](double x, double y) {
            const double dx = x - cx, dy = y - cy;
            const double u = dx * std::cos(turn) + dy * std::sin(turn), v = -dx * std::sin(turn) + dy * std::cos(turn);
            return std::fabs(std::hypot(u / a, v / b) - 1) < 1e-6;
        };
        for (const Seg& s : bnd) {
            if (same_seg(s, {x1, y1, x0, y0}) || same_seg(s, {x0, y0, x1, y1})) continue;
            EXPECT_TRUE(on_ellipse(s.x1, s.y1)) << s.x1 << ", " << s.y1;
            EXPECT_TRUE(on_ellipse(s.x2, s.y2)) << s.x2 << ", " << s.y2;
        }
    });
}

// A turned rectangle off the origin kept in part: cut on its bottom side
// and on its top, kept through K just outside its left side (P3 to P0), so
// the right side (P1 to P2) goes. K lies nearer the left side's line than
// any other side's, measured square to each.
TEST(HatchBoundary, APartlyPickedTurnedRectangleKeepsTheSideNearestK) {
    run([] {
        const double turn = 0.3, c = std::cos(turn), s = std::sin(turn);
        const double p0x = 2, p0y = 1, w = 4, h = 3;
        const double ux = c, uy = s, vx = -s, vy = c;
        const double p1x = p0x + w * ux, p1y = p0y + w * uy, p3x = p0x + h * vx, p3y = p0y + h * vy;
        const double p2x = p1x + h * vx, p2y = p1y + h * vy;
        PickRec p;
        p.index = add_rectangle(p0x, p0y, w, h, turn);
        p.partial = true;
        p.kx = p0x + 1.8 * vx - 0.05 * ux, p.ky = p0y + 1.8 * vy - 0.05 * uy;
        p.s1x = p0x + 1.5 * ux, p.s1y = p0y + 1.5 * uy;
        p.s2x = p3x + 2.5 * ux, p.s2y = p3y + 2.5 * uy;
        put_pick(1, p);
        pick_number = 2;
        make_boundaries();
        const std::vector<Seg> b = boundary();
        EXPECT_TRUE(has_seg(b, {p3x, p3y, p0x, p0y}, 1e-6));
        EXPECT_FALSE(has_seg(b, {p1x, p1y, p2x, p2y}, 1e-6));
        EXPECT_TRUE(has_seg(b, {p.s1x, p.s1y, p0x, p0y}, 1e-6));
        EXPECT_TRUE(has_seg(b, {p3x, p3y, p.s2x, p.s2y}, 1e-6));
    });
}

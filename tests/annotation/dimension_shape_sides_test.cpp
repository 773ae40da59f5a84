// An angle measured to a picked side of a turned rectangle: the pick stays
// on that one side (no corner snap), so the vertex is where the line meets
// that side and the leg ends at the side's nearer corner. A side parallel
// to the line gives no angle.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/messages.h"
#include "shell/message_palette.h"
#include "store/record_store.h"
#include "store/settings_changes.h"
#include "tests/annotation/dimension_objects.h"
#include "tests/annotation/dimension_steps.h"
#include "tests/support/harness.h"

using namespace drav;
using namespace drav::dim_test;
using drav::test::Session;

namespace {

std::int16_t g_start = 0;

// The rectangle 4 by 3 turned by 0.5 with its corner P0 at (ox + 9, oy + 2):
// P1 = P0 + 4 u, P2 = P1 + 3 v, P3 = P0 + 3 v, u = (cos 0.5, sin 0.5),
// v = (-sin 0.5, cos 0.5).
constexpr double turn = 0.5;
const double ux = std::cos(turn), uy = std::sin(turn), vx_ = -std::sin(turn), vy_ = std::cos(turn);
const double p0x = ox + 9, p0y = oy + 2;

struct Pt2 {
    double x, y;
};

// Where the line through a along d meets the line through b along e.
Pt2 crossing(Pt2 a, Pt2 d, Pt2 b, Pt2 e) {
    const double t = ((b.x - a.x) * e.y - (b.y - a.y) * e.x) / (d.x * e.y - d.y * e.x);
    return {a.x + t * d.x, a.y + t * d.y};
}

// The line from A = (ox, oy) to B = (ox + 3, oy + 5), picked near B.
const Pt2 A{ox, oy}, B{ox + 3, oy + 5};

struct SideCase {
    const char* name;
    bool line_first;
    Pt2 side_start;  // the picked side from its start along its direction
    Pt2 side_dir;
    double pick_at;  // the pick's distance along the side
    Pt2 corner;      // the side's nearer corner
};

void start(Session& s) {
    s.then([] {
        settle_angular(false, 0);
        units_defs.increment = 0.001;
        drawing_unchanged();  // the settings the drawing was opened with
        g_start = number_of_objects;
    });
    open_palette(s);
    press_square(s, 3);
}

std::string prompt_shown() {
    char shown[256];
    RetrieveCStringMessage(shown);
    return shown;
}

std::string prompt_text(int n) {
    char want[256];
    GetMyLocalCString(want, tbl_draw_prompts, n);
    return want;
}

class ShapeSideAngles : public testing::TestWithParam<SideCase> {};

}  // namespace

TEST_P(ShapeSideAngles, MeetTheLineWhereThePickedSideCrossesIt) {
    static SideCase c;
    c = GetParam();
    const Pt2 side_pick{c.side_start.x + c.pick_at * c.side_dir.x, c.side_start.y + c.pick_at * c.side_dir.y};
    const Pt2 line_pick{A.x + 0.8 * (B.x - A.x), A.y + 0.8 * (B.y - A.y)};
    Session s;
    s.then([] {
        add_segment(A.x, A.y, B.x, B.y);
        add_box(p0x, p0y, 4, 3, turn);
    });
    start(s);
    const Pt2 first = c.line_first ? line_pick : side_pick, second = c.line_first ? side_pick : line_pick;
    click_at(s, first.x, first.y);
    click_at(s, second.x, second.y);
    click_at(s, ox + 8, oy + 12);
    click_at(s, ox + 8, oy + 12);
    s.then([] {
        ASSERT_EQ(number_of_objects, g_start + 2);
        const ObjectRec d = stored(g_start);
        ASSERT_EQ(obj_kind(d), ok_angdim);
        const Pt2 v = crossing(A, {B.x - A.x, B.y - A.y}, c.side_start, c.side_dir);
        const Pt2 p1 = c.line_first ? B : c.corner, p2 = c.line_first ? c.corner : B;
        EXPECT_NEAR(rec_f64(d, obj::ref_x), p1.x, 1e-9);
        EXPECT_NEAR(rec_f64(d, obj::ref_y), p1.y, 1e-9);
        EXPECT_NEAR(rec_f64(d, obj::rotation), std::atan2(p1.y - v.y, p1.x - v.x) + (p1.y < v.y ? 2 * M_PI : 0), 1e-9);
        EXPECT_NEAR(rec_f64(d, adim::vertex_dist), std::hypot(p1.x - v.x, p1.y - v.y), 1e-9);
        // The second point is kept in the frame of the first leg.
        const double r = rec_f64(d, obj::rotation), sx = rec_f64(d, adim::second_x), sy = rec_f64(d, adim::second_y);
        EXPECT_NEAR(p1.x + sx * std::cos(r) - sy * std::sin(r), p2.x, 1e-9);
        EXPECT_NEAR(p1.y + sx * std::sin(r) + sy * std::cos(r), p2.y, 1e-9);
    });
    key(s, 'Q');
    test::quit_without_saving(s);
    s.run();
}

INSTANTIATE_TEST_SUITE_P(Cases, ShapeSideAngles,
                         testing::Values(
                             // The right side from P1 up, picked 2 along: P2 is nearer.
                             SideCase{"line_then_right_side",
                                      true,
                                      {p0x + 4 * ux, p0y + 4 * uy},
                                      {vx_, vy_},
                                      2.0,
                                      {p0x + 4 * ux + 3 * vx_, p0y + 4 * uy + 3 * vy_}},
                             // The left side, the outline's last, from P3 down to P0, picked
                             // 0.8 along: P3 is nearer.
                             SideCase{"left_side_then_line",
                                      false,
                                      {p0x + 3 * vx_, p0y + 3 * vy_},
                                      {-vx_, -vy_},
                                      0.8,
                                      {p0x + 3 * vx_, p0y + 3 * vy_}},
                             // The top side from P2 back towards P3, picked 1.3 along: P2.
                             SideCase{"top_side_then_line",
                                      false,
                                      {p0x + 4 * ux + 3 * vx_, p0y + 4 * uy + 3 * vy_},
                                      {-ux, -uy},
                                      1.3,
                                      {p0x + 4 * ux + 3 * vx_, p0y + 4 * uy + 3 * vy_}}),
                         [](const testing::TestParamInfo<SideCase>& i) { return std::string(i.param.name); });

// A line 2.5 below the bottom side and along it has no vertex with it: the
// pair is refused and the command asks for a first line again.
TEST(ShapeSideAngles, ASideAlongThePickedLineGivesNoAngle) {
    Session s;
    s.then([] {
        add_segment(p0x + 2.5 * uy, p0y - 2.5 * ux, p0x + 2.5 * uy + 5 * ux, p0y - 2.5 * ux + 5 * uy);
        add_box(p0x, p0y, 4, 3, turn);
    });
    start(s);
    click_at(s, p0x + 1.2 * ux, p0y + 1.2 * uy);
    click_at(s, p0x + 2.5 * uy + 2 * ux, p0y - 2.5 * ux + 2 * uy);
    s.then([] {
        EXPECT_EQ(number_of_objects, g_start);
        EXPECT_EQ(prompt_shown(), prompt_text(45).substr(0, prompt_shown().size()));
        EXPECT_FALSE(prompt_shown().empty());
    });
    key(s, 'Q');
    s.run();
}

// The editing commands in a drawing in millimetres, zoomed one step out:
// picks at world points and distances given in millimetres, results read
// back in drawing units off downward, slanted lines.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "commands/interaction/window_commands.h"
#include "display/pan_canvas.h"
#include "store/units.h"
#include "tests/commands/edit/break_steps.h"
#include "tests/commands/edit/corner_steps.h"
#include "tests/support/harness.h"

using namespace drav;
using namespace drav::break_test;
using drav::corner_test::press_square;
using drav::test::Session;

namespace {

constexpr double ox = 6, oy = 4;
constexpr int item_parallel = 7;

void at(Session& s, double x, double y) { click_at(s, ox + x, oy + y); }

Seg seg(double x1, double y1, double x2, double y2) { return Seg{ox + x1, oy + y1, ox + x2, oy + y2}; }

struct MmCase {
    const char* name;
    Seg line;                       // the line drawn first, relative to (ox, oy)
    std::function<void()> options;  // as a person left them in the settings
    int item;                       // the palette square
    std::vector<std::pair<double, double>> clicks;
    std::vector<Seg> want;  // the live lines afterwards, either way round
};

class MillimetreDrawing : public testing::TestWithParam<MmCase> {};

}  // namespace

TEST_P(MillimetreDrawing, ZoomedOutPicksGiveTheHandWorkedLines) {
    static MmCase c;
    c = GetParam();
    Session s;
    s.then([] {
        units_defs.units_code = uc_millimetre;
        units_defs.real_unit = uc_millimetre;
        objopts->dblclick_mode = 1;
        misc_defs.snap_mode = snap_increment;
        units_defs.increment = 0.5;
        objopts->lock_mode = 0;
        c.options();
        get_window(0, 3);
        ASSERT_EQ(zoom, 1);
        add_line(ox + c.line.x1, oy + c.line.y1, ox + c.line.x2, oy + c.line.y2);
    });
    open_palette(s);
    press_square(s, c.item);
    for (const auto& [x, y] : c.clicks) at(s, x, y);
    s.then([] {
        const std::vector<Seg> got = live_lines();
        EXPECT_EQ(got.size(), c.want.size());
        for (const Seg& w : c.want) {
            bool found = false;
            for (const Seg& g : got) found = found || same_seg(g, w, true);
            EXPECT_TRUE(found) << "no line (" << w.x1 << "," << w.y1 << ")-(" << w.x2 << "," << w.y2 << ")";
        }
    });
    key(s, 'Q');
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

// The parallel: the line (2, 20) to (14, 4) runs along u = (0.6, -0.8). The
// side point (10, 19) has its foot 5.6 along, at (5.36, 15.52), and lies
// on the side of (0.8, 0.6); 12.5 mm that way the parallel starts at
// (15.36, 23.02). The end click (20, 12) lies 11.6 along from there:
// (22.32, 13.74).
// The break: the line (4, 24) to (16, 8), clicked at 5/8 and then 1/4 of
// its length; the pieces from each end to the nearer point stay. The fence
// from (7, 15) to (14, 22) takes that line from x = 7 (1/4 along) to
// y = 15 (9/16 along, x = 10.75).
INSTANTIATE_TEST_SUITE_P(Cases, MillimetreDrawing,
                         testing::Values(MmCase{"parallel_at_a_typed_distance",
                                                {2, 20, 14, 4},
                                                [] {
                                                    users_defs.parallel_distance = 12.5;
                                                    objopts->par_opt1 = 0;
                                                    objopts->par_opt2 = 0;
                                                    objopts->par_opt3 = 1;
                                                    objopts->par_opt4 = 1;
                                                    objopts->normal_value = 0;
                                                },
                                                item_parallel,
                                                {{8, 12}, {10, 19}, {20, 12}},
                                                {seg(2, 20, 14, 4), seg(15.36, 23.02, 22.32, 13.74)}},
                                         MmCase{"break_between_two_picks",
                                                {4, 24, 16, 8},
                                                [] {
                                                    objopts->break_opt1 = 2;
                                                    objopts->break_opt5 = 1;
                                                    objopts->break_opt6 = 1;
                                                },
                                                construct_break,
                                                {{11.5, 14}, {7, 20}},
                                                {seg(4, 24, 7, 20), seg(11.5, 14, 16, 8)}},
                                         MmCase{"fence_from_corner_to_corner",
                                                {4, 24, 16, 8},
                                                [] {
                                                    objopts->break_opt1 = 1;
                                                    objopts->break_opt2 = 1;
                                                    objopts->break_fence_follows = 0;
                                                    objopts->break_fence_sized = 1;
                                                },
                                                construct_break,
                                                {{7, 15}, {14, 22}},
                                                {seg(4, 24, 7, 20), seg(10.75, 15, 16, 8)}}),
                         [](const auto& i) { return std::string(i.param.name); });

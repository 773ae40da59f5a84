// The editing commands in a drawing in millimetres, zoomed one step out:
// picks at world points and distances given in millimetres, results read
// back in drawing units off downward, slanted lines.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "commands/edit/window_commands.h"
#include "display/pan_canvas.h"
#include "store/units.h"
#include "tests/commands/edit/break_steps.h"
#include "tests/support/harness.h"

using namespace drav;
using namespace drav::break_test;
using drav::test::Session;

namespace {

constexpr double ox = 6, oy = 4;
constexpr int item_parallel = 7;

// A click on construct palette square `item` as the window system reports it.
void press(Session& s, int item) {
    s.then([item] {
        ASSERT_NE(constDPtr, nullptr);
        const plat::Rect b = plat::dialog_bounds(constDPtr);
        plat::EventRecord e;
        e.what = plat::mouseDown;
        e.dialog = constDPtr;
        e.item = static_cast<std::int16_t>(item);
        e.where = plat::Point{static_cast<std::int16_t>(b.top + 4), static_cast<std::int16_t>(b.left + 4)};
        test::post(e);
    });
}

void at(Session& s, double x, double y) { click_at(s, ox + x, oy + y); }

Seg seg(double x1, double y1, double x2, double y2) { return Seg{ox + x1, oy + y1, ox + x2, oy + y2}; }

struct MmCase {
    const char* name;
    Seg line;                      // the line drawn first, relative to (ox, oy)
    std::function<void()> options;  // as a person left them in the settings
    int item;                      // the palette square
    std::vector<std::pair<double, double>> clicks;
    std::vector<std::pair<int, Seg>> want;  // records and their lines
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
    press(s, c.item);
    for (const auto& [x, y] : c.clicks) at(s, x, y);
    s.then([] {
        for (const auto& [n, line] : c.want) expect_line(n, line);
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
// its length; the pieces from each end to the nearer point stay.
INSTANTIATE_TEST_SUITE_P(
    Cases, MillimetreDrawing,
    testing::Values(
        MmCase{"parallel_at_a_typed_distance",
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
               {{36, seg(2, 20, 14, 4)}, {37, seg(15.36, 23.02, 22.32, 13.74)}}},
        MmCase{"break_between_two_picks",
               {4, 24, 16, 8},
               [] {
                   objopts->break_opt1 = 2;
                   objopts->break_opt5 = 1;
                   objopts->break_opt6 = 1;
               },
               construct_break,
               {{11.5, 14}, {7, 20}},
               {{37, seg(4, 24, 7, 20)}, {39, seg(11.5, 14, 16, 8)}}}),
    [](const auto& i) { return std::string(i.param.name); });

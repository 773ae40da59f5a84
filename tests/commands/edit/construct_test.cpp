// The picking routines the construction commands share, driven through a
// square of the construct palette: a click on a locked level's object is
// passed over, 'U' and ESC end the pick, a pick at a given point takes
// any object.
#include <gtest/gtest.h>

#include "base/idle.h"
#include "commands/edit/construct.h"
#include "shell/construct_palette.h"
#include "store/levels.h"
#include "store/object_walk.h"
#include "tests/commands/edit/break_steps.h"
#include "tests/support/harness.h"

using namespace drav;
using namespace drav::break_test;
using drav::test::Session;

namespace {

constexpr double ox = 6, oy = 4;
constexpr int locked_level = 7;

int g_result = -1;
ObjectRec g_out{};
std::uint16_t g_erase = 0, g_aborted = 0;

// Busy while it picks, as every construction command is.
void picking_command(int) {
    const std::uint16_t was_idle = getidle();
    setidle(0);
    set_valid_objects();
    g_out = ObjectRec{};
    g_result = con_object_picked(1, g_out);
    setidle(was_idle);
    g_erase = erase_previous;
    g_aborted = aborted;
}

// Line 36 on a locked level, line 37 below it on level 1. The display's
// pick never finds an object of a locked level.
void scene() {
    settle(2);
    g_result = -1;
    ObjectRec r = blank_object(ok_line);
    r.b[obj::level] = locked_level;
    set_rec_f64(r, obj::ref_x, ox);
    set_rec_f64(r, obj::ref_y, oy + 4);
    set_rec_f64(r, line::dx, 10);
    add_record(r);
    add_line(ox, oy, ox + 10, oy);
    set_LevelLocked(locked_level, 1);
    // The lock is the drawing's as opened.
    test::judge_unchanged_now();
}

void press_square(Session& s, int item) {
    s.then([item] {
        const plat::Rect b = plat::dialog_bounds(constDPtr);
        plat::EventRecord e;
        e.what = plat::mouseDown;
        e.dialog = constDPtr;
        e.item = static_cast<std::int16_t>(item);
        e.where = plat::Point{static_cast<std::int16_t>(b.top + 4), static_cast<std::int16_t>(b.left + 4)};
        test::post(e);
    });
}

// The fillet's square stands in for a command that picks; its own command
// comes back after each test.
constexpr int square = 4;
PaletteCommand g_square_command = nullptr;

}  // namespace

TEST(ConstructPicking, ALockedLevelsObjectIsPassedOver) {
    g_square_command = construct_commands[square];
    construct_commands[square] = picking_command;
    Session s;
    s.then(scene);
    open_palette(s);
    press_square(s, square);
    click_at(s, ox + 5, oy + 4);
    s.then([] { EXPECT_EQ(g_result, -1); });  // still picking
    click_at(s, ox + 5, oy);
    s.then([] {});
    s.then([] {
        EXPECT_EQ(g_result, 1);
        EXPECT_EQ(segment_of(g_out).y1, oy);
        EXPECT_EQ(indx, 37);
        // Read without snapping: within a pixel of the click.
        EXPECT_NEAR(pick_x, ox + 5, 0.05);
    });
    EXPECT_EQ(s.run(), 0);
    construct_commands[square] = g_square_command;
}

struct EndKeyCase {
    const char* name;
    char key;
    std::uint16_t erase, aborted;
};
class ConstructPickingKeys : public testing::TestWithParam<EndKeyCase> {};

TEST_P(ConstructPickingKeys, EndThePickWithNothing) {
    const EndKeyCase c = GetParam();
    g_square_command = construct_commands[square];
    construct_commands[square] = picking_command;
    Session s;
    s.then(scene);
    open_palette(s);
    press_square(s, square);
    click_at(s, ox + 5, oy + 9);  // on nothing: the pick goes on
    s.then([] { EXPECT_EQ(g_result, -1); });
    key(s, c.key);
    s.then([] {});
    s.then([c] {
        EXPECT_EQ(g_result, 0);
        EXPECT_EQ(g_erase, c.erase);
        EXPECT_EQ(g_aborted, c.aborted);
    });
    EXPECT_EQ(s.run(), 0);
    construct_commands[square] = g_square_command;
}

INSTANTIATE_TEST_SUITE_P(Cases, ConstructPickingKeys,
                         testing::Values(EndKeyCase{"undo", 'U', 1, 0}, EndKeyCase{"escape", 27, 0, 1}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(ConstructPicking, APickAtAGivenPointCopiesTheObjectAndKeepsTheRecordInHand) {
    Session s;
    s.then([] {
        scene();
        get_info(number_of_objects);
        zero_info(info);
        set_rec_f64(info, obj::ref_x, 1.25);  // a record under construction
        set_valid_objects();
        ObjectRec out{};
        EXPECT_EQ(conxy_object_picked(ox + 7, oy, out), 1);
        EXPECT_EQ(indx, 37);
        EXPECT_TRUE(same_seg(segment_of(out), {ox, oy, ox + 10, oy}));
        EXPECT_EQ(prev_index, number_of_objects);
        EXPECT_EQ(rec_f64(info, obj::ref_x), 1.25);
        EXPECT_EQ(conxy_object_picked(ox + 5, oy + 9, out), 0);
        EXPECT_EQ(rec_f64(info, obj::ref_x), 1.25);
    });
    EXPECT_EQ(s.run(), 0);
}

namespace {

struct EmptyViewCase {
    const char* name;
    int square;
    const char* alert;
    bool line_off_view;  // a line the view does not show
};
class ConstructOnAnEmptyView : public testing::TestWithParam<EmptyViewCase> {};

}  // namespace

// Every square but the isometric one refuses to start with nothing on
// screen, and the program is idle again after the alert.
TEST_P(ConstructOnAnEmptyView, GivesTheSquaresAlertAndStartsNothing) {
    static EmptyViewCase c;
    c = GetParam();
    Session s;
    s.then([] {
        settle(2);
        if (c.line_off_view) add_line(cur_win.xr + 40, cur_win.yb - 30, cur_win.xr + 55, cur_win.yb - 37.5);
        test::answers().expect(c.alert);
    });
    open_palette(s);
    press_square(s, c.square);
    s.then([] {
        EXPECT_TRUE(test::answers().done());
        EXPECT_EQ(constnum, 0) << "no command runs";
        EXPECT_EQ(getidle(), 1);
    });
    EXPECT_EQ(s.run(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConstructOnAnEmptyView,
    testing::Values(EmptyViewCase{"extend", 2, "nothing on screen to extend", false},
                    EmptyViewCase{"break", 3, "nothing on screen to break", false},
                    EmptyViewCase{"fillet", 4, "nothing on screen to round off", false},
                    EmptyViewCase{"fillet_line_scrolled_away", 4, "nothing on screen to round off", true},
                    EmptyViewCase{"chamfer", 5, "nothing on screen to chamfer", false},
                    EmptyViewCase{"perpendicular", 6, "nothing on screen to draw from", false},
                    EmptyViewCase{"parallel", 7, "nothing on screen to draw from", false},
                    EmptyViewCase{"tangent", 8, "nothing on screen to draw from", false}),
    [](const auto& i) { return std::string(i.param.name); });

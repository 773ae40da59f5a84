// What the screen is told during one operation: each record the operation
// changed is drawn once, as it ends up stored, and nothing is drawn in a
// state the drawing never settles in (a fillet's untrimmed copies, say).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "commands/edit/copy_command.h"
#include "commands/edit/extend.h"
#include "commands/edit/modify.h"
#include "display/object_renderer.h"
#include "display/screen.h"
#include "store/geometry.h"
#include "store/hooks.h"
#include "store/record_store.h"
#include "store/selection_state.h"
#include "store/undo.h"
#include "shell/tool_palette.h"
#include "tests/commands/edit/corner_steps.h"
#include "tests/commands/edit/fillet_steps.h"
#include "tests/support/session.h"

using namespace drav;
using namespace drav::break_test;
using drav::test::Session;

namespace {

// One record shown in the drawing: drawn (1) or erased (2).
struct Shown {
    int mode;
    int index;
    ObjectRec rec;
};

std::vector<Shown>& shown() {
    static std::vector<Shown> s;
    return s;
}

void note_shown(std::int16_t mode, const ObjectRec& rec) {
    // Traces draw nothing and XOR marks are the blink's and the rubber band's.
    if ((mode == mode_draw || mode == mode_erase) && prev_index >= first_object_slot)
        shown().push_back(Shown{mode, prev_index, rec});
}

ShowWatcher kept_watcher = nullptr;
void watch() {
    shown().clear();
    kept_watcher = set_show_watcher(note_shown);
}
void unwatch() { set_show_watcher(kept_watcher); }

// The records as they stood before the operation, to know its erasures.
std::vector<ObjectRec> before;
void keep_before() {
    before.clear();
    for (int i = first_object_slot; i < number_of_objects; ++i) before.push_back(stored(i));
}

struct DrawCase {
    const char* name;
    std::int16_t op;
    std::function<void()> scene;
    std::function<void(Session&)> lead_in;   // up to the operation's last input
    std::function<void(Session&)> last_input;
    std::vector<int> erased;  // on screen before, as they were
    std::vector<int> drawn;   // as they are stored afterwards
};

// Slanted lines off the origin: a corner of (3, 1)-(13, 6) and (3, 1)-(0, 9).
void corner_scene() {
    add_line(3, 1, 13, 6);
    add_line(3, 1, 0, 9);
}

// The array's two drags: columns 4 apart, then rows 3 apart; each counts
// along its own axis only.
int drags_made = 0;
int array_drag(double* dx, double* dy, int, int, int) {
    const bool columns = drags_made++ == 0;
    *dx = columns ? 4 : 0.5;
    *dy = columns ? 0.5 : 3;
    return accepted = 1;
}

const DrawCase cases[] = {
    {"fillet",
     op_fillet,
     [] {
         corner_test::corner_view();
         settle(2);
         fillet_test::fillet_settings(1.5, 1);
         corner_scene();
     },
     [](Session& s) {
         open_palette(s);
         fillet_test::press_fillet(s);
         click_at(s, 9, 4);
     },
     [](Session& s) { s.then([] { test::post_click(local_of(1.5, 5)); }); },
     {36, 37},
     {38, 39, 40}},
    {"trim",
     op_extend,
     [] {
         corner_test::corner_view();
         settle(2);
         objopts->extend_opt1 = 1;
         objopts->extend_opt2 = 1;
         extend_release();
         // A crossing: both lines are cut back to it.
         add_line(-4, -2.5, 16, 7.5);
         add_line(9, -6, 3, 10);
     },
     [](Session& s) {
         corner_test::open_corner_palette(s);
         corner_test::press_square(s, corner_test::square_extend);
         click_at(s, -2, -1.5);
     },
     [](Session& s) { s.then([] { test::post_click(local_of(7.5, -2)); }); },
     {36, 37},
     {36, 37}},
    {"array",
     op_copy,
     [] {
         objopts->dblclick_mode = 1;
         add_line(2.5, -1, 4.5, 0.5);
         objopts->copy_mode = 3;
         objopts->copy2_count1 = 3;
         objopts->copy2_count2 = 2;
         drags_made = 0;
         set_copy_drag(array_drag);
     },
     [](Session&) {},
     [](Session& s) { press_palette_item(s, addDPtr, tool_copy); },
     {},
     {37, 38, 39, 40, 41}},
};

void expect_drawn_once(const DrawCase& c) {
    std::vector<std::pair<int, int>> want, got;
    for (int i : c.erased) want.emplace_back(mode_erase, i);
    for (int i : c.drawn) want.emplace_back(mode_draw, i);
    for (const Shown& e : shown()) got.emplace_back(e.mode, e.index);
    std::sort(want.begin(), want.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, want);
    for (const Shown& e : shown()) {
        const bool old = e.index - first_object_slot < static_cast<int>(before.size());
        if (e.mode == mode_erase && !old) {
            ADD_FAILURE() << "erased " << e.index << ", which the operation made";
            continue;
        }
        const ObjectRec should = e.mode == mode_erase ? before[e.index - first_object_slot] : stored(e.index);
        EXPECT_EQ(std::memcmp(e.rec.b, should.b, sizeof should.b), 0)
            << (e.mode == mode_erase ? "erased " : "drawn ") << e.index << " in a state it does not keep";
    }
}

class OperationDraws : public testing::TestWithParam<DrawCase> {};

}  // namespace

TEST_P(OperationDraws, EachChangedRecordIsDrawnOnceAsItIsStored) {
    static const DrawCase* c;
    c = &GetParam();
    Session s;
    s.then([] { c->scene(); });
    c->lead_in(s);
    s.then([] {
        keep_before();
        watch();
    });
    c->last_input(s);
    // The operation may poll for an escape while it runs, and each poll runs
    // a step: the check waits until the operation is remembered, so settled.
    static bool checked;
    checked = false;
    for (int k = 0; k < 12; ++k)
        s.then([] {
            if (checked || saved_operation().code != c->op) return;
            checked = true;
            unwatch();
            set_copy_drag(nullptr);
            expect_drawn_once(*c);
        });
    s.then([] { EXPECT_TRUE(checked) << "the operation never settled"; });
    key(s, 'Q');
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, OperationDraws, testing::ValuesIn(cases),
                         [](const auto& i) { return std::string(i.param.name); });

namespace {

// Some pixel of the drawing window near the world point is not white.
bool inked_near(double x, double y) {
    const plat::Point p = local_of(x, y);
    for (int v = p.v - 1; v <= p.v + 1; ++v)
        for (int h = p.h - 1; h <= p.h + 1; ++h)
            if (drawCWindow->pixel(h, v) != plat::white_pixel) return true;
    return false;
}

}  // namespace

// The fillet of a line and a circle waits for the person to choose among
// its candidates after the copies are made: the line's copy is on screen
// meanwhile, as the line it replaces was.
TEST(OperationDrawsWhileWaiting, TheLinesCopyShowsWhileACandidateBlinks) {
    Session s;
    s.then([] {
        corner_test::corner_view();
        settle(2);
        fillet_test::fillet_settings(1.5, 1);
        add_line(6, 3, 16, 5);
        add_circle(11, 8, 2, false);
    });
    open_palette(s);
    fillet_test::press_fillet(s);
    click_at(s, 11, 4);
    click_at(s, 13, 8);
    s.then([] {
        ASSERT_EQ(number_of_objects, 39);  // the copies, the arc not yet stored
        EXPECT_TRUE(inked_near(7, 3.2));
        EXPECT_TRUE(inked_near(15, 4.8));
    });
    key(s, 'Q');
    key(s, 'Q');
    // The drawing is back as it was opened: Quit asks nothing.
    EXPECT_EQ(s.run(), 0);
}

// Records stored in an operation go straight into the window too; drawn
// early, while the operation still holds its drawing (a wait), they are
// drawn then, not held again.
TEST(OperationDrawsWhileWaiting, ARecordHeldForTheWindowIsDrawnWhenTheHoldDrawsEarly) {
    Session s;
    s.then([] {
        corner_test::corner_view();
        add_line(-2.5, 7, 9, -1.5);
        const DrawingHeld held;
        get_info(first_object_slot);
        show_record(1, &info, true);
        watch();
        draw_held();
        unwatch();
        EXPECT_FALSE(drawing_held(first_object_slot));
        ASSERT_EQ(shown().size(), 1u);
        EXPECT_EQ(shown()[0].mode, mode_draw);
        EXPECT_EQ(shown()[0].index, first_object_slot);
    });
    EXPECT_EQ(s.run(), 0);
}

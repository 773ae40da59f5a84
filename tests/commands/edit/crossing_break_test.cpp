// Breaking two objects where they cross, in the running program: the pieces
// worked out by hand, choosing pieces with the keys, Undo from the Edit
// menu, and the pairs that cannot be broken.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <numbers>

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
    test::quit_without_saving(s);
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
    test::quit_without_saving(s);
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
    test::quit_without_saving(s);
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
    test::quit_without_saving(s);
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
    if (c.registered) test::quit_without_saving(s);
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

// Which extension lines a linear dimension keeps: one chosen line by the
// way the dimension was drawn, in a chain the shorter of the two lines at a
// shared point dropped, in a baseline only the outermost line at the shared
// point, after a take-back too. Points off the origin,
// drawn downward and right to left, at uneven heights.
#include <gtest/gtest.h>

#include <string>

#include "store/record_store.h"
#include "tests/annotation/dimension_steps.h"
#include "tests/support/harness.h"

using namespace drav;
using namespace drav::dim_test;
using drav::test::Session;

namespace {

std::int16_t g_start = 0;

void start(Session& s, int lock, int series, int ext_choice) {
    s.then([lock, series, ext_choice] {
        settle(lock);
        set_lindim_series(users_defs, series);
        objopts->lindim_opt2 = static_cast<std::int16_t>(ext_choice);
        g_start = number_of_objects;
    });
    open_palette(s);
    press_linear(s);
}

// A click at (a, b) from the origin of the cases, or at (b, a) upright.
void click_across(Session& s, bool upright, double a, double b) {
    click_at(s, ox + (upright ? b : a), oy + (upright ? a : b));
}

bool has(int n, std::uint16_t bit) { return (rec_u16(stored(n), ldim::mode) & bit) != 0; }

// Choice 1 keeps the line at point 1 when the dimension runs rightward or,
// upright, downward, else the line at point 2; choice 2 the other one.
struct OneLineCase {
    const char* name;
    int lock, choice;
    double x1, y1, x2, y2;  // from the origin of the cases
    bool ext1, ext2;
};

class OneExtensionLine : public testing::TestWithParam<OneLineCase> {};

}  // namespace

TEST_P(OneExtensionLine, FollowsTheWayTheDimensionWasDrawn) {
    static OneLineCase c;
    c = GetParam();
    Session s;
    start(s, c.lock, 0, c.choice);
    click_at(s, ox + c.x1, oy + c.y1);
    click_at(s, ox + c.x2, oy + c.y2);
    click_at(s, ox + 4.5, oy + 4.5);
    click_at(s, ox + 4.5, oy + 4.5);
    s.then([] {
        ASSERT_EQ(number_of_objects, g_start + 2);
        EXPECT_EQ(has(g_start, ldim::ext1), c.ext1);
        EXPECT_EQ(has(g_start, ldim::ext2), c.ext2);
    });
    key(s, 'Q');
    test::quit_without_saving(s);
    s.run();
}

INSTANTIATE_TEST_SUITE_P(Cases, OneExtensionLine,
                         testing::Values(OneLineCase{"upright_downward", 2, 1, 1.3, 2.7, 2.1, -1.6, true, false},
                                         OneLineCase{"upright_upward", 2, 1, 2.1, -1.6, 1.3, 2.7, false, true},
                                         OneLineCase{"upright_downward_second", 2, 2, 1.3, 2.7, 2.1, -1.6, false, true},
                                         OneLineCase{"leftward", 1, 1, 3.2, 0.4, -1.5, 1.1, false, true},
                                         OneLineCase{"rightward_second", 1, 2, -1.5, 1.1, 3.2, 0.4, false, true}),
                         [](const testing::TestParamInfo<OneLineCase>& i) { return std::string(i.param.name); });

namespace {

// A chain of points A, B, C at uneven heights: A = (0, 0), B = (3, 1),
// C = (7, -0.5), the first depth click at 2.5 and the second at 3 (upright:
// the same with x and y exchanged). At B the first dimension's line at
// point 2 reaches 2.5 - 1 = 1.5, the second's line at point 1 reaches
// 3 - 1 = 2: the first loses its line at B. After 'U' takes the second
// back, the first gets it again, and a new second to D = (8, 0) at 3 takes
// it once more.
struct ChainCase {
    const char* name;
    bool upright;
};

class ChainExtensionLines : public testing::TestWithParam<ChainCase> {};

}  // namespace

TEST_P(ChainExtensionLines, TheLongerLineAtASharedPointStays) {
    const bool upright = GetParam().upright;
    const auto at = [upright](Session& s, double a, double b) { click_across(s, upright, a, b); };
    Session s;
    start(s, upright ? 2 : 1, 2, 3);
    at(s, 0, 0);
    at(s, 3, 1);
    at(s, 1.5, 2.5);
    at(s, 1.5, 2.5);
    at(s, 7, -0.5);
    at(s, 5, 3);
    at(s, 5, 3);
    s.then([] {
        ASSERT_EQ(number_of_objects, g_start + 4);
        EXPECT_TRUE(has(g_start, ldim::ext1));
        EXPECT_FALSE(has(g_start, ldim::ext2));
        EXPECT_TRUE(has(g_start + 2, ldim::ext1));
        EXPECT_TRUE(has(g_start + 2, ldim::ext2));
    });
    key(s, 'U');  // at the third's second point: the second goes
    s.then([] {
        EXPECT_EQ(number_of_objects, g_start + 2);
        EXPECT_TRUE(has(g_start, ldim::ext2));
    });
    at(s, 8, 0);
    at(s, 5.5, 3);
    at(s, 5.5, 3);
    s.then([] {
        ASSERT_EQ(number_of_objects, g_start + 4);
        EXPECT_FALSE(has(g_start, ldim::ext2));
        EXPECT_TRUE(has(g_start + 2, ldim::ext1));
        EXPECT_TRUE(has(g_start + 2, ldim::ext2));
    });
    key(s, 'Q');
    test::quit_without_saving(s);
    s.run();
}

INSTANTIATE_TEST_SUITE_P(Cases, ChainExtensionLines,
                         testing::Values(ChainCase{"level", false}, ChainCase{"upright", true}),
                         [](const testing::TestParamInfo<ChainCase>& i) { return std::string(i.param.name); });

// A baseline from A = (0, 0) to points at uneven heights, depths 4, 2 and
// 5 (upright: x and y exchanged): the shared line at A is drawn only by the
// outermost dimension on each side, first the first, then the third. When
// 'U' takes the third back, the first is the farthest again and gets its
// line at A back.
TEST_P(ChainExtensionLines, ABaselineTakenBackGivesTheSharedLineToTheFarthestLeft) {
    const bool upright = GetParam().upright;
    const auto at = [upright](Session& s, double a, double b) { click_across(s, upright, a, b); };
    Session s;
    start(s, upright ? 2 : 1, 1, 3);
    at(s, 0, 0);
    at(s, 3, 1);
    at(s, 1.5, 4);
    at(s, 1.5, 4);
    at(s, 5, -0.5);
    at(s, 2.5, 2);
    at(s, 2.5, 2);
    at(s, 7.5, 0.5);
    at(s, 4, 5);
    at(s, 4, 5);
    s.then([] {
        ASSERT_EQ(number_of_objects, g_start + 6);
        const bool keeps[3] = {false, false, true};
        for (int i = 0; i < 3; ++i) EXPECT_EQ(has(g_start + 2 * i, ldim::ext1), keeps[i]) << i;
    });
    key(s, 'U');  // at the fourth's second point: the third goes
    s.then([] {
        EXPECT_EQ(number_of_objects, g_start + 4);
        EXPECT_TRUE(has(g_start, ldim::ext1));
        EXPECT_FALSE(has(g_start + 2, ldim::ext1));
    });
    key(s, 'Q');
    test::quit_without_saving(s);
    s.run();
}

#include <gtest/gtest.h>

#include "modules/lib/line_foot.h"

namespace drav {
namespace {

TEST(LineFoot, FeetOnSlantedLinesWithTheirParameter) {
    struct Case {
        double x1, y1, x2, y2, px, py, ox, oy, t;
    } cases[] = {
        // A 3-4-5 line off the origin; P straight above its middle.
        {1, 2, 4, 6, 2.5 - 4, 4 + 3, 2.5, 4, 0.5},
        // Beyond the end: t above 1; before the start: t below 0.
        {1, 2, 4, 6, 7, 10, 7, 10, 2},
        {1, 2, 4, 6, -2, -2, -2, -2, -1},
        // Upright line, P to its left.
        {5, -1, 5, 3, 2, 2, 5, 2, 0.75},
    };
    for (const Case& c : cases) {
        double ox = 0, oy = 0, t = 0;
        EXPECT_TRUE(calcIntersectXY(c.x1, c.y1, c.x2, c.y2, c.px, c.py, &ox, &oy, &t));
        EXPECT_NEAR(ox, c.ox, 1e-12);
        EXPECT_NEAR(oy, c.oy, 1e-12);
        EXPECT_NEAR(t, c.t, 1e-12);
    }
}

TEST(LineFoot, ALineOfNoLengthAnswersItsPointAndNoDirection) {
    double ox = 9, oy = 9, t = 9;
    EXPECT_FALSE(calcIntersectXY(3, -2, 3, -2, 10, 10, &ox, &oy, &t));
    EXPECT_EQ(ox, 3);
    EXPECT_EQ(oy, -2);
    EXPECT_EQ(t, 0);
}

}  // namespace
}  // namespace drav

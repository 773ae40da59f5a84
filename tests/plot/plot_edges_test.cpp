// Plotting at every edge of the paper area: a slanted segment leaving or
// entering across each edge, and across two, is cut where it meets the edge,
// worked out by the line's own equation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/plot/plot_fixture.h"

namespace drav::test {
namespace {

// Limits off the origin and wider than tall.
constexpr double L = 12.5, R = 87.25, B = 20.75, T = 64.5;

// The part of (x1, y1)-(x2, y2) inside the limits, by the parameter range
// each edge leaves: Liang and Barsky's clipping.
bool inside_part(double x1, double y1, double x2, double y2, double out[4]) {
    double t0 = 0, t1 = 1;
    const double dx = x2 - x1, dy = y2 - y1;
    const double p[4] = {-dx, dx, -dy, dy}, q[4] = {x1 - L, R - x1, y1 - B, T - y1};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    if (t0 > t1) return false;
    out[0] = x1 + t0 * dx, out[1] = y1 + t0 * dy, out[2] = x1 + t1 * dx, out[3] = y1 + t1 * dy;
    return true;
}

class PlotEdges : public testing::Test {
protected:
    std::unique_ptr<plat::VectorContext> ctx = plat::VectorContext::for_recording();
    void SetUp() override {
        theHPlotRec()->hRes = 72;
        PlValidate();
        set_plot_context(ctx.get());
        // The world at 1.5 device units a drawing unit, shifted.
        xconvert = yconvert = 1.5;
        xshift = -4;
        yshift = 3;
        pleft = L, pright = R, pbot = B, ptop = T;
        zero_info(pinfo);
    }
    void TearDown() override { set_plot_context(nullptr); }
};

TEST_F(PlotEdges, ASlantedSegmentIsCutWhereItMeetsEachEdge) {
    struct Case {
        const char* name;
        double x1, y1, x2, y2;  // device units
    };
    const Case cases[] = {
        {"out across the left", 40, 30, 2, 41},    {"in across the left", 1, 52, 33, 44},
        {"out across the right", 60, 25, 99, 37},  {"in across the right", 95, 60, 70, 50},
        {"out across the bottom", 30, 40, 47, 5},  {"in across the bottom", 70, 8, 55, 35},
        {"out across the top", 25, 50, 41, 80},    {"in across the top", 80, 72, 62, 40},
        {"across left and top", 0, 40, 30, 75},    {"across bottom and right", 60, 10, 100, 40},
        {"through from right to left", 95, 30, 5, 55}, {"through from top to bottom", 40, 70, 48, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = ctx->recording()->size();
        // Drawing units that map onto the device points of the case.
        pmove_abs((c.x1 + 4) / 1.5, (c.y1 - 3) / 1.5);
        pline_abs((c.x2 + 4) / 1.5, (c.y2 - 3) / 1.5);
        PlotPath(2);
        double want[4];
        ASSERT_TRUE(inside_part(c.x1, c.y1, c.x2, c.y2, want));
        std::vector<double> got;
        for (std::size_t i = before; i < ctx->recording()->size(); ++i) {
            const plat::VectorCall& call = (*ctx->recording())[i];
            if (call.op == "move" || call.op == "line") got.insert(got.end(), call.args.begin(), call.args.end());
        }
        ASSERT_EQ(got.size(), 4u);
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[k], want[k], 1e-9) << k;
    }
}

}  // namespace
}  // namespace drav::test

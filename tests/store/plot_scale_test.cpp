#include <gtest/gtest.h>

#include <limits>

#include "store/settings.h"

using namespace drav;

namespace {

// The text settings follow a new plot scale only while they are given on
// paper, and only from one usable scale to another.
TEST(PlotScale, TextSizesOnPaperFollowEveryNewScale) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        std::uint16_t flags;
        double from, to;
        double width, height, xsp, ysp;  // after, from 175, 250, 262.5, 375
    } cases[] = {
        // 1:50 to 1:68.6: 3.5 by 5 mm on paper stay, 68.6 / 50 = 1.372
        // times the drawing lengths: 240.1, 343, 360.15, 514.5.
        {of_text_on_paper, 0.02, 1 / 68.6, 240.1, 343, 360.15, 514.5},
        // 1:50 to 2:1, a hundredth: 1.75, 2.5, 2.625, 3.75.
        {of_text_on_paper | of_widths_on_paper, 0.02, 2, 1.75, 2.5, 2.625, 3.75},
        // Given in drawing lengths: they stay.
        {of_widths_on_paper, 0.02, 2, 175, 250, 262.5, 375},
        // From or to no usable scale the sizes were or would be shown as
        // drawing lengths: they stay.
        {of_text_on_paper, 0, 2, 175, 250, 262.5, 375},
        {of_text_on_paper, 0.02, -1, 175, 250, 262.5, 375},
        {of_text_on_paper, 0.02, nan, 175, 250, 262.5, 375},
    };
    for (const Case& c : cases) {
        output_defs = OutputRec{};
        output_defs.flags = c.flags;
        output_defs.plot_scale = c.from;
        props_defs = PropsRec{};
        props_defs.text_width = 175;
        props_defs.text_height = 250;
        props_defs.x_spacing = 262.5;
        props_defs.y_spacing = 375;
        set_plot_scale(c.to);
        if (c.to == c.to) {
            EXPECT_EQ(output_defs.plot_scale, c.to);
        }
        EXPECT_NEAR(props_defs.text_width, c.width, 1e-9) << c.from << " to " << c.to;
        EXPECT_NEAR(props_defs.text_height, c.height, 1e-9) << c.from << " to " << c.to;
        EXPECT_NEAR(props_defs.x_spacing, c.xsp, 1e-9) << c.from << " to " << c.to;
        EXPECT_NEAR(props_defs.y_spacing, c.ysp, 1e-9) << c.from << " to " << c.to;
    }
    output_defs = OutputRec{};
    props_defs = PropsRec{};
}

}  // namespace

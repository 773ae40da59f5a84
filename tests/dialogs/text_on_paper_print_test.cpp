// A text height typed on paper in the dimension settings' Text… window, in
// a drawing in inches printed at 1/4" = 1'-0" (1:48): Letter, paper (0, 8,
// 0, 10) inches, world (0, 384, 0, 480), 48 drawing inches an inch of
// paper. pdftoppm paints the page at 720 an inch, ten pixels a point, device
// (x, y) at pixel (10 (18 + x), 10 (792 - 40 - y)).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "base/tool_options.h"
#include "dialogs/tool_settings/dimension_settings.h"
#include "display/stroke_text.h"
#include "platform/core/process.h"
#include "store/records.h"
#include "store/settings.h"
#include "tests/plot/pdf_page.h"
#include "tests/plot/plot_fixture.h"
#include "tests/support/session.h"

namespace drav::test {
namespace {

class TextOnPaperPrint : public Plotting {
protected:
    void SetUp() override {
        Plotting::SetUp();
        *objopts = ObjOptsRec{};
        units_defs.units_code = 2;
        init_worldunits();
        output_defs = OutputRec{};
        output_defs.paper_units = 1;
        output_defs.plot_scale = 1.0 / 48;
        output_defs.flags = of_text_on_paper;
        set_fraction_code(users_defs, 3);
        props_defs.font = 1;
        props_defs.text_width = 6;
        props_defs.text_height = 12;
        swaper = sw_stroke_text;
        const std::filesystem::path dir = use_data_folder();
        std::filesystem::copy_file(plat::bundle_dir() / "Simplex", dir / "Simplex",
                                   std::filesystem::copy_options::overwrite_existing);
        std::ofstream(dir / "DRAVfonts.txt") << "1 s Simplex s Simplex\n";
        openfontlist("DRAVfonts.txt", 0, 0);
    }
    void TearDown() override {
        closestk();
        Plotting::TearDown();
    }
};

// 1/8" typed is 9 points on paper. Simplex draws its capitals two thirds of
// the character height (42 of the 63-unit cell), so the H stands 6 points,
// 60 pixels, on its base line at device y 144 (world y 96): pixel row 6080.
TEST_F(TextOnPaperPrint, ATextHeightTypedOnPaperPrintsThatHighAtAQuarterInchAFoot) {
    Session s;
    s.hit(32);
    s.type(7, "1/8\"").hit(1).hit(1);
    s.drive([] { lindimsetup(); });
    EXPECT_DOUBLE_EQ(props_defs.text_height, 6) << "1/8\" on paper at 1:48";
    ObjectRec t = text_rec(96, 96, props_defs.text_width, props_defs.text_height);
    ObjectRec tail{};
    ASSERT_EQ(set_text_chars(t, tail, "H"), 0);
    set_text_info(t, 1, 1, false);
    store({t});
    PlotDefault();
    PlotRec* r = plot_record_if_any();
    ASSERT_NE(r, nullptr);
    r->paper = {0, 8, 0, 10};
    r->world = {0, 384, 0, 480};
    const std::filesystem::path file = std::filesystem::path(std::getenv("HOME")) / "quarter_inch.pdf";
    script.pdf(file);
    plotdoc();
    ASSERT_TRUE(std::filesystem::exists(file));
    const Image img = render(file, 1560, 5960, 200, 160);
    int top = -1, bottom = -1;
    for (int y = 5960; y < 6120; ++y)
        for (int x = 1560; x < 1760; ++x)
            if (img.at(x, y) != 0xFFFFFFu) {
                if (top < 0) top = y;
                bottom = y;
            }
    ASSERT_GE(top, 0) << "no ink where the H stands";
    EXPECT_NEAR(bottom, 6080, 2);
    EXPECT_NEAR((bottom - top) / 10.0, 6.0, 0.25) << "cap height in points";
}

}  // namespace
}  // namespace drav::test

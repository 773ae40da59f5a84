// The plot record, Page Setup and Print: defaults of a new record, the
// page format kept for the run, cancelled and failing jobs, PDF files.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "plot/plot_sheets.h"
#include "plot/plot_spec.h"
#include "store/current_drawing.h"
#include "store/record_store.h"
#include "tests/plot/plot_fixture.h"
#include "tests/support/session.h"

namespace drav::test {
namespace {

std::string file_text(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(Plotting, ANewRecordTakesThePageAndTheViewProportionally) {
    struct Case {
        WindowRec view;
        WindowRec paper;
    };
    const Case cases[] = {
        {{0, 100, 0, 50}, {0, 8, 0, 4}},
        {{0, 50, 0, 100}, {0, 5.097222, 0, 10.194444}},
        // Off the origin.
        {{-30, 70, 12.5, 62.5}, {0, 8, 0, 4}},
    };
    for (const Case& c : cases) {
        free_plot_record();
        cur_win = c.view;
        PlotDefault();
        const PlotRec* r = plot_record_if_any();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->pageLeft, 0);
        EXPECT_EQ(r->pageTop, 0);
        EXPECT_EQ(r->pageRight, 576);
        EXPECT_EQ(r->pageBottom, 734);
        EXPECT_EQ(r->hRes, 72);
        EXPECT_NEAR(r->paper.xl, c.paper.xl, 1e-6);
        EXPECT_NEAR(r->paper.xr, c.paper.xr, 1e-6);
        EXPECT_NEAR(r->paper.yb, c.paper.yb, 1e-6);
        EXPECT_NEAR(r->paper.yt, c.paper.yt, 1e-6);
        EXPECT_EQ(r->world.xl, c.view.xl);
        EXPECT_EQ(r->world.yt, c.view.yt);
        // Later resets keep the world window and paper area.
        cur_win = {3, 4, 5, 6};
        PlotDefault();
        PlValidate();
        EXPECT_NEAR(r->paper.yt, c.paper.yt, 1e-6);
        EXPECT_EQ(r->world.xr, c.view.xr);
    }
}

TEST_F(Plotting, AnAbandonedPlotLeavesThePageLimitsAsTheyWere) {
    PlotDefault();
    PlotRec* r = plot_record_if_any();
    r->abortPlot = 1;
    double l = -1.5, t = 2.5, rt = 3.5, b = 4.5;
    EXPECT_EQ(getpltlimits(&l, &t, &rt, &b), 0);
    EXPECT_EQ(l, -1.5);
    EXPECT_EQ(t, 2.5);
    EXPECT_EQ(rt, 3.5);
    EXPECT_EQ(b, 4.5);
    r->abortPlot = 0;
    EXPECT_EQ(getpltlimits(&l, &t, &rt, &b), 1);
    EXPECT_EQ(rt, 576);
    EXPECT_EQ(b, 734);
}

TEST(PlotItems, TheNthCommaSeparatedItem) {
    struct Case {
        const char* text;
        int n;
        const char* want;
    };
    const Case cases[] = {{"a,b,c", 1, "a"}, {"a,b,c", 2, "b"}, {"a,b,c", 3, "c"},
                          {"a,b,c", 4, "a"}, {"plotter", 1, "plotter"}, {"x,,y", 2, ""}};
    for (const Case& c : cases) {
        char out[64] = "junk";
        getresitem(c.text, out, c.n);
        EXPECT_STREQ(out, c.want) << c.text << " " << c.n;
    }
}

TEST_F(Plotting, ACancelledPrintLeavesNoFileNoPageAndNoAlert) {
    std::strcpy(current_drawing.name, "Gear 2");
    PlotDefault();
    script.cancel();
    plotdoc();
    ASSERT_EQ(script.requests.size(), 1u);
    const std::filesystem::path home = std::getenv("HOME");
    EXPECT_EQ(script.requests[0].file, home / "Gear 2.pdf");
    EXPECT_FALSE(std::filesystem::exists(home / "Gear 2.pdf"));
    EXPECT_TRUE(plat::last_recording().empty());
    EXPECT_EQ(plot_record_if_any()->abortPlot, 1);
    EXPECT_TRUE(answers().shown().empty());
    // The next print opens the dialog again, with the page format kept.
    script.record();
    plotdoc();
    ASSERT_EQ(script.requests.size(), 2u);
    EXPECT_EQ(script.requests[1].format.paper_width, 612);
    EXPECT_EQ(count_op(plat::last_recording(), "finish"), 1);
}

TEST_F(Plotting, ThePdfIsNamedAfterTheDrawingWithoutItsExtension) {
    struct Case {
        const char *drawing, *pdf;
    };
    const Case cases[] = {{"final.drw", "final.pdf"}, {"plan.v2.drw", "plan.v2.pdf"}, {".drw", ".drw.pdf"}};
    PlotDefault();
    const std::filesystem::path home = std::getenv("HOME");
    for (const Case& c : cases) {
        std::strcpy(current_drawing.name, c.drawing);
        script.cancel();
        plotdoc();
        ASSERT_FALSE(script.requests.empty());
        EXPECT_EQ(script.requests.back().file, home / c.pdf) << c.drawing;
    }
}

TEST_F(Plotting, AFailingStepShowsThePrintFailureAlert) {
    const std::string alert = "could not be printed";
    PlotDefault();
    // The page cannot begin.
    script.record(1);
    answers().expect(alert);
    plotdoc();
    EXPECT_TRUE(plat::last_recording().empty());
    // The document cannot be finished.
    script.record(2);
    answers().expect(alert);
    plotdoc();
    EXPECT_EQ(count_op(plat::last_recording(), "finish"), 1);
    // A file in a folder that does not exist.
    const std::filesystem::path bad = std::filesystem::path(std::getenv("HOME")) / "no such folder" / "x.pdf";
    script.pdf(bad);
    answers().expect(alert);
    plotdoc();
    EXPECT_FALSE(std::filesystem::exists(bad));
    EXPECT_TRUE(answers().done());
}

TEST_F(Plotting, AWindowOfNoExtentIsRefusedBeforeThePrintDialog) {
    const WindowRec bad_worlds[] = {{5, 5, 0, 10}, {0, 10, 3, 3}, {0, HUGE_VAL, 0, 10}, {0, 10, std::nan(""), 1}};
    PlotDefault();
    for (const WindowRec& w : bad_worlds) {
        plot_record_if_any()->world = w;
        answers().expect("could not be printed");
        plotdoc();
    }
    plot_record_if_any()->world = {0, 10, 0, 10};
    plot_record_if_any()->paper = {1, 1, 0, 4};
    answers().expect("could not be printed");
    plotdoc();
    EXPECT_TRUE(script.requests.empty());
    // A mirrored window prints.
    plot_record_if_any()->world = {10, 0, 0, 10};
    plot_record_if_any()->paper = {0, 4, 0, 4};
    script.record();
    plotdoc();
    EXPECT_EQ(script.requests.size(), 1u);
}

TEST_F(Plotting, APaperTakenInPageSetupIsTheNextPdfsPage) {
    plat::PageSetupReply a4;
    a4.accepted = true;
    a4.format = plat::named_page_format("A4");
    script.setups.push_back(a4);
    // The plot style dialog that follows is cancelled.
    Session first;
    first.drive([] { plotsetup(); });
    ASSERT_EQ(script.setup_requests.size(), 1u);
    EXPECT_EQ(script.setup_requests[0].paper_width, 612);
    // The first paper area is laid out on A4's printable area, 559 x 784
    // points, in the view's proportions (height 1.25 times the width).
    EXPECT_NEAR(plot_record_if_any()->paper.xr, 559.0 / 72, 1e-9);
    EXPECT_NEAR(plot_record_if_any()->paper.yt, 1.25 * 559.0 / 72, 1e-9);
    // A cancelled page setup keeps it.
    script.setups.push_back(plat::PageSetupReply{});
    Session second;
    second.drive([] { plotsetup(); });
    EXPECT_EQ(script.setup_requests[1].paper, "A4");
    const std::filesystem::path file = std::filesystem::path(std::getenv("HOME")) / "a4.pdf";
    script.pdf(file);
    plotdoc();
    const std::string pdf = file_text(file);
    EXPECT_NE(pdf.find("/MediaBox [0 0 595 842]"), std::string::npos);
    // The printable area of A4 with the same margins.
    const PlotRec* r = plot_record_if_any();
    EXPECT_EQ(r->pageRight, 595 - 36);
    EXPECT_EQ(r->pageBottom, 842 - 58);
    EXPECT_TRUE(answers().shown().empty());
}

TEST_F(Plotting, PrintingChangesNoRecord) {
    store({line_rec(10, 20, 50, 0), rect_rec(-3, 7.25, 12, -4, 0.3), bezier_rec(1, 1, 0, 10, 10, 10, 10, 0)});
    std::vector<ObjectRec> before;
    for (std::int16_t i = 0; i < number_of_objects; ++i) {
        get_info(i);
        before.push_back(info);
    }
    const std::int16_t count = number_of_objects;
    setup_0x40();
    const auto calls = print_recorded();
    EXPECT_GT(count_op(calls, "line"), 40);
    ASSERT_EQ(number_of_objects, count);
    for (std::int16_t i = 0; i < number_of_objects; ++i) {
        get_info(i);
        EXPECT_EQ(std::memcmp(info.b, before[static_cast<std::size_t>(i)].b, sizeof info.b), 0) << i;
    }
}

TEST_F(Plotting, TheDefaultPlotSpecificationAfterAPictureLikeReset) {
    // An old record meets a new view: default_spec proportions the paper anew.
    cur_win = {0, 100, 0, 50};
    PlotDefault();
    cur_win = {10, 60, -20, 80};
    PlotDefault();
    default_spec();
    const PlotRec* r = plot_record_if_any();
    EXPECT_EQ(r->world.xl, 10);
    EXPECT_EQ(r->world.yb, -20);
    EXPECT_NEAR(r->paper.xr, 5.097222, 1e-6);
    EXPECT_NEAR(r->paper.yt, 10.194444, 1e-6);
}

TEST_F(Plotting, TheDefaultPaperOfASheetOffThePagesCornerIsTheSheetsOwnSize) {
    // A sheet 8 x 10.5 inches set 0.5 in from the left and 0.25 in from the
    // top of the page; a view twice as wide as high leaves the paper 8 x 4.
    cur_win = {10, 110, -20, 30};
    PlotDefault();
    setpapersize(WindowRec{0.5, 8, 0.25, 10.5});
    const PlotRec* r = plot_record_if_any();
    // 72 points an inch: the sheet's corner and its far corner on the page.
    EXPECT_NEAR(r->pageLeft, 36, 1e-9);
    EXPECT_NEAR(r->pageTop, 18, 1e-9);
    EXPECT_NEAR(r->pageRight, 36 + 576, 1e-9);
    EXPECT_NEAR(r->pageBottom, 18 + 756, 1e-9);
    default_spec();
    EXPECT_DOUBLE_EQ(r->paper.xl, 0);
    EXPECT_DOUBLE_EQ(r->paper.yb, 0);
    EXPECT_NEAR(r->paper.xr, 8, 1e-9);
    EXPECT_NEAR(r->paper.yt, 4, 1e-9);
}

}  // namespace
}  // namespace drav::test

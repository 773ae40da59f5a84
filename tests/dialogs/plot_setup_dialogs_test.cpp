// The plot scale, paper area and world window typed into their own
// dialogs from the plot style dialog. Letter's printable page: a sheet of
// 8 by 10.194444 inches; the view (0, 100, 0, 50); paper (0, 8, 0, 4).
// Typing into a field is reported by the key filter as a hit of that
// field: the scripts type, then hit the field.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base/paths.h"
#include "dialogs/common/dialog_helpers.h"
#include "dialogs/plotting/page_setup_dialog.h"
#include "dialogs/plotting/plot_style_dialog.h"
#include "platform/core/files.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/windows_qt.h"
#include "plot/plot_sheets.h"
#include "plot/plot_spec.h"
#include "store/number_text.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "tests/dialogs/plot_dialog_fixture.h"
#include "tests/plot/plot_fixture.h"
#include "tests/support/session.h"

namespace drav::test {
namespace {

using namespace plot_dialog;

// Drives the plot style dialog and the sub-dialogs it opens (plot scale, paper area, world window,
// paper size and Page Setup) through scripted sessions, then checks the record's paper and world
// windows, output_defs.plot_scale and the sheet in size_win. Each Session queues steps with then,
// hit, type and choose, and run_dialog or drive runs the dialog code, which takes them in order,
// so a check in a then step sees the state left by every step queued before it. An alert is queued
// with answers().expect before the hit that raises it, and answers().done() shows each queued
// answer was used. The tests share the program's globals, so several reset them for each case; the
// FrameDrag tests post raw mouse events and compare the preview's pixels instead of hitting items.
double value_of(int n) { return std::stod(text_of(n)); }
// True only while a dialog other than the plot style dialog is in front, that is, one of the
// sub-dialogs it opened.
bool in_sub_dialog() { return plat::front_dialog() && plat::front_dialog() != plotDPtr; }

// Formats inches through real_to_string with precision 2, the same call a field's text can come
// from, so a rounded field such as the sheet's top of 10.194444 can be compared as text rather
// than as a parsed number.
std::string paper_text(double inches) {
    char text[number_text_size];
    real_to_string(inches, text, 2);
    return text;
}

// Items of the scale dialog.
constexpr int s_ok = 1, s_cancel = 2, s_paper = 3, s_paper_unit = 4, s_drawing = 6, s_ratio = 8, s_scale = 10;

// Fixture for these tests; type_in queues both steps that every typed value needs, so the dialog
// has read the text before the next queued step runs.
class PlotSetUp : public PlotDialog {
protected:
    static void type_in(Session& s, int item, const char* text) {
        s.type(item, text);
        s.hit(item);
    }
};

// The scale dialog opens on the plot_scale in force: 0.02 shows as 1 : 50, 4 as 4 : 1 and 1 as 1 :
// 1, with the ratio fields filled in but hidden and only the scale field shown.
TEST_F(PlotSetUp, TheScaleDialogOpensAsANumberWithTheRatioWorkedOut) {
    struct Case {
        double scale, p, d;
    };
    const Case cases[] = {{0.02, 1, 50}, {4, 4, 1}, {1, 1, 1}};
    for (const Case& c : cases) {
        Session s;
        s.then([] { EXPECT_TRUE(enabled(pstl::scale_button)); });
        // Set after the plot style dialog is up and before the scale button, so it is the scale
        // dialog that has to read the new value.
        s.then([c] { output_defs.plot_scale = c.scale; });
        s.hit(pstl::scale_button);
        s.then([c] {
            ASSERT_TRUE(in_sub_dialog());
            EXPECT_NEAR(value_of(s_scale), c.scale, 1e-12) << c.scale;
            EXPECT_NEAR(value_of(s_paper), c.p, 1e-12) << c.scale;
            EXPECT_NEAR(value_of(s_drawing), c.d, 1e-12) << c.scale;
            EXPECT_TRUE(visible(s_scale));
            EXPECT_FALSE(visible(s_paper));
            EXPECT_FALSE(visible(s_drawing));
            EXPECT_EQ(text_of(s_paper_unit), "inches");
        });
        // Both dialogs are cancelled, so the next case starts with none open and the scale
        // unchanged.
        s.hit(s_cancel);
        s.hit(pstl::cancel);
        run_dialog(s);
    }
}

TEST_F(PlotSetUp, ARatioOfOneToFortyEightIsTheScaleAndThePaperFollowsTheLockedScreen) {
    // Unit 8 shows millimetres in the scale dialog; it is switched to 1 before the ratio is typed,
    // so the ratio 1 : 48 gives 1/48 = 0.0208333.
    output_defs.paper_units = 8;
    Session s;
    s.hit(pstl::scale_button);
    s.then([] { EXPECT_EQ(text_of(s_paper_unit), "millimetres"); });
    s.then([] { output_defs.paper_units = 1; });
    // The ratio button swaps the fields shown: the paper and drawing numbers replace the scale.
    s.hit(s_ratio);
    s.then([] {
        EXPECT_TRUE(visible(s_paper));
        EXPECT_FALSE(visible(s_scale));
    });
    type_in(s, s_paper, "1");
    type_in(s, s_drawing, "48");
    s.hit(s_ok);
    s.then([] {
        EXPECT_EQ(plat::front_dialog(), plotDPtr);
        // The scale is already set when the sub-dialog's OK returns to the plot style dialog,
        // before that dialog's own OK.
        EXPECT_NEAR(output_defs.plot_scale, 0.0208333, 1e-7);
    });
    s.hit(pstl::ok);
    run_dialog(s);
    EXPECT_DOUBLE_EQ(output_defs.plot_scale, 1.0 / 48);
    // The screen held: 100 and 50 drawing units at 1/48, from the top-left.
    expect_window(rec()->paper, {0, 100.0 / 48, 4 - 50.0 / 48, 4}, "paper");
    expect_window(rec()->world, {0, 100, 0, 50}, "world");
}

TEST_F(PlotSetUp, OkAtOnceKeepsTheOpeningScale) {
    Session s;
    s.hit(pstl::scale_button);
    s.hit(s_ok);
    s.hit(pstl::ok);
    run_dialog(s);
    // p / d = 1 / 12.5.
    EXPECT_NEAR(output_defs.plot_scale, 0.08, 1e-15);
    expect_window(rec()->paper, {0, 8, 0, 4}, "paper");
}

// A scale of 0 passes the widened bounds of the field check and is refused
// on its own; numbers nearer 0 than the tolerance are not read at all.
TEST_F(PlotSetUp, NoScaleAndNoNumberKeepTheUserInTheFieldAndCancelRestores) {
    // Each typed text is paired with the alert it must raise.
    const std::pair<const char*, const char*> cases[] = {
        {"0", "out of range"}, {"-5e-8", "can't be read"}, {"abc", "can't be read"}, {"-0", "out of range"}};
    for (const auto& [typed, alert] : cases) {
        Session s;
        s.hit(pstl::scale_button);
        type_in(s, s_scale, typed);
        // The same alert is queued twice: OK and the ratio button each refuse to leave the field
        // while it holds a number that is refused.
        s.then([a = alert] { answers().expect(a); });
        s.hit(s_ok);
        s.then([a = alert] { answers().expect(a); });
        s.hit(s_ratio);
        s.then([typed = typed] {
            EXPECT_TRUE(answers().done()) << typed;
            ASSERT_TRUE(in_sub_dialog()) << typed;
            EXPECT_TRUE(visible(s_scale)) << typed;
            EXPECT_EQ(plat::focus_item(plat::front_dialog()), item_of(s_scale)) << typed;
        });
        // Cancel drops the typed number, so the plot dialog's OK keeps the opening scale of 0.08.
        s.hit(s_cancel);
        s.then([] { EXPECT_EQ(plat::front_dialog(), plotDPtr); });
        s.hit(pstl::ok);
        run_dialog(s);
        EXPECT_NEAR(output_defs.plot_scale, 0.08, 1e-15) << typed;
    }
}

TEST_F(PlotSetUp, TheLockDecidesWhatFollowsATypedScale) {
    struct Case {
        bool paper_locked;
        WindowRec paper, world;
    };
    // Screen locked: the world stays 100 by 50 and the paper becomes 100 * 0.05 = 5 by 50 * 0.05 =
    // 2.5, hung from the top at 4, so yb = 1.5. Paper locked: the paper stays 8 by 4 and the world
    // becomes 8 / 0.05 = 160 by 4 / 0.05 = 80 from the world's top at 50, so yb = -30.
    const Case cases[] = {{false, {0, 5, 1.5, 4}, {0, 100, 0, 50}}, {true, {0, 8, 0, 4}, {0, 160, -30, 50}}};
    for (const Case& c : cases) {
        PlotDefault();
        // Each case starts from the whole sheet, laid out for the view.
        rec()->paper = {0, 8, 0, 734.0 / 72};
        Session s;
        // The locks are changed in a step, once the plot style dialog is up: the screen is
        // unlocked and the paper locked.
        if (c.paper_locked)
            s.then([] {
                unlock(pstl::screen_lock);
                lock(pstl::paper_lock);
            });
        s.hit(pstl::scale_button);
        type_in(s, s_scale, "0.05");
        s.hit(s_ok);
        s.hit(pstl::ok);
        run_dialog(s);
        EXPECT_DOUBLE_EQ(output_defs.plot_scale, 0.05);
        expect_window(rec()->paper, c.paper, c.paper_locked ? "paper locked: paper" : "paper");
        expect_window(rec()->world, c.world, c.paper_locked ? "paper locked: world" : "world");
    }
}

TEST_F(PlotSetUp, OnlyAScaleChangedBeyondATenMillionthHidesThePlotSpecName) {
    // The spec name is hidden only when the new scale is more than 1e-7 from the opening 0.08:
    // 0.08000009 is 9e-8 away and keeps A1, while 0.0801 is 1e-4 away and clears it.
    const std::pair<const char*, bool> cases[] = {{"0.08000009", true}, {"0.0801", false}};
    for (const auto& [typed, shown] : cases) {
        Session s;
        s.then([] {
            // A name is set and its field shown first, so the case can prove that the OK hides it
            // or leaves it.
            std::snprintf(specname, specname_size, "%s", "A1");
            show_spec_fields();
        });
        s.hit(pstl::scale_button);
        type_in(s, s_scale, typed);
        s.hit(s_ok);
        s.then([shown = shown, typed = typed] {
            EXPECT_EQ(visible(pstl::spec_name), shown) << typed;
            EXPECT_EQ(specname[0] != '\0', shown) << typed;
        });
        // The checks are made before this Cancel, while the plot style dialog still shows the OK's
        // effect.
        s.hit(pstl::cancel);
        run_dialog(s);
    }
}

// ---- Paper area (606) and world window (607) ----

constexpr int a_ok = 1, a_cancel = 2, p_xl = 4, p_xr = 6, p_yb = 8, p_yt = 10, p_whole = 12;
constexpr int w_view = 3, w_xl = 5, w_xr = 7, w_yb = 9, w_yt = 11;
// Letter portrait is 792 points high less 58 points of margin, (792 - 58) / 72 = 734 / 72 inches,
// with the same margins the landscape test subtracts.
constexpr double sheet_top = 734.0 / 72;

TEST_F(PlotSetUp, APaperEdgeMayLieOneSixtyFourthOfAnInchPastTheSheet) {
    struct Case {
        std::int16_t unit;
        const char* typed;
        double inches;  // 0: refused
    };
    // 8 + 1/64 = 8.015625 is the furthest right edge accepted and 8.016 lies past it. In
    // millimetres the limit is 8.015625 * 25.40005 = 203.5973, so 203.597 passes and 203.598 does
    // not.
    const Case cases[] = {{1, "8.015625", 8.015625},
                          {1, "8.016", 0},
                          {8, "203.597", 203.597 / 25.40005},
                          {8, "203.598", 0}};
    for (const Case& c : cases) {
        output_defs.paper_units = c.unit;
        Session s;
        s.then([] { EXPECT_TRUE(enabled(pstl::paper_button)); });
        s.hit(pstl::paper_button);
        type_in(s, p_xr, c.typed);
        // Only a refused edge queues an alert; it is raised when focus moves on, with the hit of
        // p_yb.
        if (!c.inches) s.then([] { answers().expect("out of range"); });
        s.hit(p_yb);
        s.then([this, c] {
            EXPECT_TRUE(answers().done()) << c.typed;
            ASSERT_TRUE(in_sub_dialog()) << c.typed;
            // An accepted edge reaches the record at once, converted to inches; a refused one
            // leaves the record at 8 and puts the focus back on the right edge.
            if (c.inches) {
                EXPECT_NEAR(rec()->paper.xr, c.inches, 1e-12) << c.typed;
            } else {
                EXPECT_EQ(rec()->paper.xr, 8) << c.typed;
                EXPECT_EQ(plat::focus_item(plat::front_dialog()), item_of(p_xr)) << c.typed;
            }
        });
        s.hit(a_cancel);
        // Cancel restores the paper area to 8 by 4, whether the edge was accepted or not.
        s.then([this] { expect_window(rec()->paper, {0, 8, 0, 4}, "paper after Cancel"); });
        s.hit(pstl::cancel);
        run_dialog(s);
    }
}

TEST_F(PlotSetUp, TheWholeSheetFillsThePaperAreaAndOkKeepsTheScaleTrue) {
    Session s;
    s.hit(pstl::paper_button);
    s.then([] {
        EXPECT_NEAR(value_of(p_xr), 8, 1e-9);
        EXPECT_NEAR(value_of(p_yt), 4, 1e-9);
    });
    // The left edge is moved to 1 first, so the whole-sheet button has to reset it as well as the
    // top, which goes from 4 to the sheet's 734/72.
    type_in(s, p_xl, "1");
    s.hit(p_whole);
    s.then([] {
        EXPECT_EQ(value_of(p_xl), 0);
        EXPECT_NEAR(value_of(p_xr), 8, 1e-9);
        EXPECT_EQ(value_of(p_yb), 0);
        EXPECT_EQ(text_of(p_yt), paper_text(sheet_top));
    });
    s.then([this] { expect_window(rec()->paper, {0, 8, 0, sheet_top}, "paper in the dialog"); });
    s.hit(a_ok);
    s.then([this] {
        EXPECT_EQ(plat::front_dialog(), plotDPtr);
        expect_window(rec()->paper, {0, 8, 0, sheet_top}, "paper");
        // The screen held: the scale is what the two windows now say.
        const WindowRec& w = rec()->world;
        // With the screen held, the world keeps the paper's proportions, 8 by 734/72, and the
        // scale is the 8 inches of paper over the world's width.
        EXPECT_NEAR(output_defs.plot_scale, 8 / (w.xr - w.xl), 1e-12);
        EXPECT_NEAR((w.xr - w.xl) / (w.yt - w.yb), 8 / sheet_top, 1e-9);
    });
    s.hit(pstl::ok);
    run_dialog(s);
}

TEST_F(PlotSetUp, AnEmptyPaperAreaIsRefusedAtOkWithTheClosingEdgeSelected) {
    Session s;
    s.hit(pstl::paper_button);
    // A left edge of 8 equals the right edge: the field on its own is accepted (the record holds 8
    // to 8 while typed), and the empty area is refused only at OK, with the focus on the right
    // edge that closes it.
    type_in(s, p_xl, "8");
    s.then([] { answers().expect("out of range"); });
    s.hit(a_ok);
    s.then([this] {
        EXPECT_TRUE(answers().done());
        ASSERT_TRUE(in_sub_dialog());
        EXPECT_EQ(plat::focus_item(plat::front_dialog()), item_of(p_xr));
        expect_window(rec()->paper, {8, 8, 0, 4}, "while typed");
    });
    s.hit(a_cancel);
    s.then([this] { expect_window(rec()->paper, {0, 8, 0, 4}, "paper after Cancel"); });
    s.hit(pstl::cancel);
    run_dialog(s);
}

TEST_F(PlotSetUp, TheScreenDialogTakesTheViewAndAnyOrderOfEdgesButNoEmptyWindow) {
    Session s;
    s.then([] { unlock(pstl::screen_lock); lock(pstl::paper_lock); });
    s.hit(pstl::screen_button);
    // The view button copies cur_win into the four fields and the world record; cur_win is set
    // back to 100 by 50 afterwards, so the later steps do not depend on it.
    s.then([] { cur_win = {10, 60, 5, 30}; });
    s.hit(w_view);
    s.then([this] {
        EXPECT_EQ(value_of(w_xl), 10);
        EXPECT_EQ(value_of(w_xr), 60);
        EXPECT_EQ(value_of(w_yb), 5);
        EXPECT_EQ(value_of(w_yt), 30);
        EXPECT_EQ(plat::focus_item(plat::front_dialog()), item_of(w_xl));
        expect_window(rec()->world, {10, 60, 5, 30}, "world from the view");
    });
    s.then([] { cur_win = {0, 100, 0, 50}; });
    // Left 50 and right 0 are taken in reverse order, but a top of 5 equal to the bottom of 5
    // makes the window empty, so OK refuses it with the focus on the top edge.
    type_in(s, w_xl, "50");
    type_in(s, w_xr, "0");
    type_in(s, w_yt, "5");
    s.then([] { answers().expect("out of range"); });
    s.hit(a_ok);
    s.then([this] {
        EXPECT_TRUE(answers().done());
        ASSERT_TRUE(in_sub_dialog());
        EXPECT_EQ(plat::focus_item(plat::front_dialog()), item_of(w_yt));
        expect_window(rec()->world, {50, 0, 5, 5}, "while typed");
    });
    s.hit(a_cancel);
    s.then([this] {
        EXPECT_EQ(plat::front_dialog(), plotDPtr);
        // Cancel puts back the world the dialog opened with, not the one taken from the view.
        expect_window(rec()->world, {0, 100, 0, 50}, "world after Cancel");
    });
    s.hit(pstl::cancel);
    run_dialog(s);
}

TEST_F(PlotSetUp, ATypedWorldWindowWithThePaperLockedSetsTheScale) {
    Session s;
    s.then([] { unlock(pstl::screen_lock); lock(pstl::paper_lock); });
    s.hit(pstl::screen_button);
    type_in(s, w_xl, "20");
    type_in(s, w_xr, "60");
    type_in(s, w_yb, "10");
    type_in(s, w_yt, "30");
    s.hit(a_ok);
    s.hit(pstl::ok);
    run_dialog(s);
    // 40 by 20 has the paper's 8 by 4 proportions: 8 in over 40 units.
    expect_window(rec()->world, {20, 60, 10, 30}, "world");
    expect_window(rec()->paper, {0, 8, 0, 4}, "paper");
    EXPECT_NEAR(output_defs.plot_scale, 0.2, 1e-12);
}

// With the scale locked at 0.08 (paper 8 by 4 for the world 100 by 50) a
// typed drawing part changes the paper area only: one that fits once moved
// down is moved, one wider than the sheet is cut, and the person is told;
// turning the sheet is advised only while it stands upright.
TEST_F(PlotSetUp, WithTheScaleLockedATypedDrawingPartKeepsTheScaleOrSaysItWasCut) {
    struct Case {
        const char *xl, *xr, *yb, *yt;
        WindowRec paper, world;
        bool landscape;
        const char* said;  // when it was cut
    };
    const char* const turn_it =
        "At this scale the drawing part does not fit on the sheet, so it was cut to fit. To plot all of it, make the "
        "scale smaller, choose a larger paper or the landscape orientation in Page Setup, or make the drawing part "
        "smaller.";
    const char* const turned =
        "At this scale the drawing part does not fit on the sheet, so it was cut to fit. To plot all of it, make the "
        "scale smaller, choose a larger paper in Page Setup, or make the drawing part smaller.";
    const Case cases[] = {
        // 80 by 100 units: 6.4 by 8 in, below the sheet's bottom from the
        // top at 4 in, so moved up onto the sheet (8 by 10.194 in).
        {"10", "90", "-20", "80", {0, 6.4, 0, 8}, {10, 90, -20, 80}, false, nullptr},
        // 200 units: 16 in, twice the sheet's width.
        {"-50", "150", "0", "50", {0, 8, 0, 4}, {-50, 50, 0, 50}, false, turn_it},
        // The same on Letter landscape, 10.5 by 7.69 in: turned already.
        {"-50", "150", "0", "50", {0, 8, 0, 4}, {-50, 50, 0, 50}, true, turned},
    };
    for (const Case& c : cases) {
        // Each case starts again from paper 8 by 4, world 100 by 50 and scale 0.08, which is 8 /
        // 100.
        rec()->paper = {0, 8, 0, 4};
        rec()->world = {0, 100, 0, 50};
        output_defs.plot_scale = 0.08;
        // For landscape a Page Setup runs first: plotsetup takes the queued reply and the plot
        // dialog's OK closes it, leaving the turned sheet of 756/72 = 10.5 inches in size_win.
        if (c.landscape) {
            plat::PageSetupReply a;
            a.accepted = true;
            a.format = plat::named_page_format("Letter", true);
            script.setups.push_back(a);
            Session s;
            s.hit(pstl::ok);
            s.drive([] { plotsetup(); });
            ASSERT_NEAR(size_win.xr, 10.5, 1e-12);
        }
        // The scale was locked at the last OK: it opens locked.
        lscalelock = 1;
        lplotlock = 0;
        Session s;
        s.then([] { ASSERT_TRUE(scalelock); });
        s.hit(pstl::screen_button);
        type_in(s, w_xl, c.xl);
        type_in(s, w_xr, c.xr);
        type_in(s, w_yb, c.yb);
        type_in(s, w_yt, c.yt);
        // Only a cut raises an alert, so the cases that fit queue none, and done() shows that none
        // was shown.
        if (c.said) s.then([&c] { answers().expect(c.said); });
        s.hit(a_ok);
        s.then([] { EXPECT_TRUE(answers().done()); });
        s.hit(pstl::ok);
        run_dialog(s);
        // For the cut cases only the ratios are compared, not the windows: a cut to the 8 inch
        // width leaves 8 / 0.08 = 100 units of world.
        EXPECT_NEAR(output_defs.plot_scale, 0.08, 1e-12) << c.xr;
        // Whatever happened, the three agree.
        const PlotRec* r = rec();
        EXPECT_NEAR((r->paper.xr - r->paper.xl) / (r->world.xr - r->world.xl), 0.08, 1e-9) << c.xr;
        EXPECT_NEAR((r->paper.yt - r->paper.yb) / (r->world.yt - r->world.yb), 0.08, 1e-9) << c.xr;
        if (!c.said) {
            expect_window(r->paper, c.paper, "paper");
            expect_window(r->world, c.world, "world");
        }
    }
}

// With the scale locked, Page Setup to a narrower sheet on which the paper
// area still fits moves the area onto it whole: from Letter landscape (10.5
// by 7.69 in) to portrait (8 by 10.19), the area 6 by 5 at (4, 1) goes
// 2 left; the scale and the part of the drawing stay, and nobody is told.
TEST_F(PlotSetUp, WithTheScaleLockedANarrowerSheetMovesThePaperAreaOntoItWhole) {
    // Queues an accepted Page Setup reply for Letter in the given orientation; the next plotsetup
    // takes it.
    const auto setup = [this](bool landscape) {
        plat::PageSetupReply a;
        a.accepted = true;
        a.format = plat::named_page_format("Letter", landscape);
        script.setups.push_back(a);
    };
    {
        // Landscape first, so that the 6 by 5 area at x = 4 fits on the 10.5 inch sheet before the
        // change.
        setup(true);
        Session s;
        s.hit(pstl::ok);
        s.drive([] { plotsetup(); });
    }
    EXPECT_NEAR(size_win.xr, 10.5, 1e-12);
    // 6 by 5 inches of paper for 6 by 5 units of world, at scale 1. The right edge at 10 lies past
    // the portrait sheet's 8, so the area moves 2 left.
    rec()->paper = {4, 10, 1, 6};
    rec()->world = {-3.25, 2.75, 7.5, 12.5};
    output_defs.plot_scale = 1;
    lscalelock = 1;
    lplotlock = 0;
    setup(false);
    Session s;
    // Checked while the plot dialog is up, after plotsetup has applied the queued portrait reply.
    s.then([this] {
        EXPECT_TRUE(scalelock);
        EXPECT_NEAR(size_win.xr, 8, 1e-12);
        expect_window(rec()->paper, {2, 8, 1, 6}, "paper on the narrower sheet");
    });
    s.hit(pstl::ok);
    s.drive([] { plotsetup(); });
    EXPECT_TRUE(answers().done());
    EXPECT_EQ(output_defs.plot_scale, 1.0);
    expect_window(rec()->paper, {2, 8, 1, 6}, "paper");
    expect_window(rec()->world, {-3.25, 2.75, 7.5, 12.5}, "world");
}

// With the scale locked at 1:48 (1/48 in a unit), an area of 6 by 5 in
// (288 by 240 units) over the new sheet's left or bottom edge is moved onto
// it whole, right or up, as one over its right or top edge is moved left or
// down: Letter landscape is 10.5 by 7.69 in. The scale and the part of the
// drawing (from its left and top edges) stay, and nobody is told.
TEST_F(PlotSetUp, WithTheScaleLockedAnAreaOverTheSheetsLeftOrBottomEdgeIsMovedOntoItWhole) {
    struct Case {
        const char* name;
        WindowRec paper, moved;
    };
    const Case cases[] = {
        {"over the left edge", {-1.5, 4.5, 2, 7}, {0, 6, 2, 7}},
        {"over the bottom edge", {1.25, 7.25, -2.5, 2.5}, {1.25, 7.25, 0, 5}},
        {"over both", {-0.75, 5.25, -1, 4}, {0, 6, 0, 5}},
        {"over the right edge", {6, 12, 1, 6}, {4.5, 10.5, 1, 6}},
    };
    const auto setup = [this](bool landscape) {
        plat::PageSetupReply a;
        a.accepted = true;
        a.format = plat::named_page_format("Letter", landscape);
        script.setups.push_back(a);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // Portrait first, so that the queued landscape reply is a change of sheet.
            setup(false);
            Session s;
            s.hit(pstl::ok);
            s.drive([] { plotsetup(); });
        }
        // 288 by 240 units; at 1/48 that is 6 by 5 inches, the size of the paper area in every
        // case. An area 1.5 past the left edge moves 1.5 right, one 2.5 below the bottom moves 2.5
        // up, and a right edge of 12 past 10.5 moves 1.5 left.
        const WindowRec world{-31.5, 256.5, 10.25, 250.25};
        rec()->paper = c.paper;
        rec()->world = world;
        output_defs.plot_scale = 1.0 / 48;
        lscalelock = 1;
        lplotlock = 0;
        setup(true);
        Session s;
        s.then([this, c] {
            EXPECT_TRUE(scalelock);
            EXPECT_NEAR(size_win.xr, 10.5, 1e-12);
            expect_window(rec()->paper, c.moved, "paper on the new sheet");
        });
        s.hit(pstl::ok);
        s.drive([] { plotsetup(); });
        EXPECT_TRUE(answers().done());
        EXPECT_EQ(output_defs.plot_scale, 1.0 / 48);
        expect_window(rec()->paper, c.moved, "paper");
        expect_window(rec()->world, world, "world");
    }
}

// The scale typed at one Page Setup is the scale at the next.
TEST_F(PlotSetUp, TheScaleSetStaysAtTheNextPageSetup) {
    for (int opening = 0; opening < 3; ++opening) {
        // Each opening queues a reply that keeps the format in force, so only the scale typed at
        // the first opening can carry over.
        plat::PageSetupReply same;
        same.accepted = true;
        same.format = plat::kept_page_format();
        script.setups.push_back(same);
        Session s;
        if (opening == 0) {
            s.hit(pstl::scale_button);
            type_in(s, s_scale, "0.05");
            s.hit(s_ok);
        } else {
            // The later openings find 0.05 already in the plot dialog's scale field.
            s.then([] { EXPECT_NEAR(value_of(pstl::scale), 0.05, 1e-12); });
        }
        s.hit(pstl::ok);
        s.drive([] { plotsetup(); });
        EXPECT_DOUBLE_EQ(output_defs.plot_scale, 0.05) << opening;
        // The screen was locked: 100 by 50 units at 0.05 from the paper's
        // top left (0, 4).
        expect_window(rec()->paper, {0, 5, 1.5, 4}, "paper");
        expect_window(rec()->world, {0, 100, 0, 50}, "world");
    }
}

// The program's own Page Setup: Landscape is kept, shown again and printed.
TEST_F(PlotSetUp, ALandscapePageSetupIsShownAgainAndIsThePdfsPage) {
    // With no print answerer, plotsetup shows the program's own Page Setup dialog, whose items the
    // steps then read and hit.
    plat::set_print_answerer(nullptr);
    Session s;
    s.then([] {
        ASSERT_NE(plat::front_dialog(), nullptr);
        EXPECT_EQ(text_of(psetup::landscape), "Landscape");
        EXPECT_EQ(getvalue(plat::front_dialog(), psetup::paper), 2);  // Letter
        EXPECT_EQ(getvalue(plat::front_dialog(), psetup::portrait), 1);
    });
    s.hit(psetup::landscape);
    s.hit(psetup::ok);
    s.then([] {
        EXPECT_EQ(plat::front_dialog(), plotDPtr);
        // Letter turned: 792 by 612 points less the margins, at 72 a inch.
        EXPECT_NEAR(size_win.xr, (792.0 - 36) / 72, 1e-12);
        EXPECT_NEAR(size_win.yt, (612.0 - 58) / 72, 1e-12);
    });
    // The plot dialog's OK leads to the second plotsetup, whose Page Setup opens again still on
    // Letter, now landscape; Cancel keeps that.
    s.hit(pstl::ok);
    s.then([] {
        EXPECT_EQ(getvalue(plat::front_dialog(), psetup::paper), 2);  // still Letter
        EXPECT_EQ(getvalue(plat::front_dialog(), psetup::landscape), 1);
        EXPECT_EQ(getvalue(plat::front_dialog(), psetup::portrait), 0);
    });
    s.hit(psetup::cancel);
    s.hit(pstl::ok);
    s.drive([] {
        plotsetup();
        plotsetup();
    });
    EXPECT_TRUE(plat::kept_page_format().landscape);
    // The script answers printing again and writes the PDF to the home folder; a MediaBox of 792
    // by 612 points is Letter turned.
    plat::set_print_answerer(&script);
    const std::filesystem::path file = std::filesystem::path(std::getenv("HOME")) / "turned.pdf";
    script.pdf(file);
    plotdoc();
    std::ifstream in(file, std::ios::binary);
    const std::string pdf((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(pdf.find("/MediaBox [0 0 792 612]"), std::string::npos);
}

// The paper in force is the paper Page Setup shows, listed or not (a paper
// picked in the print dialog's Properties may be neither a sheet nor a
// paper of the toolkit's few), and OK at once keeps it. A6 is 297 by 420
// points: 104.78 by 148.17 mm. Architect D is 24 by 36 inches, 1728 by
// 2592 points.
TEST_F(PlotSetUp, PageSetupShowsThePaperInForceListedOrNotAndOkKeepsIt) {
    struct Case {
        plat::Paper paper;
        bool landscape;
        int paper_units;
        std::string shown;
    };
    const Case cases[] = {
        {{"Legal", 612, 1008}, true, uc_inch_fraction, "Legal"},
        {{"A6", 297, 420}, true, uc_millimetre, "A6 (105 x 148 mm)"},
        {{"Architect D", 1728, 2592}, true, uc_inch_fraction, "Architect D (24 x 36 in)"},
        {{"A6", 297, 420}, false, uc_inch_fraction, "A6 (4.13 x 5.83 in)"},
    };
    // The unit abbreviations, as at start-up.
    init_unit_names();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        // The unit decides how a paper that is not listed is shown: millimetres round 104.78 by
        // 148.17 to 105 x 148, and inches show 297/72 = 4.125 and 420/72 = 5.833 as 4.13 x 5.83.
        output_defs.paper_units = static_cast<std::int16_t>(c.paper_units);
        plat::PageFormat current;
        current.paper = c.paper.name;
        current.landscape = c.landscape;
        // A landscape format holds the paper turned, with its width and height swapped.
        current.paper_width = c.landscape ? c.paper.height : c.paper.width;
        current.paper_height = c.landscape ? c.paper.width : c.paper.height;
        plat::PageSetupReply reply;
        Session s;
        s.then([c] {
            plat::DItem* papers = item_of(psetup::paper);
            const int chosen = getvalue(plat::front_dialog(), psetup::paper);
            ASSERT_GE(chosen, 1);
            EXPECT_EQ(plat::entry_text(papers, chosen), c.shown);
            EXPECT_EQ(getvalue(plat::front_dialog(), psetup::landscape), c.landscape ? 1 : 0);
        });
        s.hit(psetup::ok);
        // page_setup_window is called directly with the format in force, not through plotsetup; OK
        // at once must return that format unchanged, including its printable area.
        s.drive([&] { reply = page_setup_window(current); });
        ASSERT_TRUE(reply.accepted);
        EXPECT_EQ(reply.format.paper, c.paper.name);
        EXPECT_EQ(reply.format.landscape, c.landscape);
        EXPECT_EQ(reply.format.paper_width, current.paper_width);
        EXPECT_EQ(reply.format.paper_height, current.paper_height);
        EXPECT_EQ(reply.format.area_width(), current.area_width());
        EXPECT_EQ(reply.format.area_height(), current.area_height());
    }
    // Put back so the tests after this one see inch fractions.
    output_defs.paper_units = uc_inch_fraction;
}

// Landscape chosen at the run's first Page Setup: the paper area is laid
// out on the turned sheet, 10.5 by 7.69 inches, as wide as it goes for the
// view of 100 by 50: 10.5 by 5.25.
TEST_F(PlotSetUp, TheFirstPageSetupLaysThePaperOnALandscapeSheet) {
    // With no plot record this Page Setup is the run's first, so the paper is laid out afresh on
    // the landscape sheet it picks.
    free_plot_record();
    plat::set_print_answerer(nullptr);
    Session s;
    s.hit(psetup::landscape);
    s.hit(psetup::ok);
    s.then([this] {
        ASSERT_EQ(plat::front_dialog(), plotDPtr);
        EXPECT_NEAR(size_win.xr, (792.0 - 36) / 72, 1e-12);
        expect_window(rec()->paper, {0, (792.0 - 36) / 72, 0, (792.0 - 36) / 72 / 2}, "paper");
        expect_window(rec()->world, {0, 100, 0, 50}, "world");
    });
    s.hit(pstl::ok);
    s.drive([] { plotsetup(); });
    // 10.5 inches of paper over 100 units of world: scale 0.105.
    EXPECT_NEAR(output_defs.plot_scale, (792.0 - 36) / 72 / 100, 1e-12);
    plat::set_print_answerer(&script);
}

// ---- Paper size (605) ----

constexpr int z_ok = 1, z_cancel = 2, z_name = 4, z_list = 5, z_width = 7, z_height = 9, z_store = 12;
// A comment line, then for each sheet a name, a tab and the four edges xl, xr, yb and yt in
// inches, as the store test reads Sheet C back as 0, 8.5, 0, 14.
const char* const three_sheets = "# sizes\nSheet A\t0 8 0 10.5\nSheet B\t0 11 0 17\nSheet C\t0 8.5 0 14\n";

// Reads the whole file back byte for byte, so a refused store can be shown to have left it
// unchanged.
std::string sheets_text() {
    std::ifstream in(UserAppSupportFSRef.path / sheets_file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class PaperSize : public PlotSetUp {
protected:
    // Each test starts on the three sheets written afresh; TearDown lifts any write refusal, so it
    // does not outlive the test that set it.
    void SetUp() override {
        PlotSetUp::SetUp();
        std::ofstream(UserAppSupportFSRef.path / sheets_file, std::ios::binary) << three_sheets;
        maximum_plot();
        rec()->sizeFromPageSetup = 0;
    }
    void TearDown() override {
        plat::allow_changes();
        PlotSetUp::TearDown();
    }
};

TEST_F(PaperSize, OpeningSelectsTheRowOfTheNameOrNamesTheFirst) {
    struct Case {
        const char* name;
        int row;
        const char* shown;
    };
    // An empty name selects and shows row 1, a listed name selects its own row, and a name that is
    // not in the file selects row 1 but keeps its own text. The width and height fields show the
    // sheet in force, 8 by 734/72, whatever row is selected.
    const Case cases[] = {{"", 1, "Sheet A"}, {"Sheet C", 3, "Sheet C"}, {"Gone", 1, "Gone"}};
    for (const Case& c : cases) {
        std::snprintf(sizename, sizename_size, "%s", c.name);
        Session s;
        s.then([] { EXPECT_TRUE(enabled(pstl::size_button)); });
        s.hit(pstl::size_button);
        s.then([c] {
            ASSERT_TRUE(in_sub_dialog());
            EXPECT_EQ(plat::entry_count(item_of(z_list)), 3);
            for (int row = 1; row <= 3; ++row)
                EXPECT_EQ(plat::list_row_selected(item_of(z_list), row), row == c.row) << c.name << " " << row;
            EXPECT_EQ(text_of(z_name), c.shown);
            EXPECT_NEAR(value_of(z_width), 8, 1e-9);
            EXPECT_EQ(text_of(z_height), paper_text(sheet_top));
        });
        s.hit(z_cancel);
        // Cancel leaves sizename and the plot dialog's name field as they were.
        s.then([c] {
            EXPECT_STREQ(sizename, c.name);
            EXPECT_EQ(text_of(pstl::size_name), c.name);
        });
        s.hit(pstl::cancel);
        run_dialog(s);
    }
}

TEST_F(PaperSize, AnotherRowNamesTheSheetWithoutResizingIt) {
    std::snprintf(sizename, sizename_size, "%s", "Sheet A");
    Session s;
    s.hit(pstl::size_button);
    // Row 2 is Sheet B, 11 by 17, but choosing it changes the name only: the width stays 8, and OK
    // keeps size_win as it was.
    s.choose(z_list, 2);
    s.then([] {
        EXPECT_TRUE(plat::list_row_selected(item_of(z_list), 2));
        EXPECT_EQ(text_of(z_name), "Sheet B");
        EXPECT_NEAR(value_of(z_width), 8, 1e-9);
    });
    s.hit(z_ok);
    s.then([] {
        EXPECT_EQ(plat::front_dialog(), plotDPtr);
        EXPECT_EQ(text_of(pstl::size_name), "Sheet B");
        expect_window(size_win, {0, 8, 0, sheet_top}, "sheet");
    });
    s.hit(pstl::ok);
    run_dialog(s);
}

TEST_F(PaperSize, AWidthInMillimetresIsStoredInInchesAndNoWidthIsRefused) {
    output_defs.paper_units = 8;
    Session s;
    s.hit(pstl::size_button);
    // 254 mm / 25.40005 = 9.99998 inches, stored when the focus moves to the height. A height of 0
    // is then refused at OK, and the height stays at 734/72.
    type_in(s, z_width, "254");
    s.hit(z_height);
    s.then([] { EXPECT_NEAR(size_win.xr, 254 / 25.40005, 1e-12); });
    type_in(s, z_height, "0");
    s.then([] { answers().expect("out of range"); });
    s.hit(z_ok);
    s.then([] {
        EXPECT_TRUE(answers().done());
        ASSERT_TRUE(in_sub_dialog());
        EXPECT_NEAR(size_win.yt, sheet_top, 1e-9);
    });
    s.hit(z_cancel);
    s.then([] { expect_window(size_win, {0, 8, 0, sheet_top}, "sheet after Cancel"); });
    s.hit(pstl::cancel);
    run_dialog(s);
    // Pins the arithmetic the first check relies on.
    EXPECT_NEAR(254 / 25.40005, 9.999980, 1e-6);
}

TEST_F(PaperSize, StoringWritesTheNamedSheetOnlyWhereItCan) {
    std::snprintf(sizename, sizename_size, "%s", "Sheet B");
    Session s;
    s.hit(pstl::size_button);
    // refuse_changes makes writes under the folder fail, so the first store raises the alert and
    // the file stays the same byte for byte.
    s.then([] { plat::refuse_changes(UserAppSupportFSRef.path); });
    s.then([] { answers().expect("could not be saved"); });
    s.hit(z_store);
    s.then([] {
        EXPECT_TRUE(answers().done());
        EXPECT_EQ(sheets_text(), three_sheets);
        plat::allow_changes();
    });
    // The second store rewrites only Sheet B's row with the sheet in force and leaves no .new file
    // behind.
    s.hit(z_store);
    s.then([] {
        const std::vector<NamedSheet> sheets = named_sheets();
        ASSERT_EQ(sheets.size(), 3u);
        EXPECT_EQ(sheets[1].name, "Sheet B");
        expect_window(sheets[1].sheet, {0, 8, 0, sheet_top}, "stored");
        expect_window(sheets[2].sheet, {0, 8.5, 0, 14}, "kept");
        EXPECT_FALSE(std::filesystem::exists(UserAppSupportFSRef.path / (std::string(sheets_file) + ".new")));
    });
    s.hit(z_ok);
    s.then([] {
        // A plot specification on that sheet finds its name again.
        sizename[0] = '\0';
        set_rec_f64(info, 74, 0);
        set_rec_f64(info, 82, 8);
        set_rec_f64(info, 90, 0);
        set_rec_f64(info, 98, sheet_top);
        update_papersize();
        EXPECT_STREQ(sizename, "Sheet B");
    });
    s.hit(pstl::cancel);
    run_dialog(s);
}

// ---- Dragging the frames ----

TEST(FrameLimits, ARectangleIsOrderedAndAtLeastFivePixelsWithinItsBounds) {
    const plat::Rect bounds{0, 0, 100, 200};
    // Rect is top, left, bottom, right. A 2 by 2 rectangle grows to 5 by 5; one left of 0 is moved
    // inside; one at the right edge of 200 keeps 200 and takes 195 as its left; one 2 high at the
    // bottom of 100 takes 95 as its top; reversed edges are swapped.
    const std::pair<plat::Rect, plat::Rect> cases[] = {{{20, 50, 22, 52}, {20, 50, 25, 55}},
                                                       {{20, -3, 22, -1}, {20, 0, 25, 5}},
                                                       {{20, 198, 22, 199}, {20, 195, 25, 200}},
                                                       {{98, 50, 100, 60}, {95, 50, 100, 60}},
                                                       {{30, 60, 20, 40}, {20, 40, 30, 60}}};
    for (const auto& [in, want] : cases) {
        plat::Rect r = in;
        compare_limits(&r, bounds);
        EXPECT_EQ(r, want) << in.top << "," << in.left << "," << in.bottom << "," << in.right;
    }
    // Point holds v before h, as global_at builds it: v of -4 is clamped to the top at 0, and h of
    // 300 to the right at 200.
    plat::Point p{-4, 300};
    pttorect(&p, bounds);
    EXPECT_EQ(p, (plat::Point{0, 200}));
}

// Turns dialog-local h, v into global coordinates by adding the dialog's top-left; plat::Point
// takes v first.
plat::Point global_at(int h, int v) {
    const plat::Rect b = plat::dialog_bounds(plotDPtr);
    return plat::Point{static_cast<std::int16_t>(b.top + v), static_cast<std::int16_t>(b.left + h)};
}

// A press in an item of the plot style dialog, the button held.
void press_at(int h, int v, int item) {
    // Unlike the release, the press names the dialog and the item it falls in.
    plat::EventRecord e;
    e.what = plat::mouseDown;
    e.where = global_at(h, v);
    e.dialog = plotDPtr;
    e.item = static_cast<std::int16_t>(item);
    post(e);
}

void release_at(int h, int v) {
    plat::EventRecord e;
    e.what = plat::mouseUp;
    e.where = global_at(h, v);
    post(e);
}

// Pixels of both previews.
std::uint64_t preview_pixels() {
    const plat::Port& p = *plat::dialog_port(plotDPtr);
    std::uint64_t sum = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 460; ++x) sum = sum * 1099511628211ull + p.pixel(x, y);
    return sum;
}

class FrameDrag : public PlotSetUp {
protected:
    // A preview of 20 by 10 inches at 10 pixels an inch.
    static void odd_preview() {
        // pRect is 200 by 100 pixels for the 20 by 10 inch sheet. The paper 5 to 15 by 0 to 5 maps
        // from the sheet's top: left 10 + 5 * 10 = 60, right 160, top 10 + (10 - 5) * 10 = 60,
        // bottom 110, hence plotRect.
        pRect = {10, 10, 110, 210};
        size_win = {0, 20, 0, 10};
        plot_record_if_any()->paper = {5, 15, 0, 5};
        plot_record_if_any()->world = {0, 100, 0, 50};
        plotRect = {60, 60, 110, 160};
        psprop = spprop = 1;
    }
    static void press(Session& s, int h, int v, int item) {
        s.then([h, v, item] { press_at(h, v, item); });
    }
};

TEST_F(FrameDrag, ResizingThePaperFrameKeepsTheProportionAndTheLockedScreenSetsTheScale) {
    Session s;
    s.then([] { odd_preview(); });
    // (158, 108) is 2 pixels inside the bottom-right corner of plotRect, (160, 110).
    press(s, 158, 108, pstl::paper_preview);
    // Dragging to (130, 90) leaves 30 pixels of height; the 2:1 of the 10 by 5 paper makes the
    // frame 60 wide, so its right edge is 120, not 130. In inches that is 6 by 3 from the top-left
    // (5, 5), and with the world held the scale is 6 / 100 = 0.06.
    s.then([] { plat::follow_held_pointer(global_at(130, 90)); });
    s.then([this] {
        // Followed live, before the release.
        EXPECT_EQ(plotRect, (plat::Rect{60, 60, 90, 120}));
        expect_window(rec()->paper, {5, 11, 2, 5}, "paper while held");
        release_at(130, 90);
    });
    s.then([this] {
        EXPECT_EQ(plotRect, (plat::Rect{60, 60, 90, 120}));
        expect_window(rec()->paper, {5, 11, 2, 5}, "paper");
        expect_window(rec()->world, {0, 100, 0, 50}, "world");
        EXPECT_NEAR(output_defs.plot_scale, 0.06, 1e-12);
        EXPECT_NEAR(value_of(pstl::scale), 0.06, 1e-12);
    });
    s.hit(pstl::cancel);
    run_dialog(s);
}

TEST_F(FrameDrag, MovingThePaperFrameStopsAtTheEdgeWithItsSize) {
    Session s;
    s.then([] { odd_preview(); });
    // The press is mid-frame and the move is 80 pixels right; the frame would reach 240 but stops
    // at pRect's right edge of 210 with its 100 pixel width kept, so the paper runs from 10 to 20
    // inches. Moving leaves the scale at 0.08.
    press(s, 100, 80, pstl::paper_preview);
    s.then([] { plat::follow_held_pointer(global_at(180, 80)); });
    s.then([] { release_at(180, 80); });
    s.then([this] {
        EXPECT_EQ(plotRect, (plat::Rect{60, 110, 110, 210}));
        expect_window(rec()->paper, {10, 20, 0, 5}, "paper");
        expect_window(rec()->world, {0, 100, 0, 50}, "world");
        EXPECT_NEAR(output_defs.plot_scale, 0.08, 1e-12);
    });
    s.hit(pstl::cancel);
    run_dialog(s);
}

TEST_F(FrameDrag, PastTheTopLeftCornerTheEdgesAreExchangedAndNeverUnderFivePixels) {
    // With psprop 0, dragging the bottom-right corner to (20, 20), past the top-left at (60, 60),
    // swaps the edges; dragging to (58, 58) would leave 2 pixels, which are raised to 5.
    const std::pair<plat::Point, plat::Rect> cases[] = {{{20, 20}, {20, 20, 60, 60}}, {{58, 58}, {58, 58, 63, 63}}};
    for (const auto& [to, want] : cases) {
        Session s;
        s.then([] {
            odd_preview();
            psprop = 0;
        });
        press(s, 158, 108, pstl::paper_preview);
        s.then([to = to] { plat::follow_held_pointer(global_at(to.h, to.v)); });
        s.then([to = to] { release_at(to.h, to.v); });
        s.then([want = want] { EXPECT_EQ(plotRect, want); });
        s.hit(pstl::cancel);
        run_dialog(s);
    }
}

TEST_F(FrameDrag, APressOutsideLockedOrReleasedAtOnceChangesAndRedrawsNothing) {
    struct Case {
        const char* what;
        int h, v;
        bool lock_paper, release_first;
    };
    // A press at (40, 40) misses the frame; with the paper locked the frame is not dragged; a
    // release posted right after the press ends the drag before any move. In each case the frame,
    // the record and the preview's pixels stay the same.
    const Case cases[] = {{"outside", 40, 40, false, false},
                          {"locked", 100, 80, true, false},
                          {"released at once", 158, 108, false, true}};
    for (const Case& c : cases) {
        Session s;
        // Shared, so that the value taken in one step is seen by the check in a later one.
        auto before = std::make_shared<std::uint64_t>(0);
        s.then([c] {
            odd_preview();
            if (c.lock_paper) {
                unlock(pstl::screen_lock);
                lock(pstl::paper_lock);
            }
        });
        s.then([c, before] {
            *before = preview_pixels();
            press_at(c.h, c.v, pstl::paper_preview);
            if (c.release_first) release_at(c.h, c.v);
        });
        if (!c.release_first) s.then([c] { release_at(c.h, c.v); });
        s.then([this, c, before] {
            EXPECT_EQ(plotRect, (plat::Rect{60, 60, 110, 160})) << c.what;
            expect_window(rec()->paper, {5, 15, 0, 5}, c.what);
            EXPECT_EQ(preview_pixels(), *before) << c.what;
        });
        s.hit(pstl::cancel);
        run_dialog(s);
    }
}

TEST_F(FrameDrag, TheScreenFrameMovedOffThePreviewMovesTheWorldThereWhole) {
    Session s;
    s.then([] {
        unlock(pstl::screen_lock);
        lock(pstl::paper_lock);
        EXPECT_FALSE(visible(pstl::off_screen));
    });
    press(s, 100, 80, pstl::screen_preview);
    // Followed to 250 and released at 400: 300 pixels from the press. The world moves whole with
    // its size kept, and off_screen appears once the frame has left the preview.
    s.then([] { plat::follow_held_pointer(global_at(250, 80)); });
    s.then([] { release_at(400, 80); });
    s.then([this] {
        // 300 pixels at 100 units in 220.
        EXPECT_NEAR(rec()->world.xl, 300 * 100.0 / 220, 1e-9);
        EXPECT_EQ(rec()->world.xr - rec()->world.xl, 100);
        EXPECT_EQ(rec()->world.yt - rec()->world.yb, 50);
        EXPECT_TRUE(visible(pstl::off_screen));
        expect_window(rec()->paper, {0, 8, 0, 4}, "paper");
        EXPECT_NEAR(output_defs.plot_scale, 0.08, 1e-12);
    });
    s.hit(pstl::cancel);
    run_dialog(s);
}

TEST_F(FrameDrag, WithTheScaleLockedTheScreenFrameResizesThePaperAtOnce) {
    Session s;
    // Hitting the screen lock here leaves scalelock at 1, so the drag that follows runs with the
    // scale locked.
    s.hit(pstl::screen_lock);
    s.then([] { EXPECT_EQ(scalelock, 1); });
    press(s, 238, 144, pstl::screen_preview);
    s.then([] { plat::follow_held_pointer(global_at(130, 90)); });
    s.then([this] {
        // Frame (36, 20, 90, 130): 54 of the view's 110 pixels high, the
        // width made twice the height from the top-left corner (the paper's
        // 2:1); at 0.08 the paper follows from its top-left corner.
        const double h = 54 * 50.0 / 110;
        expect_window(rec()->world, {0, 2 * h, 50 - h, 50}, "world while held");
        expect_window(rec()->paper, {0, 0.08 * 2 * h, 4 - 0.08 * h, 4}, "paper while held");
        release_at(130, 90);
    });
    // Dragging the frame leaves the locked scale at 0.08.
    s.then([] { EXPECT_NEAR(output_defs.plot_scale, 0.08, 1e-12); });
    s.hit(pstl::cancel);
    run_dialog(s);
}

}  // namespace
}  // namespace drav::test

// The plot style dialog and the named plot specifications, driven as a
// person would: Letter's printable page of 576 by 734 points at 72 per inch
// (a sheet of 8 by 10.194444 inches), the view (0, 100, 0, 50), inches on
// paper. The previews: item 5 at (20, 36) and item 9 at (270, 36), each
// 220 pixels square (item 15).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/preferences.h"
#include "dialogs/common/dialog_filters.h"
#include "dialogs/plotting/page_setup_dialog.h"
#include "dialogs/plotting/plot_style_dialog.h"
#include "display/graphics_unit.h"
#include "display/screen.h"
#include "platform/core/process.h"
#include "platform/ui/data_browser_qt.h"
#include "platform/ui/dialogs.h"
#include "plot/plot_sheets.h"
#include "plot/plot_spec.h"
#include "store/number_text.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/undo.h"
#include "tests/dialogs/plot_dialog_fixture.h"
#include "store/record_changes.h"
#include "tests/plot/plot_fixture.h"
#include "tests/support/drawing_file.h"
#include "tests/support/file_dialog_script.h"
#include "tests/support/session.h"
#include "tests/support/toolkit_keys.h"

namespace drav::test {
namespace {

PlotRec* rec_of() { return plot_record_if_any(); }
using namespace plot_dialog;

void expect_rect(const plat::Rect& r, const plat::Rect& want, const char* what) {
    EXPECT_EQ(r.top, want.top) << what;
    EXPECT_EQ(r.left, want.left) << what;
    EXPECT_EQ(r.bottom, want.bottom) << what;
    EXPECT_EQ(r.right, want.right) << what;
}

ObjectRec spec_record(const char* name, const WindowRec& world, const WindowRec& paper, const WindowRec& sheet) {
    ObjectRec r{};
    set_rec_kind(r, rk_plot_spec);
    const WindowRec* w[] = {&world, &paper};
    for (int i = 0; i < 2; ++i) {
        set_rec_f64(r, 2 + 32 * i, w[i]->xl);
        set_rec_f64(r, 10 + 32 * i, w[i]->xr);
        set_rec_f64(r, 18 + 32 * i, w[i]->yb);
        set_rec_f64(r, 26 + 32 * i, w[i]->yt);
    }
    set_rec_str(r, pspec::name, 8, name);
    set_rec_f64(r, 74, sheet.xl);
    set_rec_f64(r, 82, sheet.xr);
    set_rec_f64(r, 90, sheet.yb);
    set_rec_f64(r, 98, sheet.yt);
    return r;
}

const WindowRec letter_area{0, 8, 0, 734.0 / 72};

class PlotStyle : public PlotDialog {
protected:
    void put_specs(const std::vector<ObjectRec>& specs) {
        std::int16_t slot = first_view_slot;
        for (const ObjectRec& r : specs) dir_put_info(slot++, r);
        nomore_info();
    }
};

TEST_F(PlotStyle, TheFirstOpeningLocksTheScreenAndShapesBothPreviews) {
    Session s;
    s.then([] {
        EXPECT_EQ(scrnlock, 1);
        EXPECT_EQ(plotlock, 0);
        EXPECT_EQ(scalelock, 0);
        EXPECT_EQ(text_of(pstl::size_name), "Size read from Page Setup.");
        // A locked quantity's editor is off; the sheet comes from the page setup.
        EXPECT_FALSE(enabled(pstl::screen_button));
        EXPECT_TRUE(enabled(pstl::paper_button));
        EXPECT_FALSE(enabled(pstl::size_button));
        EXPECT_TRUE(enabled(pstl::scale_button));
        EXPECT_FALSE(visible(pstl::spec_label));
        EXPECT_FALSE(visible(pstl::spec_name));
        EXPECT_FALSE(visible(pstl::off_screen));
        EXPECT_EQ(plat::item_value(item_of(pstl::proportion)), 4);
        // 100 by 50 in 220 square: 220 by 110. The sheet 8 by 10.194 in 220
        // square: trunc(8 / 10.194444 x 220) = 172 wide.
        expect_rect(sRect, {36, 20, 146, 240}, "sRect");
        expect_rect(scrnRect, {36, 20, 146, 240}, "scrnRect");
        expect_rect(pRect, {36, 270, 256, 442}, "pRect");
        // Paper (0, 8, 0, 4): its top 4 / 10.194444 of 220 above the bottom.
        expect_rect(plotRect, {169, 270, 256, 442}, "plotRect");
        EXPECT_NEAR(std::stod(text_of(pstl::scale)), 0.08, 1e-12);
        expect_window(size_win, letter_area, "sheet");
        // The screen frame is grey (locked), the paper frame black: along
        // their top edges every other pixel, or every pixel, is inverted.
        const plat::Port& p = *plat::dialog_port(plotDPtr);
        int inverted_screen = 0, inverted_paper = 0;
        for (int x = 30; x < 40; ++x) inverted_screen += p.pixel(x, 36) != plat::white_pixel;
        for (int x = 300; x < 310; ++x) inverted_paper += p.pixel(x, 169) != plat::white_pixel;
        EXPECT_EQ(inverted_screen, 5);
        EXPECT_EQ(inverted_paper, 10);
    });
    s.hit(pstl::cancel);
    run_dialog(s);
}

TEST_F(PlotStyle, ClosedPadlocksPassTheLockOnAndOkRemembersIt) {
    Session s;
    s.hit(pstl::screen_lock);
    s.then([] {
        EXPECT_EQ(scalelock, 1);
        EXPECT_EQ(scrnlock, 0);
        EXPECT_EQ(plotlock, 0);
        EXPECT_TRUE(enabled(pstl::screen_button));
        EXPECT_FALSE(enabled(pstl::scale_button));
        // The picture of an open padlock has no right leg above the body.
        const plat::Port& p = *plat::dialog_port(plotDPtr);
        EXPECT_EQ(p.pixel(33, 272), plat::white_pixel);  // padlock 13, open
        EXPECT_EQ(p.pixel(33, 350), plat::black_pixel);  // padlock 14, closed
    });
    s.hit(pstl::scale_lock);
    s.then([] {
        EXPECT_EQ(plotlock, 1);
        EXPECT_EQ(scalelock, 0);
        EXPECT_EQ(scrnlock, 0);
    });
    s.hit(pstl::ok);
    run_dialog(s);
    EXPECT_EQ(lplotlock, 1);
    EXPECT_EQ(lscalelock, 0);
    Session again;
    again.then([] { EXPECT_EQ(plotlock, 1); });
    // Opening unlocked 14, then 13: the closed paper padlock hands the lock
    // to the scale, unlocked two unlocks ago.
    again.hit(pstl::paper_lock);
    again.then([] {
        EXPECT_EQ(scalelock, 1);
        EXPECT_EQ(plotlock, 0);
        EXPECT_EQ(scrnlock, 0);
    });
    again.hit(pstl::ok);
    run_dialog(again);
    EXPECT_EQ(lscalelock, 1);
    EXPECT_EQ(lplotlock, 0);
    Session third;
    third.then([] {
        EXPECT_EQ(scalelock, 1);
        EXPECT_EQ(scrnlock, 0);
    });
    third.hit(pstl::cancel);
    run_dialog(third);
    EXPECT_EQ(lscalelock, 1);
}

TEST_F(PlotStyle, TheWholeSheetButtonFitsTheViewWhateverTheLock) {
    for (bool scale_locked : {false, true}) {
        rec()->world = {10, 60, -5, 45};
        // Laid out on the whole sheet, which the opening keeps.
        rec_of()->paper = {0, 8, 0, 734.0 / 72};
        Session s;
        if (scale_locked) s.hit(pstl::screen_lock);
        s.then([scale_locked] {
            EXPECT_EQ(scalelock, scale_locked ? 1 : 0);
            // The square world on the whole sheet: paper (0, 8, 0, 8), 8 / 50.
            expect_window(rec_of()->paper, {0, 8, 0, 8}, "paper at opening");
            EXPECT_NEAR(output_defs.plot_scale, 0.16, 1e-12);
        });
        s.hit(pstl::whole_sheet);
        s.then([] {
            expect_window(rec_of()->world, {0, 100, 0, 50}, "world");
            expect_window(rec_of()->paper, {0, 8, 0, 4}, "paper");
            EXPECT_NEAR(std::stod(text_of(pstl::scale)), 0.08, 1e-12);
            expect_rect(plotRect, {169, 270, 256, 442}, "plotRect");
        });
        s.hit(pstl::ok);
        run_dialog(s);
        EXPECT_DOUBLE_EQ(output_defs.plot_scale, 0.08);
        lscalelock = lplotlock = 0;
    }
}

TEST_F(PlotStyle, CancelPutsScalePaperWorldAndSheetBack) {
    PlotRec* r = rec();
    r->world = {10, 60, -5, 45};
    r->paper = {1, 3, 1, 3};
    output_defs.plot_scale = 0.5;
    Session s;
    s.hit(pstl::whole_sheet);
    s.then([] { size_win.xr = 11; });
    s.hit(pstl::cancel);
    run_dialog(s);
    expect_window(r->world, {10, 60, -5, 45}, "world");
    expect_window(r->paper, {1, 3, 1, 3}, "paper");
    EXPECT_EQ(output_defs.plot_scale, 0.5);
    expect_window(size_win, letter_area, "sheet");
    EXPECT_EQ(plotDPtr, nullptr);
}

TEST_F(PlotStyle, OkKeepsTheExactScaleAndRefusesNoScale) {
    rec()->world = {0, 96000, 0, 48000};
    Session s;
    s.then([] { EXPECT_EQ(text_of(pstl::scale), "0.0001"); });
    s.hit(pstl::ok);
    run_dialog(s);
    EXPECT_EQ(output_defs.plot_scale, 8.0 / 96000);
    // Typed scales: 0 and less are refused, the dialog stays.
    Session t;
    t.type(pstl::scale, "0");
    t.then([] { answers().expect("out of range"); });
    t.hit(pstl::ok);
    t.then([] {
        EXPECT_TRUE(answers().done());
        EXPECT_NE(plotDPtr, nullptr);
    });
    // The world 96000 wide: 4.8 inches of paper at 0.00005.
    t.type(pstl::scale, "0.00005");
    t.hit(pstl::ok);
    run_dialog(t);
    EXPECT_EQ(output_defs.plot_scale, 0.00005);
}

TEST_F(PlotStyle, OnlyAChangedScaleRedrawsTheDrawingAndOnlyWhenWidthsFollowIt) {
    struct Case {
        const char* typed;
        std::uint16_t flags;
        bool redrawn;
    };
    const Case cases[] = {
        {nullptr, 0x1F8, false}, {"0.05", 0x008, true}, {"0.05", 0x100, true}, {"0.06", 0x007, false}};
    for (const Case& c : cases) {
        output_defs.flags = c.flags;
        output_defs.plot_scale = 0.08;
        myCGrafPtr->row(40)[40] = 0xFF123456u;
        Session s;
        if (c.typed) s.type(pstl::scale, c.typed);
        s.hit(pstl::ok);
        run_dialog(s);
        EXPECT_EQ(myCGrafPtr->pixel(40, 40) != 0xFF123456u, c.redrawn) << (c.typed ? c.typed : "-") << " " << c.flags;
    }
}

TEST_F(PlotStyle, FramesAreXorPairsCutToThePaperPreview) {
    Session s;
    s.then([] {
        plat::Port& p = *plat::dialog_port(plotDPtr);
        std::vector<std::uint32_t> before(p.pixels().begin(), p.pixels().end());
        struct Case {
            plat::Rect in, out;
        };
        const Case cases[] = {
            {{100, 300, 150, 400}, {100, 300, 150, 400}},
            {{100, 300, 150, 303}, {100, 300, 150, 305}},   // 3 wide becomes 5
            {{100, 200, 150, 320}, {100, 270, 150, 320}},   // left of the preview: from its edge
            {{10, 300, 20, 400}, {36, 300, 41, 400}},       // above it: 5 high from its top
        };
        for (const Case& c : cases) {
            plat::Rect r = c.in;
            framepaper(&r);
            expect_rect(r, c.out, "corrected");
            EXPECT_NE(std::vector<std::uint32_t>(p.pixels().begin(), p.pixels().end()), before);
            framepaper(&r);
            EXPECT_EQ(std::vector<std::uint32_t>(p.pixels().begin(), p.pixels().end()), before);
        }
    });
    s.hit(pstl::cancel);
    run_dialog(s);
}

TEST_F(PlotStyle, RecalculationKeepsTheScaleEqualToPaperOverWorld) {
    Session s;
    s.then([] {
        PlotRec* r = plot_record_if_any();
        r->world = {0, 100, 0, 50};
        r->paper = {0, 10, 0, 5};
        recalc_scale();
        EXPECT_DOUBLE_EQ(output_defs.plot_scale, 0.1);
        EXPECT_EQ(text_of(pstl::scale), "0.1000");
        output_defs.plot_scale = 0.2;
        recalc_screen();
        expect_window(r->world, {0, 50, 25, 50}, "recalc_screen");
        // The frame follows: the upper left quarter of the screen preview.
        expect_rect(scrnRect, {36, 20, 91, 130}, "scrnRect");
        r->world = {0, 100, 0, 50};
        r->paper = {0, 8, 0, 4};
        output_defs.plot_scale = 0.05;
        recalc_plot(1, 1);
        expect_window(r->paper, {0, 5, 1.5, 4}, "recalc_plot");
        plotlock = 1;
        r->paper = {0, 8, 0, 4};
        const plat::Rect kept = plotRect;
        recalc_plot(1, 1);
        expect_window(r->paper, {0, 8, 0, 4}, "paper locked");
        expect_rect(plotRect, kept, "plotRect kept");
        plotlock = 0;
        // Millimetres on paper: 0.8 mm of paper per unit.
        output_defs.paper_units = 8;
        r->paper = {0, 8, 0, 4};
        recalc_scale();
        EXPECT_NEAR(output_defs.plot_scale, 8 * 25.40005 / 100, 1e-9);
        output_defs.paper_units = 1;
    });
    s.hit(pstl::cancel);
    run_dialog(s);
}

TEST_F(PlotStyle, AnOddSheetShapesThePaperPreview) {
    Session s;
    s.then([] {
        struct Case {
            WindowRec sheet;
            int width, height;
        };
        const Case cases[] = {{{0, 11, 0, 8.5}, 220, 170}, {{0, 8.5, 0, 11}, 170, 220}, {{0, 17, 0, 11}, 220, 142}};
        for (const Case& c : cases) {
            size_win = c.sheet;
            update_paperRect();
            EXPECT_EQ(pRect.left, 270);
            EXPECT_EQ(pRect.top, 36);
            EXPECT_EQ(pRect.right - pRect.left, c.width) << c.sheet.xr;
            EXPECT_EQ(pRect.bottom - pRect.top, c.height) << c.sheet.xr;
            expect_rect(plotRect, pRect, "plotRect");
        }
    });
    s.hit(pstl::cancel);
    run_dialog(s);
}

TEST_F(PlotStyle, TheScaleDialogsUnitLabelByUnitCode) {
    Session s;
    s.then([] {
        const std::pair<int, const char*> cases[] = {{0, "units"}, {1, "inches"}, {3, "inches"}, {5, "feet"},
                                                     {7, "miles"}, {8, "millimetres"}, {9, "metres"},
                                                     {10, "kilometres"}, {11, "centimetres"}, {12, "inches"},
                                                     {-1, "inches"}};
        const std::int16_t kept = units_defs.units_code;
        for (const auto& [code, name] : cases) {
            units_defs.units_code = static_cast<std::int16_t>(code);
            select_units(plotDPtr);  // item 7 stands in for the scale dialog's label
            EXPECT_EQ(text_of(7), name) << code;
        }
        units_defs.units_code = kept;
    });
    s.hit(pstl::cancel);
    run_dialog(s);
}

// ---- Named plot specifications ----

TEST_F(PlotStyle, WithNoneStoredOnlyTypingEnablesStore) {
    Session s;
    s.hit(pstl::named);
    s.then([] {
        for (int n : {1, 3, 5}) EXPECT_FALSE(enabled(n)) << n;
        EXPECT_EQ(plat::entry_count(item_of(4)), 0);
    });
    // A key typed into the name field acts at once.
    s.then([] {
        plat::DItem* field = item_of(8);
        ASSERT_EQ(plat::focus_item(plat::front_dialog()), field);
        plat::EventRecord e;
        e.what = plat::keyDown;
        e.message = 'Q';
        post(e);
    });
    s.then([] {
        EXPECT_EQ(text_of(8), "Q");
        EXPECT_TRUE(enabled(1));
        EXPECT_FALSE(enabled(3));
    });
    s.type(8, "");
    s.hit(8);
    s.then([] { EXPECT_FALSE(enabled(1)); });
    s.hit(2);
    s.then([] { EXPECT_EQ(plat::front_dialog(), plotDPtr); });
    s.hit(pstl::cancel);
    run_dialog(s);
}

TEST_F(PlotStyle, StoringAsksBeforeReplacingAndRefusesLongNames) {
    put_specs({spec_record("plan", {0, 10, 0, 5}, {0, 2, 0, 1}, {0, 0, 0, 0})});
    judge_unchanged_now();
    Session s;
    // An existing name: Yes replaces, keeping the slot and the name.
    s.hit(pstl::named);
    s.type(8, "plan");
    s.hit(8);
    s.then([] { answers().expect("exists already", 1); });
    s.hit(1);
    s.then([] {
        EXPECT_EQ(plat::front_dialog(), plotDPtr);
        EXPECT_TRUE(visible(pstl::spec_name));
        EXPECT_EQ(text_of(pstl::spec_name), "plan");
        EXPECT_TRUE(drawing_changed());
    });
    // Cancel to the question stores nothing and shows no name.
    s.hit(pstl::named);
    s.then([] { judge_unchanged_now(); });
    s.type(8, "plan");
    s.hit(8);
    s.then([] { answers().expect("exists already", 2); });
    s.hit(1);
    s.then([] {
        EXPECT_FALSE(visible(pstl::spec_name));
        EXPECT_FALSE(drawing_changed());
    });
    // Eight characters are too many; seven are stored.
    s.hit(pstl::named);
    s.type(8, "ABCDEFGH");
    s.hit(8);
    s.then([] { answers().expect("at most 7 characters"); });
    s.hit(1);
    s.then([] {
        EXPECT_NE(plat::front_dialog(), plotDPtr);
        EXPECT_FALSE(enabled(1));
    });
    s.type(8, "ABCDEFG");
    s.hit(8);
    s.hit(1);
    s.then([] { EXPECT_EQ(text_of(pstl::spec_name), "ABCDEFG"); });
    s.hit(pstl::ok);
    run_dialog(s);
    nomore_info();
    get_info(7);
    EXPECT_STREQ(rec_str(info, pspec::name), "plan");
    // The set-up at OK: world (0, 100, 0, 50), paper (0, 8, 0, 4).
    expect_window(spec_world(info), {0, 100, 0, 50}, "replaced world");
    expect_window(spec_paper(info), {0, 8, 0, 4}, "replaced paper");
    expect_window(spec_sheet(info), letter_area, "replaced sheet");
    get_info(8);
    EXPECT_STREQ(rec_str(info, pspec::name), "ABCDEFG");
}

TEST_F(PlotStyle, WithNoRoomTheNameIsRefusedAndTheDialogStays) {
    std::vector<ObjectRec> full;
    for (int i = 0; i < 29; ++i) full.push_back(spec_record(("s" + std::to_string(i)).c_str(), {0, 1, 0, 1}, {0, 1, 0, 1}, {}));
    put_specs(full);
    judge_unchanged_now();
    Session s;
    s.hit(pstl::named);
    s.type(8, "more");
    s.hit(8);
    s.then([] { answers().expect("no free place for \"more\""); });
    s.hit(1);
    s.then([] {
        EXPECT_NE(plat::front_dialog(), plotDPtr);
        EXPECT_FALSE(drawing_changed());
    });
    s.hit(2);
    s.then([] { EXPECT_FALSE(visible(pstl::spec_name)); });
    s.hit(pstl::cancel);
    run_dialog(s);
}

TEST_F(PlotStyle, RecallingTheFirstStoredAndATypedNameOverridingTheRow) {
    put_specs({ObjectRec{}, spec_record("far", {0, 50, 0, 50}, {1, 5, 1, 5}, {0, 11, 0, 8.5}),
               spec_record("near", {20, 40, 10, 20}, {0, 4, 0, 2}, {}),
               spec_record("odd", {0, 0, 0, 0}, {1, 1, 1, 1}, {0, -1, 0, HUGE_VAL})});
    Session s;
    s.hit(pstl::named);
    s.then([] {
        EXPECT_EQ(plat::entry_count(item_of(4)), 3);
        EXPECT_TRUE(plat::list_row_selected(item_of(4), 1));
        EXPECT_TRUE(enabled(3));
        EXPECT_TRUE(enabled(5));
    });
    s.hit(3);
    s.then([] {
        PlotRec* r = plot_record_if_any();
        // The sheet 11 by 8.5 recalled; world and paper as stored, scale 4 / 50.
        expect_window(size_win, {0, 11, 0, 8.5}, "sheet");
        expect_rect(pRect, {36, 270, 206, 490}, "pRect");
        expect_window(r->world, {0, 50, 0, 50}, "world");
        expect_window(r->paper, {1, 5, 1, 5}, "paper");
        EXPECT_NEAR(output_defs.plot_scale, 0.08, 1e-12);
        EXPECT_EQ(text_of(pstl::spec_name), "far");
        EXPECT_TRUE(visible(pstl::spec_label));
    });
    // A row picked, then another name typed: the typed one is recalled.
    s.hit(pstl::named);
    s.then([] { plat::post_choice(item_of(4), 1); });
    s.type(8, "near");
    s.hit(8);
    s.hit(3);
    s.then([] {
        PlotRec* r = plot_record_if_any();
        // No sheet stored: the sheet stays.
        expect_window(size_win, {0, 11, 0, 8.5}, "sheet kept");
        expect_window(r->world, {20, 40, 10, 20}, "world");
        expect_window(r->paper, {0, 4, 0, 2}, "paper");
        EXPECT_EQ(text_of(pstl::spec_name), "near");
    });
    // Windows of no extent and a sheet of no size are not taken.
    s.hit(pstl::named);
    s.then([] { plat::post_row_double_click(item_of(4), 3); });
    s.then([] {
        PlotRec* r = plot_record_if_any();
        expect_window(size_win, {0, 11, 0, 8.5}, "sheet kept");
        expect_window(r->world, {20, 40, 10, 20}, "world kept");
        EXPECT_EQ(text_of(pstl::spec_name), "odd");
    });
    // A name no record has is said; Cancel then changes nothing.
    s.hit(pstl::named);
    s.type(8, "none");
    s.hit(8);
    s.then([] { answers().expect("No plot specification is named \"none\""); });
    s.hit(3);
    s.hit(2);
    s.then([] {
        EXPECT_EQ(text_of(pstl::spec_name), "odd");
        expect_window(plot_record_if_any()->world, {20, 40, 10, 20}, "world kept");
    });
    s.hit(pstl::cancel);
    run_dialog(s);
}

// A Tabloid set-up at 1:48: 768 by 480 inches of the drawing on 16 by 10
// of paper (16 / 768 = 10 / 480 = 1/48), within Tabloid landscape's
// printable area of 16.5 by 10.5.
ObjectRec qtr48() { return spec_record("QTR48", {12, 780, -6, 474}, {0.5, 16.5, 0.25, 10.25}, {0, 16.5, 0, 10.5}); }

void expect_qtr48_recalled() {
    PlotRec* r = plot_record_if_any();
    expect_window(size_win, {0, 16.5, 0, 10.5}, "sheet");
    expect_window(r->world, {12, 780, -6, 474}, "world");
    expect_window(r->paper, {0.5, 16.5, 0.25, 10.25}, "paper");
    EXPECT_NEAR(output_defs.plot_scale, 1.0 / 48, 1e-12);
    EXPECT_EQ(text_of(pstl::spec_name), "QTR48");
}

// A key as the keyboard gives it to the field that has the keys.
void keyboard(int qt_key, const char* text) {
    toolkit_key(plat::item_widget(plat::focus_item(plat::front_dialog())), qt_key, Qt::NoModifier, text);
}

// Return while the name field is empty finds Store greyed: nothing happens,
// and the highlighted set-up stays the one Recall recalls.
TEST_F(PlotStyle, ReturnWithTheNameEmptyDoesNothingAndRecallTakesTheHighlightedSetUp) {
    put_specs({qtr48(), spec_record("B", {0, 10, 0, 5}, {0, 2, 0, 1}, {})});
    Session s;
    s.hit(pstl::named);
    s.then([] {
        ASSERT_EQ(plat::focus_item(plat::front_dialog()), item_of(8));
        keyboard(Qt::Key_Return, "\r");
    });
    s.then([] {
        EXPECT_NE(plat::front_dialog(), plotDPtr);
        EXPECT_FALSE(enabled(1));
        keyboard(Qt::Key_Enter, "\x03");
    });
    s.then([] {
        EXPECT_NE(plat::front_dialog(), plotDPtr);
        EXPECT_FALSE(enabled(1));
    });
    s.hit(3);
    s.then([] { expect_qtr48_recalled(); });
    s.hit(pstl::ok);
    run_dialog(s);
    EXPECT_TRUE(answers().shown().empty());
}

// With a name typed Return stores the set-up under it. A name typed that no
// set-up has is said at Recall and at Delete, and the window stays for
// another choice.
TEST_F(PlotStyle, ReturnStoresATypedNameAndAnUnknownNameIsSaidAtRecallAndDelete) {
    put_specs({qtr48()});
    judge_unchanged_now();
    Session s;
    s.hit(pstl::named);
    s.then([] { toolkit_type(plat::item_widget(item_of(8)), "Q2"); });
    s.then([] {
        EXPECT_EQ(text_of(8), "Q2");
        EXPECT_TRUE(enabled(1));
        keyboard(Qt::Key_Return, "\r");
    });
    s.then([] {
        EXPECT_EQ(plat::front_dialog(), plotDPtr);
        EXPECT_EQ(text_of(pstl::spec_name), "Q2");
        EXPECT_EQ(spec_names(), (std::vector<std::string>{"QTR48", "Q2"}));
    });
    s.hit(pstl::named);
    s.type(8, "QTR4");
    s.hit(8);
    s.then([] { answers().expect("No plot specification is named \"QTR4\""); });
    s.hit(3);
    s.then([] {
        EXPECT_NE(plat::front_dialog(), plotDPtr);
        answers().expect("No plot specification is named \"QTR4\"");
    });
    s.hit(5);
    s.then([] {
        EXPECT_NE(plat::front_dialog(), plotDPtr);
        EXPECT_EQ(spec_names(), (std::vector<std::string>{"QTR48", "Q2"}));
    });
    // The row picked again: Recall takes it.
    s.then([] { plat::post_choice(item_of(4), 1); });
    s.hit(3);
    s.then([] { expect_qtr48_recalled(); });
    s.hit(pstl::ok);
    run_dialog(s);
}

TEST_F(PlotStyle, DeletingHidesTheNameAndMarksTheDrawingChanged) {
    put_specs({spec_record("a", {0, 50, 0, 50}, {1, 5, 1, 5}, {}), spec_record("b", {0, 10, 0, 5}, {0, 2, 0, 1}, {})});
    judge_unchanged_now();
    Session s;
    s.hit(pstl::named);
    s.then([] { plat::post_row_double_click(item_of(4), 2); });
    s.then([] { EXPECT_TRUE(visible(pstl::spec_name)); });
    s.hit(pstl::named);
    s.then([] { plat::post_choice(item_of(4), 2); });
    s.hit(5);
    s.then([] {
        EXPECT_FALSE(visible(pstl::spec_label));
        EXPECT_FALSE(visible(pstl::spec_name));
        EXPECT_TRUE(drawing_changed());
        EXPECT_EQ(spec_names(), std::vector<std::string>{"a"});
    });
    s.hit(pstl::named);
    s.then([] { EXPECT_EQ(plat::entry_count(item_of(4)), 1); });
    s.hit(2);
    s.hit(pstl::ok);
    run_dialog(s);
}

TEST_F(PlotStyle, ARecalledPlotSpecIsWhatTheNextPrintUses) {
    store({object(ok_point, 25, 25)});
    put_specs({spec_record("P", {0, 50, 0, 50}, {1, 5, 1, 5}, letter_area)});
    Session s;
    s.hit(pstl::named);
    s.then([] { plat::post_row_double_click(item_of(4), 1); });
    s.hit(pstl::ok);
    run_dialog(s);
    const auto calls = print_recorded();
    // Paper (3, 3) inches: device (216, 216), the PDF's (18 + 216, 40 + 216).
    bool found = false;
    for (const auto& c : after_clip(calls))
        if ((c.op == "move" || c.op == "line") && std::fabs(c.args[0] - 216) < 1 && std::fabs(c.args[1] - 216) < 1)
            found = true;
    EXPECT_TRUE(found);
}


// ---- In the running program ----

std::vector<std::uint8_t> file_bytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::uint64_t be64(const std::vector<std::uint8_t>& b, std::size_t at) {
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < 8; ++i) v = v << 8 | b[at + i];
    return v;
}

// A drawing in inches (view 0-30 by 0-20) with a line from (10, 10) to
// (40, 10) and one from (20, 5) to (20, 15).
std::filesystem::path line_drawing(const char* file) {
    DrawingFile d;
    d.default_settings(3);
    d.objects.push_back(line_record(10, 10, 30, 0));
    d.objects.push_back(line_record(20, 5, 0, 10));
    const auto path = scratch_dir() / file;
    d.write(path);
    return path;
}

int line_ops(const plat::Picture& p) {
    int n = 0;
    for (const plat::PictOp& op : p.ops) n += op.opcode >= plat::pict::op_line && op.opcode <= plat::pict::op_short_line_from;
    return n;
}

class PlotStyleRun : public testing::Test {
protected:
    PrintScript script;
    void SetUp() override { plat::set_print_answerer(&script); }
    void TearDown() override {
        EXPECT_TRUE(script.setups.empty());
        EXPECT_TRUE(script.prints.empty());
    }
    // Page Setup's own dialog is dismissed; the plot style dialog follows.
    void page_setup(Session& s) {
        script.setups.push_back(plat::PageSetupReply{});
        s.menu(1, "page");
    }
    // Page Setup with a paper chosen and OK.
    void page_setup(Session& s, const char* paper, bool landscape) {
        plat::PageSetupReply a;
        a.accepted = true;
        a.format = plat::named_page_format(paper, landscape);
        script.setups.push_back(a);
        s.menu(1, "page");
    }
    // Ctrl+P to the recording: the length in points of the one line drawn.
    void print_line_length(Session& s, double* length) {
        s.then([this] { script.record(); });
        s.menu(1, "prnt");
        s.then([length] {
            const auto ops = drawn_ops(after_clip(plat::last_recording()), 1, 0, 0);
            ASSERT_GE(ops.size(), 2u);
            double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            ASSERT_EQ(std::sscanf(ops[0].c_str(), "m %lf %lf", &x1, &y1), 2) << ops[0];
            ASSERT_EQ(std::sscanf(ops[1].c_str(), "l %lf %lf", &x2, &y2), 2) << ops[1];
            *length = std::hypot(x2 - x1, y2 - y1);
        });
    }
};

// A drawing in inches with one slanted line 5 inches long, from (1.5, 2)
// to (5.5, 5).
std::filesystem::path slanted_line_drawing(const char* file) {
    DrawingFile d;
    d.default_settings(3);
    d.objects.push_back(line_record(1.5, 2, 4, 3));
    const auto path = scratch_dir() / file;
    d.write(path);
    return path;
}

TEST_F(PlotStyleRun, ALockedScaleStaysWhenPageSetupChangesThePaper) {
    const auto path = slanted_line_drawing("locked.2d");
    // Letter landscape's printable sheet: (792 - 36) by (612 - 58) points;
    // A4 portrait's: (595 - 36) by (842 - 58).
    const double a4_wide = 559.0 / 72, a4_high = 784.0 / 72;
    Session s;
    s.then([] { cur_win = {0, 9, 0, 7}; });
    page_setup(s, "Letter", true);
    s.hit(pstl::scale_button);
    s.type(10, "1");
    s.hit(10);
    s.hit(1);
    // The screen's closed padlock hands the lock to the scale.
    s.hit(pstl::screen_lock);
    s.then([] {
        EXPECT_EQ(scalelock, 1);
        EXPECT_EQ(output_defs.plot_scale, 1.0);
        expect_window(plot_record_if_any()->world, {0, 9, 0, 7}, "world on Letter");
        const WindowRec& p = plot_record_if_any()->paper;
        EXPECT_NEAR(p.xr - p.xl, 9, 1e-9);
        EXPECT_NEAR(p.yt - p.yb, 7, 1e-9);
    });
    s.hit(pstl::ok);
    double letter = 0, a4 = 0;
    print_line_length(s, &letter);
    // 9 inches of drawing do not fit across A4's 7.76: cut, with a word.
    s.then([] { answers().expect("does not fit"); });
    page_setup(s, "A4", false);
    s.then([a4_wide, a4_high] {
        EXPECT_TRUE(answers().done());
        EXPECT_EQ(scalelock, 1);
        EXPECT_EQ(text_of(pstl::scale), "1.0000");
        expect_window(size_win, {0, a4_wide, 0, a4_high}, "A4 sheet");
        const WindowRec& p = plot_record_if_any()->paper;
        EXPECT_NEAR(p.xl, 0, 1e-9);
        EXPECT_NEAR(p.xr, a4_wide, 1e-9);
        EXPECT_NEAR(p.yt - p.yb, 7, 1e-9);
        // The drawing part keeps its left and top edges.
        expect_window(plot_record_if_any()->world, {0, a4_wide, 0, 7}, "world on A4");
    });
    s.hit(pstl::ok);
    print_line_length(s, &a4);
    EXPECT_EQ(s.run({path.string()}), 0);
    // 5 inches at 1:1, 72 points an inch, on either paper.
    EXPECT_NEAR(letter, 360, 0.01);
    EXPECT_NEAR(a4, 360, 0.01);
}

// The drawn pieces of the recording: the length of each m-l pair.
std::vector<double> drawn_pieces(const std::vector<plat::VectorCall>& calls) {
    std::vector<double> out;
    double x = 0, y = 0;
    for (const plat::VectorCall& c : after_clip(calls)) {
        if (c.op == "line") out.push_back(std::hypot(c.args[0] - x, c.args[1] - y));
        if (c.op == "move" || c.op == "line") x = c.args[0], y = c.args[1];
    }
    return out;
}

// Inches, the view 0-300 by 0-200, line styles on paper: a line of style 3
// (dash 0.25, gap 0.125 on paper) from (12, 100) to (282, 100).
std::filesystem::path dashed_drawing(const char* file) {
    DrawingFile d;
    d.default_settings(3);
    set_rec_f64(d.settings[0], 10, 300);
    set_rec_f64(d.settings[0], 26, 200);
    set_rec_f64(d.settings[0], 42, 300);
    set_rec_f64(d.settings[0], 58, 200);
    set_rec_u16(d.settings[2], 46, of_style_on_paper);
    ObjectRec line = line_record(12, 100, 270, 0);
    line.b[obj::style] = 3;
    d.objects.push_back(line);
    const auto path = scratch_dir() / file;
    d.write(path);
    return path;
}

TEST_F(PlotStyleRun, AtOneToFortyEightADashOnPaperIsTwelveInchesOnScreenAndInPrint) {
    const auto path = dashed_drawing("dashes.2d");
    std::vector<double> printed;
    Session s;
    page_setup(s);
    one_to(s, "48");
    s.hit(pstl::ok);
    s.then([] {
        EXPECT_NEAR(output_defs.plot_scale, 1.0 / 48, 1e-12);
        // The row of the line on screen: runs of ink of 12 inches with
        // gaps of 6, 15 of them over its 270 inches.
        double x1 = 12, y1 = 100, x2 = 282, y2 = 100;
        world_screen(&x1, &y1);
        world_screen(&x2, &y2);
        const plat::Port& p = *whichdrawPort();
        const int row = viewport.yt - static_cast<int>(std::lround(y1));
        std::vector<int> runs;
        int run = 0;
        // The last gap ends at the line's end, which is left out.
        for (int x = static_cast<int>(std::lround(x1)); x <= static_cast<int>(std::lround(x2)) - 6; ++x) {
            bool ink = false;
            for (int dy = -1; dy <= 1; ++dy) ink = ink || p.pixel(x, row + dy) != plat::white_pixel;
            if (ink) {
                ++run;
            } else if (run > 0) {
                runs.push_back(run);
                run = 0;
            }
        }
        if (run > 0) runs.push_back(run);
        const double dash = 12 * wvxm;
        std::string seen;
        for (int r : runs) seen += std::to_string(r) + " ";
        ASSERT_EQ(runs.size(), 15u) << "a dash of 12 inches is " << dash << " pixels: " << seen;
        // A pixel more for the pen's width.
        for (int r : runs) EXPECT_NEAR(r, dash + 1, 2.0);
    });
    s.then([this] { script.record(); });
    s.menu(1, "prnt");
    s.then([&printed] { printed = drawn_pieces(plat::last_recording()); });
    // The plot scale is stored with the drawing.
    quit_without_saving(s);
    EXPECT_EQ(s.run({path.string()}), 0);
    // On paper: 15 dashes of 0.25 inch, 18 points.
    ASSERT_EQ(printed.size(), 15u);
    for (double len : printed) EXPECT_NEAR(len, 18, 1e-6);
}

// Text on paper, 1/16 by 1/8 inch at the plot scale of 1 the drawing was
// saved with; Page Setup, Scale..., 1 = 48, OK, saved: the text settings
// hold 48 times as much, still 1/16 by 1/8 inch on paper.
TEST_F(PlotStyleRun, AtOneToFortyEightTextOnPaperKeepsItsPaperSize) {
    DrawingFile d;
    d.default_settings(3);
    set_rec_u16(d.settings[2], 46, of_text_on_paper);
    set_rec_f64(d.settings[3], 26, 0.0625);
    set_rec_f64(d.settings[3], 34, 0.125);
    set_rec_f64(d.settings[3], 42, 0.1);
    d.objects.push_back(line_record(1.5, 2, 4, 3));
    const auto path = scratch_dir() / "texts.2d";
    d.write(path);
    Session s;
    page_setup(s);
    one_to(s, "48");
    s.hit(pstl::ok);
    s.then([] { file_dialogs().expect_save(scratch_dir() / "texts"); });
    s.menu(1, "svas");
    EXPECT_EQ(s.run({path.string()}), 0);
    const std::vector<std::uint8_t> b = file_bytes(scratch_dir() / "texts.drw");
    ASSERT_GE(b.size(), 5u * 128);
    auto f64_at = [&b](std::size_t at) {
        const std::uint64_t bits = be64(b, at);
        double v = 0;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    };
    // 0.0625, 0.125 and 0.1 times 48.
    EXPECT_NEAR(f64_at(4 * 128 + 26), 3, 1e-12);
    EXPECT_NEAR(f64_at(4 * 128 + 34), 6, 1e-12);
    EXPECT_NEAR(f64_at(4 * 128 + 42), 4.8, 1e-12);
}

TEST_F(PlotStyleRun, AScaleTypedIntoTheScaleFieldIsThePrintsScale) {
    const auto path = slanted_line_drawing("typed.2d");
    double typed = 0;
    Session s;
    s.then([] { cur_win = {-4, 10, -3, 7}; });
    page_setup(s);
    s.type(pstl::scale, "0.5");
    s.hit(pstl::ok);
    print_line_length(s, &typed);
    page_setup(s);
    s.then([] {
        EXPECT_EQ(text_of(pstl::scale), "0.5000");
        const WindowRec& w = plot_record_if_any()->world;
        const WindowRec& p = plot_record_if_any()->paper;
        // The screen was locked: the paper area followed the typed scale.
        expect_window(w, {-4, 10, -3, 7}, "world");
        EXPECT_NEAR(p.xr - p.xl, 7, 1e-9);
        EXPECT_NEAR(p.yt - p.yb, 5, 1e-9);
    });
    s.hit(pstl::cancel);
    // The plot scale is stored with the drawing.
    quit_without_saving(s);
    EXPECT_EQ(s.run({path.string()}), 0);
    // 5 inches at 0.5: 2.5 inches of 72 points.
    EXPECT_NEAR(typed, 180, 0.01);
}

// A4 portrait's printable sheet is 559 by 784 points: 7.76 by 10.89
// inches. A view of 3 by 2.5 at 2:1, the scale locked; 1 typed over it
// and Tab: the part of the drawing follows at once, 6 by 5 on the same
// paper. Screen... then takes 5.7 by 6, which fits at 1:1 (at 2:1 it
// would be 11.4 wide and cut).
TEST_F(PlotStyleRun, AScaleTypedCountsOnceItsFieldIsLeft) {
    const auto path = slanted_line_drawing("left.2d");
    Session s;
    s.then([] { cur_win = {0, 3, 0, 2.5}; });
    script.setups.push_back(plat::PageSetupReply{true, plat::named_page_format("A4", false)});
    s.menu(1, "page");
    s.hit(pstl::scale_button);
    s.type(10, "2");
    s.hit(10);
    s.hit(1);
    s.hit(pstl::screen_lock);
    s.then([] {
        ASSERT_EQ(scalelock, 1);
        EXPECT_EQ(output_defs.plot_scale, 2.0);
        expect_window(plot_record_if_any()->world, {0, 3, 0, 2.5}, "world at 2:1");
    });
    s.type(pstl::scale, "1");
    s.key('\t');
    s.then([] {
        EXPECT_EQ(output_defs.plot_scale, 1.0);
        EXPECT_EQ(text_of(pstl::scale), "1.0000");
        const WindowRec& p = plot_record_if_any()->paper;
        EXPECT_NEAR(p.xr - p.xl, 6, 1e-9);
        EXPECT_NEAR(p.yt - p.yb, 5, 1e-9);
        expect_window(plot_record_if_any()->world, {0, 6, -2.5, 2.5}, "world at 1:1");
    });
    s.hit(pstl::screen_button);
    const std::pair<int, const char*> world_typed[] = {{5, "1"}, {7, "6.7"}, {9, "-3"}, {11, "3"}};
    for (const auto& [item, text] : world_typed) s.hit(item).type(item, text);
    s.hit(1);
    s.then([] {
        EXPECT_EQ(output_defs.plot_scale, 1.0);
        expect_window(plot_record_if_any()->world, {1, 6.7, -3, 3}, "world typed");
        const WindowRec& p = plot_record_if_any()->paper;
        EXPECT_NEAR(p.xr - p.xl, 5.7, 1e-9);
        EXPECT_NEAR(p.yt - p.yb, 6, 1e-9);
    });
    s.hit(pstl::ok);
    EXPECT_EQ(s.run({path.string()}), 0);
    EXPECT_EQ(output_defs.plot_scale, 1.0);
}

TEST_F(PlotStyleRun, ANamedPlotSpecIsSavedWithTheDrawingAndRecalledAfterReopening) {
    const auto path = line_drawing("plan.2d");
    {
        Session s;
        s.then([] { cur_win = {0, 100, 0, 50}; });
        page_setup(s);
        s.hit(pstl::whole_sheet);
        s.hit(pstl::named);
        s.type(8, "A1");
        s.hit(8);
        s.hit(1);
        s.then([] { EXPECT_EQ(text_of(pstl::spec_name), "A1"); });
        s.hit(pstl::ok);
        s.then([] {
            EXPECT_TRUE(drawing_changed());
            file_dialogs().expect_save(scratch_dir() / "plotted");
        });
        s.menu(1, "svas");
        EXPECT_EQ(s.run({path.string()}), 0);
    }
    const std::vector<std::uint8_t> b = file_bytes(scratch_dir() / "plotted.drw");
    ASSERT_GE(b.size(), 8u * 128);
    const std::size_t r = 7 * 128;
    EXPECT_EQ(b[r + 1] & 0x1F, 10);
    const std::pair<int, std::uint64_t> words[] = {
        {2, 0}, {10, 0x4059000000000000u}, {18, 0}, {26, 0x4049000000000000u},  // world 0 100 0 50
        {34, 0}, {42, 0x4020000000000000u}, {50, 0}, {58, 0x4010000000000000u},  // paper 0 8 0 4
        {74, 0}, {82, 0x4020000000000000u}, {90, 0}, {98, 0x4024638E38E38E39u}}; // sheet 0 8 0 734/72
    for (const auto& [off, bits] : words) EXPECT_EQ(be64(b, r + static_cast<std::size_t>(off)), bits) << "byte " << off;
    EXPECT_EQ(std::memcmp(b.data() + r + 66, "A1\0", 3), 0);

    Session s;
    s.then([] { cur_win = {-40, 160, -30, 70}; });
    page_setup(s);
    s.hit(pstl::named);
    s.then([] {
        ASSERT_EQ(plat::entry_count(item_of(4)), 1);
        EXPECT_EQ(plat::entry_text(item_of(4), 1), "A1");
        plat::post_row_double_click(item_of(4), 1);
    });
    s.then([] {
        expect_window(plot_record_if_any()->world, {0, 100, 0, 50}, "world");
        expect_window(plot_record_if_any()->paper, {0, 8, 0, 4}, "paper");
    });
    s.hit(pstl::ok);
    s.then([this] { script.record(); });
    s.menu(1, "prnt");
    s.then([] {
        // The line (10, 10)-(40, 10): 0.8 to 3.2 inches across, 0.8 up.
        const auto ops = drawn_ops(after_clip(plat::last_recording()), 1, 0, 0);
        ASSERT_GE(ops.size(), 2u);
        EXPECT_EQ(ops[0], "m 57.600000 57.600000");
        EXPECT_EQ(ops[1], "l 230.400000 57.600000");
    });
    EXPECT_EQ(s.run({(scratch_dir() / "plotted.drw").string()}), 0);
}

TEST_F(PlotStyleRun, FastSpecsShowsTheCurrentObjectAlone) {
    const auto path = line_drawing("fast.2d");
    struct Case {
        int fast;
        std::int16_t current;
        int lines_at_least, lines_at_most;
    };
    // Both lines; the second alone; nothing without a current object.
    const Case cases[] = {{0, 37, 2, 100}, {1, 37, 1, 1}, {1, -1, 0, 0}};
    for (const Case& c : cases) {
        PutIntPref("FastSpecs", c.fast);
        Session s;
        s.then([c] { indx = c.current; });
        page_setup(s);
        s.then([c] {
            const int n = line_ops(screenPict);
            EXPECT_GE(n, c.lines_at_least) << c.fast << " " << c.current;
            EXPECT_LE(n, c.lines_at_most) << c.fast << " " << c.current;
        });
        s.hit(pstl::cancel);
        EXPECT_EQ(s.run({path.string()}), 0);
    }
}

// ---- Papers ----

std::string file_text(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The program's own Page Setup window over the script's print dialog.
class OwnPageSetup final : public plat::PrintAnswerer {
public:
    explicit OwnPageSetup(PrintScript& prints) : prints_(prints) {}
    plat::PageSetupReply page_setup(const plat::PageFormat& current) override { return page_setup_window(current); }
    plat::PrintReply print(const plat::PrintRequest& r) override { return prints_.print(r); }

private:
    PrintScript& prints_;
};

// Inches: a slanted line from (12, 30), 450 across and 240 up: 510 inches
// (42'-6") long; 765 points at 1:48 (510 / 48 * 72).
std::filesystem::path wall_drawing(const char* file, double dx = 450, double dy = 240) {
    DrawingFile d;
    d.default_settings(3);
    d.objects.push_back(line_record(12, 30, dx, dy));
    const auto path = scratch_dir() / file;
    d.write(path);
    return path;
}

// The length of the one line of the last recording and its clip's width.
void recorded_line(double* length, double* clip_width) {
    const auto& calls = plat::last_recording();
    for (const auto& c : calls)
        if (c.op == "clip") *clip_width = c.args[2];
    const auto ops = drawn_ops(after_clip(calls), 1, 0, 0);
    ASSERT_GE(ops.size(), 2u);
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    ASSERT_EQ(std::sscanf(ops[0].c_str(), "m %lf %lf", &x1, &y1), 2) << ops[0];
    ASSERT_EQ(std::sscanf(ops[1].c_str(), "l %lf %lf", &x2, &y2), 2) << ops[1];
    *length = std::hypot(x2 - x1, y2 - y1);
}

// Page Setup offers the sheet file's papers: Tabloid turned is 17 by 11
// inches, 1224 by 792 points, and at 1:48 the line of 510 inches prints
// 765 points long, whole (on Letter it would be cut).
TEST_F(PlotStyleRun, TabloidLandscapeFromPageSetupPrintsAtOneToFortyEight) {
    const auto path = wall_drawing("tabloid.2d");
    const auto pdf = scratch_dir() / "tabloid.pdf";
    OwnPageSetup own(script);
    plat::set_print_answerer(&own);
    double length = 0, clip = 0;
    Session s;
    s.then([] { cur_win = {0, 480, 0, 300}; });
    s.menu(1, "page");
    // The papers of the sheet file the program ships, in its order.
    std::vector<std::string> names;
    std::ifstream sheets(plat::bundle_dir() / sheets_file);
    for (std::string line; std::getline(sheets, line);)
        if (!line.empty() && line[0] != '#' && line.find('\t') != std::string::npos)
            names.push_back(line.substr(0, line.find('\t')));
    const int tabloid = static_cast<int>(std::find(names.begin(), names.end(), "Tabloid") - names.begin()) + 1;
    ASSERT_LE(tabloid, static_cast<int>(names.size()));
    s.then([&] {
        plat::DItem* papers = item_of(psetup::paper);
        ASSERT_EQ(plat::entry_count(papers), static_cast<int>(names.size()));
        for (std::size_t i = 0; i < names.size(); ++i)
            EXPECT_EQ(plat::entry_text(papers, static_cast<int>(i) + 1), names[i]);
        EXPECT_EQ(getvalue(plat::front_dialog(), psetup::paper), 1);
    });
    s.choose(psetup::paper, tabloid);
    s.hit(psetup::landscape);
    s.hit(psetup::ok);
    s.then([] {
        // Tabloid's printable sheet: (1224 - 36) by (792 - 58) points.
        expect_window(size_win, {0, 1188.0 / 72, 0, 734.0 / 72}, "Tabloid sheet");
    });
    one_to(s, "48");
    s.hit(pstl::ok);
    s.then([this, pdf] { script.pdf(pdf); });
    s.menu(1, "prnt");
    s.then([this] { script.record(); });
    s.menu(1, "prnt");
    s.then([&] { recorded_line(&length, &clip); });
    // The plot scale is stored with the drawing.
    quit_without_saving(s);
    EXPECT_EQ(s.run({path.string()}), 0);
    plat::set_print_answerer(&script);
    EXPECT_EQ(answers().shown(), std::vector<std::string>{"Save the changes to this drawing before going on?"});
    EXPECT_NE(file_text(pdf).find("/MediaBox [0 0 1224 792]"), std::string::npos);
    EXPECT_NEAR(length, 765, 0.01);
    EXPECT_NEAR(output_defs.plot_scale, 1.0 / 48, 1e-12);
}

// The paper chosen in the print dialog's Properties is the print's page,
// and the drawing part is refit or cut on it as Page Setup would: Page
// Setup's Tabloid landscape at 1:48 (the paper area 10 by 6.25 inches for
// the view of 480 by 300), then Letter portrait chosen in the print dialog
// (a sheet 8 inches wide). The area is refit to 8 by 5 inches: 1:60, the
// line 612 points (510 / 60 * 72). With the scale locked the area is cut to
// 8 inches, with a word: the drawing part ends at 8 * 48 = 384, where the
// line is cut after (384 - 12) / 450 of its 510 inches.
TEST_F(PlotStyleRun, ThePaperChosenInThePrintDialogIsThePrintsPageRefitOrCut) {
    const auto path = wall_drawing("properties.2d");
    const struct {
        bool locked;
        const char* alert;
        double scale, length, clip;
    } cases[] = {{false, nullptr, 1.0 / 60, 612, 576},
                 {true, "does not fit", 1.0 / 48, (384.0 - 12) / 450 * 510 / 48 * 72, 576}};
    for (const auto& c : cases) {
        const auto pdf = scratch_dir() / "properties.pdf";
        std::filesystem::remove(pdf);
        double length = 0, clip = 0;
        Session s;
        s.then([] { cur_win = {0, 480, 0, 300}; });
        s.then([this] {
            plat::PageSetupReply tabloid;
            tabloid.accepted = true;
            tabloid.format = plat::paper_page_format(plat::Paper{"Tabloid", 792, 1224}, true);
            script.setups.push_back(tabloid);
        });
        s.menu(1, "page");
        one_to(s, "48");
        if (c.locked) s.hit(pstl::screen_lock);
        s.hit(pstl::ok);
        s.then([this, pdf, c] {
            script.pdf(pdf);
            script.prints.back().format = plat::named_page_format("Letter");
            if (c.alert) answers().expect(c.alert);
        });
        s.menu(1, "prnt");
        s.then([this] { script.record(); });
        s.menu(1, "prnt");
        s.then([&] { recorded_line(&length, &clip); });
        // The plot scale is stored with the drawing.
        quit_without_saving(s);
        EXPECT_EQ(s.run({path.string()}), 0);
        EXPECT_TRUE(answers().done()) << c.locked;
        EXPECT_NE(file_text(pdf).find("/MediaBox [0 0 612 792]"), std::string::npos) << c.locked;
        EXPECT_NEAR(output_defs.plot_scale, c.scale, 1e-9) << c.locked;
        EXPECT_NEAR(length, c.length, 0.01) << c.locked;
        EXPECT_NEAR(clip, c.clip, 0.01) << c.locked;
        plat::reset_page_format();
    }
}

// "A3 1:50": A3 landscape at 0.02, stored, saved; at a new start Page
// Setup is Letter, and the recalled set-up prints on its own A3 landscape
// page (1191 by 842 points): the line of 600 inches 864 points long (12
// inches), whole. A queue without A3 says so and prints nothing.
TEST_F(PlotStyleRun, ARecalledNamedSetUpPrintsOnItsOwnSheetAfterARestart) {
    const auto path = wall_drawing("a3.2d", 480, 360);
    {
        Session s;
        s.then([] { cur_win = {0, 600, 0, 400}; });
        page_setup(s, "A3", true);
        one_to(s, "50");
        s.hit(pstl::named);
        s.type(8, "A3 1:50");
        s.hit(8);
        s.hit(1);
        s.hit(pstl::ok);
        s.then([] { file_dialogs().expect_save(scratch_dir() / "a3"); });
        s.menu(1, "svas");
        EXPECT_EQ(s.run({path.string()}), 0);
    }
    // The stored sheet: A3 landscape's printable area, 1155 by 784 points.
    const std::vector<std::uint8_t> b = file_bytes(scratch_dir() / "a3.drw");
    ASSERT_GE(b.size(), 8u * 128);
    double sheet[4];
    for (int i = 0; i < 4; ++i) {
        const std::uint64_t bits = be64(b, 7 * 128 + 74 + 8 * static_cast<std::size_t>(i));
        std::memcpy(&sheet[i], &bits, 8);
    }
    EXPECT_NEAR(sheet[1], 1155.0 / 72, 1e-12);
    EXPECT_NEAR(sheet[3], 784.0 / 72, 1e-12);

    plat::reset_page_format();
    free_plot_record();
    const auto pdf = scratch_dir() / "a3.pdf";
    double length = 0, clip = 0;
    Session s;
    s.then([] { cur_win = {-40, 160, -30, 70}; });
    page_setup(s);
    s.hit(pstl::named);
    s.then([] { plat::post_row_double_click(item_of(4), 1); });
    s.hit(pstl::ok);
    s.then([this, pdf] { script.pdf(pdf); });
    s.menu(1, "prnt");
    s.then([this] { script.record(); });
    s.menu(1, "prnt");
    s.then([&] {
        recorded_line(&length, &clip);
        plat::PrintReply office;
        office.accepted = true;
        office.target = plat::PrintTarget::queue;
        office.queue = "Office";
        office.paper_missing = "A3";
        script.prints.push_back(office);
        answers().expect("\"Office\" has no A3 paper");
    });
    s.menu(1, "prnt");
    EXPECT_EQ(s.run({(scratch_dir() / "a3.drw").string()}), 0);
    EXPECT_TRUE(answers().done());
    EXPECT_NE(file_text(pdf).find("/MediaBox [0 0 1191 842]"), std::string::npos);
    EXPECT_NEAR(length, 864, 0.01);
    EXPECT_NEAR(output_defs.plot_scale, 0.02, 1e-12);
}

// A set-up stored on one sheet and recalled where Page Setup's page shares
// a side with it: Letter's printable sheet is 576 by 734 points, Legal's
// 576 by 950; turned, 756 by 554 and 972 by 554. At 1:48 the recalled part
// is the whole sheet, and the one line, an inch in from two opposite
// corners of it, prints whole on the recalled sheet's page.
TEST_F(PlotStyleRun, ASetUpRecalledOnASheetSharingASideWithThePageChangesThePage) {
    const struct {
        const char* in_force;
        const char* recalled;
        bool landscape;
        double paper_w, paper_h;  // the recalled page, points, as turned
    } cases[] = {{"Letter", "Legal", false, 612, 1008},
                 {"Letter", "Legal", true, 1008, 612},
                 {"Legal", "Letter", false, 612, 792},
                 {"Legal", "Letter", true, 792, 612}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.recalled) + (c.landscape ? " turned" : " upright"));
        // The printable sheet in inches: the page less 36 points across and 58 down.
        const double sw = (c.paper_w - 36) / 72, sh = (c.paper_h - 58) / 72;
        DrawingFile d;
        d.default_settings(3);
        d.objects.push_back(line_record(48, 48, (sw - 2) * 48, (sh - 2) * 48));
        const auto path = scratch_dir() / "shared_side.2d";
        d.write(path);
        const auto pdf = scratch_dir() / "shared_side.pdf";
        std::filesystem::remove(pdf);
        double length = 0, clip = 0;
        Session s;
        s.then([sw, sh] {
            const ObjectRec spec = spec_record("Shared", {0, sw * 48, 0, sh * 48}, {0, sw, 0, sh}, {0, sw, 0, sh});
            dir_put_info(first_view_slot, spec);
            nomore_info();
        });
        page_setup(s, c.in_force, c.landscape);
        s.hit(pstl::named);
        s.then([] { plat::post_row_double_click(item_of(4), 1); });
        s.hit(pstl::ok);
        s.then([this, pdf, c] {
            const plat::PageFormat& page = plat::kept_page_format();
            EXPECT_EQ(page.paper_width, c.paper_w);
            EXPECT_EQ(page.paper_height, c.paper_h);
            EXPECT_EQ(page.landscape, c.landscape);
            script.pdf(pdf);
        });
        s.menu(1, "prnt");
        s.then([this] { script.record(); });
        s.menu(1, "prnt");
        s.then([&] { recorded_line(&length, &clip); });
        // The plot scale is stored with the drawing.
        quit_without_saving(s);
        EXPECT_EQ(s.run({path.string()}), 0);
        const std::string box = "/MediaBox [0 0 " + std::to_string(static_cast<int>(c.paper_w)) + " " +
                                std::to_string(static_cast<int>(c.paper_h)) + "]";
        EXPECT_NE(file_text(pdf).find(box), std::string::npos) << box;
        EXPECT_NEAR(output_defs.plot_scale, 1.0 / 48, 1e-12);
        // From (1, 1) to (sw - 1, sh - 1) inches on the sheet, 72 points each.
        EXPECT_NEAR(length, std::hypot(sw - 2, sh - 2) * 72, 0.01);
        EXPECT_NEAR(clip, sw * 72, 0.01);
        plat::reset_page_format();
        free_plot_record();
    }
}

}  // namespace
}  // namespace drav::test

// The multi-line, polygon, curve, text, copy, scale and explode settings,
// driven through their dialogs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <numbers>

#include "base/command_loop.h"
#include "base/tool_options.h"
#include "dialogs/tool_settings/construct_settings.h"
#include "dialogs/tool_settings/tool_setting_dialogs.h"
#include "display/screen.h"
#include "platform/ui/data_browser_qt.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/windows.h"
#include "store/settings.h"
#include "store/units.h"
#include "tests/dialogs/settings_fixture.h"
#include "tests/support/harness.h"
#include "tests/support/layouts.h"
#include "tests/support/session.h"
#include "tests/support/settings_snapshot.h"
#include "tests/support/toolkit_keys.h"

using namespace drav;
using namespace drav::test;

namespace {

// The words matched in the alerts: a value outside its range, and text that cannot be read as a
// value.
constexpr const char* out_of_range = "out of range";
constexpr const char* unreadable = "can't be read";

// The settings-window fixture with plain units and no command running.
class ToolSettingDialogs : public SettingsWindows {
protected:
    // Replaces the base setup's units with defaults and sets the multi-line count to 2. It clears
    // both running-tool flags and aborted, so the locking tests and the aborted checks start from
    // a known 0.
    void SetUp() override {
        SettingsWindows::SetUp();
        units_defs = UnitsRec{};
        set_mlin_count(users_defs, 2);
        inbezier = inmodcopy = 0;
        aborted = 0;
    }
};

DialogPtr front() { return plat::front_dialog(); }
bool visible(int item) { return plat::item_visible(plat::dialog_item(front(), item)); }
std::string text(int item) { return plat::item_text(plat::dialog_item(front(), item)); }
// A hilite of 255 marks an item the person cannot use; any other value counts as enabled.
bool enabled(int item) { return plat::item_hilite(plat::dialog_item(front(), item)) != 255; }
// Compares item pointers of the front dialog, so it holds only for the field that has the keyboard
// focus when the check runs.
bool focused(int item) { return plat::focus_item(front()) == plat::dialog_item(front(), item); }

// Dark pixels of an item's area in the dialog's port.
int dark(int item) {
    // Counts pixels whose red part is below 0x8000. An inverted square is mostly dark, so it
    // counts far more pixels than a plain one.
    const plat::Rect r = plat::item_rect(plat::dialog_item(front(), item));
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) n += plat::color_of(plat::dialog_port(front())->pixel(x, y)).red < 0x8000;
    return n;
}

// The toolkit's report of a press on item `item` of d at (v, h) of its port.
void post_press(DialogPtr d, int item, int v, int h) {
    // The event carries the point in port coordinates offset by the dialog's bounds, vertical
    // first, the order in which the toolkit's Point stores it.
    const plat::Rect b = plat::dialog_bounds(d);
    plat::EventRecord e;
    e.what = plat::mouseDown;
    e.dialog = d;
    e.item = static_cast<std::int16_t>(item);
    e.where = plat::Point{static_cast<std::int16_t>(b.top + v), static_cast<std::int16_t>(b.left + h)};
    post(e);
}

// A click on click area `area` over the square item `square`.
Session& click_square(Session& s, int area, int square) {
    // The press goes to the click area item at the centre of the square, so the click area decides
    // which square that point falls in.
    return s.then([area, square] {
        DialogPtr d = front();
        const plat::Rect r = plat::item_rect(plat::dialog_item(d, square));
        post_press(d, area, (r.top + r.bottom) / 2, (r.left + r.right) / 2);
    });
}

}  // namespace

TEST_F(ToolSettingDialogs, MultiLineCountIsTwoTo255AndOkStoresOnlyItsFields) {
    // 1 and 256 are refused with the dialog left open; 255 is taken.
    Session s;
    // Starting state: the count field shows 2 from setup, and the wall width field, item 22, has
    // the focus.
    s.then([] {
        EXPECT_EQ(text(24), "2");
        EXPECT_TRUE(focused(22));
        // The chosen pivot square (1: the right face, item 10) is shown inverted.
        plat::draw_dialog(front());
        // More than 200 dark pixels beyond its neighbour mark square 10 as inverted.
        EXPECT_GT(dark(10), dark(9) + 200);
        EXPECT_GT(dark(19), dark(18) + 200);  // handle 1 as well
    });
    // 1 is refused at OK and the focus goes back to the count field. 300 is refused the same way
    // before 255 is typed.
    s.type(24, "1").hit(1);
    s.then([] { EXPECT_TRUE(focused(24)); });
    s.type(24, "300").hit(1).type(24, "255");
    s.hit(4).hit(5).hit(6);
    click_square(s, 7, 11);  // pivot: the left face
    click_square(s, 7, 16);  // end lines: both
    click_square(s, 7, 18);  // handle: centre
    s.type(22, "0.5").hit(1).ends();
    // One alert for 1 and one for 300, matched in that order.
    answers().expect("it must lie between 2 and 255.");
    answers().expect("it must lie between 2 and 255.");
    int result = -1;
    // The sorted list of changed settings must be exactly these six, so OK writes nothing outside
    // the dialog's own fields.
    EXPECT_EQ(changes(s, mlinsetup, &result),
              (Names{"objopts.mline_opt1", "objopts.mline_opt2", "objopts.mline_opt3", "objopts.mline_opt4",
                     "users_defs.mlin_bits", "users_defs.wall_width"}));
    EXPECT_EQ(result, 1);
    EXPECT_EQ(objopts->mline_opt1, 2);
    EXPECT_EQ(objopts->mline_opt4, 2);
    EXPECT_EQ(objopts->mline_opt2, 3);
    EXPECT_EQ(objopts->mline_opt3, 0);
    // 255 is the largest count taken.
    EXPECT_EQ(mlin_count(users_defs), 255);
    EXPECT_EQ(mlin_spacing(users_defs), 1);
    EXPECT_EQ(mlin_cut(users_defs), 1);
    EXPECT_EQ(users_defs.wall_width, 0.5);
}

TEST_F(ToolSettingDialogs, AWallWidthTypedAsDrawingsWriteItIsReadAndOtherSpacesAreRefused) {
    // A feet drawing: 4 1/2" is 0.375 ft; "1 000" is no length.
    init_worldunits();
    units_defs.units_code = uc_foot_inches;
    // Selects all with Control-A through the toolkit and then types, so the text goes through the
    // widget's own key handling and not the event pump.
    const auto type_width = [](const char* text) {
        QWidget* w = plat::item_widget(plat::dialog_item(front(), 22));
        toolkit_key(w, Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
        toolkit_type(w, text);
    };
    Session s;
    // A space inside a number is not a length here: 1 000 is refused as unreadable, and the field
    // keeps the focus.
    s.then([&] { type_width("1 000"); });
    s.hit(1);
    s.then([&] {
        EXPECT_TRUE(focused(22));
        type_width("4 1/2\"");
    });
    s.hit(1).ends();
    answers().expect(unreadable);
    int result = -1;
    EXPECT_EQ(changes(s, mlinsetup, &result), (Names{"users_defs.wall_width"}));
    EXPECT_EQ(result, 1);
    // 4 1/2 inches is 4.5 / 12 = 0.375 feet.
    EXPECT_NEAR(users_defs.wall_width, 4.5 / 12, 1e-12);
}

TEST_F(ToolSettingDialogs, CancelAfterABadValueClosesWithoutAlertOrStore) {
    Session s;
    // No alert is expected, so neither the count of 1 nor the x in the wall width raises one
    // before Cancel closes the dialog.
    s.type(24, "1").hit(5).type(22, "x").hit(2).ends();
    int result = -1;
    EXPECT_EQ(changes(s, mlinsetup, &result), Names{});
    EXPECT_EQ(result, 0);
    EXPECT_EQ(front(), nullptr);
}

TEST_F(ToolSettingDialogs, PolygonSidesAreThreeTo180AndTheRadiusShowsOnlyForAFixedSize) {
    objopts->poly_opt2 = 1;
    objopts->poly_value = 2.0;
    Session s;
    s.then([] { EXPECT_FALSE(visible(7)); });
    // 2 is below 3, so the hit on radio 6 is refused and the radius stays hidden.
    s.type(4, "2").hit(6);  // refused: the choice is ignored
    s.then([] { EXPECT_FALSE(visible(7)); });
    s.type(4, "3").hit(6);
    s.then([] {
        EXPECT_TRUE(visible(7));
        EXPECT_TRUE(focused(7));
    });
    // Item 9 sets poly_opt3 to 1 and item 5 hides the radius again. poly_opt2 ends where it began,
    // at 1, so it is not among the changes.
    s.type(7, "5").hit(9).hit(5);
    s.then([] { EXPECT_FALSE(visible(7)); });
    s.hit(1).ends();
    answers().expect(out_of_range);
    int result = -1;
    EXPECT_EQ(changes(s, plysetup, &result), (Names{"objopts.poly_opt1", "objopts.poly_opt3", "objopts.poly_value"}));
    EXPECT_EQ(objopts->poly_opt1, 3);
    EXPECT_EQ(objopts->poly_opt2, 1);
    EXPECT_EQ(objopts->poly_opt3, 1);
    EXPECT_EQ(objopts->poly_value, 5.0);  // as last typed, though hidden
}

TEST_F(ToolSettingDialogs, CurveTypeIsLockedWhileTheCurveToolRuns) {
    // With the curve tool running, the type radios 3 and 4 cannot be used; Cancel returns 0.
    inbezier = 1;
    objopts->bez_opt1 = 1;
    Session s;
    s.then([] {
        EXPECT_FALSE(enabled(3));
        EXPECT_FALSE(enabled(4));
        EXPECT_TRUE(visible(5));
        EXPECT_FALSE(visible(14));
    });
    s.hit(2).ends();
    int result = -1;
    s.drive([&] { result = bezsetup(); });
    EXPECT_EQ(result, 0);
}

TEST_F(ToolSettingDialogs, CurveChoicesShowTheirItemsAndBothRowsStoreConditionsOneToFour) {
    objopts->bez_opt1 = 1;
    objopts->bez_opt3 = 1;
    objopts->bez_opt4 = 1;
    Session s;
    s.then([] {
        EXPECT_TRUE(enabled(3));
        EXPECT_FALSE(visible(9));
        EXPECT_FALSE(visible(24));
    });
    // Radio 4 changes the type to 2 and swaps item 5 for items 14 and 21.
    s.hit(4);
    s.then([] {
        EXPECT_FALSE(visible(5));
        EXPECT_TRUE(visible(14));
        EXPECT_TRUE(visible(21));
        EXPECT_FALSE(visible(24));  // box 22 is clear
    });
    // Each click lands on a square of click area 9 or 10. The squares chosen store condition 4 for
    // the start and 3 for the end.
    click_square(s, 9, 17);   // start: mirrored
    click_square(s, 10, 20);  // end: straight
    s.hit(22);
    s.then([] {
        EXPECT_TRUE(visible(24));
        EXPECT_TRUE(focused(24));
    });
    // −1 is refused when field 24 is left. 2 then becomes the spline band and 0.25 in field 26
    // becomes the step.
    s.type(24, "-1").hit(26);  // refused
    s.type(24, "2").hit(26).type(26, "0.25").hit(1).ends();
    answers().expect(out_of_range);
    int result = -1;
    EXPECT_EQ(changes(s, bezsetup, &result),
              (Names{"objopts.bez_opt1", "objopts.bez_opt3", "objopts.bez_opt4", "objopts.bez_opt6",
                     "users_defs.spline_band", "users_defs.spline_step"}));
    EXPECT_EQ(objopts->bez_opt1, 2);
    EXPECT_EQ(objopts->bez_opt3, 4);
    EXPECT_EQ(objopts->bez_opt4, 3);
    EXPECT_EQ(objopts->bez_opt6, 1);
    EXPECT_EQ(users_defs.spline_band, 2.0);
    EXPECT_EQ(users_defs.spline_step, 0.25);
}

TEST_F(ToolSettingDialogs, TextSizesOnPaperAreShownTimesTheScaleAndStoredDividedByIt) {
    output_defs.flags = of_text_on_paper;
    output_defs.plot_scale = 0.5;
    props_defs.text_height = 0.2;
    Session s;
    s.then([] { EXPECT_EQ(text(7), "0.1000"); });  // 0.2 x 0.5
    s.type(7, "0.3").hit(1).ends();
    int result = -1;
    EXPECT_EQ(changes(s, textsetup, &result), Names{"props_defs.text_height"});
    EXPECT_DOUBLE_EQ(props_defs.text_height, 0.6);  // 0.3 / 0.5
    // Without the flag, or with no usable plot scale, drawing units.
    for (const auto& [flags, scale] : {std::pair{std::uint16_t{0}, 0.5}, std::pair{of_text_on_paper, 0.0}}) {
        output_defs.flags = flags;
        output_defs.plot_scale = scale;
        Session t;
        t.then([] { EXPECT_EQ(text(7), "0.6000"); }).hit(2).ends();
        t.drive([&] { result = textsetup(); });
    }
}

TEST_F(ToolSettingDialogs, TextRangesCancelAndTheLineFeedFields) {
    Session s;
    s.then([] { EXPECT_FALSE(visible(11)); });
    // The second choice of popup 3 shows field 11.
    s.choose(3, 2);
    s.then([] { EXPECT_TRUE(visible(11)); });
    // −2 as a width is taken. −1 spacing is refused when field 11 is left for 13, and font 300 is
    // refused at OK before 7 closes the dialog.
    s.type(5, "-2").hit(11).type(11, "-1").hit(13).type(11, "0.2").type(9, "300").hit(1).type(9, "7").hit(1).ends();
    answers().expect(out_of_range);  // the negative spacing
    answers().expect(out_of_range);  // font 300
    int result = -1;
    EXPECT_EQ(changes(s, textsetup, &result),
              (Names{"objopts.text_opt", "props_defs.font", "props_defs.text_width", "props_defs.x_spacing"}));
    // A negative width is stored as typed.
    EXPECT_EQ(props_defs.text_width, -2.0);
    EXPECT_EQ(props_defs.x_spacing, 0.2);
    EXPECT_EQ(props_defs.font, 7);
    EXPECT_EQ(objopts->text_opt, 1);
    EXPECT_EQ(aborted, 0);
    Session cancel;
    // Cancel stores nothing, returns 0 and sets aborted to 1.
    cancel.type(5, "9").hit(2).ends();
    EXPECT_EQ(changes(cancel, textsetup, &result), Names{});
    EXPECT_EQ(result, 0);
    EXPECT_EQ(aborted, 1);
}

TEST(TextSettingsRedraw, AFontChangeAloneDoesNotRedrawADisplayBoxDoes) {
    Session s;
    plat::Rect area;
    bool font_only_redrew = true, box_redrew = false;
    std::uint16_t stroke = 0;
    // Both dialogs run inside this one step, each fed in order by the steps queued after it. The
    // first take_invalid empties any pending area, so each later call reports only what that
    // dialog invalidated.
    s.then([&] {
        stroke = swaper & sw_stroke_text;
        plat::take_invalid(whichdrawWindow(), &area);
        textsetup();
        font_only_redrew = plat::take_invalid(whichdrawWindow(), &area);
        textsetup();
        box_redrew = plat::take_invalid(whichdrawWindow(), &area);
    });
    // First dialog: only the font changes, to 3 in field 9.
    s.type(9, "3").hit(1);
    // Second dialog: item 14 flips the stroke-text bit of swaper.
    s.hit(14).hit(1);
    s.then([&] { EXPECT_NE(swaper & sw_stroke_text, stroke); });
    EXPECT_EQ(s.run(), 0);
    EXPECT_FALSE(font_only_redrew);
    EXPECT_TRUE(box_redrew);
}

TEST_F(ToolSettingDialogs, CopyModesShowTheirFieldsAndCheckTheirRanges) {
    objopts->copy_mode = 1;
    Session s;
    s.then([] {
        // Mode 1 shows none of the mode fields 8 to 19.
        for (int i = 8; i <= 19; ++i) EXPECT_FALSE(visible(i)) << i;
    });
    s.hit(6);
    s.then([] {
        EXPECT_FALSE(visible(9));
        EXPECT_TRUE(visible(12));
        EXPECT_TRUE(visible(13));
        EXPECT_FALSE(visible(17));
        EXPECT_TRUE(focused(12));
    });
    s.type(12, "0").hit(13);  // refused when the field is left
    // Item 7 switches to the circle fields 17 and 18 and is stored as copy mode 4.
    s.type(12, "3").hit(13).type(13, "4").hit(7);
    s.then([] {
        EXPECT_TRUE(visible(17));
        EXPECT_FALSE(visible(12));
        EXPECT_TRUE(focused(17));
    });
    // 361 is refused on leaving field 17, 360 is taken, and the circle gets a count of 6.
    s.type(17, "361").hit(18).type(17, "360").hit(18).type(18, "6").hit(1).ends();
    answers().expect(out_of_range);
    answers().expect(out_of_range);
    int result = -1;
    EXPECT_EQ(changes(s, copysetup, &result),
              (Names{"objopts.circ_count", "objopts.circ_value1", "objopts.copy2_count1", "objopts.copy2_count2",
                     "objopts.copy_mode"}));
    EXPECT_EQ(objopts->copy_mode, 4);
    EXPECT_EQ(objopts->copy2_count1, 3);
    EXPECT_EQ(objopts->copy2_count2, 4);
    EXPECT_EQ(objopts->circ_value1, 360.0);
    EXPECT_EQ(objopts->circ_count, 6);
}

// The row's and the circle's counts include the original, so a 3 makes two
// copies: the labels count objects, not copies.
TEST_F(ToolSettingDialogs, TheCopyCountsAreLabelledAsObjectsWithTheOriginal) {
    objopts->copy_mode = 2;
    Session s;
    s.then([] {
        EXPECT_EQ(plat::item_text(plat::dialog_item(front(), 8)), "Objects in the row");
        EXPECT_EQ(plat::item_text(plat::dialog_item(front(), 15)), "Objects in the circle");
    });
    s.hit(2).ends();
    int result = -1;
    EXPECT_EQ(changes(s, copysetup, &result), Names{});
    EXPECT_EQ(result, 0);
}

TEST_F(ToolSettingDialogs, CopyModeIsLockedDuringACopyButCountsChange) {
    // While a copy runs, radios 4 to 7 are disabled. The count in field 9 still changes and is the
    // only setting stored.
    inmodcopy = 1;
    objopts->copy_mode = 2;
    Session s;
    s.then([] {
        for (int i = 4; i <= 7; ++i) EXPECT_FALSE(enabled(i)) << i;
    });
    s.type(9, "5").hit(1).ends();
    int result = -1;
    EXPECT_EQ(changes(s, copysetup, &result), Names{"objopts.copy_count"});
    EXPECT_EQ(objopts->copy_count, 5);
}

TEST_F(ToolSettingDialogs, GroupScaleRadiosMapToPositionsAndSizes) {
    // Items 15, 16 and 17 stand for positions only, sizes only, and both. Hitting 15 stores (1,
    // 0), 16 stores (0, 1) and 17 stores (1, 1).
    const struct {
        std::int16_t positions, sizes;
        int shown[3];
        int hit;
        std::int16_t stored_positions, stored_sizes;
    } cases[] = {
        {0, 1, {0, 1, 0}, 0, 0, 1},  // sizes only: item 16 alone; OK without a change
        {1, 1, {0, 0, 1}, 15, 1, 0},
        {1, 0, {1, 0, 0}, 17, 1, 1},
        {1, 1, {0, 0, 1}, 16, 0, 1},
    };
    for (const auto& c : cases) {
        objopts->scale_opt5 = c.positions;
        objopts->scale_opt4 = c.sizes;
        Session s;
        s.then([&] {
            for (int i = 0; i < 3; ++i) EXPECT_EQ(plat::item_value(plat::dialog_item(front(), 15 + i)), c.shown[i]);
        });
        if (c.hit) s.hit(c.hit);
        s.hit(1).ends();
        int result = -1;
        s.drive([&] { result = sclsetup(1); });
        EXPECT_EQ(objopts->scale_opt5, c.stored_positions) << c.hit;
        EXPECT_EQ(objopts->scale_opt4, c.stored_sizes) << c.hit;
    }
}

TEST_F(ToolSettingDialogs, ScaleFactorsMustBeAboveZeroAndTheMethodShowsItsItems) {
    objopts->scale_opt1 = 1;
    objopts->scale_opt3 = 0;
    Session s;
    s.then([] {
        EXPECT_TRUE(visible(5));
        EXPECT_FALSE(visible(7));
        EXPECT_FALSE(visible(13));
        EXPECT_FALSE(plat::dialog_item(front(), 15));  // the single-object form
    });
    // Radio 4 hides item 5 and shows field 13, which takes the focus. 0 there is refused on
    // leaving, and 2 is stored as scale_value2.
    s.hit(4);
    s.then([] {
        EXPECT_FALSE(visible(5));
        EXPECT_TRUE(visible(13));
        EXPECT_FALSE(visible(10));
        EXPECT_TRUE(focused(13));
    });
    s.type(13, "0").hit(14).type(13, "2").hit(7);
    s.then([] {
        EXPECT_TRUE(visible(10));
        EXPECT_FALSE(visible(13));
    });
    // Radio 7 switches to field 10, where 0.5 becomes scale_value1.
    s.type(10, "0.5").hit(1).ends();
    answers().expect("it must be more than 0.");
    int result = -1;
    EXPECT_EQ(changes(s, [] { return sclsetup(0); }, &result),
              (Names{"objopts.scale_opt1", "objopts.scale_opt3", "objopts.scale_value1", "objopts.scale_value2"}));
    EXPECT_EQ(objopts->scale_opt1, 2);
    EXPECT_EQ(objopts->scale_opt3, 1);
    EXPECT_EQ(objopts->scale_value1, 0.5);
    EXPECT_EQ(objopts->scale_value2, 2.0);
}

TEST_F(ToolSettingDialogs, ExplodePiecesAreTwoTo1000AndOkWithoutAnEditStoresNothing) {
    const struct {
        const char* typed;
        bool taken;
    } cases[] = {{"1", false}, {"1001", false}, {"2", true}, {"1000", true}, {"x", false}};
    for (const auto& c : cases) {
        objopts->explode_opt = 5;
        Session s;
        s.type(4, c.typed).hit(1);
        if (!c.taken) {
            // x is unreadable, and 1 and 1001 are out of range. After the refusal Cancel closes
            // the dialog with nothing stored.
            answers().expect(c.typed[0] == 'x' ? unreadable : out_of_range);
            s.hit(2);
        }
        s.ends();
        int result = -1;
        const Names changed = changes(s, explsetup, &result);
        EXPECT_EQ(result, c.taken ? 1 : 0) << c.typed;
        EXPECT_EQ(changed, c.taken ? Names{"objopts.explode_opt"} : Names{}) << c.typed;
    }
    objopts->explode_opt = 1;  // a value from elsewhere, outside the range
    Session untouched;
    // OK without touching the field stores nothing, so the 1 is never checked against the 2 to
    // 1000 range.
    untouched.hit(1).ends();
    int result = -1;
    EXPECT_EQ(changes(untouched, explsetup, &result), Names{});
    EXPECT_EQ(result, 1);
}

TEST_F(ToolSettingDialogs, AMissingLayoutIsReportedAndCountsAsCancel) {
    drav::test::use_test_layouts();
    const struct {
        const char* file;
        int (*open)();
    } dialogs[] = {{"469.ui", mlinsetup}, {"471.ui", plysetup}, {"475.ui", bezsetup}, {"499.ui", textsetup},
                   {"480.ui", copysetup}, {"481.ui", explsetup}};
    for (const auto& d : dialogs) {
        // Removing the layout file makes the dialog fail to open, and the alert must name the
        // file.
        std::filesystem::remove(drav::test::scratch_dir() / "layouts-bundle/ui/dlog" / d.file);
        answers().expect(d.file);
        const SettingsSnapshot before = take_snapshot();
        // A failed open returns 0, as Cancel does, and changes no setting.
        EXPECT_EQ(d.open(), 0) << d.file;
        EXPECT_EQ(changed_fields(before, take_snapshot()), Names{}) << d.file;
    }
    EXPECT_EQ(aborted, 1);  // the text settings' caller is told
    drav::test::drop_test_layouts();
}

// ---- typed as a person types: keys into the current field, clicks between ----

namespace {

void typed(Session& s, const char* keys) {
    // All keys of one call are posted in one step, so they queue up before the dialog reads any of
    // them.
    s.then([keys] {
        for (const char* k = keys; *k; ++k) {
            plat::EventRecord e;
            e.what = plat::keyDown;
            e.message = static_cast<std::uint8_t>(*k);
            post(e);
        }
    });
}

// The toolkit gives the clicked field the focus, its caret after the last
// character, then reports the click.
void click_item(Session& s, int item) {
    s.then([item] {
        DialogPtr d = front();
        plat::DItem* it = plat::dialog_item(d, item);
        const int n = static_cast<int>(plat::item_text(it).size());
        plat::select_item_text(it, n, n);
        const plat::Rect r = plat::item_rect(it);
        // The press lands 3 pixels inside the field's right edge, at its vertical middle.
        post_press(d, item, (r.top + r.bottom) / 2, r.right - 3);
    });
}

}  // namespace

// The bevel's angle replaces its selected text; a distance of 0 is refused
// when the person clicks back into the angle, and an unreadable angle when
// Return is pressed; nothing is stored until both stand.
TEST_F(ToolSettingDialogs, ChamferFieldsTypedWithKeysAreCheckedWhenLeftAndAtReturn) {
    objopts->chamfer_value1 = std::numbers::pi / 4;
    objopts->chamfer_value2 = 0.25;
    Session s;
    s.then([] {
        EXPECT_TRUE(focused(4));
        EXPECT_EQ(text(6), "0.2500");
    });
    typed(s, "60");
    click_item(s, 6);
    s.then([] {
        EXPECT_TRUE(focused(6));
        // Once left, the angle is shown again with four decimals.
        EXPECT_EQ(text(4), "60.0000");
        answers().expect("it must be more than 0.");
    });
    // Six backspaces clear the shown 0.2500 before the 0 is typed.
    typed(s, "\b\b\b\b\b\b0");
    click_item(s, 4);
    s.then([] {
        EXPECT_TRUE(answers().done());
        EXPECT_TRUE(focused(6));
        // A refused distance is not stored: chamfer_value2 stays 0.25.
        EXPECT_EQ(objopts->chamfer_value2, 0.25);
    });
    typed(s, "1.5");
    click_item(s, 4);
    s.then([] { answers().expect(unreadable); });
    // An o after the angle's text makes it unreadable at Return. The alert comes, nothing is
    // stored, and the angle keeps the focus.
    typed(s, "o\r");
    s.then([] {
        EXPECT_TRUE(answers().done());
        EXPECT_TRUE(focused(4));
        EXPECT_EQ(objopts->chamfer_value2, 0.25);
    });
    typed(s, "-30\r");
    s.ends();
    int result = -1;
    EXPECT_EQ(changes(s, [] { return chamsetup(); }, &result),
              (Names{"objopts.chamfer_value1", "objopts.chamfer_value2"}));
    EXPECT_EQ(result, 1);
    // −30 degrees is stored as 330, in radians: 330 × π / 180.
    EXPECT_NEAR(objopts->chamfer_value1, 330 * std::numbers::pi / 180, 1e-12);
    EXPECT_EQ(objopts->chamfer_value2, 1.5);
}

// A radius of 0 passes the range's tolerance but makes no fillet: refused at Return.
TEST_F(ToolSettingDialogs, FilletRadiusTypedAsZeroIsRefusedAtReturn) {
    users_defs.fillet_radius = 0.5;
    Session s;
    s.then([] {
        EXPECT_TRUE(focused(4));
        answers().expect("it must be more than 0.");
    });
    // Return with 0 raises the alert and leaves the stored radius at 0.5.
    typed(s, "0\r");
    s.then([] {
        EXPECT_TRUE(answers().done());
        EXPECT_EQ(users_defs.fillet_radius, 0.5);
    });
    typed(s, "0.75\r");
    s.ends();
    int result = -1;
    EXPECT_EQ(changes(s, [] { return fillsetup(); }, &result), (Names{"users_defs.fillet_radius"}));
    EXPECT_EQ(result, 1);
    EXPECT_EQ(users_defs.fillet_radius, 0.75);
}

namespace {

// The person clicks into the field, deletes its text with Backspace and
// types the value.
void retype(Session& s, int item, const std::string& keys) {
    click_item(s, item);
    s.then([item, keys] {
        // The field's length is read when the step runs, so exactly enough backspaces are sent to
        // empty whatever text it shows.
        const std::string all = std::string(text(item).size(), '\b') + keys;
        for (char k : all) {
            plat::EventRecord e;
            e.what = plat::keyDown;
            e.message = static_cast<std::uint8_t>(k);
            post(e);
        }
    });
}

}  // namespace

// Every typed field of the editing commands' settings that no other test
// types into, filled with keys: a value out of its range is refused when OK
// is clicked, and the field keeps the focus; the good value, closed with
// Return, is stored. Lengths in a drawing in millimetres take feet and
// inches (one inch is 25.40005 mm).
TEST_F(ToolSettingDialogs, EditingFieldsTypedWithKeysStoreTheirValueInDrawingUnits) {
    // inch turns typed feet and inches into millimetres. deg turns degrees into radians, the unit
    // iso_angle is stored in, so 22.5 is wanted as 22.5 × π / 180.
    const double inch = 25.40005, deg = std::numbers::pi / 180;
    const struct {
        const char* what;
        int (*open)();
        void (*setup)();
        int field;
        const char* keys;
        const char* bad;      // typed first, refused when OK is clicked
        const char* refusal;  // the alert's words
        const char* name;
        double (*value)();
        double want;
    } cases[] = {
        {"parallel distance", parallelsetup, [] { units_defs.units_code = uc_millimetre; }, 4, "1'", "-1",
         "it must be 0 or more.", "users_defs.parallel_distance", [] { return users_defs.parallel_distance; },
         12 * inch},
        {"parallel copies", parallelsetup, [] { objopts->par_opt1 = 1; }, 8, "12", "0", "between 1 and 32767",
         "objopts.par_opt4", [] { return static_cast<double>(objopts->par_opt4); }, 12},
        {"perpendicular length", normalsetup, [] { units_defs.units_code = uc_millimetre; }, 4, "2.5\"", "-1",
         "it must be 0 or more.", "objopts.normal_value", [] { return objopts->normal_value; }, 2.5 * inch},
        {"chamfer distance", chamsetup, [] { units_defs.units_code = uc_millimetre; }, 6, "1\"", "0",
         "it must be more than 0.", "objopts.chamfer_value2", [] { return objopts->chamfer_value2; }, inch},
        {"isometric angle", isosetup, [] {}, 9, "22.5", "90", "between 5 and 85", "users_defs.iso_angle",
         [] { return users_defs.iso_angle; }, 22.5 * deg},
        {"turn of each circle copy", copysetup, [] { objopts->copy_mode = 4; }, 19, "22.5", "361", "between 0 and 360",
         "objopts.circ_value2", [] { return objopts->circ_value2; }, 22.5},
        {"copies in a row", copysetup, [] { objopts->copy_mode = 2; }, 9, "7", "0", "between 1 and 32767",
         "objopts.copy_count", [] { return static_cast<double>(objopts->copy_count); }, 7},
        {"typed y factor", [] { return sclsetup(0); },
         [] {
             objopts->scale_opt1 = 2;
             objopts->scale_opt3 = 0;
         },
         14, "0.25", "0", "it must be more than 0.", "objopts.scale_value3", [] { return objopts->scale_value3; },
         0.25},
        {"explode pieces", explsetup, [] {}, 4, "7", "1", "between 2 and 1000", "objopts.explode_opt",
         [] { return static_cast<double>(objopts->explode_opt); }, 7},
    };
    // World units are set up once. Each case then resets units_defs and applies its own setup, so
    // one case's millimetres do not carry into the next.
    init_worldunits();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        units_defs = UnitsRec{};
        c.setup();
        Session s;
        retype(s, c.field, c.bad);
        // OK is pressed at its centre with the bad value still in place; the refusal must leave
        // the focus in the field.
        s.then([] {
            const plat::Rect r = plat::item_rect(plat::dialog_item(front(), 1));
            post_press(front(), 1, (r.top + r.bottom) / 2, (r.left + r.right) / 2);
        });
        s.then([&c] { EXPECT_TRUE(focused(c.field)); });
        // 1' in a millimetre drawing is 12 × 25.40005 = 304.8006 mm.
        retype(s, c.field, std::string(c.keys) + "\r");
        s.ends();
        answers().expect(c.refusal);
        int result = -1;
        // Only the one setting each case edits may change.
        EXPECT_EQ(changes(s, c.open, &result), Names{c.name});
        EXPECT_EQ(result, 1);
        // The tolerance grows with the value: 1e-9 for values up to 1, and 1e-9 × want above that.
        EXPECT_NEAR(c.value(), c.want, 1e-9 * std::max(1.0, c.want));
    }
}

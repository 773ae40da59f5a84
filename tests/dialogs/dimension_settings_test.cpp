// The dimension option dialogs driven by pop-up choices, item hits and typed
// text; the dimension palette's double click and its postponed click.
#include <gtest/gtest.h>

#include "base/command_loop.h"
#include "base/dimension_flags.h"
#include "base/idle.h"
#include "platform/ui/dialogs.h"
#include "shell/dimension_palette.h"
#include "shell/next_event.h"
#include "store/settings.h"
#include "store/units.h"
#include "tests/dialogs/settings_fixture.h"
#include "tests/support/harness.h"
#include "tests/support/session.h"

using namespace drav;
using namespace drav::test;

namespace {

// These helpers look up items by number in whichever dialog is in front when they run, so inside a
// Session step they read the dialog the script has open at that moment, and a dialog opened on top
// hides the one beneath from them.
DialogPtr front() { return plat::front_dialog(); }
bool visible(int item) { return plat::item_visible(plat::dialog_item(front(), item)); }
// An item counts as enabled unless its hilite value is 255, which these tests read as a disabled
// item.
bool enabled(int item) { return plat::item_hilite(plat::dialog_item(front(), item)) != 255; }
bool focused(int item) { return plat::focus_item(front()) == plat::dialog_item(front(), item); }
int value(int item) { return plat::item_value(plat::dialog_item(front(), item)); }

// A click on click area `area` over the picture item `picture`.
Session& click_picture(Session& s, int area, int picture) {
    // The press is built when the step runs, with the dialog open. Its point is the centre of the
    // picture item shifted by the dialog's top-left corner, vertical coordinate first, and its
    // item field names the click area. A picture spanning 10 to 30 down a dialog whose top is at
    // 100 is pressed at 120.
    return s.then([area, picture] {
        DialogPtr d = front();
        const plat::Rect r = plat::item_rect(plat::dialog_item(d, picture));
        const plat::Rect b = plat::dialog_bounds(d);
        plat::EventRecord e;
        e.what = plat::mouseDown;
        e.dialog = d;
        e.item = static_cast<std::int16_t>(area);
        e.where = plat::Point{static_cast<std::int16_t>(b.top + (r.top + r.bottom) / 2),
                              static_cast<std::int16_t>(b.left + (r.left + r.right) / 2)};
        post(e);
    });
}

// Counts calls of fake_dimension, which the double-click test puts into two entries of
// dimension_commands; that test expects the count to stay 0.
int g_runs = 0;
void fake_dimension(int) { ++g_runs; }

}  // namespace

class DimensionDialogs : public SettingsWindows {
protected:
    // After the shared set-up, clears indimlin, indimang and dimnum, so a test that marks a
    // dimension command as running leaves nothing set for the next test.
    void SetUp() override {
        SettingsWindows::SetUp();
        indimlin = indimang = 0;
        dimnum = 0;
    }
};

TEST_F(DimensionDialogs, AStoredSeriesOf3OpensAsChoice1AndOkKeepsIt) {
    set_lindim_series(users_defs, 3);
    Session s;
    s.then([] {
        EXPECT_EQ(value(5), 1);
        EXPECT_FALSE(visible(6));
    });
    s.hit(1);
    int result = -1;
    // changes runs the dialog under the script and gives the names of the stored fields that
    // differ afterwards, so an empty list means OK wrote back exactly what it read. Result 1 is
    // what OK returns; Cancel gives 0 in the text-item test.
    EXPECT_EQ(changes(s, lindimsetup, &result), Names{});
    EXPECT_EQ(result, 1);
    EXPECT_EQ(lindim_series(users_defs), 3);
}

TEST_F(DimensionDialogs, OkUnchangedKeepsEveryStoredValueOfBothLineKinds) {
    // Each value differs between the kinds, so one kind's OK writing into
    // the other's bits shows as a change.
    UsersRec& u = users_defs;
    set_lindim_series(u, 1), set_angdim_series(u, 2);
    set_lindim_points(u, 1), set_angdim_points(u, 0);
    set_lindim_centred(u, 1), set_angdim_centred(u, 0);
    set_lindim_on_line(u, 1);
    set_lindim_breaks(u, 1), set_angdim_breaks(u, 0);
    set_lindim_outside(u, 0), set_angdim_outside(u, 1);
    set_fraction_code(u, 3), set_angdim_precision(u, 1);
    set_lindim_marker(u, 2), set_angdim_marker(u, 1);
    set_lindim_tol_mode(u, 2), set_angdim_tol_mode(u, 1);
    set_angdim_outer(u, 1);
    objopts->lindim_opt1 = 1, objopts->angdim_opt1 = 0;
    objopts->lindim_opt2 = 1, objopts->angdim_opt2 = 2;
    // Each dialog runs in its own Session, which holds a single OK press.
    for (int (*open)() : {lindimsetup, angdimsetup}) {
        Session s;
        s.hit(1);
        int result = -1;
        EXPECT_EQ(changes(s, open, &result), Names{});
        EXPECT_EQ(result, 1);
    }
}

TEST_F(DimensionDialogs, ASeriesChoiceIsStoredAndChoice3ShowsTheKeepBox) {
    Session s;
    s.choose(5, 3);
    s.then([] { EXPECT_TRUE(visible(6)); });
    // The keep box is pressed while shown and then hidden again by choice 2, yet
    // objopts->lindim_opt1 is still stored as 1. Choice 2 is stored as series 1, just as stored
    // series 3 opens on choice 1, so pop-up positions and stored series numbers differ.
    s.hit(6).choose(5, 2);
    s.then([] { EXPECT_FALSE(visible(6)); });
    s.hit(1);
    int result = -1;
    EXPECT_EQ(changes(s, lindimsetup, &result), (Names{"objopts.lindim_opt1", "users_defs.dim_mode_bits"}));
    EXPECT_EQ(lindim_series(users_defs), 1);
    EXPECT_EQ(objopts->lindim_opt1, 1);
}

// One row per dialog. mode_item is the tolerance pop-up, items first to last are hidden while the
// stored mode is 0, mode reads the stored mode back, and upper points at the stored value that
// field first + 1 edits.
struct ToleranceCase {
    const char* name;
    int (*open)();
    int mode_item, first, last;
    int (*mode)(const UsersRec&);
    double* upper;
};

TEST_F(DimensionDialogs, ToleranceMode0HidesItsItemsAndAnotherModeShowsThem) {
    const ToleranceCase cases[] = {
        {"linear", lindimsetup, 27, 28, 31, lindim_tol_mode, &users_defs.lindim_tol_upper},
        {"angular", angdimsetup, 26, 27, 30, angdim_tol_mode, &users_defs.angdim_tol_upper},
        {"radial", radialdimsetup, 7, 8, 11, rdim_tol_mode, &objopts->rdim_value2},
        {"datum", datumdimsetup, 7, 8, 11, ddim_tol_mode, &objopts->ddim_value2}};
    for (const ToleranceCase& c : cases) {
        // Clears both sets of tolerance bits and every upper value before each case, so each
        // dialog opens on mode 0 with 0.125 rather than on what the previous case stored.
        users_defs.dim_tol_bits = users_defs.rddim_tol_bits = 0;
        users_defs.lindim_tol_upper = users_defs.angdim_tol_upper = 0.125;
        objopts->rdim_value2 = objopts->ddim_value2 = 0.125;
        Session s;
        s.then([&c] {
            for (int i = c.first; i <= c.last; ++i) EXPECT_FALSE(visible(i)) << c.name << " " << i;
        });
        s.hit(1);  // stored unchanged
        int result = -1;
        EXPECT_EQ(changes(s, c.open, &result), Names{}) << c.name;
        Session t;
        // Pop-up position 3 is stored as mode 2, as the check after the run shows.
        t.choose(c.mode_item, 3);
        t.then([&c] {
            for (int i = c.first; i <= c.last; ++i) EXPECT_TRUE(visible(i)) << c.name << " " << i;
            EXPECT_TRUE(focused(c.first + 1)) << c.name;  // the first value field, selected
        });
        // The refused -1 keeps the dialog open, so the second typing and OK act on the same
        // dialog. The alert expected below is registered before drive runs the script, so it
        // answers the -1.
        t.type(c.first + 1, "-1").hit(1);  // a negative tolerance is refused
        t.type(c.first + 1, "0.5").hit(1);
        answers().expect("out of range");
        t.drive([&c] { c.open(); });
        EXPECT_EQ(c.mode(users_defs), 2) << c.name;
        EXPECT_EQ(*c.upper, 0.5) << c.name;
    }
}

// Format 1 opens with the fraction pop-up 18 shown, and fraction code 2 shows there as position 3.
// Position 4, then format choice 1, swaps in the decimal pop-up 17. OK stores fraction code 3 with
// format 0, so the value picked in the now hidden pop-up still counts.
TEST_F(DimensionDialogs, TheDecimalAndFractionPrecisionPopupsWriteTheSameBits) {
    users_defs.lindim_format = 1;
    set_fraction_code(users_defs, 2);
    Session s;
    s.then([] {
        EXPECT_FALSE(visible(17));
        EXPECT_TRUE(visible(18));
        EXPECT_EQ(value(18), 3);
    });
    s.choose(18, 4).choose(11, 1);
    s.then([] {
        EXPECT_TRUE(visible(17));
        EXPECT_FALSE(visible(18));
    });
    s.hit(1);
    int result = -1;
    EXPECT_EQ(changes(s, lindimsetup, &result), (Names{"users_defs.dim_style_bits", "users_defs.lindim_format"}));
    EXPECT_EQ(users_defs.lindim_format, 0);
    EXPECT_EQ(fraction_code(users_defs), 3);
}

// Breaks 1 opens the placing pop-up on choice 2, which enables the centre box showing the stored
// bit. Choice 1 disables and clears it. Choice 3 enables it again with the stored 1, so the
// earlier uncheck is lost, and OK keeps centred 1 while storing breaks 0 and outside 1.
TEST_F(DimensionDialogs, TheAngularCentreBoxFollowsTheMarkerPlacing) {
    set_angdim_centred(users_defs, 1);
    set_angdim_breaks(users_defs, 1);  // choice 2
    Session s;
    s.then([] {
        EXPECT_EQ(value(9), 2);
        EXPECT_TRUE(enabled(8));
        EXPECT_EQ(value(8), 1);
    });
    s.hit(8);
    s.then([] { EXPECT_EQ(value(8), 0); });
    s.choose(9, 1);
    s.then([] {
        EXPECT_FALSE(enabled(8));
        EXPECT_EQ(value(8), 0);
    });
    s.choose(9, 3);
    s.then([] {
        EXPECT_TRUE(enabled(8));
        EXPECT_EQ(value(8), 1);  // the stored bit, not the value shown before
    });
    s.hit(1);
    int result = -1;
    EXPECT_EQ(changes(s, angdimsetup, &result), (Names{"users_defs.dim_mode_bits", "users_defs.dim_style_bits"}));
    EXPECT_EQ(angdim_breaks(users_defs), 0);
    EXPECT_EQ(angdim_outside(users_defs), 1);
    EXPECT_EQ(angdim_centred(users_defs), 1);
}

// With breaks and outside both 0 the placing pop-up shows choice 1, so the stored centred bit 1
// shows as a disabled, unchecked box, and OK writes 0 into mlin_bits.
TEST_F(DimensionDialogs, TheAngularCentreBoxIsOffWithMarkersInside) {
    set_angdim_centred(users_defs, 1);
    Session s;
    s.then([] {
        EXPECT_EQ(value(9), 1);
        EXPECT_FALSE(enabled(8));
        EXPECT_EQ(value(8), 0);
    });
    s.hit(1);
    int result = -1;
    EXPECT_EQ(changes(s, angdimsetup, &result), Names{"users_defs.mlin_bits"});
    EXPECT_EQ(angdim_centred(users_defs), 0);
}

// The click area picks which setting changes, and the picture item's number is what lands in
// exttype or marktype. Picture 14 stores extension type 1 in objopts->lindim_opt2, and picture 24
// stores marker 4.
TEST_F(DimensionDialogs, PicturesChooseTheExtensionLinesAndMarkers) {
    set_lindim_marker(users_defs, 1);
    Session s;
    click_picture(s, 3, 14);  // extension type 1
    click_picture(s, 4, 24);  // marker 4
    s.then([] {
        EXPECT_EQ(exttype, 14);
        EXPECT_EQ(marktype, 24);
    });
    s.hit(1);
    int result = -1;
    EXPECT_EQ(changes(s, lindimsetup, &result), (Names{"objopts.lindim_opt2", "users_defs.dim_style_bits"}));
    EXPECT_EQ(objopts->lindim_opt2, 1);
    EXPECT_EQ(lindim_marker(users_defs), 4);
}

// indimlin 1 marks the linear command as running, which disables the measure box 7; OK then stores
// nothing.
TEST_F(DimensionDialogs, TheMeasureBoxCannotChangeWhileTheSameCommandRuns) {
    indimlin = 1;
    Session s;
    s.then([] { EXPECT_FALSE(enabled(7)); });
    s.hit(1);
    int result = -1;
    EXPECT_EQ(changes(s, lindimsetup, &result), Names{});
}

// Stored diameter 1 opens pop-up 3 on position 3. Choosing 2 stores diameter 0 and leader arrow 1,
// two bits from one pop-up. Format choice 2 swaps pop-up 5 for pop-up 6, and position 2 there is
// stored as rdim_decimals 1.
TEST_F(DimensionDialogs, TheRadialKindCoversTwoBits) {
    set_rdim_diameter(users_defs, 1);
    Session s;
    s.then([] { EXPECT_EQ(value(3), 3); });
    s.choose(3, 2).choose(4, 2);
    s.then([] {
        EXPECT_FALSE(visible(5));
        EXPECT_TRUE(visible(6));
    });
    s.choose(6, 2).hit(1);
    int result = -1;
    EXPECT_EQ(changes(s, radialdimsetup, &result),
              (Names{"objopts.rdim_decimals", "objopts.rdim_opt", "users_defs.dim_mode_bits"}));
    EXPECT_EQ(rdim_diameter(users_defs), 0);
    EXPECT_EQ(rdim_leader_arrow(users_defs), 1);
    EXPECT_EQ(objopts->rdim_opt, 1);
    EXPECT_EQ(objopts->rdim_decimals, 1);
}

struct TextItemCase {
    const char* name;
    int (*open)();
    int item;
};

// Each dimension dialog's last item opens the text settings on top. Their Cancel brings the
// dimension dialog back to the front, and its own Cancel gives result 0 with nothing stored.
TEST_F(DimensionDialogs, TheLastItemOpensTheTextSettingsAndTheDialogStays) {
    const TextItemCase cases[] = {{"linear", lindimsetup, 32},
                                  {"angular", angdimsetup, 31},
                                  {"radial", radialdimsetup, 13},
                                  {"datum", datumdimsetup, 13}};
    for (const TextItemCase& c : cases) {
        Session s;
        DialogPtr dim = nullptr;
        s.then([&dim] { dim = front(); });
        s.hit(c.item);
        s.then([&dim, &c] {
            EXPECT_NE(front(), dim) << c.name;
            // The text settings: their item 5 is the text width field.
            EXPECT_EQ(plat::item_kind(plat::dialog_item(front(), 5)), plat::ItemKind::edit_text) << c.name;
        });
        s.hit(2);  // the text settings cancelled
        s.then([&dim, &c] { EXPECT_EQ(front(), dim) << c.name; });
        s.hit(2);
        int result = -1;
        EXPECT_EQ(changes(s, c.open, &result), Names{}) << c.name;
        EXPECT_EQ(result, 0) << c.name;
    }
}

TEST_F(DimensionDialogs, OkWhileTheSameCommandRunsDoesNotRestartItAndAnotherWaits) {
    // The real commands are saved here and put back at the end. Only EXPECT checks lie in between,
    // so the restore runs even when one of them fails.
    const PaletteCommand linear = dimension_commands[2], angular = dimension_commands[3];
    dimension_commands[2] = dimension_commands[3] = fake_dimension;
    Session s;
    // One OK for each of the two double-clicks below.
    s.hit(1).hit(1);
    s.drive([] {
        setidle(0);
        // dimnum 2 marks command 2 as running. A double-click on it with OK runs nothing, does not
        // quit and postpones nothing. A double-click on 3 sets quit and postpones pp_dimension,
        // leaving dimnum at 2 and the command not run.
        dimnum = 2;
        dimension_doubleclick(2);
        EXPECT_EQ(quit, 0);
        EXPECT_EQ(postponed_code(), 0);
        dimension_doubleclick(3);
    });
    EXPECT_EQ(g_runs, 0);
    EXPECT_EQ(dimnum, 2);
    EXPECT_EQ(quit, 1);
    EXPECT_EQ(postponed_code(), pp_dimension);
    dimension_commands[2] = linear;
    dimension_commands[3] = angular;
}

// At 1/4" = 1'-0" (a plot scale of 1/48 in a drawing in inches) with text
// sizes on paper, the Text… button of every dimension dialog shows the
// stored 6" height as the 1/8" it prints, and 1/4" typed is stored as 12"
// (eighths, the start precision).
TEST_F(DimensionDialogs, TheTextButtonShowsAndTakesTextSizesOnPaper) {
    const struct {
        int (*dialog)();
        int text_item;
    } cases[] = {{lindimsetup, 32}, {angdimsetup, 31}, {radialdimsetup, 13}, {datumdimsetup, 13}};
    init_worldunits();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text_item);
        // These are set again on each pass because each pass's OK stores 12 as the text height.
        // Worked: 6 × 1/48 = 0.125, shown as 1/8" at fraction code 3; 1/4" typed, divided by 1/48,
        // gives 12 stored.
        units_defs.units_code = 2;
        output_defs.paper_units = 1;
        output_defs.plot_scale = 1.0 / 48;
        output_defs.flags |= of_text_on_paper;
        props_defs.text_height = 6;
        set_fraction_code(users_defs, 3);
        Session s;
        s.hit(c.text_item);
        s.then([] { EXPECT_EQ(plat::item_text(plat::dialog_item(front(), 7)), "1/8\""); });
        // The first OK closes the text settings and the second closes the dimension dialog.
        s.type(7, "1/4\"").hit(1).hit(1);
        s.drive([&] { c.dialog(); });
        EXPECT_DOUBLE_EQ(props_defs.text_height, 12);
    }
}

// The linear, radial and datum dialogs open their format pop-up on the
// stored format, beside the precision pop-up that format uses (decimals for
// format 0, fractions for the others); OK unchanged keeps it.
TEST_F(DimensionDialogs, TheFormatPopupOpensOnTheStoredFormat) {
    const struct {
        const char* name;
        int (*open)();
        void (*store)(std::int16_t);
        int format, decimals, fractions;
    } kinds[] = {
        {"linear", lindimsetup, [](std::int16_t f) { users_defs.lindim_format = f; }, 11, 17, 18},
        {"radial", radialdimsetup, [](std::int16_t f) { objopts->rdim_opt = f; }, 4, 5, 6},
        {"datum", datumdimsetup, [](std::int16_t f) { objopts->ddim_opt = f; }, 4, 5, 6},
    };
    // For each stored format f, the dialog must open on position f + 1 with only the matching
    // precision pop-up shown, and OK must store nothing.
    for (const auto& k : kinds)
        for (const std::int16_t f : {0, 1, 2}) {
            SCOPED_TRACE(std::string(k.name) + " format " + std::to_string(f));
            k.store(f);
            Session s;
            s.then([&] {
                EXPECT_EQ(value(k.format), f + 1);
                EXPECT_EQ(visible(k.decimals), f == 0);
                EXPECT_EQ(visible(k.fractions), f != 0);
            });
            s.hit(1);
            int result = -1;
            EXPECT_EQ(changes(s, k.open, &result), Names{});
            EXPECT_EQ(result, 1);
        }
}

// Styles of the Architectural and Mechanical menus: presets applied at
// once, taken back by Cancel, and the custom dialog, on the real program.
#include <gtest/gtest.h>

#include <cstdint>

#include "api/api_calls.h"
#include "modules/lib/style_presets.h"
#include "store/settings.h"
#include "tests/api/api_fixture.h"
#include "tests/modules/module_steps.h"
#include "tests/support/harness.h"
#include "tests/support/session.h"

using namespace drav;
using namespace drav::test;

namespace {

// Menu numbers passed to Session::menu together with each command's four-letter code.
constexpr int arch = 6, mech = 7;

SavedStyle style_now() { return save_style(); }

// Compares all six style properties at once; `what` names the step in every failure message.
void expect_style(const SavedStyle& s, std::int16_t level, std::int16_t pen, std::int16_t colour,
                  std::int16_t density, std::int16_t width, std::int16_t style, const char* what) {
    EXPECT_EQ(s.level, level) << what;
    EXPECT_EQ(s.pen, pen) << what;
    EXPECT_EQ(s.colour, colour) << what;
    EXPECT_EQ(s.density, density) << what;
    EXPECT_EQ(s.width, width) << what;
    EXPECT_EQ(s.style, style) << what;
}

// api_getlevel writes the level's visibility into its second argument; any nonzero value counts as
// shown.
bool level_visible(std::int16_t level) {
    std::int16_t v = 0;
    api_getlevel(level, &v);
    return v != 0;
}

TEST(Styles, PresetsApplyAtOnceAndCancelBringsTheStyleBackButNotTheHiddenLevel) {
    Session s;
    s.then([] {
        set_odd_style();
        api_setlevel(5, 0);  // the level of preset 6
        ASSERT_FALSE(level_visible(5));
    });
    s.menu(arch, "ARls");
    // No preset is lit when the dialog opens; hitting item 3 applies Wall at once, before any OK,
    // and lights item 13.
    s.then([] { EXPECT_FALSE(lit(13)); }).hit(3);
    s.then([] {
        expect_style(style_now(), 2, 3, 255, 1, 3, 1, "Wall");
        EXPECT_TRUE(lit(13));
    });
    s.hit(8);
    s.then([] {
        expect_style(style_now(), 5, 1, 255, 1, 1, 3, "Hidden");
        EXPECT_TRUE(level_visible(5));
        EXPECT_FALSE(lit(13));
        EXPECT_TRUE(lit(18));
    });
    // Item 4 then Cancel: the six properties return to the ones set_odd_style gave, but level 5,
    // shown by preset 6, stays shown, and the modal loop has ended.
    s.hit(4).hit(2);
    s.then([] {
        expect_style(style_now(), 20, 4, 9, 2, 5, 3, "after Cancel");
        EXPECT_TRUE(level_visible(5));
        EXPECT_FALSE(plat::modal_running());
    });
    EXPECT_EQ(s.run(), 0);
}

TEST(Styles, BothPagesReachEntriesNineAndTenAndOkKeepsTheLast) {
    Session s;
    s.then(set_odd_style).menu(arch, "ARls");
    s.hit(11).then([] { expect_style(style_now(), 7, 1, 255, 1, 1, 1, "first page 11"); });
    s.hit(12).then([] {
        expect_style(style_now(), 8, 1, 255, 1, 1, 12, "first page 12");
        EXPECT_TRUE(lit(22));
    });
    s.hit(28).then([] {
        EXPECT_EQ(front_text(28), "Back…");
        // The new page shows no highlight; the preset stays applied.
        EXPECT_FALSE(lit(22));
        EXPECT_EQ(style_now().level, 8);
    });
    s.hit(3).then([] { expect_style(style_now(), 7, 1, 255, 1, 1, 1, "second page 3"); });
    s.hit(4).then([] { expect_style(style_now(), 8, 1, 255, 1, 1, 12, "second page 4"); });
    s.hit(10).then([] { EXPECT_EQ(style_now().level, 14); });  // entry 16
    s.hit(28).then([] { EXPECT_EQ(front_text(28), "More…"); });
    // Item 9 on the first page, then OK: the preset of the last hit is what the dialog leaves
    // applied.
    s.hit(9).hit(1);
    s.then([] { expect_style(style_now(), 5, 1, 255, 1, 1, 5, "OK keeps Centre"); });
    EXPECT_EQ(s.run(), 0);
}

TEST(Styles, MechanicalOkClearsArrowTemplateAndMarkerCancelDoesNot) {
    // Button 1 is OK and 2 is Cancel. Only OK sets arrow, template and marker to 0, and neither
    // changes the style because no preset was hit.
    for (const int button : {1, 2}) {
        Session s;
        s.then([] {
            set_odd_style();
            api_set_arrow(1);
            api_set_template(1);
            api_set_marker(1);
        });
        s.menu(mech, "MCls").hit(button);
        s.then([button] {
            std::int16_t arrow = -1, templ = -1, marker = -1;
            api_get_arrow(&arrow);
            api_get_template(&templ);
            api_get_marker(&marker);
            const std::int16_t want = button == 1 ? 0 : 1;
            EXPECT_EQ(arrow, want) << button;
            EXPECT_EQ(templ, want) << button;
            EXPECT_EQ(marker, want) << button;
            expect_style(style_now(), 20, 4, 9, 2, 5, 3, "no preset");
        });
        EXPECT_EQ(s.run(), 0);
    }
}

TEST(Styles, MechanicalPresetsAreItemsThreeToTen) {
    Session s;
    s.then(set_odd_style).menu(mech, "MCls");
    s.hit(3).then([] { expect_style(style_now(), 1, 2, 255, 1, 2, 1, "Visible"); });
    s.hit(10).then([] {
        expect_style(style_now(), 8, 1, 255, 1, 1, 16, "Construction");
        // The highlight follows the last preset hit: after item 10, item 18 is lit and item 11 is
        // not.
        EXPECT_TRUE(lit(18));
        EXPECT_FALSE(lit(11));
    });
    s.hit(2).then([] { expect_style(style_now(), 20, 4, 9, 2, 5, 3, "after Cancel"); });
    EXPECT_EQ(s.run(), 0);
}

TEST(Styles, ACustomFieldThatIsNoNumberIsRefusedWithTheDialogOpen) {
    Session s;
    s.then(set_odd_style).menu(arch, "ARls").hit(3);
    // Item 29 opens the custom dialog over the styles dialog, its four fields filled from Wall:
    // level 2, pen 3, colour 255 and width 3.
    s.hit(29).then([] {
        EXPECT_FALSE(lit(13));  // put aside while the custom dialog is up
        EXPECT_EQ(front_text(3), "2");
        EXPECT_EQ(front_text(4), "3");
        EXPECT_EQ(front_text(5), "255");
        EXPECT_EQ(front_text(6), "3");
    });
    // A pen of "x" is refused with message 5 of table 5002; dismissing it returns to the custom
    // dialog with the text as typed and nothing applied, so the level is still Wall's 2.
    s.type(3, "12").type(4, "x").hit(1);
    s.then([] { EXPECT_TRUE(message_shows(5002, 5)); }).hit(1);
    s.then([] {
        EXPECT_EQ(front_text(4), "x");  // still the custom dialog, as typed
        EXPECT_EQ(style_now().level, 2);
    });
    // With all four fields numbers, OK applies level 12, pen 6, colour 7 and width 2, keeps
    // density 1 and line style 1 from Wall, and closes the custom dialog.
    s.type(4, "6").type(5, "7").type(6, "2").hit(1);
    s.then([] {
        EXPECT_TRUE(lit(13));  // the styles dialog shows its preset again
        expect_style(style_now(), 12, 6, 7, 1, 2, 1, "custom");
    });
    s.hit(1);
    s.then([] { expect_style(style_now(), 12, 6, 7, 1, 2, 1, "kept"); });
    EXPECT_EQ(s.run(), 0);
}

TEST(Styles, CustomCancelPutsTheFourBack) {
    for (const int menu : {arch, mech}) {
        Session s;
        s.then(set_odd_style);
        if (menu == arch)
            s.menu(arch, "ARls");
        else
            s.menu(mech, "MCls");
        // The custom button is item 29 on the Architectural dialog and item 28 on the Mechanical
        // one. Its Cancel puts back the four typed properties, and OK on the styles dialog then
        // closes it with set_odd_style's values.
        s.hit(menu == arch ? 29 : 28).type(3, "30").type(4, "2").type(6, "1").hit(2);
        s.then([] { expect_style(style_now(), 20, 4, 9, 2, 5, 3, "after the custom Cancel"); });
        s.hit(1);
        EXPECT_EQ(s.run(), 0);
    }
}

// Runs apply_style_entry directly through the Api fixture, with no session or dialog.
class StyleEntry : public Api {};

TEST_F(StyleEntry, FieldsWrapAndOneThatIsNoNumberLeavesItsProperty) {
    set_odd_style();
    apply_style_entry("Wall,2,5,255");
    // After the name the fields are level, pen, colour, density, width and line style, read with
    // wrapping: density is field 5, which wraps to "Wall", no number, so it keeps 2; width and
    // style wrap to "2" and "5".
    expect_style(style_now(), 2, 5, 255, 2, 2, 5, "Wall,2,5,255");
    apply_style_entry("Odd,300,,x,4,1,2");
    // "300" is beyond 250, the empty pen field and the colour "x" are no numbers, so level 2, pen
    // 5 and colour 255 stay; density, width and style take 4, 1 and 2.
    expect_style(style_now(), 2, 5, 255, 4, 1, 2, "a level beyond 250 and empty fields");
}

}  // namespace

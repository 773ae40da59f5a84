// The coordinate palette: its field formatters against hand-worked texts,
// and the palette itself in the running program.
#include <gtest/gtest.h>

#include <string>

#include "base/command_loop.h"
#include "dialogs/common/dialog_helpers.h"
#include "dialogs/common/edit_fields.h"
#include "dialogs/settings/input_window.h"
#include "display/screen.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/menus.h"
#include "platform/ui/windows.h"
#include "shell/coordinate_palette.h"
#include "store/coordinate_format.h"
#include "store/files.h"
#include "store/record_store.h"
#include "store/settings.h"
#include "store/undo.h"
#include "tests/support/drawing_file.h"
#include "tests/support/harness.h"
#include "tests/support/session.h"

using namespace drav;
using drav::test::Session;

namespace {

// One formatter call per row: the function, the value it is given, and the exact text it must
// write into a buffer of coord_field_size chars, with what naming the row when it fails.
struct FormatCase {
    const char* what;
    void (*format)(char*, double);
    double value;
    const char* text;  // Mac Roman
};

// These adapters fix the third argument of conv_angle so that it fits the format pointer type; the
// table shows kind 1 writing degrees, minutes and seconds, and kind 2 writing a bearing from
// north.
void angle_kind1(char* b, double v) { conv_angle(b, v, 1); }
void angle_kind2(char* b, double v) { conv_angle(b, v, 2); }

// Worked rows: 12.99996 rounds at the fourth place to 13.0000, and 1.99999 feet rounds to 2'- 0".
// For the bearings, 90 is due north, so 135 lies 45 degrees west of it.
const FormatCase format_cases[] = {
    // The sign stays although every digit rounds to zero.
    {"decimal -0.00004", conv_decimal, -0.00004, "-      0.0000"},
    {"decimal 12.99996", conv_decimal, 12.99996, "      13.0000"},
    {"decimal 0.05", conv_decimal, 0.05, "       0.0500"},
    {"decimal 3.00004", conv_decimal, 3.00004, "       3.0000"},
    {"inches 3", conv_inches, 3, "        3\""},
    {"inches 3.9999", conv_inches, 3.9999, "        4\""},
    {"inches 2.5", conv_inches, 2.5, "        2. 1/ 2\""},
    {"feet 1.99999", conv_feet, 1.99999, "       2'- 0\""},
    {"feet 1.5", conv_feet, 1.5, "       1'- 6\""},
    {"dms 30.5", angle_kind1, 30.5, "   30\xA1" "30'00.00\" "},
    {"bearing 135", angle_kind2, 135, "N  45\xA1" "00'00.00\"W"},
    {"bearing 90", angle_kind2, 90, "N   0\xA1" "00'00.00\"E"},
};

}  // namespace

// Each row formats into a fresh, unset buffer, so the formatter must write the whole text and its
// terminator itself.
TEST(CoordinateFormat, FieldsMatchTheHandWorkedTexts) {
    for (const FormatCase& c : format_cases) {
        char buf[coord_field_size];
        c.format(buf, c.value);
        EXPECT_EQ(std::string(buf), std::string(c.text)) << c.what;
    }
}

// With coord_display 2, fields count from zpos. From (5,5) to (5,5) the distance is 0 and the
// direction is 90 by rule. (5,2) lies 3 straight below, which gives 270 and 3.0000.
TEST(CoordinateFormat, PolarDirectionIs90OnTheClickPointAnd270StraightBelowIt) {
    units_defs.coord_display = 2;
    units_defs.angle_format = 0;
    units_defs.units_code = 0;
    zpos_x = 5;
    zpos_y = 5;
    char first[coord_field_size], second[coord_field_size];
    make_coordinates(5, 5, first, second);
    EXPECT_EQ(std::string(first), "   90.0000      ");
    EXPECT_EQ(std::string(second), "       0.0000");
    make_coordinates(5, 2, first, second);
    EXPECT_EQ(std::string(first), "  270.0000      ");
    EXPECT_EQ(std::string(second), "       3.0000");
}

// With the user origin at (1,-2), the point (3.5,0) is shown as 3.5-1 = 2.5 and 0-(-2) = 2.
TEST(CoordinateFormat, AbsoluteFieldsCountFromTheUserOrigin) {
    units_defs.coord_display = 0;
    units_defs.units_code = 0;
    misc_defs.user_origin_x = 1;
    misc_defs.user_origin_y = -2;
    char first[coord_field_size], second[coord_field_size];
    make_coordinates(3.5, 0, first, second);
    EXPECT_EQ(std::string(first), "       2.5000");
    EXPECT_EQ(std::string(second), "       2.0000");
}

namespace {

// This reads the current text of item n of the palette. The palette must be open, because coorDPtr
// is used as it stands.
std::string item(int n) {
    char text[256];
    get_item(coorDPtr, n, text);
    return text;
}

}  // namespace

// Each then step runs in order inside the running program, and run returns its exit status. The
// palette is already open, and its menu item checked, before any step acts.
TEST(CoordinatePalette, OpensAtStartAlongTheBottomRightAndFollowsTheCursor) {
    Session s;
    s.then([] {
        ASSERT_NE(coorDPtr, nullptr);
        EXPECT_EQ(plat::menu_item_mark(4, four_cc("PLco")), plat::checkMark);
        const plat::Rect b = plat::dialog_bounds(coorDPtr);
        // Its frame ends where the drawing window's horizontal scroll bar
        // begins, and left of the vertical one, which 365 from the screen's
        // right would cover.
        const plat::Rect bar = plat::control_rect(horizHdl), vertical = plat::control_rect(vertHdl);
        // The frame's lower edge, margin included, meets the top of the horizontal scroll bar in
        // screen terms.
        EXPECT_EQ(b.bottom + plat::frame_margins().bottom, plat::window_bounds(whichdrawWindow()).top + bar.top);
        EXPECT_EQ(b.right + plat::frame_margins().right, plat::window_bounds(whichdrawWindow()).left + vertical.left);
        EXPECT_LT(b.left, 1024 - 365);
        units_defs.coord_display = 0;
        display_coordinates(12.5, -3);
        EXPECT_EQ(item(3), "      12.5000");
        // A negative value keeps its sign at the far left, with the padding after it.
        EXPECT_EQ(item(5), "-      3.0000");
        // Hitting item 7 switches the palette to the large layout. The next step checks this
        // through bigdial and a palette that is still open.
        plat::post_item_hit(coorDPtr, 7);  // the large layout
    });
    s.then([] {
        EXPECT_EQ(bigdial, 1);
        ASSERT_NE(coorDPtr, nullptr);
        // The reference point is (2,1) and the point is (5,5). Items 10 and 12 show the reference,
        // items 16 and 18 the offsets 3 and 4, and item 22 shows 5.0000, the length of that 3-by-4
        // offset.
        ref_x = 2;
        ref_y = 1;
        display_coordinates(5, 5);
        EXPECT_EQ(item(10), "       2.0000");
        EXPECT_EQ(item(12), "       1.0000");
        EXPECT_EQ(item(16), "       3.0000");
        EXPECT_EQ(item(18), "       4.0000");
        EXPECT_EQ(item(22), "5.0000");
        EXPECT_EQ(item(30), "12.0000");
    });
    // Choosing the same menu item again closes the palette, clears coorDPtr and removes the check
    // mark.
    s.menu(4, "PLco");
    s.then([] {
        EXPECT_EQ(coorDPtr, nullptr);
        EXPECT_EQ(plat::menu_item_mark(4, four_cc("PLco")), plat::noMark);
    });
    EXPECT_EQ(s.run(), 0);
}

// A millimetre drawing named on the command line: the palette names its
// unit before the pointer has moved at all.
TEST(CoordinatePalette, NamesTheUnitOfTheDrawingJustOpened) {
    // The drawing is written to the scratch folder and its path is passed to run as the command
    // line. Item 1 must already read "mm" in the first step.
    test::DrawingFile d;
    d.default_settings(8);
    d.objects.push_back(test::line_record(120, 45, 3600, 900));
    const auto path = test::scratch_dir() / "plate.drw";
    d.write(path);
    Session s;
    s.then([] {
        ASSERT_NE(coorDPtr, nullptr);
        EXPECT_EQ(item(1), "mm");
    });
    EXPECT_EQ(s.run({path.string()}), 0);
}

TEST(InputWindow, PLinThreeTimesShowsHidesAndShowsTheSameWindow) {
    Session s;
    // The pointer is static so that the captureless step lambdas can share it; the test then shows
    // that hiding keeps the same window rather than making a new one.
    static DialogPtr first = nullptr;
    s.menu(4, "PLin");
    s.then([] {
        first = windInput;
        ASSERT_NE(first, nullptr);
        EXPECT_TRUE(plat::dialog_visible(first));
        EXPECT_EQ(inputWindVisible, 1);
        EXPECT_EQ(plat::menu_item_mark(4, four_cc("PLin")), plat::checkMark);
    });
    s.menu(4, "PLin");
    s.then([] {
        EXPECT_EQ(windInput, first);
        EXPECT_FALSE(plat::dialog_visible(first));
        EXPECT_EQ(inputWindVisible, 0);
        EXPECT_EQ(plat::menu_item_mark(4, four_cc("PLin")), plat::noMark);
    });
    s.menu(4, "PLin");
    s.then([] {
        EXPECT_EQ(windInput, first);
        EXPECT_TRUE(plat::dialog_visible(first));
    });
    EXPECT_EQ(s.run(), 0);
}

// With the reference at (10,5), setting item 3 to 2 and sending Immd selects input mode 2. Then 3
// and 4 typed into items 5 and 7 and sent with Imsr move the reference to (13,9), which items 9
// and 11 echo.
TEST(InputWindow, SetReferenceMovesTheReferencePointByTheTypedOffsets) {
    Session s;
    s.menu(4, "PLin");
    s.then([] {
        update_ref(10, 5);
        plat::set_item_value(GrabCRef(windInput, 0, 3), 2);
        plat::post_command(windInput, four_cc("Immd"));
    });
    s.then([] {
        EXPECT_EQ(misc_defs.input_mode, 2);
        plat::set_item_text(GrabCRef(windInput, 0, 5), "3");
        plat::set_item_text(GrabCRef(windInput, 0, 7), "4");
        plat::post_command(windInput, four_cc("Imsr"));
    });
    s.then([] {
        EXPECT_EQ(ref_x, 13);
        EXPECT_EQ(ref_y, 9);
        double v = 0;
        EXPECT_TRUE(GetRealValueFromEditTextControl(GrabCRef(windInput, 0, 9), &v, -1e9, 1e9, 1));
        EXPECT_EQ(v, 13);
        EXPECT_TRUE(GetRealValueFromEditTextControl(GrabCRef(windInput, 0, 11), &v, -1e9, 1e9, 1));
        EXPECT_EQ(v, 9);
    });
    EXPECT_EQ(s.run(), 0);
}

// Each case starts its own session and sets the units through the STun dialog: item 3 set to 3
// gives polar, item 4 picks the angle format and item 6 the unit. From (1,-2) to (4,1) both
// offsets are 3, so the distance is 3 times the square root of 2.
TEST(CoordinatePalette, WritesPointsAsTheUnitsWindowSays) {
    const struct {
        int unit_item, angle_button;
        const char *first, *second;
    } cases[] = {
        // From (1, -2) to (4, 1): 45 degrees, 4.2426 away, 4 1/4 inches to the nearest 64th.
        {2, 3, "N  45\xA1" "00'00.00\"E", "        4. 1/ 4\""},
        {9, 1, "   45.0000", "       4.2426"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit_item);
        Session s;
        s.then([] {
            units_defs.coord_display = 0;
            units_defs.angle_format = 0;
            units_defs.units_code = 3;
        });
        s.menu(5, "STun");
        // Capturing by reference holds, since run finishes inside this loop pass while c is still
        // alive.
        s.then([&] {
            plat::Dialog* units = plat::front_dialog();
            plat::set_item_value(GrabCRef(units, 0, 3), 3);  // polar
            plat::set_item_value(GrabCRef(units, 0, 4), c.angle_button);
            plat::set_item_value(GrabCRef(units, 0, 6), c.unit_item);
            plat::post_command(units, four_cc("ok  "));
        });
        s.then([&] {
            zpos_x = 1;
            zpos_y = -2;
            display_coordinates(4, 1);
            // rfind at position 0 checks only that the field starts with the expected text, so any
            // trailing padding does not matter.
            EXPECT_EQ(item(3).rfind(c.first, 0), 0u) << item(3);
            EXPECT_EQ(item(5), c.second);
        });
        s.then([] {
            test::judge_unchanged_now();
            needtosave = 0;
        });
        EXPECT_EQ(s.run(), 0);
    }
}

// The Units and Output Units windows in the running program: what they show
// of the drawing's settings, what OK stores and writes, and what Cancel leaves.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "dialogs/common/edit_fields.h"
#include "store/record_changes.h"
#include "dialogs/settings/units_windows.h"
#include "display/line_styles.h"
#include "display/screen.h"
#include "platform/ui/dialogs.h"
#include "store/files.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/records.h"
#include "store/settings.h"
#include "store/settings_changes.h"
#include "store/undo.h"
#include "tests/support/drawing_file.h"
#include "tests/support/drawing_steps.h"
#include "tests/support/harness.h"
#include "tests/support/session.h"
#include "tests/support/settings_snapshot.h"

using namespace drav;
using namespace drav::test;

namespace {

// Four-character codes given to GrabCRef as its second argument: the tests reach the Output Units
// window's controls under Otun and its tab control and panes under tabc, while the Units window's
// controls are reached with 0.
constexpr std::uint32_t Otun = four_cc("Otun"), tabc = four_cc("tabc");

// Looks up the control in whatever dialog is in front when it is called, so it belongs in a step
// that runs while the Units window is in front.
ControlRef unit_control(int id) { return GrabCRef(plat::front_dialog(), 0, id); }
ControlRef otun(int id) { return GrabCRef(plat::front_dialog(), Otun, id); }

// A slanted line off the origin: the drawing is no longer empty.
void add_line() {
    // The line goes through the shared info record, and obj_save must return 1. A failed ASSERT
    // here returns only from this helper, not from the calling step.
    info = line_record(4.5, 3.25, 12.5, 6.0);
    ASSERT_EQ(obj_save(), 1);
}

// Records 0 to the last object as the workfile holds them.
std::vector<ObjectRec> stored_records() {
    std::vector<ObjectRec> v;
    // Slots are read from 0, so the vector holds the settings records ahead of first_object_slot
    // as well as the objects, and callers compare the two ranges separately.
    for (int n = 0; n < number_of_objects; ++n) v.push_back(stored(n));
    return v;
}

// The number a field shows, as written with the drawing's decimals.
double shown_number(ControlRef field) { return std::stod(plat::item_text(field)); }

// Reads the big-endian 16-bit word at byte offset at and gives it a sign: bytes 0x00 0x0B give 11,
// and bytes 0xFF 0xFF give -1.
int rec_word(const ObjectRec& r, int at) { return static_cast<std::int16_t>(r.b[at] << 8 | r.b[at + 1]); }

// The drawing is left as if saved, so the quit asks nothing.
void quit_unchanged(Session& s) {
    // This is queued as a step rather than done at once, so it acts on the drawing as the steps
    // queued before it left it.
    s.then([] {
        judge_unchanged_now();
        needtosave = 0;
    });
}

// Holds the dialog that was in front when a test noted it; TearDown clears it so that a test never
// checks a window from an earlier one.
plat::Dialog* g_opened = nullptr;
void note_opened() { g_opened = plat::front_dialog(); }
// Gives false when nothing was noted, so a test that skips note_opened fails its opened_gone check
// instead of passing.
bool opened_gone() { return g_opened && !plat::dialog_alive(g_opened); }

class UnitsWindows : public testing::Test {
protected:
    void TearDown() override {
        // Each test must end with every alert it told answers() to expect having come; the message
        // names the first one still awaited.
        EXPECT_TRUE(answers().done()) << "an expected alert never came: " << answers().next_expected();
        g_opened = nullptr;
    }
};

}  // namespace

TEST_F(UnitsWindows, TheDrawingUnitsOfferedFollowTheDrawing) {
    // Each row sets the drawing's unit code, with or without an object, and gives the popup items
    // that must be enabled: with code 5 and an object, only items 5 to 7; with an empty drawing,
    // all of 1 to 12.
    const struct {
        bool with_object;
        std::int16_t code;
        int first, last;  // enabled items of popup 6
        bool real_shown;
    } cases[] = {
        {false, 2, 1, 12, false}, {true, 2, 2, 4, false}, {true, 5, 5, 7, false},
        {true, 8, 9, 9, false},   {true, 0, 1, 1, true},  {true, 11, 10, 10, false},
        {true, 3, 2, 4, false},
    };
    // Each case builds and runs its own Session inside the iteration, so its steps can capture c
    // by reference.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << (c.with_object ? " with an object" : " empty"));
        Session s;
        s.then([&] {
            if (c.with_object) add_line();
            units_defs.units_code = c.code;
            // The real unit and the size are set in every case, but only code 0 shows them; there
            // unit 9 appears as item 6 and the size field reads 2.5.
            units_defs.real_unit = 9;
            units_defs.unit_size = 2.5;
        });
        s.menu(5, "STun");
        s.then([&] {
            note_opened();
            ControlRef popup = unit_control(6);
            // The popup keeps all 12 entries in every case; units not offered are disabled, not
            // removed.
            ASSERT_EQ(plat::entry_count(popup), 12);
            EXPECT_EQ(units_popup_code(plat::item_value(popup)), c.code);
            // An item is enabled exactly when it lies in first..last: code 8 with an object leaves
            // only item 9 enabled, and code 0 leaves only item 1.
            for (int item = 1; item <= 12; ++item)
                EXPECT_EQ(plat::entry_enabled(popup, item), item >= c.first && item <= c.last) << item;
            // Units greyed because of the objects come with the reason.
            ASSERT_NE(unit_control(10), nullptr);
            EXPECT_EQ(plat::item_visible(unit_control(10)), c.with_object);
            if (c.with_object) {
                EXPECT_NE(plat::item_text(unit_control(10)).find("converts none"), std::string::npos);
            }
            for (int id = 7; id <= 9; ++id) {
                EXPECT_EQ(plat::item_visible(unit_control(id)), c.real_shown) << id;
                // Controls 7 to 9 are hilited 255 whenever the drawing has an object, even in rows
                // where they are hidden.
                EXPECT_EQ(plat::item_hilite(unit_control(id)), c.with_object ? 255 : 0) << id;
            }
            if (c.real_shown) {
                EXPECT_EQ(plat::item_value(unit_control(7)), 6);  // metre
                EXPECT_EQ(shown_number(unit_control(8)), 2.5);
            }
        });
        // not! closes the window as Cancel does; the step after it checks that the noted dialog no
        // longer exists.
        s.press("not!");
        s.then([] { EXPECT_TRUE(opened_gone()); });
        quit_unchanged(s);
        s.run();
    }
}

TEST_F(UnitsWindows, NoUnitShowsTheRealUnitAndItsSizeAndAnotherHidesThem) {
    Session s;
    s.then([] {
        units_defs.units_code = 8;
        units_defs.real_unit = 4;
        units_defs.unit_size = 0.125;
    });
    s.menu(5, "STun");
    s.then([] {
        for (int id = 7; id <= 9; ++id) EXPECT_FALSE(plat::item_visible(unit_control(id)));
        // What a person may have left there is filled again from the drawing.
        plat::set_item_value(unit_control(7), 1);
        plat::set_item_text(unit_control(8), "99");
        // After choosing popup item 1, the next step finds controls 7 and 8 refilled from the
        // drawing: real unit 4 shows as item 2 and the size as 0.125, replacing the 1 and the 99
        // set just before.
        plat::post_choice(unit_control(6), 1);
    });
    s.then([] {
        for (int id = 7; id <= 9; ++id) EXPECT_TRUE(plat::item_visible(unit_control(id))) << id;
        EXPECT_EQ(plat::item_value(unit_control(7)), 2);  // foot
        EXPECT_EQ(shown_number(unit_control(8)), 0.125);
        // Control 7 is not hilited here, since this drawing has no object.
        EXPECT_EQ(plat::item_hilite(unit_control(7)), 0);
        // Item 11 is another unit, and choosing it hides the three controls again.
        plat::post_choice(unit_control(6), 11);
    });
    s.then([] {
        for (int id = 7; id <= 9; ++id) EXPECT_FALSE(plat::item_visible(unit_control(id))) << id;
    });
    s.press("not!");
    s.run();
}

TEST_F(UnitsWindows, OkStoresByTheTablesAndRewritesOnlyTheSettingsRecords) {
    // Each row sets popup 6, the real-unit popup and the paper radio, then reads back the stored
    // codes. For example, popup item 10 stores code 11, real item 5 stores 11, paper button 2
    // stores 8, and a stored coordinate display of 5 comes back as 0.
    const struct {
        int unit_item, real_item, paper_button;
        std::int16_t stored_display;
        std::int16_t code, real, paper, display;
    } cases[] = {
        {10, 5, 2, 5, 11, 11, 8, 0},
        {11, 1, 1, 1, 9, 1, 1, 1},
        {12, 7, 2, 2, 10, 10, 8, 2},
        {9, 4, 1, 0, 8, 8, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit_item);
        Session s;
        std::vector<ObjectRec> objects_before;
        s.then([&] {
            units_defs.units_code = 2;
            units_defs.coord_display = c.stored_display;
            units_defs.angle_format = 1;
            units_defs.real_unit = 1;
            units_defs.unit_size = 3.0;
            output_defs.paper_units = 1;
            judge_unchanged_now();
        });
        s.menu(5, "STun");
        s.then([&] {
            // A display of 0 to 2 shows as item display + 1, and anything larger shows as item 1:
            // a display of 1 shows as item 2, while 5 shows as item 1, which OK then stores as 0.
            EXPECT_EQ(plat::item_value(unit_control(3)), c.stored_display <= 2 ? c.stored_display + 1 : 1);
            // Angle format 1 shows as item 2, and OK keeps it at 1, as the checks after it show.
            EXPECT_EQ(plat::item_value(unit_control(4)), 2);
            plat::set_item_value(unit_control(6), c.unit_item);
            plat::set_item_value(unit_control(7), c.real_item);
            plat::set_item_value(unit_control(5), c.paper_button);
        });
        s.press("ok  ");
        s.then([&] {
            EXPECT_EQ(units_defs.units_code, c.code);
            EXPECT_EQ(units_defs.real_unit, c.real);
            EXPECT_EQ(output_defs.paper_units, c.paper);
            EXPECT_EQ(units_defs.coord_display, c.display);
            EXPECT_EQ(units_defs.angle_format, 1);
            EXPECT_EQ(units_defs.unit_size, 3.0);
            EXPECT_EQ(didsomething, 1);
            // The settings records hold the new values.
            EXPECT_EQ(rec_word(stored(2), 38 + 36), c.code);
            EXPECT_EQ(rec_word(stored(2), 38 + 32), c.display);
            EXPECT_EQ(rec_word(stored(3), 36 + 8), c.paper);
        });
        quit_unchanged(s);
        s.run();
    }
}

TEST_F(UnitsWindows, OkChangesNoByteOfAnyObjectAndCancelNothingAtAll) {
    for (const char* command : {"ok  ", "not!"}) {
        SCOPED_TRACE(command);
        // command is a pointer, so it is compared with a std::string to compare the characters
        // rather than the addresses.
        const bool ok = command == std::string("ok  ");
        Session s;
        std::vector<ObjectRec> before;
        UnitsRec units{};
        OutputRec output{};
        s.then([&] {
            add_line();
            info = line_record(-7.25, 11.0, 3.5, -2.75);
            ASSERT_EQ(obj_save(), 1);
            units_defs.units_code = 1;
            // Writes the settings records so that the copy taken next already holds code 1 in
            // them.
            write_sav_rec();
            before = stored_records();
            units = units_defs;
            output = output_defs;
            drawing_unchanged();
        });
        s.menu(5, "STun");
        s.then([] {
            plat::set_item_value(unit_control(6), 4);  // decimal inches, the same family
            plat::set_item_value(unit_control(3), 3);
            plat::set_item_value(unit_control(4), 3);
            plat::set_item_value(unit_control(5), 2);
            plat::set_item_value(unit_control(7), 6);
            plat::set_item_text(unit_control(8), "7");
        });
        if (ok)
            s.press("ok  ");
        else
            s.press("not!");
        s.then([&] {
            const std::vector<ObjectRec> after = stored_records();
            ASSERT_EQ(after.size(), before.size());
            // Objects start at first_object_slot, and each 128-byte record must match byte for
            // byte whichever button closed the window.
            for (std::size_t n = first_object_slot; n < after.size(); ++n)
                EXPECT_EQ(std::memcmp(after[n].b, before[n].b, 128), 0) << "record " << n;
            if (ok) {
                // Popup item 4 stores code 3 and record 2 follows it, while the loop above shows
                // that no object record changed.
                EXPECT_EQ(units_defs.units_code, 3);
                EXPECT_EQ(rec_word(stored(2), 38 + 36), 3);
                EXPECT_EQ(didsomething, 1);
            } else {
                // Cancel leaves both settings structs, every settings record from slot 0 to
                // last_settings_slot and didsomething untouched, although six controls were
                // changed.
                EXPECT_EQ(std::memcmp(&units_defs, &units, sizeof units), 0);
                EXPECT_EQ(std::memcmp(&output_defs, &output, sizeof output), 0);
                for (int n = 0; n <= last_settings_slot; ++n)
                    EXPECT_EQ(std::memcmp(after[n].b, before[n].b, 128), 0) << "record " << n;
                EXPECT_EQ(didsomething, 0);
            }
        });
        quit_unchanged(s);
        s.run();
    }
}

TEST_F(UnitsWindows, ASizeThatReadsAsZeroKeepsTheOldOne) {
    const struct {
        const char* typed;
        double size;
    } cases[] = {{"0", 2.5}, {"abc", 2.5}, {"", 2.5}, {"4.75", 4.75}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Session s;
        s.then([] {
            units_defs.units_code = 0;
            units_defs.real_unit = 8;
            units_defs.unit_size = 2.5;
        });
        s.menu(5, "STun");
        s.then([&] {
            // Real unit 8 shows as item 4 of control 7.
            EXPECT_EQ(plat::item_value(unit_control(7)), 4);
            plat::set_item_text(unit_control(8), c.typed);
        });
        s.press("ok  ");
        s.then([&] {
            // The units code and the real unit are kept in every case, whatever the size field
            // held.
            EXPECT_EQ(units_defs.units_code, 0);
            EXPECT_EQ(units_defs.real_unit, 8);
            EXPECT_EQ(units_defs.unit_size, c.size);
        });
        quit_unchanged(s);
        s.run();
    }
}

// The start values of a new drawing are what the window shows, so OK gives
// them back as they were, and the quit asks nothing.
TEST_F(UnitsWindows, OkWithNothingTouchedOnANewDrawingChangesNothing) {
    Session s;
    SettingsSnapshot before{};
    s.then([&] {
        ASSERT_EQ(didsomething, 0);
        // The snapshot is taken before the window opens, and changed_fields must find no field
        // that differs after OK.
        before = take_snapshot();
    });
    s.menu(5, "STun");
    s.press("ok  ");
    s.then([&] {
        EXPECT_EQ(changed_fields(before, take_snapshot()), std::vector<std::string>{});
        EXPECT_EQ(didsomething, 0);
    });
    EXPECT_EQ(s.run(), 0);
}

// ---- Output units ----

TEST_F(UnitsWindows, OutputSizesShowDoubledAndInDegreesAndStoreBack) {
    Session s;
    s.then([] {
        output_defs.flags = 0x0022;
        // 0.2617993877991494 is 15 degrees in radians. The field shows the whole angle, 30, and
        // the marker field shows twice the half size, 0.1.
        output_defs.arrow_half_angle = 0.2617993877991494;
        output_defs.marker_half_size = 0.05;
        output_defs.style_length = 2.0;
        output_defs.width_factor = 1.5;
        judge_unchanged_now();
    });
    s.menu(5, "STou");
    s.then([] {
        note_opened();
        EXPECT_EQ(plat::item_text(otun(2)), "30.0000");
        EXPECT_EQ(shown_number(otun(10)), 0.1);
        EXPECT_EQ(plat::item_value(otun(3)), 1);  // style 2 is not closed
        EXPECT_EQ(plat::item_value(otun(4)), 1);  // arrows on paper
        EXPECT_EQ(plat::item_value(otun(11)), 2);
        // Typing 60 is read back as a half-angle of 30 degrees, 0.5235987755982988 radians, and
        // 0.3 is read back as a half size of 0.15.
        plat::set_item_text(otun(2), "60");
        plat::set_item_text(otun(10), "0.3");
        // Field 31 stores the width factor without halving it, and field 40 stores the pattern
        // length.
        plat::set_item_text(otun(31), "2.5");
        plat::set_item_text(otun(40), "0");
    });
    s.press("ok  ");
    s.then([] {
        EXPECT_TRUE(opened_gone());
        EXPECT_EQ(output_defs.arrow_half_angle, 0.5235987755982988);
        EXPECT_EQ(output_defs.marker_half_size, 0.15);
        // Of the starting flags 0x0022, bit 0x0002 is cleared and bit 0x0020 is kept.
        EXPECT_EQ(output_defs.flags, 0x0020);
        EXPECT_EQ(output_defs.width_factor, 2.5);
        // A pattern of no length is drawn with one of 1.
        EXPECT_EQ(output_defs.style_length, 0.0);
        EXPECT_EQ(lpatlen, 1.0);
        EXPECT_EQ(didsomething, 1);
    });
    quit_unchanged(s);
    s.run();
}

namespace {

// Keys typed into a field over its whole text, through its key filter.
void type_into(ControlRef field, const std::string& keys) {
    // The selection runs from 0 to 32767, past the end of any text typed here, so the first key
    // replaces the whole field.
    plat::select_item_text(field, 0, 32767);
    for (char c : keys) {
        plat::EventRecord e;
        e.what = plat::keyDown;
        // The character code goes through uint8_t so that a byte above 127 is not sign-extended
        // into the message.
        e.message = static_cast<std::uint8_t>(c);
        // Each character goes to the front dialog as its own keyDown event, so the field's key
        // filter sees every one of them.
        plat::apply_key(plat::front_dialog(), e);
    }
}

}  // namespace

// Sizes on paper are paper inches in a foot drawing too; a size in drawing
// units is still read in the drawing's unit.
TEST_F(UnitsWindows, ASizeTypedOnPaperIsStoredInPaperInches) {
    const struct {
        std::int16_t code;
        const char* typed;
        double paper, drawing;  // stored on paper, and in drawing units (feet)
    } cases[] = {
        {4, "1/8\"", 0.125, 0.125 / 12}, {4, "1/8", 0.125, 0.125 / 12},
        {5, "1/8\"", 0.125, 0.125 / 12}, {5, "1/8", 0.125, 0.125},  // a fraction without a mark is in feet in this unit
        {4, "0,125", 0.125, 0.125},      {5, "3'", 36, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " typed " << c.typed);
        for (bool on_paper : {true, false}) {
            Session s;
            s.then([&] {
                units_defs.units_code = c.code;
                output_defs.paper_units = 1;
            });
            s.menu(5, "STou");
            s.then([&] {
                // Radio value 1 puts each size on paper and 2 puts it in drawing units; the five
                // radios are set alike, so every field below is read the same way.
                for (int radio : {4, 11, 24, 32, 41}) plat::set_item_value(otun(radio), on_paper ? 1 : 2);
                // The same text goes into all eight fields, and the marker and dimension mark
                // sizes are stored as half of it.
                for (int id : {1, 10, 20, 21, 22, 23, 30, 40}) type_into(otun(id), c.typed);
                EXPECT_EQ(plat::item_text(otun(1)), c.typed);
            });
            s.press("ok  ");
            s.then([&] {
                const double want = on_paper ? c.paper : c.drawing;
                EXPECT_NEAR(output_defs.arrow_length, want, 1e-12) << on_paper;
                EXPECT_NEAR(output_defs.marker_half_size, want / 2, 1e-12) << on_paper;
                EXPECT_NEAR(output_defs.dim_mark_half_size, want / 2, 1e-12) << on_paper;
                EXPECT_NEAR(output_defs.outside_marker_length, want, 1e-12) << on_paper;
                EXPECT_NEAR(output_defs.ext_line_gap, want, 1e-12) << on_paper;
                EXPECT_NEAR(output_defs.dim_size_84, want, 1e-12) << on_paper;
                EXPECT_NEAR(output_defs.width_size, want, 1e-12) << on_paper;
                EXPECT_NEAR(output_defs.style_length, want, 1e-12) << on_paper;
                EXPECT_EQ(units_defs.units_code, c.code);
            });
            quit_unchanged(s);
            s.run();
        }
    }
}

TEST_F(UnitsWindows, OutputOnPaperChoicesSetTheirBitsOnly) {
    Session s;
    // Starts with four bits set; the checks below show them as item 2 (closed) in control 3 and as
    // item 1 in controls 24 and 50.
    s.then([] { output_defs.flags = 0x0001 | 0x0200 | 0x0008 | 0x0100; });
    s.menu(5, "STou");
    s.then([] {
        EXPECT_EQ(plat::item_value(otun(3)), 2);  // closed
        EXPECT_EQ(plat::item_value(otun(24)), 1);
        EXPECT_EQ(plat::item_value(otun(50)), 1);
        plat::set_item_value(otun(24), 2);  // dimensions in drawing units
        plat::set_item_value(otun(32), 1);  // widths on paper
        plat::set_item_value(otun(41), 1);  // dashes on paper
    });
    s.press("ok  ");
    // Moving dimensions off paper clears 0x0008, putting widths and dashes on paper adds 0x0040
    // and 0x0080, and 0x0001, 0x0100 and 0x0200 stay as they were.
    s.then([] { EXPECT_EQ(output_defs.flags, 0x0001 | 0x0200 | 0x0040 | 0x0080 | 0x0100); });
    quit_unchanged(s);
    s.run();
}

namespace {

constexpr std::uint32_t mark_colour = 0xFF123456u;
// Writes one pixel straight into the offscreen buffer; if mark_survived still finds it after
// Cancel, nothing redrew that pixel.
void mark_offscreen() { myCGrafPtr->row(40)[40] = mark_colour; }
bool mark_survived() { return myCGrafPtr->pixel(40, 40) == mark_colour; }

// The panes are controls 101 to 106 under tabc; control 100 is the tab control that picks among
// them.
ControlRef pane(int n) { return GrabCRef(plat::front_dialog(), tabc, 100 + n); }

// Lists the visible panes in order, so a test can require exactly one.
std::vector<int> shown_panes() {
    std::vector<int> v;
    for (int n = 1; n <= 6; ++n)
        if (plat::item_visible(pane(n))) v.push_back(n);
    return v;
}

}  // namespace

TEST_F(UnitsWindows, TabsShowTheirPaneCancelKeepsEverythingAndTheNextOpeningShowsTabOne) {
    Session s;
    OutputRec output{};
    ObjectRec output_record{};
    s.then([] { output_defs.arrow_length = 0.375; });
    // Taken once the program has waited with the length: the workfile holds it.
    s.then([&] {
        output = output_defs;
        output_record = stored(3);
        mark_offscreen();
    });
    s.menu(5, "STou");
    s.then([] {
        note_opened();
        EXPECT_EQ(shown_panes(), std::vector<int>{1});
        // Choosing tab 3 hides pane 1 and shows pane 3 alone.
        plat::post_choice(GrabCRef(plat::front_dialog(), tabc, 100), 3);
    });
    s.then([] {
        EXPECT_EQ(shown_panes(), std::vector<int>{3});
        // A field of the pane shown holds the focus; a click on the same tab leaves it there.
        plat::select_item_text(otun(21), 0, 1);
        ASSERT_EQ(plat::focus_item(plat::front_dialog()), otun(21));
        plat::post_choice(GrabCRef(plat::front_dialog(), tabc, 100), 3);
    });
    s.then([] {
        EXPECT_EQ(shown_panes(), std::vector<int>{3});
        EXPECT_EQ(plat::focus_item(plat::front_dialog()), otun(21));
        plat::post_choice(GrabCRef(plat::front_dialog(), tabc, 100), 6);
    });
    s.then([] {
        EXPECT_EQ(shown_panes(), std::vector<int>{6});
        // With pane 6 shown, no field has the focus.
        EXPECT_EQ(plat::focus_item(plat::front_dialog()), nullptr);
        plat::set_item_value(otun(50), 1);
        // Pane 6 and field 1 are changed and then the window is cancelled, so the struct, workfile
        // record 3 and the offscreen mark must all be as they were before.
        plat::set_item_text(otun(1), "9");
    });
    s.press("not!");
    s.then([&] {
        EXPECT_TRUE(opened_gone());
        EXPECT_EQ(std::memcmp(&output_defs, &output, sizeof output), 0);
        EXPECT_EQ(std::memcmp(stored(3).b, output_record.b, 128), 0);
        EXPECT_TRUE(mark_survived());
    });
    s.menu(5, "STou");
    s.then([] {
        // The next opening starts on tab 1, even though tab 6 was chosen last.
        EXPECT_EQ(plat::item_value(GrabCRef(plat::front_dialog(), tabc, 100)), 1);
        EXPECT_EQ(shown_panes(), std::vector<int>{1});
    });
    s.press("not!");
    s.run();
}

// A drawing saved with millimetre paper and the inch start sizes, before a
// paper unit change converted them: it opens with its numbers as saved.
TEST_F(UnitsWindows, ADrawingWithMillimetrePaperAndInchSizedNumbersOpensUnchanged) {
    const std::filesystem::path plan = scratch_dir() / "Wall.drw";
    DrawingFile f;
    f.default_settings(8);
    ObjectRec& out = f.settings[2];  // the output settings from byte 36
    // Offsets in the block from byte 36, as the checks below read them back: 0 plot scale, 8 paper
    // unit, 10 flags, 12 arrow length, 28 style length, 60 dimension mark half size, 68 extension
    // line gap.
    set_rec_f64(out, 36 + 0, 0.02);
    set_rec_u16(out, 36 + 8, 8);
    set_rec_u16(out, 36 + 10, 1 | of_arrow_on_paper | of_dim_sizes_on_paper | of_style_on_paper);
    set_rec_f64(out, 36 + 12, 0.125);
    set_rec_f64(out, 36 + 28, 1.0);
    set_rec_f64(out, 36 + 60, 0.0625);
    set_rec_f64(out, 36 + 68, 0.0625);
    f.objects.push_back(line_record(1200.5, 350.25, 12000, 40));
    f.write(plan);
    // Copied after every field is set, so the comparison covers the edited block.
    const ObjectRec saved = out;
    Session s;
    s.then([&] {
        EXPECT_EQ(output_defs.paper_units, 8);
        EXPECT_EQ(output_defs.plot_scale, 0.02);
        EXPECT_EQ(output_defs.arrow_length, 0.125);
        EXPECT_EQ(output_defs.style_length, 1.0);
        EXPECT_EQ(output_defs.dim_mark_half_size, 0.0625);
        EXPECT_EQ(output_defs.ext_line_gap, 0.0625);
        // The 92 bytes from byte 36 to the end of the 128-byte record must be what was written, so
        // opening the file converted none of them.
        EXPECT_EQ(std::memcmp(stored(3).b + 36, saved.b + 36, 92), 0);
    });
    quit_unchanged(s);
    // The file path is passed to run, and the first step already checks the drawing's settings;
    // run must return 0.
    EXPECT_EQ(s.run({plan.string()}), 0);
}

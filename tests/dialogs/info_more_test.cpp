// The text dialog's storage of a retyped string, the group information
// dialog in both of its modes, and the drawing file and workfile
// information.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/idle.h"
#include "base/menu_items.h"
#include "base/messages.h"
#include "base/tool_options.h"
#include "dialogs/info/info_dialogs.h"
#include "display/graphics_unit.h"
#include "display/screen.h"
#include "display/selection_display.h"
#include "files/file_commands.h"
#include "platform/core/picture.h"
#include "platform/ui/data_browser_qt.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/menus.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/records.h"
#include "store/selection_state.h"
#include "store/settings.h"
#include "store/strings.h"
#include "store/undo.h"
#include "store/units.h"
#include "store/workfile.h"
#include "tests/support/drawing_file.h"
#include "tests/support/drawing_steps.h"
#include "store/record_changes.h"
#include "tests/support/file_dialog_script.h"
#include "tests/support/harness.h"
#include "tests/support/session.h"

using namespace drav;
using drav::test::answers;
using drav::test::file_dialogs;
using drav::test::Session;

namespace {

// Queues a last step that calls test::judge_unchanged_now and zeroes needtosave, so the edits a
// test made are not left counting as unsaved when the session ends. Each test calls it just before
// s.run().
void quit_unchanged(Session& s) {
    s.then([] {
        test::judge_unchanged_now();
        needtosave = 0;
    });
}

// Builds a zeroed record marked rk_object, of the given kind in colour 7, on level 1, placed at
// (x, y) through set_init. Every object these tests add starts from it.
ObjectRec object(int kind, double x, double y) {
    ObjectRec r{};
    set_rec_u16(r, o_word0, rk_object);
    set_obj_kind_colour(r, kind, 7);
    r.b[obj::level] = 1;
    set_init(x, y, r);
    return r;
}

// get_info(number_of_objects) loads the first free slot into the global info, which is then
// overwritten with r. The index is read before save_object because a successful save raises
// number_of_objects, so n is the new record's slot. A null text leaves textline as it was. A
// longer text is cut by snprintf to textline's size.
std::int16_t add(const ObjectRec& r, const char* text = nullptr) {
    get_info(number_of_objects);
    info = r;
    if (text) std::snprintf(textline, sizeof textline, "%s", text);
    const auto n = number_of_objects;
    // idle is held at 0 only for the save and put back after, so the caller's idle state is the
    // same on return.
    const std::uint16_t was = idle;
    idle = 0;
    EXPECT_EQ(save_object(), 1);
    idle = was;
    return n;
}

// Returns a copy of record n as get_info leaves it in the global info. Any later get_info
// overwrites info, so callers keep the copy rather than info.
ObjectRec record_at(std::int16_t n) {
    get_info(n);
    return info;
}

// A text object with character width 0.75 and height 1.25. Its text info sets font 3, which the
// 29-byte test checks is kept.
ObjectRec text_at(double x, double y) {
    ObjectRec r = object(ok_text, x, y);
    set_rec_f32(r, text::char_width, 0.75f);
    set_rec_f32(r, text::char_height, 1.25f);
    set_text_info(r, 3, 0, false);
    return r;
}

// number_in parses with std::stod, so a field holding no number makes it throw rather than return
// 0.
std::string text_of(int item) { return plat::item_text(plat::dialog_item(plat::front_dialog(), item)); }
double number_in(int item) { return std::stod(text_of(item)); }

}  // namespace

TEST(TextInfo, ATextOf29BytesStaysInTheRecord) {
    Session s;
    std::int16_t n = 0;
    // 29 bytes is the most that stays in the object's own record; the 30-byte test below shows one
    // more moves it.
    const std::string typed(29, 'k');
    s.then([&] {
        n = add(text_at(3.5, -2), "short");
        // Selecting the object through indx and setting idle to 1 is what the "OBgm" menu item
        // acts on.
        indx = n;
        setidle(1);
    });
    s.menu(kMyEditMenu, "OBgm");
    // Item 5 is the text field and item 1 is OK; hit then type replaces the field's text before OK
    // is pressed.
    s.hit(5).type(5, typed).hit(1);
    s.then([&] {
        EXPECT_FALSE(plat::modal_running());
        const ObjectRec r = record_at(n);
        EXPECT_EQ(text_count(r), 29);
        EXPECT_FALSE(text_continued(r));
        EXPECT_EQ(std::string(rec_str(r, text::chars)), typed);
        EXPECT_EQ(text_font(r), 3);
    });
    quit_unchanged(s);
    s.run();
}

TEST(TextInfo, TypedTextIsStoredInMacRomanAndCountedInItsBytes) {
    // "é" is two bytes as typed and one in the record: 29 characters stay.
    Session s;
    std::int16_t n = 0;
    s.then([&] {
        n = add(text_at(-1.5, 2), "plain");
        indx = n;
        setidle(1);
    });
    s.menu(kMyEditMenu, "OBgm");
    // Traced: the two bytes of the first character plus 28 'k' make 30 bytes typed, but 29 once
    // converted. The count is therefore 29, below the 30 that would move the text, and the
    // record's first byte is 0x8E.
    s.hit(5).type(5, "\xC3\xA9" + std::string(28, 'k')).hit(1);
    s.then([&] {
        EXPECT_FALSE(plat::modal_running());
        const ObjectRec r = record_at(n);
        EXPECT_EQ(text_count(r), 29);
        EXPECT_FALSE(text_continued(r));
        EXPECT_EQ(static_cast<std::uint8_t>(rec_str(r, text::chars)[0]), 0x8E);
        EXPECT_EQ(std::strlen(rec_str(r, text::chars)), 29u);
    });
    // A character Mac Roman lacks is refused; the dialog stays open.
    s.then([] { answers().expect(""); });
    // The dialog is opened a second time on the same object, which still holds the text from the
    // first edit.
    s.menu(kMyEditMenu, "OBgm");
    s.hit(5).type(5, "\xE4\xB8\xAD").hit(1);
    s.then([&] {
        EXPECT_TRUE(answers().done());
        ASSERT_TRUE(plat::modal_running());
        // OK was refused, so the still-open dialog is closed with Cancel (item 2).
        plat::post_item_hit(plat::front_dialog(), 2);
    });
    // The first byte is still 0x8E from the earlier edit, so the refused text wrote nothing to the
    // record.
    s.then([&] { EXPECT_EQ(static_cast<std::uint8_t>(rec_str(record_at(n), text::chars)[0]), 0x8E); });
    quit_unchanged(s);
    s.run();
}

TEST(TextInfo, ATextOf30BytesMovesToTheEndWithItsContinuationAndForgetsUndo) {
    Session s;
    std::int16_t n = 0, count = 0;
    // 30 bytes, one past the 29 that fit inline, so OK must move the text.
    const std::string typed = "abcdefghijklmnopqrstuvwxyz0123";
    s.then([&] {
        n = add(text_at(3.5, -2), "short");
        // A point just drawn: Undo would erase from the count before it.
        do_operation(op_add, 0, 0, 0, 0, 0, 0);
        add(object(ok_point, 1, 1));
        count = number_of_objects;
        indx = n;
        setidle(1);
        EXPECT_TRUE(undo_item_enabled());
    });
    s.menu(kMyEditMenu, "OBgm");
    // Item 7 is the x field; the moved record at the end must carry 4.5 as its ref_x.
    s.hit(5).type(5, typed).hit(7).type(7, "4.5").hit(1);
    s.then([&] {
        EXPECT_FALSE(plat::modal_running());
        // Traced: count is the object count before OK. The moved text takes slot count and its
        // rk_text_tail continuation takes count + 1, giving count + 2 objects. The old slot n is
        // left as a record that is no longer live.
        EXPECT_EQ(indx, count);
        EXPECT_EQ(number_of_objects, count + 2);
        EXPECT_FALSE(is_live_object(record_at(n)));
        const ObjectRec moved = record_at(count);
        EXPECT_TRUE(is_live_object(moved));
        EXPECT_TRUE(text_continued(moved));
        EXPECT_EQ(text_count(moved), 30);
        EXPECT_EQ(rec_f64(moved, obj::ref_x), 4.5);
        const ObjectRec tail = record_at(static_cast<std::int16_t>(count + 1));
        EXPECT_EQ(rec_kind(tail), rk_text_tail);
        EXPECT_EQ(std::string(rec_str(tail, tail::text)), typed);
        EXPECT_FALSE(undo_item_enabled());
    });
    quit_unchanged(s);
    s.run();
}

TEST(TextInfo, TooLongEmptyAndNoRoom) {
    // 73 bytes: error 84 naming 72, the dialog stays open.
    {
        Session s;
        std::int16_t n = 0;
        s.then([&] {
            n = add(text_at(1, 1), "keep");
            indx = n;
            setidle(1);
            // The alert expected for 73 bytes must name 72, the longest text accepted.
            answers().expect("72");
        });
        s.menu(kMyEditMenu, "OBgm");
        s.hit(5).type(5, std::string(73, 'w')).hit(1);
        s.then([&] {
            EXPECT_TRUE(plat::modal_running());
            plat::post_item_hit(plat::front_dialog(), 2);
        });
        // After Cancel the record still holds "keep", so the refused text changed nothing.
        s.then([&] { EXPECT_EQ(std::string(rec_str(record_at(n), text::chars)), "keep"); });
        quit_unchanged(s);
        s.run();
    }
    // Empty: the object is deleted as by Clear, error 58.
    {
        Session s;
        std::int16_t n = 0;
        s.then([&] {
            n = add(text_at(1, 1), "gone");
            indx = n;
            setidle(1);
            answers().expect("empty");
        });
        s.menu(kMyEditMenu, "OBgm");
        s.hit(5).type(5, "").hit(1);
        s.then([&] {
            EXPECT_FALSE(plat::modal_running());
            EXPECT_FALSE(is_live_object(record_at(n)));
            // The deleted record keeps its rk_object kind and is only not live. objdeleted being
            // set and "OBud" enabled show it can still be undeleted.
            EXPECT_EQ(rec_kind(record_at(n)), rk_object) << "Undelete can bring it back";
            EXPECT_NE(objdeleted, 0);
            setidle(1);
            EXPECT_TRUE(plat::menu_item_enabled(kMyEditMenu, four_cc("OBud")));
        });
        quit_unchanged(s);
        s.run();
    }
    // No room for the continuation: error 57, the old text kept, x and y written.
    {
        Session s;
        std::int16_t n = 0;
        std::uint16_t size = 0;
        s.then([&] {
            n = add(text_at(1, 1), "old");
            indx = n;
            // The work size is saved and shrunk to six slots past the last object, too few for the
            // move a 40-byte text needs. It is restored first thing in the next step.
            size = worksize;
            worksize = static_cast<std::uint16_t>(number_of_objects + 6);
            setidle(1);
            answers().expect("no room");
        });
        s.menu(kMyEditMenu, "OBgm");
        // 40 bytes is over the 29 that fit inline, and items 7 and 9 get x -3 and y 2.25. The
        // checks show the text is refused but the position is still written.
        s.hit(5).type(5, std::string(40, 'r')).hit(7).type(7, "-3").hit(9).type(9, "2.25").hit(1);
        s.then([&] {
            worksize = size;
            EXPECT_FALSE(plat::modal_running());
            const ObjectRec r = record_at(n);
            EXPECT_EQ(std::string(rec_str(r, text::chars)), "old");
            EXPECT_EQ(text_count(r), 3);
            EXPECT_EQ(rec_f64(r, obj::ref_x), -3);
            EXPECT_EQ(rec_f64(r, obj::ref_y), 2.25);
        });
        quit_unchanged(s);
        s.run();
    }
}

// A line (3, 4), 5 long, is given length 10 in item 19. Both components double to (6, 8). The
// first Undo removes the whole line, and the second "undo" brings it back with the edited length.
TEST(LineInfo, UndoRemovesTheEditedJustDrawnLineAndRedoBringsItBackEdited) {
    Session s;
    std::int16_t n = 0;
    s.then([&] {
        // The add operation recorded before the line is added is what lets Undo take the line
        // away.
        do_operation(op_add, 0, 0, 0, 0, 0, 0);
        ObjectRec r = object(ok_line, -2, 0.5);
        set_rec_f64(r, line::dx, 3);
        set_rec_f64(r, line::dy, 4);
        n = add(r);
        indx = n;
        setidle(1);
    });
    s.menu(kMyEditMenu, "OBgm");
    s.hit(19).type(19, "10").hit(1);
    s.menu(kMyEditMenu, "undo");
    s.then([&] {
        // After Undo the object count is back to n, the slot the line had.
        EXPECT_EQ(number_of_objects, n);
    });
    s.menu(kMyEditMenu, "undo");
    s.then([&] {
        EXPECT_EQ(number_of_objects, n + 1);
        const ObjectRec r = record_at(n);
        EXPECT_TRUE(is_live_object(r));
        EXPECT_NEAR(rec_f64(r, line::dx), 6, 1e-12);
        EXPECT_NEAR(rec_f64(r, line::dy), 8, 1e-12);
    });
    quit_unchanged(s);
    s.run();
}

namespace {

// A line (1, 1) + (1, 0) in a group whose handle is (0, 0), pivot (10, 0).
std::int16_t group_of_one_line(int mode) {
    // The line starts at (1, 1) with delta (1, 0). The handle (0, 0) and pivot (10, 0) in the
    // comment above are set only later by group_step.
    const std::int16_t n = add([] {
        ObjectRec r = object(ok_line, 1, 1);
        set_rec_f64(r, line::dx, 1);
        set_rec_f64(r, line::dy, 0);
        return r;
    }());
    // show_group_opt picks the dialog's mode. The tests use 0 for the whole group and 1 for each
    // member on its own.
    objopts->show_group_opt = static_cast<std::int16_t>(mode);
    setidle(1);
    return n;
}

// Selects everything through the menu, then sets the group's handle to (0, 0) and pivot to (10, 0)
// for the dialog to read.
void group_step(Session& s) {
    s.menu(kMyEditMenu, "sall");
    s.then([] {
        set_oghandle(0, 0);
        set_ogpivot(10, 0);
    });
}

}  // namespace

TEST(GroupInfo, WholeGroupHandleAndAngle) {
    struct Case {
        int item;
        const char* typed;
        int shown_item;
        double shown_x, shown_y;  // items shown_item and shown_item + 2
        double x, y, dx, dy;      // the line after OK
    };
    // First case: x 5 in item 5 moves the handle by +5. The pivot shown in items 9 and 11 moves
    // with it to (15, 0), and the line to (6, 1). Second case: 270 in item 13 swings the handle 10
    // from pivot (10, 0) to (10, -10). That turns everything 90 degrees, so start (1, 1) becomes
    // (-1, 1) off the handle, or (9, -9), and delta (1, 0) becomes (0, 1).
    for (const Case& c : {Case{5, "5", 9, 15, 0, 6, 1, 1, 0}, Case{13, "270", 5, 10, -10, 9, -9, 0, 1}}) {
        SCOPED_TRACE(c.typed);
        Session s;
        std::int16_t n = 0;
        s.then([&] { n = group_of_one_line(0); });
        group_step(s);
        s.menu(kMyEditMenu, "OBgm");
        // Item 4 is hit after typing so the dialog recomputes its other fields. The shown values
        // are read before OK (item 1) is posted.
        s.hit(c.item).type(c.item, c.typed).hit(4);
        s.then([&] {
            EXPECT_NEAR(number_in(c.shown_item), c.shown_x, 1e-9);
            EXPECT_NEAR(number_in(c.shown_item + 2), c.shown_y, 1e-9);
            plat::post_item_hit(plat::front_dialog(), 1);
        });
        s.then([&] {
            EXPECT_FALSE(plat::modal_running());
            const ObjectRec r = record_at(n);
            EXPECT_NEAR(rec_f64(r, obj::ref_x), c.x, 1e-9);
            EXPECT_NEAR(rec_f64(r, obj::ref_y), c.y, 1e-9);
            EXPECT_NEAR(rec_f64(r, line::dx), c.dx, 1e-9);
            EXPECT_NEAR(rec_f64(r, line::dy), c.dy, 1e-9);
        });
        quit_unchanged(s);
        s.run();
    }
}

// A group off the origin, handle (2.5, -1.5) and pivot (9, 3): a direction
// typed swings the handle about the pivot to that direction from it at the
// same distance, and OK carries the line with it, moved and turned alike.
TEST(GroupInfo, ADirectionTypedOffTheOriginSwingsTheHandleAboutThePivot) {
    constexpr double pi = 3.14159265358979323846;
    const double h0x = 2.5, h0y = -1.5, px = 9, py = 3;
    // reach is the old handle's distance from the pivot. The new handle lies at that distance in
    // direction a, 200 degrees.
    const double a = 200 * pi / 180, reach = std::hypot(px - h0x, py - h0y);
    const double hx = px + reach * std::cos(a), hy = py + reach * std::sin(a);
    // turn is the new direction minus the old handle's direction from the pivot. Every member is
    // rotated by this angle about the handle.
    const double turn = a - std::atan2(h0y - py, h0x - px);
    const double c = std::cos(turn), sn = std::sin(turn);
    Session s;
    std::int16_t n = 0;
    s.then([&] {
        ObjectRec r = object(ok_line, 1.25, 0.5);
        set_rec_f64(r, line::dx, 2);
        set_rec_f64(r, line::dy, -0.75);
        n = add(r);
        objopts->show_group_opt = 0;
        setidle(1);
    });
    s.menu(kMyEditMenu, "sall");
    s.then([&] {
        set_oghandle(h0x, h0y);
        set_ogpivot(px, py);
    });
    s.menu(kMyEditMenu, "OBgm");
    s.hit(13).type(13, "200").hit(4);
    s.then([&] {
        // The fields hold rounded text, so the shown handle is compared only to 1e-3.
        EXPECT_NEAR(number_in(5), hx, 1e-3);
        EXPECT_NEAR(number_in(7), hy, 1e-3);
        plat::post_item_hit(plat::front_dialog(), 1);
    });
    s.then([&] {
        const ObjectRec r = record_at(n);
        const double ux = 1.25 - h0x, uy = 0.5 - h0y;
        // The start's offset from the old handle, rotated by turn and added to the new handle. The
        // delta (2, -0.75) is rotated by the same c and sn.
        EXPECT_NEAR(rec_f64(r, obj::ref_x), hx + c * ux - sn * uy, 1e-9);
        EXPECT_NEAR(rec_f64(r, obj::ref_y), hy + sn * ux + c * uy, 1e-9);
        EXPECT_NEAR(rec_f64(r, line::dx), c * 2 + sn * 0.75, 1e-9);
        EXPECT_NEAR(rec_f64(r, line::dy), sn * 2 - c * 0.75, 1e-9);
    });
    quit_unchanged(s);
    s.run();
}

// Each member on its own: a position typed puts the member's own handle
// there, a rectangle's handle (1.5, 0.75) in its frame turned 0.6 with it.
TEST(GroupInfo, EachMemberPutsItsOwnTurnedHandleAtThePositionTyped) {
    Session s;
    std::int16_t n = 0;
    s.then([&] {
        ObjectRec r = object(ok_rect, 3, -2);
        set_rec_f64(r, rect::width, 4);
        set_rec_f64(r, rect::height, 2.5);
        set_rec_f64(r, obj::rotation, 0.6);
        set_rec_f64(r, obj::handle_x, 1.5);
        set_rec_f64(r, obj::handle_y, 0.75);
        n = add(r);
        objopts->show_group_opt = 1;
        setidle(1);
    });
    group_step(s);
    s.menu(kMyEditMenu, "OBgm");
    s.hit(5).type(5, "7.25").hit(7).type(7, "-4.5").hit(1);
    s.then([&] {
        const ObjectRec r = record_at(n);
        // The handle offset (1.5, 0.75) in the rectangle's own frame, rotated by its 0.6 turn.
        // Subtracting it from the typed position gives the reference point that puts the handle
        // there.
        const double ox = 1.5 * std::cos(0.6) - 0.75 * std::sin(0.6), oy = 1.5 * std::sin(0.6) + 0.75 * std::cos(0.6);
        EXPECT_NEAR(rec_f64(r, obj::ref_x), 7.25 - ox, 1e-9);
        EXPECT_NEAR(rec_f64(r, obj::ref_y), -4.5 - oy, 1e-9);
        EXPECT_NEAR(rec_f64(r, obj::rotation), 0.6, 1e-12);
    });
    quit_unchanged(s);
    s.run();
}

// Text sizes typed for the group reach each text member, the width its
// width and the height its height.
TEST(GroupInfo, TypedTextSizesReachEachTextMember) {
    Session s;
    std::int16_t n = 0;
    s.then([&] {
        n = add(text_at(3.5, -2), "Hi");
        objopts->show_group_opt = 1;
        setidle(1);
    });
    group_step(s);
    s.menu(kMyEditMenu, "OBgm");
    // Items 17 and 19 are the group's text width and height fields.
    s.hit(17).type(17, "0.6").hit(19).type(19, "1.1").hit(1);
    s.then([&] {
        const ObjectRec r = record_at(n);
        EXPECT_FLOAT_EQ(rec_f32(r, text::char_width), 0.6f);
        EXPECT_FLOAT_EQ(rec_f32(r, text::char_height), 1.1f);
    });
    quit_unchanged(s);
    s.run();
}

// Positions in a foot drawing read in feet and inches.
TEST(GroupInfo, AFootDrawingShowsTheHandleInFeetAndInches) {
    Session s;
    s.then([&] {
        group_of_one_line(0);
        // With foot-inch units, handle 5.5 reads 5'-6" and -2.25 reads -2'-3". The pivot x 10.25
        // in item 9 reads 10'-3".
        units_defs.units_code = uc_foot_inches;
    });
    s.menu(kMyEditMenu, "sall");
    s.then([] {
        set_oghandle(5.5, -2.25);
        set_ogpivot(10.25, 1);
    });
    s.menu(kMyEditMenu, "OBgm");
    s.then([] {
        EXPECT_EQ(text_of(5), "5'-6\"");
        EXPECT_EQ(text_of(7), "-2'-3\"");
        EXPECT_EQ(text_of(9), "10'-3\"");
        plat::post_item_hit(plat::front_dialog(), 2);
    });
    quit_unchanged(s);
    s.run();
}

// Rewritten as they were, the members are no change of the drawing.
TEST(GroupInfo, OkAtOnceLeavesTheDrawingUnchangedInEitherMode) {
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        Session s;
        s.then([&] { group_of_one_line(mode); });
        group_step(s);
        // The unchanged state is judged after the handle and pivot are set. drawing_changed then
        // reflects only what the dialog's OK wrote.
        s.then([] { test::judge_unchanged_now(); });
        s.menu(kMyEditMenu, "OBgm");
        s.hit(1);
        s.then([&] { EXPECT_FALSE(drawing_changed()); });
        quit_unchanged(s);
        s.run();
    }
}

TEST(GroupInfo, EachMemberTakesTheTypedYAndCancelKeepsTheRadioChoice) {
    Session s;
    std::int16_t n = 0;
    s.then([&] { n = group_of_one_line(1); });
    group_step(s);
    s.menu(kMyEditMenu, "OBgm");
    s.hit(7).type(7, "7").hit(1);
    s.then([&] {
        const ObjectRec r = record_at(n);
        // In member mode a typed y sets the line's ref_y to 7, while its x stays at 1.
        EXPECT_EQ(rec_f64(r, obj::ref_y), 7);
        EXPECT_EQ(rec_f64(r, obj::ref_x), 1);
    });
    s.menu(kMyEditMenu, "OBgm");
    // Item 20 switches the mode radio before Cancel. show_group_opt reading 0 afterward shows the
    // choice outlives the Cancel.
    s.hit(20).hit(2);
    s.then([] { EXPECT_EQ(objopts->show_group_opt, 0); });
    quit_unchanged(s);
    s.run();
}

namespace {

drav::test::DrawingFile levels_file(bool pc) {
    drav::test::DrawingFile f;
    f.pc = pc;
    f.default_settings(3);
    // 3725 seconds is 1 hour, 2 minutes, 5 seconds, the "01:02:05" the dialog must show.
    f.time = 3725;
    // Level/pen pairs for eight lines, including levels 0, 251 and 255 and pens 0 and 200. The
    // checks show none of these is marked.
    const int levels[][2] = {{1, 2}, {50, 31}, {51, 2}, {250, 7}, {0, 5}, {251, 0}, {255, 0}, {3, 200}};
    for (auto [level, pen] : levels) {
        ObjectRec r = drav::test::line_record(1.5, 2.5, 1, 0.5);
        r.b[obj::level] = static_cast<std::uint8_t>(level);
        r.b[obj::pen] = static_cast<std::uint8_t>(pen);
        f.objects.push_back(r);
    }
    return f;
}

// The first column of the front dialog's item, from its left edge, that
// holds a pixel other than its top left one; its width when none does.
int first_ink_column(int item) {
    // The widget is grabbed as an image and its top-left pixel taken as the background. Columns
    // are scanned left to right for any other colour.
    const QImage image = plat::item_widget(plat::dialog_item(plat::front_dialog(), item))->grab().toImage();
    const QRgb ground = image.pixel(0, 0);
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (image.pixel(x, y) != ground) return x;
    return image.width();
}

// A row of count dashes with an 'x' at each place. Each place must be below count.
std::string marked(int count, std::initializer_list<int> places) {
    std::string s(count, '-');
    for (int p : places) s[p] = 'x';
    return s;
}

}  // namespace

TEST(FileInfo, LevelsAndPensInUseAndTheDrawingTime) {
    struct Case {
        const char* name;
        bool pc;
        int header_objects;  // unset: the true count
        const char* file = nullptr;
    };
    // A name Mac Roman cannot hold is read from its own file, not from the
    // one its Mac Roman form names, which holds no objects, and shown whole;
    // one in right-to-left letters as every name, from the label's left.
    for (const Case c : {Case{"native", false, drav::test::DrawingFile::unset},
                         Case{"pc", true, drav::test::DrawingFile::unset}, Case{"header claims more", false, 4000},
                         Case{"Polish name", false, drav::test::DrawingFile::unset, "poziomy Łódź"},
                         Case{"Turkish name", false, drav::test::DrawingFile::unset, "Doğru.drw"},
                         Case{"Hebrew name", false, drav::test::DrawingFile::unset, "ציר.drw"}}) {
        SCOPED_TRACE(c.name);
        drav::test::DrawingFile f = levels_file(c.pc);
        // f.O sets the object count in the header. DrawingFile::unset writes the true count.
        f.O = c.header_objects;
        const auto path = drav::test::scratch_dir() / (c.file ? c.file : c.pc ? "levels.2d" : "levels");
        f.write(path);
        drav::test::DrawingFile empty;
        empty.default_settings(3);
        // A second, empty drawing is written under the name the Polish case's name takes in Mac
        // Roman. Reading it instead of the real file would show no levels.
        empty.write(drav::test::scratch_dir() / "poziomy ?ód?");
        Session s;
        s.then([&] { file_dialogs().expect_open(path); });
        s.menu(kMyFileMenu, "GIsv");
        s.then([&] {
            EXPECT_EQ(text_of(3), path.filename().string());
            // A name of a few letters in a label 400 wide.
            EXPECT_LT(first_ink_column(3), 8);
            // Levels are marked at level - 1 within rows of 50. Levels 1, 3 and 50 mark 0, 2 and
            // 49 in item 12, level 51 marks 0 in item 13, and level 250 marks 49 in item 16.
            EXPECT_EQ(text_of(12), marked(50, {0, 2, 49}));
            EXPECT_EQ(text_of(13), marked(50, {0}));
            EXPECT_EQ(text_of(14), marked(50, {}));
            EXPECT_EQ(text_of(15), marked(50, {}));
            EXPECT_EQ(text_of(16), marked(50, {49}));
            // Pens 2, 31, 7 and 5 mark 1, 30, 6 and 4 of 31. Pen 2, used twice, is marked once.
            EXPECT_EQ(text_of(20), marked(31, {1, 30, 6, 4}));
            EXPECT_EQ(text_of(26), "01:02:05");
            // The object count is checked only when the header states the true count. The 4000
            // case is left unchecked.
            if (c.header_objects == drav::test::DrawingFile::unset) {
                EXPECT_EQ(text_of(22), "8");
            }
            plat::post_item_hit(plat::front_dialog(), 1);
        });
        s.then([] { EXPECT_FALSE(plat::modal_running()); });
        quit_unchanged(s);
        s.run();
    }
}

TEST(FileInfo, RecordsFarIntoALongFileCountToTheLastOne) {
    // 600 lines on level 1 and pen 2, then one on level 77 and pen 9 as the
    // file's last record; the header claims 1000 objects.
    for (bool pc : {false, true}) {
        SCOPED_TRACE(pc ? "pc" : "native");
        drav::test::DrawingFile f;
        f.pc = pc;
        f.default_settings(3);
        // i runs to 600 inclusive: 600 lines on level 1 and pen 2, and a 601st on level 77 and pen
        // 9. The header's 1000 is more than the file holds.
        for (int i = 0; i <= 600; ++i) {
            ObjectRec r = drav::test::line_record(1.5, 2.5 + i, 1, 0.5);
            r.b[obj::level] = static_cast<std::uint8_t>(i < 600 ? 1 : 77);
            r.b[obj::pen] = static_cast<std::uint8_t>(i < 600 ? 2 : 9);
            f.objects.push_back(r);
        }
        f.O = 1000;
        const auto path = drav::test::scratch_dir() / (pc ? "long.2d" : "long");
        f.write(path);
        Session s;
        s.then([&] { file_dialogs().expect_open(path); });
        s.menu(kMyFileMenu, "GIsv");
        s.then([] {
            EXPECT_EQ(text_of(12), marked(50, {0}));
            // Level 77 is the 27th of the second row, index 26 in item 13. Pen 9 marks index 8 in
            // item 20.
            EXPECT_EQ(text_of(13), marked(50, {26}));
            EXPECT_EQ(text_of(20), marked(31, {1, 8}));
            plat::post_item_hit(plat::front_dialog(), 1);
        });
        quit_unchanged(s);
        s.run();
    }
}

// A file that is no drawing is said as File > Open says it, by its name: a
// text file is no drawing, a picture is a picture that Open would make into
// a drawing.
TEST(FileInfo, AnUnreadableVersionOrAFileThatCannotBeOpenedGivesItsAlertAndNoDialog) {
    enum class Content { none, old_version, text, picture };
    struct Case {
        const char* name;
        Content content;
        std::string alert;
    };
    const Case cases[] = {
        {"old", Content::old_version, "cannot read"},
        {"gone", Content::none, "could not be opened: it was not found."},
        {"Σημειώσεις.drw", Content::text, "The file \"Σημειώσεις.drw\" is not a Dravelin drawing"},
        {"κάτοψη.pict", Content::picture,
         "The file \"κάτοψη.pict\" is a picture, not a drawing: it has no drawing file information. File > Open "
         "makes it into an untitled drawing."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = drav::test::scratch_dir() / c.name;
        // Any leftover file is removed first, so the "gone" case finds nothing at its path.
        std::filesystem::remove(path);
        if (c.content == Content::old_version) {
            drav::test::DrawingFile f = levels_file(false);
            // Version 12 is the one this case expects the "cannot read" alert for.
            f.version = 12;
            f.write(path);
        } else if (c.content == Content::text) {
            std::ofstream(path) << "Door schedule\nD1 900 x 2100, left hand\nD2 800 x 2100\n";
        } else if (c.content == Content::picture) {
            // A picture file: 512 header bytes, then a picture of one line.
            plat::Picture picture;
            picture.frame = {0, 0, 100, 200};
            picture.ops.push_back({plat::pict::op_line, {0, 10, 0, 20, 0, 90, 0, 150}});
            // pict_file_header_bytes zero bytes come before the picture's own bytes, the layout
            // the comment above calls a picture file.
            std::vector<std::uint8_t> bytes(plat::pict_file_header_bytes, 0);
            const std::vector<std::uint8_t> ops = plat::picture_bytes(picture);
            bytes.insert(bytes.end(), ops.begin(), ops.end());
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
        Session s;
        s.then([&] {
            file_dialogs().expect_open(path);
            answers().expect(c.alert);
        });
        s.menu(kMyFileMenu, "GIsv");
        s.then([] {
            // No dialog is running after the menu item, and every expected alert has been
            // answered.
            EXPECT_FALSE(plat::modal_running());
            EXPECT_TRUE(answers().done());
        });
        quit_unchanged(s);
        s.run();
    }
}

TEST(WorkfileInfo, AnEmptyDrawingAtTheDefaultSizes) {
    Session s;
    s.then([] {
        // Saved a minute before midnight, looked at a minute after.
        last_save_time = static_cast<std::uint32_t>(abstime() + 86400 - 120);
    });
    s.menu(kMyFileMenu, "GIcr");
    s.then([] {
        // Fields of an empty workfile at its default sizes: each count is 0 beside its capacity,
        // 14995, 10003 and 5000.
        EXPECT_EQ(text_of(6), "0");
        EXPECT_EQ(text_of(8), "14995");
        EXPECT_EQ(text_of(10), "0");
        EXPECT_EQ(text_of(12), "10003");
        EXPECT_EQ(text_of(14), "0");
        EXPECT_EQ(text_of(16), "5000");
        EXPECT_EQ(text_of(20), "00:02:00");
        plat::post_item_hit(plat::front_dialog(), 1);
    });
    quit_unchanged(s);
    s.run();
}

namespace {

// local_under maps a drawing point to a local window point for the clicks below.
constexpr auto& local_of = drav::test::local_under;

}  // namespace

TEST(LineInfo, ACommandDoubleClickOnALineOpensItsGeometry) {
    Session s;
    double x = 0, y = 0;
    s.then([&] {
        // x is a quarter across the window and y halfway down. The line runs a quarter of the
        // window's width, so x + width / 8 is its midpoint.
        x = (cur_win.xl * 3 + cur_win.xr) / 4;
        y = (cur_win.yb + cur_win.yt) / 2;
        ObjectRec r = object(ok_line, x, y);
        set_rec_f64(r, line::dx, (cur_win.xr - cur_win.xl) / 4);
        set_rec_f64(r, line::dy, 0);
        add(r);
        indx = first_object_slot;
        setidle(1);
        const plat::Point p = local_of(x + (cur_win.xr - cur_win.xl) / 8, y);
        // Two Command-clicks at one point are posted as a double-click. The geometry dialog must
        // open with the line's x in item 5.
        drav::test::post_click(p, plat::cmdKey);
        drav::test::post_click(p, plat::cmdKey);
    });
    s.then([&] {
        ASSERT_TRUE(plat::modal_running());
        EXPECT_NEAR(number_in(5), x, 1e-3);
        plat::post_item_hit(plat::front_dialog(), 2);
    });
    quit_unchanged(s);
    s.run();
}

namespace {

// OK met an alert and the window stayed open; Cancel closes it.
void refused_then_cancel(Session& s) {
    // Cancel (item 2) is posted only after the refusal alert is answered and the dialog is checked
    // to be still running.
    s.then([] {
        EXPECT_TRUE(answers().done());
        ASSERT_TRUE(plat::modal_running());
        plat::post_item_hit(plat::front_dialog(), 2);
    });
}

}  // namespace

TEST(TextInfo, ARefusedSizeOrRecordMovesAndDeletesNothing) {
    // 30 bytes would move the text to the end; a width of 0 makes the record
    // unsound, so it is refused before anything moves. Sizes beyond single
    // precision are refused at their field.
    struct Case {
        const char* name;
        std::string text;  // typed into item 5 first, when not empty
        int item;
        const char* typed;
    };
    // 1e39 is beyond the largest single-precision float. The first case types 30 bytes too, so the
    // width of 0 must be refused before the text moves.
    for (const Case& c : {Case{"moved, width 0", std::string(30, 'm'), 11, "0"}, Case{"width", "", 11, "1e39"},
                          Case{"height", "", 13, "1e39"}}) {
        SCOPED_TRACE(c.name);
        Session s;
        std::int16_t n = 0, count = 0;
        ObjectRec before{};
        s.then([&] {
            n = add(text_at(3.5, -2), "stay");
            before = record_at(n);
            count = number_of_objects;
            indx = n;
            setidle(1);
            answers().expect("");
        });
        s.menu(kMyEditMenu, "OBgm");
        if (!c.text.empty()) s.hit(5).type(5, c.text);
        s.hit(c.item).type(c.item, c.typed).hit(1);
        refused_then_cancel(s);
        s.then([&] {
            EXPECT_FALSE(plat::modal_running());
            EXPECT_EQ(number_of_objects, count);
            // All 128 bytes of the record match the copy taken before, and the object count is
            // unchanged.
            EXPECT_EQ(std::memcmp(record_at(n).b, before.b, 128), 0);
        });
        quit_unchanged(s);
        s.run();
    }
}

TEST(GroupInfo, ATextSizeOfZeroOrBeyondSinglePrecisionIsRefused) {
    // Either would make every text member of the group invalid.
    for (const char* typed : {"0", "1e39"}) {
        SCOPED_TRACE(typed);
        Session s;
        std::int16_t n = 0;
        ObjectRec before{};
        s.then([&] {
            n = add(text_at(2, -1), "member");
            objopts->show_group_opt = 1;
            setidle(1);
        });
        group_step(s);
        s.then([&] {
            before = record_at(n);
            answers().expect("");
        });
        s.menu(kMyEditMenu, "OBgm");
        // Item 17 is the group's text width field; either value typed there must be refused.
        s.hit(17).type(17, typed).hit(1);
        refused_then_cancel(s);
        s.then([&] {
            EXPECT_FALSE(plat::modal_running());
            EXPECT_EQ(std::memcmp(record_at(n).b, before.b, 128), 0);
        });
        quit_unchanged(s);
        s.run();
    }
}

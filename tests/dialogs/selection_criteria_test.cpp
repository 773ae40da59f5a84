// The criteria dialogs of building the selection group, driven as a person
// would: the fields checked when left, the radio groups, the value list's
// command and shift clicks, Cancel.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "commands/edit/selection_group.h"
#include "dialogs/groups/selection_criteria.h"
#include "platform/core/text.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/events.h"
#include "store/files.h"
#include "store/group_build.h"
#include "tests/store/drawing_fixture.h"
#include "tests/support/comma_locale.h"
#include "tests/support/harness.h"
#include "tests/support/session.h"

using namespace drav;
using drav::test::answers;
using drav::test::Session;

namespace {

// The front dialog is looked up when the helper is called, so a step queued in a Session finds
// whichever dialog is in front when that step runs.
plat::DItem* front_item(int item) { return plat::dialog_item(plat::front_dialog(), item); }

// Queues a click on a row of item 4, the value list, with the given modifier keys. Rows count from
// 1 and row r stands for bit r − 1, so pen 2's bit 1 shows as row 2.
void click_row(Session& s, int row, std::uint16_t modifiers = 0) {
    s.then([row, modifiers] { plat::post_row_click(front_item(4), row, modifiers); });
}

// Gives the indices in [0, count) whose bit is set, in ascending order, so a result compares
// directly with a sorted expected list.
std::vector<int> set_bits(const std::uint16_t* set, int count) {
    std::vector<int> v;
    for (int i = 0; i < count; ++i)
        if (get_boolean(set, i)) v.push_back(i);
    return v;
}

class SelectionCriteria : public drav::test::Drawing {};

}  // namespace

// OK with no other input stores nothing new: line type 4 (all lines) and hatch number 5 both
// survive, though the hatch field is hidden.
TEST_F(SelectionCriteria, LineOptionsOkAtOnceKeepAllLinesAndTheHatchNumber) {
    linetype = 4;
    hatchnum = 5;
    Session s;
    s.then([] { EXPECT_FALSE(plat::item_visible(front_item(8))) << "all lines: no hatch number"; });
    s.hit(1).ends();
    s.drive(open_line_options);
    EXPECT_EQ(linetype, 4);
    EXPECT_EQ(hatchnum, 5);
}

TEST_F(SelectionCriteria, ABadHatchNumberAlertsAtTheRadioAndAtOkWhileTheChoiceChanges) {
    linetype = 7;
    hatchnum = 2;
    Session s;
    // The 0 is refused when radio 5 is hit, yet the radio still moves. OK then refuses the same 0,
    // and only the 3 lets the dialog close.
    s.type(8, "0").hit(5);
    s.then([] {
        EXPECT_EQ(plat::item_value(front_item(5)), 1) << "the radio choice changes all the same";
        EXPECT_EQ(answers().pending(), 1u);
    });
    s.hit(1);
    s.then([] { EXPECT_NE(plat::front_dialog(), nullptr) << "OK refused"; });
    s.type(8, "3").hit(1).ends();
    // Two alerts, in order: one raised at the radio hit, one at the refused OK.
    answers().expect("");
    answers().expect("");
    s.drive(open_line_options);
    // The stored line type is the radio item that was hit, 5 here.
    EXPECT_EQ(linetype, 5);
    EXPECT_EQ(hatchnum, 3);
}

// Keys typed as a person types them, through the event pump: the field
// typed in is the one checked by Return, and the dialog stays open until
// it holds a good value.
namespace {
void type_keys(Session& s, const char* keys) {
    for (const char* k = keys; *k; ++k) s.key(*k);
}
}  // namespace

TEST_F(SelectionCriteria, AHatchNumberTypedAfterTheRadioIsCheckedByReturn) {
    linetype = 4;
    hatchnum = 5;
    Session s;
    s.hit(7);  // lines of one hatch: the number shown, its text selected
    // Return checks the field being typed in: 0 is out of range, so the dialog stays open with the
    // 0 still in the field.
    type_keys(s, "0\r");
    s.then([] {
        EXPECT_NE(plat::front_dialog(), nullptr) << "Return refused";
        EXPECT_EQ(plat::item_text(front_item(8)), "0");
        // The one expected alert has already been used by the first Return.
        EXPECT_TRUE(answers().done());
    });
    type_keys(s, "3\r");
    s.ends();
    answers().expect("out of range");
    s.drive(open_line_options);
    EXPECT_EQ(linetype, 7);
    EXPECT_EQ(hatchnum, 3);
}

TEST_F(SelectionCriteria, ATextWidthThatCannotBeReadKeepsTheTextOptionsOpen) {
    texttype = 4;
    textwidth = 0.5;
    textfont = 1;  // the first field, checked when the radio is hit
    Session s;
    s.hit(6);  // texts of one width: the width shown, its text selected
    // x cannot be read as a width, so Return is refused. The 2 that follows is taken, and the type
    // becomes the radio's item 6.
    type_keys(s, "x\r");
    s.then([] {
        EXPECT_NE(plat::front_dialog(), nullptr) << "Return refused";
        EXPECT_TRUE(answers().done());
    });
    type_keys(s, "2\r");
    s.ends();
    answers().expect("can't be read");
    s.drive(open_text_options);
    EXPECT_EQ(texttype, 6);
    EXPECT_DOUBLE_EQ(textwidth, 2);
}

TEST_F(SelectionCriteria, ALibraryNameTypedInCapitalsIsStoredInLowerCase) {
    symbtype = 4;
    std::strcpy(libname, "geolib");
    symbnum = 1;
    Session s;
    // ARCHLIB1 is typed in capitals and stored folded to lower case; the symbol number 12 comes
    // from field 8.
    s.hit(6).type(7, "ARCHLIB1").type(8, "12").hit(1).ends();
    s.drive(open_symbol_options);
    EXPECT_STREQ(libname, "archlib1");
    EXPECT_EQ(symbnum, 12);
    EXPECT_EQ(symbtype, 6);
}

// A name or library typed in the criteria matches folding its letters a-z
// alone, whatever the desktop's locale.
TEST_F(SelectionCriteria, TypedNamesAndLibrariesFoldOnlyTheLettersAToZInEveryLocale) {
    struct {
        const char* locale;
        bool library;        // Add by Kind, symbols of one library; else Add by Properties, name
        const char* stored;  // UTF-8, stored in Mac Roman as the program does
        const char* typed;
        bool matched;
    } const cases[] = {
        {"tr_TR.UTF-8", false, "ISLAK", "islak", true},
        {"tr_TR.UTF-8", true, "archlib1", "ARCHLIB1", true},
        {"tr_TR.UTF-8", true, "ARCHLIB", "archlib", true},
        {"tr_TR.UTF-8", false, "KAPI", "kap\u0131", false},
        {"tr_TR.UTF-8", false, "\u00D6L\u00C7\u00DC", "\u00F6l\u00E7\u00FC", false},
        {"de_DE.ISO-8859-1", false, "WALL12", "wall\u2026", true},
        // A placed symbol keeps 8 characters of its library's name.
        {"tr_TR.UTF-8", true, "Koufomat", "Koufomata", true},
        {"tr_TR.UTF-8", true, "Koufomat", "koufomat", true},
        {"de_DE.ISO-8859-1", true, "Fen\u00EAtres", "FEN\u00EAtres-2", true},
    };
    macgroup = 1;
    // Only a–z fold. islak finds ISLAK, but the dotless ı of kapı does not become I, and Ö, Ç and
    // Ü do not fold, so those cases never match. A typed library longer than 8 characters still
    // finds its first 8: Koufomata finds Koufomat.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.stored + " " + c.typed);
        std::string stored;
        // The record holds Mac Roman bytes, so the UTF-8 text is converted first; a case whose
        // text cannot convert stops here.
        ASSERT_TRUE(plat::utf8_to_macroman(c.stored, stored));
        ObjectRec r = line(1.5, -2.25, 3, 1);
        if (c.library) {
            r = object(ok_symbol, 1.5, -2.25);
            set_rec_f64(r, sym::scale_x, 1);
            set_rec_f64(r, sym::scale_y, 1);
            set_rec_f64(r, sym::width, 3);
            set_rec_f64(r, sym::height, 2);
            // Copied without a terminator. Each stored library name in the table is at most 8 Mac
            // Roman bytes, Fenêtres included, since ê is one byte there.
            std::memcpy(r.b + sym::library, stored.data(), stored.size());
        }
        const int n = store(r);
        ASSERT_GE(n, 0);
        if (!c.library) {
            get_info(static_cast<std::int16_t>(n));
            // The name field is zeroed before the copy, so the bytes past a shorter name are zero
            // and not left over from before.
            std::memset(info.b + obj::name, 0, obj::name_size);
            std::memcpy(info.b + obj::name, stored.data(), stored.size());
            modified = 1;
        }
        // Set after the record is stored and held for this case's dialogs, so the typed text is
        // read under this locale.
        const test::DesktopLocale desktop(c.locale);
        ASSERT_TRUE(desktop.ok());
        Session s;
        if (c.library) {
            s.hit(11).hit(18);                 // symbols, their options
            s.hit(5).type(7, c.typed).hit(1);  // of one library
            s.hit(1).ends();
            s.drive(buildbyobject);
        } else {
            s.hit(15).hit(23);  // the name, its field
            s.type(4, c.typed).hit(1);
            s.hit(1).ends();
            s.drive(buildbyprop);
        }
        // The record is in the group exactly when the case says it should match. Clearing the
        // group keeps one case's result out of the next.
        EXPECT_EQ(get_in_group(n) != 0, c.matched);
        clear_group();
    }
    macgroup = 0;
}

TEST_F(SelectionCriteria, CommandClickOnAChosenRowClearsAllAndShiftClickTakesThePreviousRowsState) {
    std::uint16_t pens[2] = {};
    put_boolean(pens, 1, 1);   // pen 2
    put_boolean(pens, 4, 1);   // pen 5
    put_boolean(pens, 20, 1);  // pen 21
    Session s;
    s.then([] {
        EXPECT_TRUE(plat::list_row_selected(front_item(4), 2));
        EXPECT_TRUE(plat::list_row_selected(front_item(4), 21));
        EXPECT_FALSE(plat::list_row_selected(front_item(4), 3));
    });
    // Command-click on row 5, a chosen row, clears every row of the list, not only row 5.
    click_row(s, 5, plat::cmdKey);
    s.then([] {
        for (int r = 1; r <= 31; ++r) EXPECT_FALSE(plat::list_row_selected(front_item(4), r)) << r;
    });
    // The plain click chooses row 3. Shift-click on row 10 then gives rows 3 to 10 row 3's state,
    // chosen, which is bits 2 to 9.
    click_row(s, 3);
    click_row(s, 10, plat::shiftKey);
    s.hit(1).ends();
    // 31 matches the rows 1 to 31 checked above; the bits are read back from two 16-bit words, 32
    // bits.
    s.drive([&] { buildbylist(2, pens, 31); });
    EXPECT_EQ(set_bits(pens, 32), (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST_F(SelectionCriteria, ShiftClickingBackwardsGivesTheRangeTheStateOfTheRowBefore) {
    std::uint16_t widths[2] = {};
    put_boolean(widths, 11, 1);  // width 12, chosen
    Session s;
    click_row(s, 12);  // now not chosen
    // The click has just cleared row 12. Shift-clicking backwards to row 4 gives rows 4 to 12 that
    // cleared state, so no bit is left.
    click_row(s, 4, plat::shiftKey);
    s.hit(1).ends();
    s.drive([&] { buildbylist(5, widths, 31); });
    EXPECT_TRUE(set_bits(widths, 32).empty());
}

TEST_F(SelectionCriteria, CancelInTheValueListKeepsTheBits) {
    std::uint16_t styles[4] = {};
    put_boolean(styles, 6, 1);
    Session s;
    click_row(s, 1);
    click_row(s, 7, plat::cmdKey);
    // Cancel after two clicks: bit 6 stays the only one set, because the clicks are not written
    // back.
    s.hit(2).ends();
    s.drive([&] { buildbylist(6, styles, 63); });
    EXPECT_EQ(set_bits(styles, 64), (std::vector<int>{6}));
}

TEST_F(SelectionCriteria, RemoveByPropertiesWithNothingTickedChangesNothing) {
    const int a = store(line(0, 0, 1, 0));
    const int b = store(line(0, 1, 1, 0));
    macgroup = 1;
    put_in_group(a, 1);
    put_in_group(b, 1);
    Session s;
    // The dialog closes through item 2 with no property ticked: adding stays 0 and both lines stay
    // in the group.
    s.hit(2).ends();
    s.drive(buildbyprop);
    EXPECT_EQ(adding, 0);
    EXPECT_TRUE(get_in_group(a));
    EXPECT_TRUE(get_in_group(b));
    macgroup = 0;
}

TEST_F(SelectionCriteria, AddByKindTakesTheTickedKindsOnly) {
    const int a = store(line(0, 0, 1, 0));
    ObjectRec box = object(ok_rect, 2, 2);
    set_rec_f64(box, rect::width, 1);
    set_rec_f64(box, rect::height, 1);
    const int b = store(box);
    macgroup = 1;
    Session s;
    // Item 6 is ticked and OK pressed. The rectangle joins the group and the line does not, so
    // item 6 ticks the rectangle kind.
    s.hit(6).hit(1).ends();
    s.drive(buildbyobject);
    EXPECT_FALSE(get_in_group(a));
    EXPECT_TRUE(get_in_group(b));
    macgroup = 0;
}

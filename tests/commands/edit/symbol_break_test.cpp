// A placed symbol that breaks the lines under it: the fence cut over its
// box, 'U' in the command, Undo and Redo from the Edit menu.
#include <gtest/gtest.h>

#include "base/menu_items.h"
#include "files/library_window.h"
#include "files/symbol_adder.h"
#include "platform/core/files.h"
#include "platform/core/forks.h"
#include "store/library_file.h"
#include "store/record_ops.h"
#include "store/symbol_library.h"
#include "store/undo.h"
#include "tests/commands/edit/break_steps.h"
#include "tests/support/drawing_file.h"
#include "tests/support/harness.h"
#include "tests/support/library_clicks.h"

using namespace drav;
using namespace drav::break_test;
using drav::test::Session;

namespace {

constexpr double ox = 6, oy = 4;

// A library "Marks" whose slot 1 is a square of 2 by 2 units (no units),
// its handle at its lower left corner.
void open_marks(Session& s) {
    s.then([] {
        settle(2);
        objopts->sym_opt3 = 1;
        FSRef lib;
        ASSERT_EQ(make_library(FSRef{test::scratch_dir()}, "Marks", 4, &lib), 1);
        std::int16_t fork = 0;
        ASSERT_EQ(plat::open_file(lib, plat::Perm::read_write, &fork), plat::noErr);
        ObjectRec square = test::object_record(ok_rect, 0, 0, 5);
        set_rec_f64(square, rect::width, 2);
        set_rec_f64(square, rect::height, 2);
        EXPECT_EQ(lib_put_symbol(fork, 0, {square}, 0, 0, 2, 2, "Marks", "Square", SymbolUnits{}),
                  PutSymbol::written);
        plat::close_file(fork);
        ASSERT_EQ(open_library(lib, 1, 0, "Marks"), 1);
        add_line(ox, oy, ox + 10, oy);
    });
}

void pick_square(Session& s) {
    s.then([] { test::post_slot_clicks(1); });
    for (int i = 0; i < 3; ++i) s.then([] {});
}

// The symbol is placed with its box at (4, -1) from the line's start.
void place_square(Session& s) { click_at(s, ox + 4, oy - 1); }

void expect_cut() {
    expect_deleted(36);
    const ObjectRec symbol = stored(37);
    ASSERT_TRUE(is_live_object(symbol));
    ASSERT_EQ(obj_kind(symbol), ok_symbol);
    EXPECT_NEAR(rec_f64(symbol, obj::ref_x), ox + 4, tol);
    EXPECT_NEAR(rec_f64(symbol, obj::ref_y), oy - 1, tol);
    expect_live_lines({{ox, oy, ox + 4, oy}, {ox + 6, oy, ox + 10, oy}});
}

void expect_whole() {
    expect_line(36, {ox, oy, ox + 10, oy});
    EXPECT_FALSE(is_live_object(stored(37)));
    expect_live_lines({{ox, oy, ox + 10, oy}});
}

}  // namespace

TEST(SymbolBreakingLines, UInTheCommandPutsTheLineBackAndTakesTheSymbol) {
    Session s;
    open_marks(s);
    pick_square(s);
    place_square(s);
    s.then([] { expect_cut(); });
    key(s, 'U');
    s.then([] {
        expect_line(36, {ox, oy, ox + 10, oy});
        EXPECT_EQ(number_of_objects, 37);
    });
    key(s, 'Q');
    s.then([] {});
    // The drawing is back as it was opened: Quit asks nothing.
    EXPECT_EQ(s.run(), 0);
}

TEST(SymbolBreakingLines, EditUndoAndRedoAfterTheCommand) {
    Session s;
    open_marks(s);
    pick_square(s);
    place_square(s);
    key(s, 'Q');
    // The cuts' silent refusal of degenerate pieces ends with them: a
    // zero-length line drawn next is refused with its message.
    s.then([] {
        expect_cut();
        EXPECT_EQ(fremove, 0);
    });
    s.menu(kMyEditMenu, "undo");
    s.then([] {
        expect_whole();
        EXPECT_EQ(fremove, 0);
    });
    s.menu(kMyEditMenu, "undo");
    s.then([] {
        expect_cut();
        EXPECT_EQ(fremove, 0);
        // Still the symbol's undo, not a fence cut's.
        EXPECT_EQ(undo_item_enabled(), 1);
        EXPECT_NE(std::string(undo_item_text()).find(prompt(tbl_edit_names, 30)), std::string::npos);
    });
    s.menu(kMyEditMenu, "undo");
    s.then([] { expect_whole(); });
    // The drawing is back as it was opened: Quit asks nothing.
    EXPECT_EQ(s.run(), 0);
}

// A placed symbol copied by the editing commands (Edit > Duplicate, the
// mirror tool keeping originals) and the original deleted with Edit >
// Clear: the copy keeps its definition, and the drawing saved and opened
// again draws it.
#include <gtest/gtest.h>

#include <memory>

#include "base/menu_items.h"
#include "display/screen.h"
#include "files/symbol_adder.h"
#include "platform/core/files.h"
#include "platform/core/forks.h"
#include "platform/core/raster.h"
#include "shell/tool_palette.h"
#include "store/library_file.h"
#include "store/selection_state.h"
#include "store/symbol_library.h"
#include "store/workfile.h"
#include "tests/commands/edit/break_steps.h"
#include "tests/support/drawing_file.h"
#include "tests/support/file_dialog_script.h"
#include "tests/support/harness.h"
#include "tests/support/library_clicks.h"

using namespace drav;
using namespace drav::break_test;
using drav::test::Session;

namespace {

// The symbol's handle goes down here.
constexpr double hx = 6, hy = 8;

// A library "Marks" whose slot 1 holds, in its 3 by 1.5 box, a diagonal
// from the handle at (0, 0) to (3, 1.5) and an upright at x = 1.5: nothing
// runs along the box's left side.
void open_marks() {
    settle(2);
    FSRef lib;
    ASSERT_EQ(make_library(FSRef{test::scratch_dir()}, "Marks", 4, &lib), 1);
    std::int16_t fork = 0;
    ASSERT_EQ(plat::open_file(lib, plat::Perm::read_write, &fork), plat::noErr);
    EXPECT_EQ(lib_put_symbol(fork, 0, {test::line_record(0, 0, 3, 1.5, 5), test::line_record(1.5, 0, 0, 1.5, 5)}, 0, 0,
                             3, 1.5, "Marks", "Slant", SymbolUnits{}),
              PutSymbol::written);
    plat::close_file(fork);
    ASSERT_EQ(open_library(lib, 1, 0, "Marks"), 1);
}

// As the work library holds it, past the record cache.
ObjectRec control(std::int16_t n) {
    ObjectRec r{};
    std::int64_t got = 0;
    plat::read_at(worklibRefNum, std::int64_t{n} * 128, r.b, 128, &got);
    return r;
}

// The live symbols of the drawing.
std::vector<std::int16_t> symbols() {
    std::vector<std::int16_t> out;
    for (int n = first_object_slot; n < number_of_objects; ++n) {
        const ObjectRec r = stored(n);
        if (is_live_object(r) && obj_kind(r) == ok_symbol) out.push_back(static_cast<std::int16_t>(n));
    }
    return out;
}

// Ink of the offscreen copy within a pixel of the world point.
bool ink_at(double x, double y) {
    const plat::Point p = local_of(x, y);
    const plat::Port& port = *myCGrafPtr;
    const std::uint32_t back = plat::pixel_of(port.back_color()) & 0xFFFFFF;
    for (int dv = -1; dv <= 1; ++dv)
        for (int dh = -1; dh <= 1; ++dh)
            if ((port.pixel(p.h + dh, p.v + dv) & 0xFFFFFF) != back) return true;
    return false;
}

// How each command makes the copy, and where the copy's pieces then lie:
// a point a quarter along the diagonal, one on the upright, and the middle
// of the box's left side, where no piece runs.
struct Way {
    const char* what;
    void (*copy)(Session&);
    double diagonal_x, diagonal_y, upright_x, upright_y, bare_x, bare_y;
};

// The session's view shows x 0..30 over 952 pixels: the duplicate lies 8
// of them right of and below the original.
constexpr double d = 8 * 30.0 / 952;

const Way ways[] = {
    {"Edit > Duplicate", [](Session& s) { s.menu(kMyEditMenu, "OBdp").then([] {}); }, hx + 0.75 + d, hy + 0.375 - d,
     hx + 1.5 + d, hy + 1.2 - d, hx + d, hy + 0.75 - d},
    // About the horizontal axis y = 6.5: y goes to 13 - y.
    {"the mirror tool keeping originals",
     [](Session& s) {
         s.then([] {
             objopts->mirror_opt = 1;
             objopts->lock_mode = 1;
         });
         s.hit(tool_mirror);
         click_at(s, 4.5, 6.5);
     },
     hx + 0.75, 13 - hy - 0.375, hx + 1.5, 13 - hy - 1.2, hx, 13 - hy - 0.75},
};

}  // namespace

TEST(SymbolCopies, ACopyOfAPlacedSymbolKeepsItsDefinitionWhenTheOriginalGoesAndDrawsAfterReopening) {
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        test::start_clean();
        const auto file = test::scratch_dir() / "slant.drw";
        auto original = std::make_shared<std::int16_t>(0);
        {
            Session s;
            test::file_dialogs().expect_save(file);
            s.then([] { open_marks(); });
            s.then([] { test::post_slot_clicks(1); });
            for (int i = 0; i < 3; ++i) s.then([] {});
            click_at(s, hx, hy);
            key(s, 'Q');
            // A click on the diagonal picks the symbol.
            click_at(s, hx + 0.2, hy + 0.1);
            s.then([original] {
                *original = static_cast<std::int16_t>(number_of_objects - 1);
                ASSERT_EQ(obj_kind(stored(*original)), ok_symbol);
                EXPECT_EQ(indx, *original);
            });
            way.copy(s);
            s.then([original] {
                ASSERT_EQ(number_of_objects, *original + 2);
                EXPECT_EQ(obj_kind(stored(*original + 1)), ok_symbol);
            });
            // The original picked again, away from the copy, and deleted.
            click_at(s, hx + 0.2, hy + 0.1);
            s.then([original] { EXPECT_EQ(indx, *original); });
            s.menu(kMyEditMenu, "clea").then([] {});
            s.then([original] {
                EXPECT_FALSE(is_live_object(stored(*original)));
                const ObjectRec c = control(rec_i16(stored(*original + 1), sym::ctrl));
                EXPECT_EQ(rec_i16(c, sctl::users), 1);
                EXPECT_NE(rec_u16(c, sctl::valid), 0);
            });
            s.menu(kMyFileMenu, "svas");
            s.then([] { EXPECT_EQ(needtosave, 0); });
            EXPECT_EQ(s.run(), 0);
            EXPECT_TRUE(test::file_dialogs().done());
        }
        {
            Session s;
            s.then([&way] {
                const std::vector<std::int16_t> left = symbols();
                ASSERT_EQ(left.size(), 1u);
                const ObjectRec r = stored(left[0]);
                EXPECT_STREQ(rec_str(r, sym::library), "Marks");
                const std::int16_t ctrl = rec_i16(r, sym::ctrl);
                std::int16_t first = 0, count = 0;
                ASSERT_EQ(ctrl_run(ctrl, &first, &count), 1);
                EXPECT_EQ(count, 2);
                EXPECT_EQ(rec_i16(control(ctrl), sctl::users), 1);
                EXPECT_TRUE(ink_at(way.diagonal_x, way.diagonal_y));
                EXPECT_TRUE(ink_at(way.upright_x, way.upright_y));
                EXPECT_FALSE(ink_at(way.bare_x, way.bare_y));
                needtosave = 0;
            });
            EXPECT_EQ(s.run({file.string()}), 0);
        }
        std::filesystem::remove(file);
    }
    EXPECT_TRUE(test::answers().shown().empty());
}

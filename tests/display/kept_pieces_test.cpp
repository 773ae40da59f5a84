// A whole redraw keeps the symbols' pieces it read for the next one, as the
// list keeps its blocks: the next redraw reads the work library again only
// once something has written it, and then draws the pieces as they now are.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "display/display_list.h"
#include "display/object_renderer.h"
#include "display/redraw.h"
#include "display/screen.h"
#include "platform/core/files.h"
#include "store/record_store.h"
#include "store/records.h"
#include "store/symbol_library.h"
#include "store/workfile.h"
#include "tests/display/list_fixture.h"
#include "tests/display/renderer_fixture.h"
#include "tests/support/drawing_file.h"

namespace {

using namespace drav;
using Pixels = std::vector<std::uint32_t>;

class KeptPieces : public drav::test::RecordedList {
protected:
    void SetUp() override {
        RecordedList::SetUp();
        swaper |= sw_symbols_expanded;
        init_symbols();
    }
    // A whole redraw through the list: the reads it asked of the files.
    static std::uint64_t redraw_reads() {
        plat::reset_io_stats();
        reset_on_screen = 1;
        show_objects(1, 1, first_object_slot);
        EXPECT_EQ(listavail(), 1);
        return plat::io_stats().reads;
    }
    // Every object drawn straight into the copy, reading the pieces from
    // the work library.
    static std::vector<std::uint32_t> drawn_directly() {
        cleargraphics();
        setdrawpat(0);
        curlwidth = 0;
        for (std::int16_t i = first_object_slot; i < number_of_objects; ++i) {
            get_info(i);
            showgen(mode_draw, &info);
        }
        return myCGrafPtr->pixels();
    }
};

TEST_F(KeptPieces, ARedrawReadsTheWorkLibraryAgainOnlyOnceItWasWritten) {
    // Three pieces, one of them turned; placed five times, off the origin,
    // at unequal scales, two placements turned and one mirrored.
    const std::int16_t sym =
        drav::test::work_symbol({drav::test::line_rec(0.1, 0.2, 1.3, 0.4), drav::test::line_rec(0.5, 0.9, 0.7, -0.6),
                                 drav::test::rect_rec(0.2, 0.1, 1.1, 0.6, 0.3)},
                                2, 1, "kept.lib");
    ASSERT_GE(sym, 0);
    std::vector<ObjectRec> placed;
    for (int k = 0; k < 5; ++k) {
        ObjectRec r = drav::test::symbol_ref(sym, 1.7 + 3.1 * k, 2.3 + 0.9 * k, 1.4 + 0.3 * k, k == 2 ? -1.1 : 1.2);
        if (k % 2) set_rec_f64(r, obj::rotation, 0.41 * k);
        placed.push_back(r);
    }
    for (const ObjectRec& r : placed) dir_put_info(number_of_objects++, r);
    nomore_info();
    change_window(0, 20, 0, aspectratio, 1);
    redraw_reads();
    const std::uint64_t kept = redraw_reads();
    const Pixels before = myCGrafPtr->pixels();
    EXPECT_EQ(redraw_reads(), kept);

    // The first piece made longer, written back as the library is written.
    std::int16_t first = 0, count = 0;
    ASSERT_EQ(ctrl_run(sym, &first, &count), 1);
    ASSERT_EQ(count, 3);
    ObjectRec piece;
    ASSERT_EQ(get_symbol(first, 0, piece), 1);
    set_rec_f64(piece, line::dx, 1.9);
    ASSERT_EQ(put_ctrlrec(first, piece), 1);
    // The control record and its three pieces are read once more.
    EXPECT_EQ(redraw_reads(), kept + 4);
    const Pixels after = myCGrafPtr->pixels();
    EXPECT_FALSE(after == before);
    EXPECT_EQ(redraw_reads(), kept);
    EXPECT_TRUE(myCGrafPtr->pixels() == after);
    EXPECT_TRUE(drawn_directly() == after);
}

}  // namespace

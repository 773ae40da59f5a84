// The program at work: a zoom into a detail records and shows the view
// first, and the rest of the list's canvas is recorded while the program
// waits for input, before any pan needs it.
#include <gtest/gtest.h>

#include "display/display_list.h"
#include "display/graphics_unit.h"
#include "display/list_rest.h"
#include "display/redraw.h"
#include "display/view_commands.h"
#include "store/record_store.h"
#include "store/records.h"
#include "store/record_ops.h"
#include "display/selection_display.h"
#include "tests/support/drawing_file.h"
#include "tests/support/harness.h"
#include "tests/support/session.h"

namespace {

using namespace drav;
using drav::test::Session;

bool has_segment(int index) {
    const SegCtrlRec* e = seg_entry(index);
    return e && (seg_word(e->b, 0) & 0x8000);
}

TEST(ViewFirstSession, TheRestOfTheCanvasIsRecordedWhileTheProgramWaits) {
    drav::test::start_clean();
    Session s;
    s.then([] {
        // A short line at (5.3, 4.1), and two 3.7 and 6.2 units away: the
        // rectangle zoomed into, 0.6 units wide about the first, leaves them
        // on the canvas (about 17 views wide) but beyond the view.
        const ObjectRec lines[] = {drav::test::line_record(5.3, 4.1, 0.2, 0.05),
                                   drav::test::line_record(9.0, 4.2, 0.3, -0.1),
                                   drav::test::line_record(5.1, -2.1, 0.25, 0.2)};
        for (const ObjectRec& r : lines) dir_put_info(static_cast<std::int16_t>(number_of_objects++), r);
        nomore_info();
        // The current object is shown lit, which records its segment: it is
        // the one in the view, whatever an earlier test left current.
        indx = currentitem = first_object_slot;
        // All drawn at the fitted view (x 0..30 from y 0; the last line lies
        // below it), then zoomed in.
        show_new_window(1);
        apply_window_in(RubberRect{5.1, 4.0, 0.6, 0.6 * aspectratio});
        EXPECT_TRUE(has_segment(first_object_slot));
        EXPECT_FALSE(has_segment(first_object_slot + 1));
        EXPECT_FALSE(has_segment(first_object_slot + 2));
        EXPECT_EQ(list_rest_left(), 2);
    });
    // Each wait the program makes with nothing to do records a slice.
    for (int k = 0; k < 3; ++k) s.then([] {});
    s.then([] {
        EXPECT_EQ(list_rest_left(), 0);
        EXPECT_TRUE(has_segment(first_object_slot + 1));
        EXPECT_TRUE(has_segment(first_object_slot + 2));
    });
    EXPECT_EQ(s.run(), 0);
}

}  // namespace

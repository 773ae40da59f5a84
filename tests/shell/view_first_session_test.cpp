// The program at work: a zoom into a detail records and shows the view
// first, and the rest of the list's canvas is recorded while the program
// waits for input, before any pan needs it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/tool_options.h"
#include "commands/draw/draw_frame.h"
#include "display/display_list.h"
#include "display/graphics_unit.h"
#include "display/list_rest.h"
#include "display/redraw.h"
#include "display/screen.h"
#include "display/view_commands.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/windows.h"
#include "shell/tool_palette.h"
#include "store/record_store.h"
#include "store/records.h"
#include "store/record_ops.h"
#include "display/selection_display.h"
#include "tests/support/drawing_file.h"
#include "tests/support/harness.h"
#include "tests/support/session.h"
#include "tests/support/drawing_steps.h"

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
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

// A text typed and in hand when the view is zoomed into a detail with the
// zoom-in button's rectangle: the rest of the canvas (the lines beyond the
// view; the turned texts are recorded at once) is recorded when the
// command needs the whole list (a pick, a pan), and leaves the record in
// hand, its index and the text line as they were.
TEST(ViewFirstSession, TheRestRecordedUnderACommandLeavesItsRecordAndTextLineAsTheyWere) {
    drav::test::start_clean();
    Session s;
    static std::int16_t n0;
    s.then([] {
        // Forty texts and lines along a slant from (-4.5, 2.25), 0.75 apart
        // across and 0.4 up, the texts turned a tenth more each.
        for (int k = 0; k < 40; ++k) {
            const double x = -4.5 + 0.75 * k, y = 2.25 + 0.4 * k;
            if (k % 2) {
                dir_put_info(number_of_objects++, drav::test::line_record(x, y, 0.5, -0.2));
                continue;
            }
            ObjectRec t = drav::test::object_record(ok_text, x, y);
            set_rec_f32(t, text::char_width, 0.2f);
            set_rec_f32(t, text::char_height, 0.3f);
            set_rec_f64(t, obj::rotation, 0.1 * k);
            ObjectRec tail{};
            EXPECT_EQ(set_text_chars(t, tail, ("Room " + std::to_string(k)).c_str()), 0);
            dir_put_info(number_of_objects++, t);
        }
        nomore_info();
        objopts->dblclick_mode = 1;  // the option key makes a click double
        objopts->text_opt = 0;
        objopts->lock_mode = 0;
        show_new_window(1);
        n0 = number_of_objects;
        plat::post_item_hit(addDPtr, tool_text);
    });
    s.type(4, "Bay 4").hit(1);
    s.then([] {
        // Zoom in: the button's double click, then a rectangle of two
        // clicks about (6, 7), one thirtieth of the view wide.
        const std::int16_t bottom = plat::window_port(whichdrawWindow())->port_rect().bottom;
        drav::test::post_click(plat::Point{static_cast<std::int16_t>(bottom - 5), 23}, plat::optionKey);
    });
    s.then([] { drav::test::post_click(drav::test::local_of(5.8, 7.3)); });
    s.then([] { drav::test::post_click(drav::test::local_of(6.8, 6.7)); });
    s.then([] {
        EXPECT_LT(cur_win.xr - cur_win.xl, 2);
        EXPECT_GT(list_rest_left(), 0);
        ASSERT_STREQ(textline, "Bay 4");
        ASSERT_EQ(obj_kind(info), ok_text);
        const ObjectRec held = info;
        const std::int16_t held_index = prev_index;
        complete_list();
        EXPECT_EQ(list_rest_left(), 0);
        EXPECT_STREQ(textline, "Bay 4");
        EXPECT_EQ(prev_index, held_index);
        EXPECT_EQ(std::memcmp(info.b, held.b, sizeof info.b), 0);
        drav::test::post_click(drav::test::local_of(6.25, 7));
    });
    s.then([] {
        ASSERT_EQ(number_of_objects, n0 + 1);
        const ObjectRec t = drav::test::stored(n0);
        EXPECT_EQ(obj_kind(t), ok_text);
        EXPECT_EQ(std::string(rec_str(t, text::chars)), "Bay 4");
    });
    drav::test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

}  // namespace

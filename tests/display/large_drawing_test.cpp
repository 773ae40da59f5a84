// A drawing as large as the workfile holds, opened by the real program: its
// display list grows to hold it, stays on, and no message is shown.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/command_loop.h"
#include "base/idle.h"
#include "base/tool_options.h"
#include "display/graphics_unit.h"
#include "store/settings.h"

#include "display/display_list.h"
#include "display/redraw.h"
#include "platform/core/clock.h"
#include "platform/ui/events.h"
#include "display/screen.h"
#include "platform/ui/preferences.h"
#include "platform/ui/windows.h"
#include "store/records.h"
#include "store/record_store.h"
#include "tests/support/drawing_file.h"
#include "tests/support/harness.h"
#include "tests/support/session.h"

namespace drav::test {
namespace {

int content_height() { return plat::window_port(whichdrawWindow())->port_rect().bottom; }

long list_records() {
    return seg_blocks_used() == 0 ? 0 : (seg_blocks_used() - 1L) * seg_recs_per_block + seg_records_in_last_block();
}

ObjectRec text_object(double x, double y, double height, double angle, ObjectRec* tail, const char* s) {
    ObjectRec r = object_record(ok_text, x, y);
    set_rec_f32(r, text::char_width, static_cast<float>(height * 0.7));
    set_rec_f32(r, text::char_height, static_cast<float>(height));
    set_rec_f64(r, obj::rotation, angle);
    set_text_chars(r, *tail, s);
    return r;
}

const char* const labels[] = {"D 14", "W3 1200", "Store 4", "+2.450"};
const char* const notes[] = {
    "Room 2.14 - 18.35 m2 - floor screed 65 mm, tiles to match corridor, skirting 100",
    "All dimensions in metres unless noted; check on site before work starts, C2",
    "Fire door FD30S with self closer, vision panel 150 x 600, ironmongery set 4",
};

// 30,000 records: 2,300 placed symbols (a fitting with a long note and a
// label, a filled wide rail and a bowl), 2,300 long notes with their
// continuations, filled wide lines and labels between them, at slants and
// off the origin.
DrawingFile job_drawing() {
    DrawingFile d;
    d.default_settings(3);
    // Texts in their stroke letters, symbols as their pieces, wide lines filled.
    set_rec_u16(d.settings[2], 2, sw_symbols_expanded | sw_stroke_text | sw_wide_strokes);
    std::vector<ObjectRec> fitting;
    ObjectRec tail{};
    fitting.push_back(text_object(0.1, 0.3, 0.3, 0, &tail, notes[0]));
    fitting.push_back(tail);
    fitting.push_back(text_object(0.1, 0.8, 0.3, 0, &tail, "WC 3 - 2.10 m2"));
    ObjectRec rail = line_record(0, 1.4, 2.2, 0.1);
    rail.b[obj::width] = 4;
    fitting.push_back(rail);
    ObjectRec bowl = object_record(ok_ellipse, 1.2, 0.6);
    set_rec_f64(bowl, ell::radius1, 0.9);
    set_rec_f64(bowl, ell::radius2, 0.5);
    set_rec_f64(bowl, obj::rotation, 0.4);
    fitting.push_back(bowl);
    std::vector<std::size_t> placed;
    for (int i = 0; d.objects.size() < 29990; ++i) {
        const double x = 0.7 + (i * 37 % 271) * 0.105, y = 0.4 + (i * 53 % 181) * 0.104;
        if (i % 12 == 2) {
            ObjectRec s = symbol_ref(0, x, y, 0.8 + 0.05 * (i % 7), 0.9);
            set_rec_f64(s, obj::rotation, 0.01 * (i % 40));
            placed.push_back(d.objects.size());
            d.objects.push_back(s);
        } else if (i % 12 == 4 || i % 12 == 9) {
            ObjectRec r = line_record(x, y, 1.3, -0.45);
            r.b[obj::width] = static_cast<std::uint8_t>(3 + i % 3);
            d.objects.push_back(r);
        } else if (i % 12 == 7) {
            d.objects.push_back(text_object(x, y, 0.25, 0.05 * (i % 9), &tail, notes[i % 3]));
            d.objects.push_back(tail);
        } else {
            d.objects.push_back(text_object(x, y, 0.2, -0.03 * (i % 11), &tail, labels[i % 4]));
        }
    }
    // The control record follows the objects in the file.
    const int ctrl = d.add_symbol("LIB", 1, fitting, 3, 2.4, 1.6);
    for (std::size_t k : placed) set_rec_i16(d.objects[k], sym::ctrl, static_cast<std::int16_t>(ctrl));
    EXPECT_GE(placed.size(), 2000u);
    return d;
}

// The scene written as job.drw, with a workfile large enough to open it.
std::filesystem::path write_large_scene() {
    std::filesystem::create_directories(plat::preferences_file().parent_path());
    std::ofstream(plat::preferences_file()) << "[General]\nObjectSize=32000\n";
    const auto path = scratch_dir() / "job.drw";
    job_drawing().write(path);
    return path;
}

TEST(LargeDrawing, TheListHoldsAWholeWorkfileAndStaysOnThroughRedraws) {
    const auto path = write_large_scene();

    // The program asks for input while it redraws, too (to see an escape):
    // each stage waits for the idle loop, the redraw over.
    Session s;
    long recorded = 0;
    int stage = 0;
    const auto at_rest = [] { return getidle() && !genlist; };
    for (int k = 0; k < 1500; ++k)
        s.then([&] {
            if (!at_rest()) return;
            switch (stage++) {
            case 0:
                EXPECT_GE(number_of_objects, first_object_slot + 29990);
                EXPECT_EQ(listinstalled(), 1);
                EXPECT_EQ(listavail(), 1);
                recorded = list_records();
                // More than the 512 blocks a list once had.
                EXPECT_GT(recorded, 512L * seg_recs_per_block);
                // The redraw button with the option key: the view rebuilt
                // and every object recorded into a fresh list.
                objopts->dblclick_mode = 1;
                post_click(plat::Point{static_cast<std::int16_t>(content_height() - 5), 66}, plat::optionKey);
                break;
            case 1:
                EXPECT_EQ(listinstalled(), 1);
                EXPECT_EQ(listavail(), 1);
                recorded = list_records();
                EXPECT_GT(recorded, 512L * seg_recs_per_block);
                // A plain click: the window redrawn from the list.
                post_click(plat::Point{static_cast<std::int16_t>(content_height() - 5), 66});
                break;
            case 2:
                EXPECT_EQ(listavail(), 1);
                EXPECT_EQ(list_records(), recorded);
                EXPECT_TRUE(answers().shown().empty());
                break;
            default: break;
            }
        });
    EXPECT_EQ(s.run({path.string()}), 0);
    EXPECT_GE(stage, 3);
}

// The redraw polls for an escape as it goes: with nothing queued and the
// real clock each poll only looks, never waiting in the toolkit.
TEST(LargeDrawing, AFullRedrawOfTheLargeSceneNeverWaitsInTheToolkit) {
    const auto path = write_large_scene();

    Session s;
    bool redrawn = false;
    for (int k = 0; k < 1500; ++k)
        s.then([&] {
            if (redrawn || !getidle() || genlist) return;
            redrawn = true;
            ASSERT_GE(number_of_objects, first_object_slot + 29990);
            plat::EventRecord queued;
            ASSERT_FALSE(plat::event_avail(plat::everyEvent, &queued));
            plat::pause_feeder(true);
            plat::use_fake_clock(false);
            const int before = plat::toolkit_waits();
            show_new_window(1);
            const int waits = plat::toolkit_waits() - before;
            plat::use_fake_clock(true);
            plat::pause_feeder(false);
            EXPECT_EQ(waits, 0);
            EXPECT_EQ(aborted, 0);
            EXPECT_EQ(listavail(), 1);
            EXPECT_GT(list_records(), 512L * seg_recs_per_block);
        });
    EXPECT_EQ(s.run({path.string()}), 0);
    EXPECT_TRUE(redrawn);
}

}  // namespace
}  // namespace drav::test

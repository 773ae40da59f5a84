// What the screen is given when a drawing is opened: every object once, in
// the file's own view, grid and levels. A second drawing leaves the same
// pixels, so only a count of what the renderer was handed can see it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <vector>

#include "base/menu_items.h"
#include "display/display_list.h"
#include "display/object_find.h"
#include "display/object_renderer.h"
#include "display/screen.h"
#include "store/levels.h"
#include "store/record_store.h"
#include "store/records.h"
#include "store/object_walk.h"
#include "store/settings.h"
#include "tests/support/drawing_file.h"
#include "tests/support/file_dialog_script.h"
#include "tests/support/harness.h"
#include "tests/support/hook_recorder.h"
#include "tests/support/session.h"

namespace drav::test {
namespace {

// A record handed to the renderer to be drawn, with what was in force then.
struct Drawn {
    ObjectRec rec;
    WindowRec view;
    std::uint16_t swaper;
    std::uint16_t visible;
};
std::vector<Drawn>& drawn() {
    static std::vector<Drawn> d;
    return d;
}
void watch(std::int16_t mode, const ObjectRec& rec) {
    if (mode == mode_draw) drawn().push_back({rec, cur_win, swaper, levels_visible[0]});
}

// The view -6.5..17.5 from y 3.25 up, a grid of 1.75 by 2.5 shown, levels 1
// and 3 visible and 2 hidden; every kind of object, a slanted line on the
// hidden level and a turned rectangle on level 3.
DrawingFile plan() {
    DrawingFile d = every_kind_drawing(3);
    ObjectRec& win = d.settings[0];
    set_rec_f64(win, 2, -6.5);
    set_rec_f64(win, 10, 17.5);
    set_rec_f64(win, 18, 3.25);
    set_rec_f64(win, 26, 3.25 + 16);
    set_rec_f64(d.settings[1], 2, 1.75);
    set_rec_f64(d.settings[1], 20, 2.5);
    ObjectRec& out = d.settings[2];
    set_rec_u16(out, 2, static_cast<std::uint16_t>(rec_u16(out, 2) | sw_grid));
    set_rec_u16(out, 4, 0x000A);
    ObjectRec hidden = line_record(-3.75, 6.5, 9.25, 4.125);
    hidden.b[obj::level] = 2;
    // Ahead of the placed symbol, which stays last.
    d.objects.insert(d.objects.end() - 1, hidden);
    ObjectRec turned = object_record(ok_rect, 4.5, 9.75, 12);
    set_rec_f64(turned, rect::width, 3.5);
    set_rec_f64(turned, rect::height, 1.25);
    set_rec_f64(turned, obj::rotation, 0.6);
    turned.b[obj::level] = 3;
    d.objects.insert(d.objects.end() - 1, turned);
    // Its control record moved down with the two objects added.
    set_rec_i16(d.objects.back(), sym::ctrl, static_cast<std::int16_t>(d.first_ctrl_record()));
    return d;
}

TEST(OpenDisplay, EachObjectOfTheOpenedDrawingIsDrawnOnceInTheFilesViewGridAndLevels) {
    const auto path = scratch_dir() / "plan.drw";
    plan().write(path);
    drawn().clear();
    ShowWatcher was = nullptr;
    std::optional<HookRecorder> hooks;
    Session s;
    s.then([&] {
        was = set_show_watcher(watch);
        hooks.emplace(HookRecorder::Forward::all);
    });
    file_dialogs().expect_open(path);
    s.menu(kMyFileMenu, "open");
    s.then([&] {
        set_show_watcher(was);
        // The settings were read once, and the store drew nothing itself.
        EXPECT_EQ(hooks->only({"settings", "draw", "trace"}), std::vector<std::string>{"settings read"});
        hooks.reset();

        EXPECT_EQ(cur_win.xl, -6.5);
        EXPECT_EQ(cur_win.xr, 17.5);
        EXPECT_EQ(cur_win.yb, 3.25);
        EXPECT_EQ(grid_data.x_spacing, 1.75);
        EXPECT_EQ(grid_data.y_spacing, 2.5);
        EXPECT_NE(swaper & sw_grid, 0);
        EXPECT_EQ(get_LevelVisible(1), 1);
        EXPECT_EQ(get_LevelVisible(2), 0);
        EXPECT_EQ(get_LevelVisible(3), 1);

        // An object the view's redraw showed as the current one is drawn
        // once more, last, in its own colour: nothing is current after an open.
        std::vector<Drawn> seen = drawn();
        if (seen.size() > 1 && std::any_of(seen.begin(), seen.end() - 1, [&](const Drawn& d) {
                return std::memcmp(d.rec.b, seen.back().rec.b, 128) == 0;
            }))
            seen.pop_back();
        // Each live object once, by its bytes; continuations never alone.
        int objects = 0;
        for (int i = first_object_slot; i < number_of_objects; ++i) {
            get_info(static_cast<std::int16_t>(i));
            int times = 0;
            for (const Drawn& d : seen)
                if (std::memcmp(d.rec.b, info.b, 128) == 0) ++times;
            if (is_live_object(info)) {
                ++objects;
                EXPECT_EQ(times, 1) << "record " << i;
            } else {
                EXPECT_EQ(times, 0) << "record " << i;
            }
        }
        EXPECT_EQ(objects, 11);
        for (const Drawn& d : drawn()) {
            EXPECT_EQ(d.view.xl, -6.5);
            EXPECT_EQ(d.view.yb, 3.25);
            EXPECT_NE(d.swaper & sw_grid, 0);
            EXPECT_EQ(d.visible, 0x000A);
        }
    });
    EXPECT_EQ(s.run(), 0);
    EXPECT_TRUE(file_dialogs().done());
    EXPECT_TRUE(answers().done());
}

// Merged objects are drawn into the display list each under its own index:
// a pick at the middle of each finds it, searching on from the one before.
TEST(OpenDisplay, MergedObjectsArePickedByTheirOwnIndex) {
    DrawingFile plan;
    plan.default_settings(3);
    plan.objects.push_back(line_record(1.5, 2.25, 2, 1));
    plan.objects.push_back(line_record(20.5, 15.75, -3, 2.5));
    plan.write(scratch_dir() / "plan.drw");
    DrawingFile other;
    other.default_settings(3);
    other.objects.push_back(line_record(6.25, 9.5, 3, 1.5));   // middle (7.75, 10.25)
    other.objects.push_back(line_record(12.5, 4.25, -2, 3));   // middle (11.5, 5.75)
    other.write(scratch_dir() / "other.drw");
    drawn().clear();
    ShowWatcher was = nullptr;
    Session s;
    s.then([&] {
        ASSERT_EQ(number_of_objects, 38);
        ASSERT_EQ(listavail(), 1);
        was = set_show_watcher(watch);
    });
    file_dialogs().expect_open(scratch_dir() / "other.drw");
    s.menu(kMyFileMenu, "FMrg");
    s.then([&] {
        set_show_watcher(was);
        ASSERT_EQ(number_of_objects, 40);
        const struct {
            std::int16_t index;
            double x, y;
        } picks[] = {{38, 7.75, 10.25}, {39, 11.5, 5.75}, {36, 2.5, 2.75}};
        set_valid_objects();  // as a pick makes every kind pickable first
        for (const auto& p : picks) {
            std::int16_t n = static_cast<std::int16_t>(p.index == 36 ? 39 : p.index - 1);
            EXPECT_EQ(find_object(&n, p.x, p.y, 0), 1) << p.index;
            EXPECT_EQ(n, p.index);
        }
        // Each merged object drawn once; what was there before not again.
        for (int i = first_object_slot; i < number_of_objects; ++i) {
            get_info(static_cast<std::int16_t>(i));
            int times = 0;
            for (const Drawn& d : drawn())
                if (std::memcmp(d.rec.b, info.b, 128) == 0) ++times;
            EXPECT_EQ(times, i >= 38 ? 1 : 0) << "record " << i;
        }
    });
    answers().expect("Save the changes", 3);
    EXPECT_EQ(s.run({(scratch_dir() / "plan.drw").string()}), 0);
    EXPECT_TRUE(file_dialogs().done());
    EXPECT_TRUE(answers().done());
}

}  // namespace
}  // namespace drav::test

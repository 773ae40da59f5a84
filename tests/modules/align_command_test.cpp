// Align chosen from the Architectural and Mechanical menus of the running
// program, its dialog, its pick, and the module Undo that takes it back.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>

#include "base/menu_items.h"
#include "base/messages.h"
#include "base/paths.h"
#include "base/tool_options.h"
#include "commands/draw/draw_frame.h"
#include "dialogs/common/dialog_helpers.h"
#include "display/screen.h"
#include "display/selection_display.h"
#include "api/api_calls.h"
#include "modules/lib/module_menus.h"
#include "platform/core/files.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/menus.h"
#include "shell/message_palette.h"
#include "shell/tool_palette.h"
#include "store/files.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/settings.h"
#include "tests/api/module_session.h"
#include "tests/api/probe_module.h"
#include "tests/support/drawing_file.h"
#include "tests/support/drawing_steps.h"
#include "tests/support/file_dialog_script.h"
#include "tests/support/harness.h"
#include "tests/support/session.h"

namespace drav::test {
namespace {

using Point = std::pair<double, double>;

constexpr int arch = static_cast<int>(kMyArchMenu), mech = static_cast<int>(kMyMechMenu);
const std::uint32_t ar_un = four_cc("ARun"), mc_un = four_cc("MCun");
constexpr int ok = 1, cancel = 2, picture = 3, radio_left = 4, radio_centres = 6, radio_tops = 7;
constexpr int box_y = 9, box_x = 10;
constexpr int no = 3;

// Three lines of the worked example, slots 36, 37 and 38.
std::filesystem::path three_lines() {
    DrawingFile d;
    d.default_settings(3);
    d.objects.push_back(line_record(3, 0, 5, 0));
    d.objects.push_back(line_record(20, 1, -8, 0));
    d.objects.push_back(line_record(5, 2, 1, 0));
    const auto p = scratch_dir() / "lines.drw";
    d.write(p);
    return p;
}

Point start_of(int n) {
    const ObjectRec r = stored(n);
    return {rec_f64(r, obj::ref_x), rec_f64(r, obj::ref_y)};
}
Point end_of(int n) {
    const ObjectRec r = stored(n);
    return {rec_f64(r, obj::ref_x) + rec_f64(r, line::dx), rec_f64(r, obj::ref_y) + rec_f64(r, line::dy)};
}

std::filesystem::path undo_file() { return plat::folder_path(ourvrefnum, ourDirID) / "Undo Data"; }
std::uintmax_t undo_bytes() {
    std::error_code ec;
    const auto n = std::filesystem::file_size(undo_file(), ec);
    return ec ? 0 : n;
}

std::string message_line() {
    char text[256] = {};
    RetrieveCStringMessage(text);
    return text;
}

bool item_shown(int item) { return plat::item_visible(plat::dialog_item(plat::front_dialog(), item)); }

// The content-local pixel of a world point, which the 0.25 increment (set
// by `quarter_increment`) snaps to the point itself.
void quarter_increment(Session& s) {
    s.then([] { units_defs.increment = 0.25; });
}
plat::Point at(double x, double y) {
    const plat::Point p = local_of(x, y);
    return plat::Point{static_cast<std::int16_t>(p.v + drawRect.top), static_cast<std::int16_t>(p.h + drawRect.left)};
}

// Edit > Select All, then Align from `menu` with these dialog hits, OK and
// a click on (x, y).
void align_all(Session& s, int menu, const char (&code)[5], std::initializer_list<int> hits, double x, double y) {
    quarter_increment(s);
    s.menu(kMyEditMenu, "sall");
    s.menu(menu, code);
    for (int item : hits) s.hit(item);
    s.hit(ok);
    s.then([x, y] {
        EXPECT_EQ(message_line(), "Click the point to align the objects on.");
        post_click(at(x, y));
    });
    s.then([] {});
}

void expect_at(Point got, Point want, const char* what) {
    EXPECT_NEAR(got.first, want.first, 1e-9) << what;
    EXPECT_NEAR(got.second, want.second, 1e-9) << what;
}

TEST(AlignCommand, LeftEdgesOnTheClickAndTheModuleUndoPutsThemBack) {
    const auto plan = three_lines();
    Session s;
    s.then([] {
        EXPECT_FALSE(plat::menu_item_enabled(arch, ar_un));
        EXPECT_EQ(number_of_objects, 39);
    });
    s.menu(kMyEditMenu, "sall");
    s.menu(arch, "ARal");
    s.then([] {
        // Left edges at first; the centre boxes hidden.
        EXPECT_EQ(picture_item_id(plat::front_dialog(), picture), 5301);
        EXPECT_FALSE(item_shown(box_y));
        EXPECT_FALSE(item_shown(box_x));
    });
    s.hit(ok);
    quarter_increment(s);
    s.then([] { post_click(at(10, 7)); });
    s.then([] {});
    s.then([] {
        expect_at(start_of(36), {10, 0}, "first start");
        expect_at(end_of(36), {15, 0}, "first end");
        expect_at(start_of(37), {18, 1}, "second start");
        expect_at(end_of(37), {10, 1}, "second end");
        expect_at(start_of(38), {10, 2}, "third start");
        expect_at(end_of(38), {11, 2}, "third end");
        EXPECT_EQ(undo_bytes(), 3u * 84u);
        EXPECT_TRUE(plat::menu_item_enabled(arch, ar_un));
        EXPECT_EQ(plat::menu_item_text(arch, ar_un), "Undo Align");
        EXPECT_FALSE(plat::menu_item_enabled(mech, mc_un));
        EXPECT_EQ(message_line(), "");
    });
    s.menu(arch, "ARun");
    s.then([] {
        expect_at(start_of(36), {3, 0}, "first back");
        expect_at(start_of(37), {20, 1}, "second back");
        expect_at(end_of(37), {12, 1}, "second end back");
        expect_at(start_of(38), {5, 2}, "third back");
        // Nothing was undeleted: the live object before the last record.
        std::int16_t selected = 0;
        api_get_selobj(&selected);
        EXPECT_EQ(selected, 37);
        EXPECT_FALSE(plat::menu_item_enabled(arch, ar_un));
        // Disabled, it reads as the other menu's disabled item and as at start.
        EXPECT_EQ(plat::menu_item_text(arch, ar_un), GetMyLocalCFString(5000, 1));
        EXPECT_EQ(plat::menu_item_text(mech, mc_un), plat::menu_item_text(arch, ar_un));
    });
    quit_without_saving(s);
    EXPECT_EQ(s.run({plan.string()}), 0);
}

TEST(AlignCommand, TheCentreBoxesChooseTheMode) {
    const auto plan = three_lines();
    Session s;
    // Radio 6 and box 10: x centres only. The first line's middle (5.5) goes to x 10.
    align_all(s, arch, "ARal", {radio_centres, box_x}, 10, 7);
    s.then([] { expect_at(start_of(36), {7.5, 0}, "x centres"); });
    // Box 10 on and off again: both centres. The middle goes to (12, 7).
    align_all(s, arch, "ARal", {radio_centres, box_x, box_x}, 12, 7);
    s.then([] { expect_at(start_of(36), {9.5, 7}, "centres"); });
    // Radio 6 shows the boxes, radio 7 hides them again; Cancel moves nothing.
    s.menu(kMyEditMenu, "sall");
    s.menu(arch, "ARal");
    s.hit(radio_centres);
    s.then([] {
        EXPECT_TRUE(item_shown(box_y));
        EXPECT_TRUE(item_shown(box_x));
        EXPECT_EQ(picture_item_id(plat::front_dialog(), picture), 5303);
    });
    s.hit(box_y);
    s.then([] { EXPECT_EQ(picture_item_id(plat::front_dialog(), picture), 5306); });
    s.hit(radio_tops);
    s.then([] {
        EXPECT_FALSE(item_shown(box_y));
        EXPECT_FALSE(item_shown(box_x));
        EXPECT_EQ(picture_item_id(plat::front_dialog(), picture), 5304);
    });
    s.hit(cancel);
    s.then([] {
        expect_at(start_of(36), {9.5, 7}, "cancelled");
        EXPECT_TRUE(plat::menu_item_enabled(arch, ar_un));
    });
    quit_without_saving(s);
    EXPECT_EQ(s.run({plan.string()}), 0);
}

// Each radio and centre box of the dialog once, on a line running down to
// the left from (16, 9) to (12, 3), aligned to (5.5, 4.25) and put back by
// the module undo between choices: its start lands where the chosen edge
// or middle of its extent (x 12 to 16, y 3 to 9) meets the click.
TEST(AlignCommand, EachChoiceOfTheDialogAlignsItsEdge) {
    DrawingFile d;
    d.default_settings(3);
    d.objects.push_back(line_record(16, 9, -4, -6));
    const auto plan = scratch_dir() / "slanted.drw";
    d.write(plan);
    struct Case {
        std::initializer_list<int> hits;
        Point start;
    };
    static const Case cases[] = {
        {{}, {9.5, 9}},                  // left edges: x 12 on 5.5
        {{5}, {5.5, 9}},                 // right edges: x 16 on 5.5
        {{radio_centres}, {7.5, 7.25}},  // centres: (14, 6) on the click
        {{radio_tops}, {16, 4.25}},      // tops: y 9 on 4.25
        {{8}, {16, 10.25}},              // bottoms: y 3 on 4.25
        {{radio_centres, box_y}, {16, 7.25}},
        {{radio_centres, box_x}, {7.5, 9}},
        {{radio_centres, box_y, box_x}, {7.5, 7.25}},
    };
    Session s;
    for (const Case& c : cases) {
        align_all(s, arch, "ARal", c.hits, 5.5, 4.25);
        s.then([&c] {
            expect_at(start_of(36), c.start, "start");
            expect_at(end_of(36), {c.start.first - 4, c.start.second - 6}, "end");
        });
        s.menu(arch, "ARun");
        s.then([] { expect_at(start_of(36), {16, 9}, "put back"); });
    }
    quit_without_saving(s);
    EXPECT_EQ(s.run({plan.string()}), 0);
}

TEST(AlignCommand, NoGroupSaysSoAndAPaletteClickAtThePickMovesNothing) {
    const auto plan = three_lines();
    const unsigned char title[] = "\x07" "Earlier";
    Session s;
    s.then([&title] {
        enableMenuItem(arch_module_menu, module_undo_item, title);
        ASSERT_TRUE(plat::menu_item_enabled(arch, ar_un));
    });
    s.menu(arch, "ARal");
    s.then([] {
        plat::Dialog* d = plat::front_dialog();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(plat::item_text(plat::dialog_item(d, 2)), "Select the objects to align first.");
    });
    s.hit(ok);
    s.then([] {
        EXPECT_TRUE(plat::menu_item_enabled(arch, ar_un));
        EXPECT_EQ(plat::menu_item_text(arch, ar_un), "Earlier");
        EXPECT_FALSE(std::filesystem::exists(undo_file()));
    });
    // The pick ended by a tool of the palette: nothing moves, no file.
    s.menu(kMyEditMenu, "sall");
    s.menu(mech, "MCal");
    s.hit(ok);
    s.then([] { plat::post_item_hit(addDPtr, tool_line); });
    s.then([] {
        expect_at(start_of(36), {3, 0}, "first");
        expect_at(start_of(37), {20, 1}, "second");
        EXPECT_FALSE(std::filesystem::exists(undo_file()));
        EXPECT_TRUE(plat::menu_item_enabled(arch, ar_un));
        EXPECT_FALSE(plat::menu_item_enabled(mech, mc_un));
    });
    s.key(27);
    // Selecting moved nothing either: the quit asks no question.
    EXPECT_EQ(s.run({plan.string()}), 0);
}

TEST(AlignCommand, OneFileServesBothMenusAndADrawingOpenedOrNewForgetsIt) {
    const auto plan = three_lines();
    Session s;
    align_all(s, mech, "MCal", {}, 10, 7);
    s.then([] {
        EXPECT_TRUE(plat::menu_item_enabled(mech, mc_un));
        EXPECT_FALSE(plat::menu_item_enabled(arch, ar_un));
    });
    align_all(s, arch, "ARal", {radio_tops}, 10, 6);
    s.then([] {
        EXPECT_TRUE(plat::menu_item_enabled(arch, ar_un));
        EXPECT_FALSE(plat::menu_item_enabled(mech, mc_un));
        EXPECT_EQ(plat::menu_item_text(mech, mc_un), GetMyLocalCFString(5511, 1));
    });
    // Open: the records describe the drawing that was.
    s.then([&plan] {
        file_dialogs().expect_open(plan);
        answers().expect("Save the changes", no);
    });
    s.menu(kMyFileMenu, "open");
    s.then([] {
        EXPECT_FALSE(plat::menu_item_enabled(arch, ar_un));
        expect_at(start_of(36), {3, 0}, "reopened");
    });
    align_all(s, arch, "ARal", {}, 10, 7);
    s.then([] {
        EXPECT_TRUE(plat::menu_item_enabled(arch, ar_un));
        answers().expect("Save the changes", no);
    });
    s.menu(kMyFileMenu, "new ");
    s.then([] {
        EXPECT_EQ(number_of_objects, 36);
        EXPECT_FALSE(plat::menu_item_enabled(arch, ar_un));
    });
    EXPECT_EQ(s.run({plan.string()}), 0);
    EXPECT_TRUE(answers().done());
    EXPECT_TRUE(file_dialogs().done());
}

TEST(AlignCommand, WithoutItsUndoFileTheObjectsMoveButNoUndoIsOffered) {
    const auto plan = three_lines();
    Session s;
    // A folder where the file should go: it cannot be created.
    s.then([] { std::filesystem::create_directory(undo_file()); });
    align_all(s, arch, "ARal", {}, 10, 7);
    s.then([] {
        expect_at(start_of(36), {10, 0}, "first");
        expect_at(start_of(37), {18, 1}, "second");
        EXPECT_FALSE(plat::menu_item_enabled(arch, ar_un));
        EXPECT_TRUE(std::filesystem::is_empty(undo_file()));
    });
    quit_without_saving(s);
    EXPECT_EQ(s.run({plan.string()}), 0);
}

// The third line drawn with the line tool, so that Edit > Undo takes it
// back and gives its slot to the next object.
void draw_third_line(Session& s) {
    quarter_increment(s);
    s.then([] {
        objopts->dblclick_mode = 1;
        plat::post_item_hit(addDPtr, tool_line);
    });
    s.then([] { post_click(at(5, 2)); });
    s.then([] { post_click(at(6, 2)); });
    s.key('q');
    s.then([] {});
    s.then([] {
        ASSERT_EQ(number_of_objects, 39);
        expect_at(end_of(38), {6, 2}, "drawn");
    });
}

std::filesystem::path two_lines() {
    DrawingFile d;
    d.default_settings(3);
    d.objects.push_back(line_record(3, 0, 5, 0));
    d.objects.push_back(line_record(20, 1, -8, 0));
    const auto p = scratch_dir() / "two.drw";
    d.write(p);
    return p;
}

// Select All is itself an Edit > Undo step; a group a module builds is not,
// so Edit > Undo after the align still takes back the line drawn last.
TEST(AlignCommand, AfterEditUndoGaveASlotBackTheModuleUndoSkipsItOrIsWithdrawn) {
    const auto plan = two_lines();
    for (bool draw_again : {false, true}) {
        SCOPED_TRACE(draw_again ? "a new line in the slot" : "the slot given back");
        probe::clear();
        module_table[0] = probe::entry(0);
        probe::commander() = 0;
        Session s;
        draw_third_line(s);
        s.then([] {
            in_module([] {
                std::int16_t list[] = {3, 36, 37, 38};
                api_set_group(list);
                api_set_groupmode(1);
            });
        });
        quarter_increment(s);
        s.menu(arch, "ARal");
        s.hit(ok);
        s.then([] { post_click(at(10, 7)); });
        s.then([] {});
        s.then([] {
            expect_at(start_of(36), {10, 0}, "first aligned");
            expect_at(start_of(38), {10, 2}, "third aligned");
        });
        s.menu(kMyEditMenu, "undo");
        s.then([] {
            ASSERT_EQ(number_of_objects, 38);
            EXPECT_TRUE(plat::menu_item_enabled(arch, ar_un));
        });
        if (draw_again) {
            draw_third_line(s);
            s.then([] { EXPECT_FALSE(plat::menu_item_enabled(arch, ar_un)); });
        } else {
            s.menu(arch, "ARun");
            s.then([] {
                EXPECT_EQ(number_of_objects, 38);
                expect_at(start_of(36), {3, 0}, "first back");
                expect_at(start_of(37), {20, 1}, "second back");
                EXPECT_FALSE(plat::menu_item_enabled(arch, ar_un));
            });
        }
        quit_without_saving(s);
        EXPECT_EQ(s.run({plan.string()}), 0);
        module_table[0] = nullptr;
        probe::clear();
    }
}

}  // namespace
}  // namespace drav::test

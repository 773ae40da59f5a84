// Picture files through the File menu's open and merge dialogs: offered
// beside the drawings, opened as a new untitled drawing or merged as a group.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/menu_items.h"
#include "store/record_changes.h"
#include "files/file_commands.h"
#include "files/file_dialogs.h"
#include "platform/core/forks.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/menus.h"
#include "platform/ui/windows.h"
#include "display/graphics_unit.h"
#include "display/screen.h"
#include "store/current_drawing.h"
#include "store/record_store.h"
#include "store/selection_state.h"
#include "store/settings.h"
#include "tests/files/picture_fixture.h"
#include "tests/support/drawing_file.h"
#include "tests/support/file_dialog_script.h"
#include "tests/support/harness.h"
#include "tests/support/session.h"

namespace drav::test {
namespace {

constexpr double pt = 1.0 / 72;

// One framed rectangle of 100 x 50 points, 20 from the left and 10 down.
std::filesystem::path rectangle_picture(const char* name) {
    const auto p = scratch_dir() / name;
    PictBuilder().op(plat::pict::op_rect + plat::pict::frame, words({10, 20, 60, 120})).write(p);
    return p;
}

void inches() {
    units_defs.units_code = 3;
    units_defs.real_unit = 3;
    units_defs.unit_size = 1;
}

TEST(PictureOpen, TheOpenDialogOffersPictureFilesAndUntypedDrawingsByNameOrType) {
    const auto pict = rectangle_picture("plan.pict");
    const auto pct = rectangle_picture("PLAN.PCT");
    const auto typed = rectangle_picture("scan");
    plat::set_type_creator(FSRef{typed}, four_cc("PICT"), four_cc("ABCD"));
    const auto text = rectangle_picture("notes.pict");
    plat::set_type_creator(FSRef{text}, four_cc("TEXT"), four_cc("ABCD"));
    std::ofstream(scratch_dir() / "notes.txt") << "text";
    // A drawing that lost its companion on the way.
    std::ofstream(scratch_dir() / "plan.DRW") << "records";
    Session s;
    file_dialogs().expect_open(typed, [&](const plat::FileDialogRequest& r) {
        ASSERT_TRUE(r.filter);
        EXPECT_TRUE(r.filter(pict));
        EXPECT_TRUE(r.filter(pct));
        EXPECT_TRUE(r.filter(typed));
        EXPECT_TRUE(r.filter(scratch_dir() / "plan.DRW"));
        // Typed as something else, the name does not count.
        EXPECT_FALSE(r.filter(text));
        EXPECT_FALSE(r.filter(scratch_dir() / "notes.txt"));
    });
    s.then([] {
        FSRef ref;
        std::int16_t vref = 0;
        std::int32_t dir = 0;
        char name[file_name_bytes] = {};
        int format = 0, merge = 0, plot = 0;
        ASSERT_EQ(opendrawing_dialog(&ref, &vref, &dir, name, &format, &merge, &plot), 1);
        EXPECT_EQ(format, 2);
        EXPECT_STREQ(name, "scan");
    });
    EXPECT_EQ(s.run(), 0);
}

TEST(PictureOpen, OpenMakesANewUntitledDrawingOfThePictureAndMergeAddsItAsTheGroup) {
    const auto pict = rectangle_picture("plan.pict");
    static double top = 0;
    Session s;
    // A closed window comes back with the picture in it.
    s.menu(kMyFileMenu, "clos");
    s.then([] {
        ASSERT_EQ(document_exist, 0);
        inches();
    });
    file_dialogs().expect_open(pict);
    s.menu(kMyFileMenu, "open");
    s.then([] {
        EXPECT_EQ(document_exist, 1);
        EXPECT_TRUE(plat::window_visible(whichdrawWindow()));
        ASSERT_EQ(units_defs.units_code, 3);
        ASSERT_EQ(number_of_objects, first_object_slot + 1);
        get_info(first_object_slot);
        EXPECT_EQ(obj_kind(info), ok_rect);
        // 100 x 50 points in inches, y upward from the window's bottom.
        top = viewport.height - 10;
        EXPECT_NEAR(rec_f64(info, rect::width), 100 * pt, 1e-9);
        EXPECT_NEAR(rec_f64(info, rect::height), -50 * pt, 1e-9);
        EXPECT_NEAR(rec_f64(info, obj::ref_x), 20 * pt, 1e-9);
        EXPECT_NEAR(rec_f64(info, obj::ref_y), top * pt, 1e-9);
        // The picture file is not the drawing's file: Save asks for a name.
        EXPECT_EQ(plat::window_title(whichdrawWindow()), "Untitled");
        EXPECT_FALSE(current_drawing.ref.valid());
        EXPECT_EQ(currentdrawingRefNum, 0);
    });
    file_dialogs().expect_open(pict, [](const plat::FileDialogRequest& r) {
        ASSERT_NE(r.options, nullptr);
        plat::set_item_value(plat::find_control(r.options, four_cc("chck"), 101), 1);
    });
    s.menu(kMyFileMenu, "FMrg");
    s.then([] {
        ASSERT_EQ(number_of_objects, first_object_slot + 2);
        EXPECT_EQ(get_in_group(first_object_slot), 0);
        EXPECT_NE(get_in_group(first_object_slot + 1), 0);
        get_info(first_object_slot + 1);
        EXPECT_NEAR(rec_f64(info, obj::ref_y), top * pt, 1e-9);
        EXPECT_EQ(didsomething, 1);
        EXPECT_EQ(plat::window_title(whichdrawWindow()), "Untitled");
    });
    answers().expect("Save the changes", 3);
    EXPECT_EQ(s.run(), 0);
    EXPECT_TRUE(file_dialogs().done());
}

// Whether the offscreen copy has ink within two pixels of the world point.
bool inked_near(double x, double y) {
    world_screen(&x, &y);
    const int cx = static_cast<int>(std::lround(x - viewport.xl));
    const int cy = static_cast<int>(std::lround(viewport.yt - y));
    // Out of the view nothing is drawn, inked or not.
    if (cx < 2 || cy < 2 || cx + 2 >= myCGrafPtr->width() || cy + 2 >= myCGrafPtr->height()) {
        ADD_FAILURE() << "pixel (" << cx << ", " << cy << ") is out of the view";
        return false;
    }
    const std::uint32_t paper = plat::pixel_of(myCGrafPtr->back_color()) & 0xFFFFFF;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            if ((myCGrafPtr->pixel(cx + dx, cy + dy) & 0xFFFFFF) != paper) return true;
    return false;
}

// How a picture comes in: as a drawing of its own (File > Open, or named at
// the start), or over a drawing (File > Merge Drawing, Edit > Paste).
enum class Arrival { opened, named_at_start, merged, pasted };

// A drawing in inches whose view starts off the origin, holding one slanted
// line well clear of where the picture lands.
std::filesystem::path lined_drawing() {
    DrawingFile d;
    d.default_settings(3);
    for (const int at : {2, 34}) {
        set_rec_f64(d.settings[0], at, -1.5);
        set_rec_f64(d.settings[0], at + 8, 22.5);
        set_rec_f64(d.settings[0], at + 16, -0.75);
        set_rec_f64(d.settings[0], at + 24, 15.25);
    }
    d.objects.push_back(line_record(3.25, 2.5, 7.5, 4.75));
    const auto p = scratch_dir() / "lined.drw";
    d.write(p);
    return p;
}

std::string arrival_name(const testing::TestParamInfo<Arrival>& i) {
    constexpr const char* names[] = {"opened", "named_at_start", "merged", "pasted"};
    return names[static_cast<int>(i.param)];
}

class PictureArrives : public ::testing::TestWithParam<Arrival> {};

// New, which opening a picture starts with, stops whatever draws, and the
// records a picture brings are stored without being drawn: they are drawn all
// the same, before any view command, beside what the drawing held, and can be
// selected.
TEST_P(PictureArrives, ItIsDrawnAtOnceAndItsObjectsCanBeSelected) {
    const Arrival how = GetParam();
    const bool over_drawing = how == Arrival::merged || how == Arrival::pasted;
    const auto pict = rectangle_picture("survey.pict");
    static std::int16_t first = 0;
    first = first_object_slot + (over_drawing ? 1 : 0);
    Session s;
    if (how == Arrival::opened) {
        file_dialogs().expect_open(pict);
        s.menu(kMyFileMenu, "open");
    } else if (how == Arrival::merged) {
        file_dialogs().expect_open(pict);
        s.menu(kMyFileMenu, "FMrg");
    } else if (how == Arrival::pasted) {
        s.then([pict] {
            std::ifstream in(pict, std::ios::binary);
            std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
            ASSERT_GT(bytes.size(), plat::pict_file_header_bytes);
            plat::ScrapOut out;
            out.pict.assign(bytes.begin() + plat::pict_file_header_bytes, bytes.end());
            plat::put_scrap(out);
        });
        s.menu(kMyEditMenu, "past");
    }
    s.then([over_drawing] {
        ASSERT_EQ(number_of_objects, first + 1);
        if (over_drawing) {
            // The line's middle, (3.25 + 7.5 / 2, 2.5 + 4.75 / 2).
            EXPECT_TRUE(inked_near(7, 4.875)) << "the drawing's line";
        }
        get_info(first);
        ASSERT_EQ(obj_kind(info), ok_rect);
        const double left = rec_f64(info, obj::ref_x), top = rec_f64(info, obj::ref_y);
        const double right = left + rec_f64(info, rect::width), bottom = top + rec_f64(info, rect::height);
        const double mx = (left + right) / 2, my = (top + bottom) / 2;
        EXPECT_TRUE(inked_near(left, my)) << "left side";
        EXPECT_TRUE(inked_near(right, my)) << "right side";
        EXPECT_TRUE(inked_near(mx, top)) << "top";
        EXPECT_TRUE(inked_near(mx, bottom)) << "bottom";
        EXPECT_FALSE(inked_near(mx, my)) << "only framed";
        EXPECT_TRUE(plat::menu_item_enabled(kMyEditMenu, four_cc("sall")));
    });
    answers().expect("Save the changes", 3);
    std::vector<std::string> args;
    if (how == Arrival::named_at_start) args.push_back(pict.string());
    if (over_drawing) args.push_back(lined_drawing().string());
    EXPECT_EQ(s.run(args), 0);
    EXPECT_TRUE(file_dialogs().done());
}

INSTANTIATE_TEST_SUITE_P(PictureOpen, PictureArrives,
                         testing::Values(Arrival::opened, Arrival::named_at_start, Arrival::merged, Arrival::pasted),
                         arrival_name);

}  // namespace
}  // namespace drav::test

// Erasing an object paints its area again from what else is drawn there: an
// object that shared pixels with it stays whole without a Redraw, with the
// display list and without it. The offscreen copy's pixels are checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/command_loop.h"
#include "base/idle.h"
#include "base/menu_items.h"
#include "base/tool_options.h"
#include "commands/draw/draw_frame.h"
#include "dialogs/properties/props_windows.h"
#include "api/api_calls.h"
#include "display/chunked_recording.h"
#include "display/display_list.h"
#include "display/list_replay.h"
#include "display/graphics_unit.h"
#include "display/pan_canvas.h"
#include "display/screen.h"
#include "display/selection_display.h"
#include "display/view_commands.h"
#include "platform/core/raster.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/menus.h"
#include "shell/event_pump.h"
#include "shell/tool_palette.h"
#include "store/object_walk.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/records.h"
#include "store/selection_state.h"
#include "store/settings.h"
#include "store/fences.h"
#include "store/geometry.h"
#include "store/levels.h"
#include "store/undo.h"
#include "tests/support/drawing_steps.h"
#include "tests/support/harness.h"
#include "tests/support/session.h"

using namespace drav;
using drav::test::Session;

namespace {

// One flag a pixel of the drawing area: drawn (not the background).
struct Ink {
    int width = 0, height = 0;
    std::vector<char> on;
    bool at(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height && on[static_cast<std::size_t>(y) * width + x];
    }
    int count() const {
        int n = 0;
        for (char c : on) n += c;
        return n;
    }
};

Ink ink() {
    Ink k;
    k.width = drawRect.right - drawRect.left;
    k.height = drawRect.bottom - drawRect.top;
    k.on.assign(static_cast<std::size_t>(k.width) * k.height, 0);
    const plat::Port& p = *myCGrafPtr;
    const std::uint32_t back = plat::pixel_of(p.back_color()) & 0xFFFFFF;
    for (int y = 0; y < k.height; ++y)
        for (int x = 0; x < k.width; ++x)
            k.on[static_cast<std::size_t>(y) * k.width + x] = (p.pixel(x, y) & 0xFFFFFF) != back;
    return k;
}

// The pixels where two pictures differ, the first few named.
std::string differences(const Ink& got, const Ink& want) {
    std::string out;
    int n = 0;
    for (int y = 0; y < want.height; ++y)
        for (int x = 0; x < want.width; ++x)
            if (got.at(x, y) != want.at(x, y) && ++n <= 6)
                out += " (" + std::to_string(x) + "," + std::to_string(y) + (want.at(x, y) ? " lost)" : " left)");
    return n ? std::to_string(n) + " pixels differ:" + out : std::string();
}

// Pixels of `a` that are also in `b`.
int shared(const Ink& a, const Ink& b) {
    int n = 0;
    for (std::size_t i = 0; i < a.on.size() && i < b.on.size(); ++i) n += a.on[i] && b.on[i];
    return n;
}

// The offscreen pixel of a world point.
void pixel_of(double x, double y, int* px, int* py) {
    world_screen(&x, &y);
    *px = static_cast<int>(std::lround(x));
    *py = viewport.yt - static_cast<int>(std::lround(y));
}

// Some pixel next to the world point (rounding may move an end by one) is drawn.
bool inked_near(const Ink& k, double x, double y) {
    int px = 0, py = 0;
    pixel_of(x, y, &px, &py);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (k.at(px + dx, py + dy)) return true;
    return false;
}

// A black object of the kind at (x, y), its own fields set by `fill`,
// stored as the drawing commands store it.
template <class Fill>
std::int16_t store_black(int kind, double x, double y, Fill&& fill) {
    const std::int16_t n = number_of_objects;
    get_info(n);
    ObjectRec r{};
    set_rec_u16(r, o_word0, rk_object);
    set_obj_kind_colour(r, kind, colour_black);
    r.b[obj::level] = static_cast<std::uint8_t>(props_defs.level);
    set_init(x, y, r);
    fill(r);
    info = r;
    indx = n;
    const std::uint16_t was_idle = idle;
    idle = 0;
    do_operation(op_add, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(save_object(), 1);
    idle = was_idle;
    return n;
}

std::int16_t store_line(double x, double y, double dx, double dy) {
    return store_black(ok_line, x, y, [&](ObjectRec& r) {
        set_rec_f64(r, line::dx, dx);
        set_rec_f64(r, line::dy, dy);
    });
}

// As a command ends: the object is current and the menus follow.
void select_current(std::int16_t n) {
    indx = n;
    currentitem = 0;
    setidle(1);
}

struct View {
    bool list;
    int zoom;   // display-list zoom steps out
    bool grid;
};

std::string view_name(const View& v) {
    return std::string(v.list ? "List" : "NoList") + "Zoom" + std::to_string(v.zoom) + (v.grid ? "Grid" : "");
}

// A view off the origin, 13.1 units wide, with the list and grid as asked.
void set_view(const View& v) {
    if (v.grid)
        swaper |= sw_grid;
    else
        swaper &= static_cast<std::uint16_t>(~sw_grid);
    grid_data.x_spacing = 0.7;
    grid_data.y_spacing = 0.45;
    change_window(-3.7, 9.4, -2.3, aspectratio, 1);
    if (!v.list) termlist();
    SketchWindow();
    if (v.zoom) zoomlist(static_cast<std::int16_t>(v.zoom));
    ASSERT_EQ(listavail() != 0, v.list);
    ASSERT_EQ(zoom, v.zoom);
}

// Two slanted lines crossing near (3.04, 1.69), steep and shallow, and a
// short one apart from them that is stored last: it becomes the current
// object after a delete, so the highlight draws neither crossing line again.
constexpr double a_x = 1.2, a_y = -1.1, a_dx = 3.3, a_dy = 5.0;
constexpr double b_x = -0.6, b_y = 0.35, b_dx = 7.9, b_dy = 2.9;
constexpr double c_x = 6.5, c_y = -1.8, c_dx = 1.3, c_dy = 0.6;

// The pixels of either.
Ink either(const Ink& a, const Ink& b) {
    Ink k = a;
    for (std::size_t i = 0; i < k.on.size() && i < b.on.size(); ++i) k.on[i] = a.on[i] || b.on[i];
    return k;
}

// The picture with the pixels of a box cleared (l, t, r, b inclusive).
struct Box {
    int l = 0, t = 0, r = -1, b = -1;
};
Ink without(const Ink& a, const Box& x) {
    Ink k = a;
    for (int y = std::max(x.t, 0); y <= x.b && y < k.height; ++y)
        for (int v = std::max(x.l, 0); v <= x.r && v < k.width; ++v)
            k.on[static_cast<std::size_t>(y) * k.width + v] = 0;
    return k;
}

// The pixels of `a` not in `b`.
Ink less(const Ink& a, const Ink& b) {
    Ink k = a;
    for (std::size_t i = 0; i < k.on.size() && i < b.on.size(); ++i) k.on[i] = a.on[i] && !b.on[i];
    return k;
}

}  // namespace

struct CrossingCase {
    View view;
    bool delete_newer;
};

class EraseCrossing : public testing::TestWithParam<CrossingCase> {};

// Deleting one of two crossing lines leaves every pixel of the other drawn
// and clears the rest of its own, as a Redraw would show them.
TEST_P(EraseCrossing, TheOtherLineKeepsEveryPixel) {
    const CrossingCase c = GetParam();
    Session s;
    Ink empty, a_alone, both, all, after, redrawn;
    std::int16_t a = 0, b = 0;
    Box near_c;
    s.then([&] {
        set_view(c.view);
        empty = ink();
        a = store_line(a_x, a_y, a_dx, a_dy);
        a_alone = ink();
        b = store_line(b_x, b_y, b_dx, b_dy);
        both = ink();
        store_line(c_x, c_y, c_dx, c_dy);
        all = ink();
        int l = 0, t = 0, r = 0, bottom = 0;
        pixel_of(c_x, c_y, &l, &bottom);
        pixel_of(c_x + c_dx, c_y + c_dy, &r, &t);
        near_c = Box{l - 4, t - 4, r + 4, bottom + 4};
        select_current(c.delete_newer ? b : a);
    });
    s.menu(kMyEditMenu, "clea");
    s.then([&] {
        ASSERT_FALSE(is_live_object([&] {
            get_info(c.delete_newer ? b : a);
            return info;
        }()));
        after = ink();
        // What a Redraw shows of the line left.
        SketchWindow();
        redrawn = ink();
    });
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);

    EXPECT_GT(a_alone.count(), empty.count() + 20);
    EXPECT_GT(both.count(), a_alone.count());
    // The short line shares no pixel with the crossing ones.
    const Ink short_line = less(all, both);
    EXPECT_EQ(short_line.count() + both.count(), all.count());
    EXPECT_EQ(less(short_line, without(short_line, near_c)).count(), short_line.count());
    // Away from the short line (which, highlighted at a zoom above 0, lies a
    // pixel off from where a Redraw puts it), the picture is a Redraw's.
    EXPECT_EQ(differences(without(after, near_c), without(redrawn, near_c)), "");
    if (c.delete_newer) {
        EXPECT_EQ(differences(after, either(a_alone, short_line)), "");
    } else {
        // The lines share pixels (fewer drawn together than one by one),
        // or the case would prove nothing.
        EXPECT_LT(both.count() - a_alone.count(),
                  without(redrawn, near_c).count() - without(empty, near_c).count())
            << "the lines share no pixel";
        EXPECT_GT(shared(redrawn, a_alone), shared(empty, a_alone));
        // The first line's pixels that the second does not cover are gone.
        for (std::size_t i = 0; i < a_alone.on.size(); ++i)
            if (a_alone.on[i] && !empty.on[i] && !redrawn.on[i]) {
                EXPECT_FALSE(after.on[i]) << i;
            }
    }
    // The ends of the line left, worked out from the view; the far ends of
    // the deleted one.
    const double kx = c.delete_newer ? a_x : b_x, ky = c.delete_newer ? a_y : b_y;
    const double kdx = c.delete_newer ? a_dx : b_dx, kdy = c.delete_newer ? a_dy : b_dy;
    const double gx = c.delete_newer ? b_x : a_x, gy = c.delete_newer ? b_y : a_y;
    const double gdx = c.delete_newer ? b_dx : a_dx, gdy = c.delete_newer ? b_dy : a_dy;
    EXPECT_TRUE(inked_near(after, kx, ky));
    EXPECT_TRUE(inked_near(after, kx + kdx, ky + kdy));
    EXPECT_FALSE(inked_near(after, gx, gy) && !inked_near(empty, gx, gy));
    EXPECT_FALSE(inked_near(after, gx + gdx, gy + gdy) && !inked_near(empty, gx + gdx, gy + gdy));
}

INSTANTIATE_TEST_SUITE_P(
    ListOnAndOff, EraseCrossing,
    testing::Values(CrossingCase{{true, 0, false}, true}, CrossingCase{{true, 0, true}, false},
                    CrossingCase{{true, 1, false}, true}, CrossingCase{{true, 1, false}, false},
                    CrossingCase{{false, 0, false}, true}, CrossingCase{{false, 0, true}, false}),
    [](const testing::TestParamInfo<CrossingCase>& i) {
        return view_name(i.param.view) + (i.param.delete_newer ? "_Newer" : "_Older");
    });

struct PasteCase {
    View view;
    bool both_lines;  // the two lines as a group, else the second alone
};

class CutPastedCopies : public testing::TestWithParam<PasteCase> {};

// Copies pasted onto their originals and cut again leave the originals
// drawn exactly as before, without a Redraw.
TEST_P(CutPastedCopies, LeaveTheOriginalsWhole) {
    const PasteCase c = GetParam();
    Session s;
    Ink before, pasted, after;
    std::int16_t n0 = 0;
    s.then([&] {
        set_view(c.view);
        units_defs.increment = 0;
        const std::int16_t a = store_line(a_x, a_y, a_dx, a_dy);
        const std::int16_t b = store_line(b_x, b_y, b_dx, b_dy);
        n0 = number_of_objects;
        if (c.both_lines) {
            do_operation(op_group_mode, 0, 0, 0, 0, 0, 0);
            ASSERT_EQ(macgroup, 1);
            put_in_group(a, 1);
            put_in_group(b, 1);
            set_group_limits();
            setidle(1);
        } else {
            select_current(b);
        }
        before = ink();
    });
    s.menu(kMyEditMenu, "copy");
    s.then([&] {
        // Within a unit of the first record's reference point: the copies
        // land on their originals.
        const double x = c.both_lines ? a_x : b_x, y = c.both_lines ? a_y : b_y;
        update_ref(x + 0.4, y + 0.7);
    });
    s.menu(kMyEditMenu, "past");
    s.then([&] {
        ASSERT_EQ(number_of_objects, n0 + (c.both_lines ? 2 : 1));
        get_info(n0);
        EXPECT_DOUBLE_EQ(rec_f64(info, obj::ref_x), c.both_lines ? a_x : b_x);
        EXPECT_DOUBLE_EQ(rec_f64(info, line::dy), c.both_lines ? a_dy : b_dy);
        pasted = ink();
    });
    s.menu(kMyEditMenu, "cut ");
    s.then([&] {
        for (int n = n0; n < number_of_objects; ++n) {
            get_info(static_cast<std::int16_t>(n));
            EXPECT_FALSE(is_live_object(info)) << n;
        }
        after = ink();
    });
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
    EXPECT_EQ(differences(pasted, before), "");
    EXPECT_EQ(differences(after, before), "") << "the originals lost pixels with their copies";
}

INSTANTIATE_TEST_SUITE_P(ListOnAndOff, CutPastedCopies,
                         testing::Values(PasteCase{{true, 0, false}, false}, PasteCase{{true, 1, true}, true},
                                         PasteCase{{false, 0, false}, false}, PasteCase{{false, 0, true}, true}),
                         [](const testing::TestParamInfo<PasteCase>& i) {
                             return view_name(i.param.view) + (i.param.both_lines ? "_Group" : "_One");
                         });

namespace {

plat::Point at(int h, int v) { return plat::Point{static_cast<std::int16_t>(v), static_cast<std::int16_t>(h)}; }

// One line command from the tool palette: clicks, then a key.
void line_command(Session& s, std::initializer_list<plat::Point> clicks, char end) {
    s.then([] {
        objopts->dblclick_mode = 1;
        units_defs.increment = 0;
        plat::post_item_hit(addDPtr, tool_line);
    });
    for (const plat::Point& p : clicks) s.click(p);
    s.key(end);
    s.then([] {});
}

}  // namespace

class TakeBackInTheLineCommand : public testing::TestWithParam<char> {};

// 'U' takes the newest line of the command back at once, ESC every line of
// it: a line of an earlier command that the taken line crossed stays whole.
TEST_P(TakeBackInTheLineCommand, LeavesTheCrossedLineWhole) {
    const char key = GetParam();
    Session s;
    Ink empty, kept, crossed;
    std::int16_t n0 = 0;
    s.then([&] {
        swaper &= static_cast<std::uint16_t>(~sw_grid);
        SketchWindow();
        empty = ink();
    });
    line_command(s, {at(100, 500), at(400, 150)}, 'q');
    // A short line apart, the current object once the command ends.
    line_command(s, {at(700, 600), at(760, 585)}, 'q');
    s.then([&] {
        kept = ink();
        n0 = number_of_objects;
    });
    line_command(s, {at(80, 250), at(450, 420)}, key);
    s.then([&] {
        if (key == 'U') {
            EXPECT_EQ(addnum, tool_line);  // the command goes on
        }
        EXPECT_EQ(number_of_objects, n0);
        crossed = ink();
    });
    if (key == 'U') {
        s.key('Q');
        s.then([] {});
        s.then([&] { EXPECT_EQ(differences(ink(), kept), ""); });
    }
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
    EXPECT_GT(kept.count(), empty.count() + 300);
    EXPECT_EQ(differences(crossed, kept), "");
}

INSTANTIATE_TEST_SUITE_P(UAndEsc, TakeBackInTheLineCommand, testing::Values('U', '\x1b'),
                         [](const testing::TestParamInfo<char>& i) {
                             return std::string(i.param == 'U' ? "U" : "Esc");
                         });

// ESC of a wall command takes every wall of it back: a line of an earlier
// command that the walls crossed stays whole.
TEST(TakeBackInTheWallCommand, EscLeavesTheCrossedLineWhole) {
    Session s;
    Ink kept, crossed;
    std::int16_t n0 = 0;
    s.then([] {
        swaper &= static_cast<std::uint16_t>(~sw_grid);
        SketchWindow();
    });
    line_command(s, {at(120, 520), at(430, 140)}, 'q');
    line_command(s, {at(700, 600), at(760, 585)}, 'q');
    s.then([&] {
        kept = ink();
        n0 = number_of_objects;
        objopts->dblclick_mode = 1;
        units_defs.increment = 0;
        plat::post_item_hit(addDPtr, tool_wall);
    });
    // Two segments of a chain across the slanted line, neither end on it.
    for (const plat::Point& p : {at(90, 260), at(470, 410), at(520, 200)}) s.click(p);
    s.key('\x1b');
    s.then([] {});
    s.then([&] {
        EXPECT_EQ(number_of_objects, n0);
        crossed = ink();
    });
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
    EXPECT_EQ(differences(crossed, kept), "");
}

namespace {

// An arc about (2.2, 1.1) of radius 1.3 from 250 to 20 degrees and the two
// slanted lines going on from its ends, as a fillet leaves them.
constexpr double arc_cx = 2.2, arc_cy = 1.1, arc_r = 1.3;

std::int16_t store_corner_arc() {
    const double b = degrad(250), e = degrad(20);
    store_line(arc_cx + arc_r * std::cos(b), arc_cy + arc_r * std::sin(b), 4 * std::sin(b), -4 * std::cos(b));
    store_line(arc_cx + arc_r * std::cos(e), arc_cy + arc_r * std::sin(e), -4 * std::sin(e), 4 * std::cos(e));
    return store_black(ok_ellipse, arc_cx, arc_cy, [&](ObjectRec& r) {
        set_rec_f64(r, ell::radius1, arc_r);
        set_rec_f64(r, ell::radius2, arc_r);
        set_rec_f64(r, ell::begin, b);
        set_rec_f64(r, ell::end, e);
    });
}

}  // namespace

class MoveTouching : public testing::TestWithParam<View> {};

// The move tool takes an arc away from the lines it touches: the lines keep
// every pixel, and the drawing area is what a Redraw shows.
TEST_P(MoveTouching, LeavesTheLinesWhole) {
    const View v = GetParam();
    Session s;
    Ink lines, after, redrawn;
    std::vector<std::uint32_t> colours_after, colours_redrawn;
    std::int16_t arc = 0;
    s.then([&] {
        set_view(v);
        units_defs.increment = 0;
        objopts->lock_mode = 0;
        objopts->dblclick_mode = 1;
        arc = store_corner_arc();
        select_current(arc);
        showcurrent(arc);
    });
    s.hit(tool_move);
    s.then([&] {
        double hx = 0, hy = 0;
        get_oghandle(&hx, &hy);
        plat::Point to = test::local_of(hx, hy);
        to.h = static_cast<std::int16_t>(to.h + 90);
        to.v = static_cast<std::int16_t>(to.v - 70);
        test::post_click(to);
    });
    s.then([&] {
        EXPECT_EQ(saved_operation().code, op_move);
        after = ink();
        colours_after = myCGrafPtr->pixels();
        // At a zoom above 0 a redraw from the records would rebase the
        // list on the view, rounding once where the zoomed view rounds
        // twice: there the Redraw button's replay is the redraw.
        const auto redraw = [&] { v.zoom ? sketch() : SketchWindow(); };
        redraw();
        redrawn = ink();
        colours_redrawn = myCGrafPtr->pixels();
        // The lines alone, as a Redraw without the arc shows them.
        get_info(arc);
        delete_object(arc, 0);
        redraw();
        lines = ink();
    });
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
    EXPECT_GT(lines.count(), 100);
    EXPECT_EQ(differences(after, redrawn), "");
    EXPECT_EQ(less(lines, after).count(), 0) << "pixels of the lines lost";
    // The arc keeps its highlight wherever it lies.
    EXPECT_TRUE(colours_after == colours_redrawn);
}

INSTANTIATE_TEST_SUITE_P(ListOnAndOff, MoveTouching,
                         testing::Values(View{true, 0, false}, View{true, 0, true}, View{false, 0, false},
                                         View{true, 1, false}, View{true, 2, true}),
                         [](const testing::TestParamInfo<View>& i) { return view_name(i.param); });

namespace {

// The two crossing lines drawn and the second changed by `change` (given
// its index): the first keeps every pixel, and the area is what a Redraw
// shows. What the first alone showed, and the redraw.
template <class Change>
void change_crossing(Change&& change, Ink* crossed, Ink* redrawn) {
    Session s;
    Ink after;
    s.then([&] {
        set_view(View{true, 0, false});
        store_line(a_x, a_y, a_dx, a_dy);
        const std::int16_t b = store_line(b_x, b_y, b_dx, b_dy);
        // The first line alone, as a Redraw shows it.
        get_info(b);
        delete_object(b, 0);
        SketchWindow();
        *crossed = ink();
        get_info(b);
        undel_object(b, 0);
        SketchWindow();
        change(b);
    });
    s.then([&] {
        after = ink();
        SketchWindow();
        *redrawn = ink();
    });
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
    EXPECT_GT(crossed->count(), 50);
    EXPECT_EQ(differences(after, *redrawn), "");
    EXPECT_EQ(less(*crossed, after).count(), 0) << "pixels of the crossed line lost";
}

}  // namespace

// Stretching a line by a fence around one end turns it off a line it
// crossed: that line keeps every pixel, and the area is what a Redraw shows.
TEST(StretchCrossing, LeavesTheCrossedLineWhole) {
    Ink crossed, redrawn;
    change_crossing(
        [](std::int16_t b) {
            macgroup = 1;
            put_in_group(b, 1);
            // A fence around the far end of the second line only.
            gfnce_link(b_x + b_dx - 0.3, b_y + b_dy - 0.3, 0.6, 0.6, 0);
            do_operation(op_move, -1.1, 2.4, 0, 0, 1, 1);
        },
        &crossed, &redrawn);
}

namespace {

// Drawing-area pixels where the window differs from the offscreen copy,
// which never holds the handle or pivot markers.
int marked_pixels() {
    int n = 0;
    for (int y = drawRect.top; y < drawRect.bottom; ++y)
        for (int x = drawRect.left; x < drawRect.right; ++x)
            n += (drawCWindow->pixel(x, y) & 0xFFFFFF) !=
                 (myCGrafPtr->pixel(x - drawRect.left, y - drawRect.top) & 0xFFFFFF);
    return n;
}

// The view off the origin, empty; new objects' level shown and level 7 hidden.
void hidden_level_seven(Ink* empty) {
    set_view(View{true, 0, false});
    *empty = ink();
    set_LevelVisible(0, 0);
    set_LevelVisible(props_defs.level, 1);
    set_LevelVisible(7, 0);
    ASSERT_TRUE(LevelShowable(props_defs.level));
    ASSERT_FALSE(LevelShowable(7));
}

}  // namespace

// A group moved to a hidden level goes from the screen with its handle and
// pivot markers, and stays gone when the window is next updated; Clear then
// deletes none of its unseen members.
TEST(GroupToHiddenLevel, TakesItsMarkersAlong) {
    Session s;
    Ink empty, after;
    int marked_before = 0;
    std::int16_t a = 0, b = 0;
    s.then([&] {
        hidden_level_seven(&empty);
        a = store_line(a_x, a_y, a_dx, a_dy);
        b = store_line(b_x, b_y, b_dx, b_dy);
        do_operation(op_group_mode, 0, 0, 0, 0, 0, 0);
        put_in_group(a, 1);
        put_in_group(b, 1);
        set_group_limits();
        setidle(1);
        showgroup(1);
        marked_before = marked_pixels();
        GroupChange c;
        c.v = current_prop_values();
        c.v.level = 7;
        c.leveled = true;
        PropSetGroup(c);
        after = ink();
    });
    s.then([&] {
        Get_Drawing();
        EXPECT_EQ(marked_pixels(), 0) << "markers left on screen";
    });
    s.menu(kMyEditMenu, "clea");
    s.then([&] {
        EXPECT_TRUE(is_live_object(test::stored(a)));
        EXPECT_TRUE(is_live_object(test::stored(b)));
    });
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
    EXPECT_GT(marked_before, 20);
    EXPECT_EQ(differences(after, empty), "");
}

// A single object given a hidden level in its properties window goes from
// the screen with its handle and pivot markers, and Clear then leaves it.
TEST(ObjectToHiddenLevel, TakesItsMarkersAlong) {
    Session s;
    Ink empty;
    int marked_before = 0;
    std::int16_t line = 0;
    s.then([&] {
        hidden_level_seven(&empty);
        line = store_line(b_x, b_y, b_dx, b_dy);
        select_current(line);
        showcurrent(indx);
        marked_before = marked_pixels();
    });
    s.menu(kMyEditMenu, "OBpp");
    s.then([] {
        ASSERT_NE(plat::front_dialog(), nullptr);
        plat::set_item_text(plat::find_control(plat::front_dialog(), 0, 15), "7");
        plat::post_command(plat::front_dialog(), four_cc("ok  "));
    });
    s.then([&] {
        EXPECT_FALSE(plat::modal_running());
        EXPECT_EQ(differences(ink(), empty), "");
        Get_Drawing();
        EXPECT_EQ(marked_pixels(), 0) << "markers left on screen";
    });
    // Clear, offered or not, takes nothing unseen.
    s.then([] { plat::choose_menu_item(kMyEditMenu, four_cc("clea")); });
    s.then([&] { EXPECT_TRUE(is_live_object(test::stored(line))); });
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
    EXPECT_GT(marked_before, 20);
}

namespace {

// The window strip's Redraw button, clicked.
void click_redraw() {
    const int H = plat::window_port(whichdrawWindow())->port_rect().bottom;
    test::post_click(plat::Point{static_cast<std::int16_t>(H - 5), 65});
}

}  // namespace

// Lines on level 7, which is hidden by a module's call and the drawing
// redrawn whole, then shown again by the same call, which draws nothing:
// the Redraw that follows replays the list and shows every pixel of them,
// whether the whole redraw recorded on one thread or in chunks and the
// replay runs after the recording or along it in bands.
TEST(ShownAgain, ALevelHiddenAtTheLastWholeRedrawShowsItsObjectsWhereTheListReplays) {
    const struct {
        const char* what;
        int bands, recorders;
    } cases[] = {
        {"replayed after the recording", 1, 1}, {"replayed along in bands", 5, 1}, {"recorded in chunks", 1, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Session s;
        Ink empty, lines, gone, back;
        std::uint16_t level = 0;
        s.then([&] {
            set_view(View{true, 0, false});
            empty = ink();
            set_LevelVisible(0, 0);
            set_LevelVisible(7, 1);
            level = props_defs.level;
            props_defs.level = 7;
            store_line(a_x, a_y, a_dx, a_dy);
            store_line(b_x, b_y, b_dx, b_dy);
            lines = ink();
            props_defs.level = level;
            set_LevelVisible(level, 1);
            replay_bands = c.bands;
            pretend_record_workers(c.recorders);
            EXPECT_EQ(api_setlevel(7, 0), 1);
            SketchWindow();
            gone = ink();
            EXPECT_EQ(api_setlevel(7, 1), 1);
            click_redraw();
        });
        s.then([&] {
            back = ink();
            replay_bands = 0;
            pretend_record_workers(0);
        });
        test::quit_without_saving(s);
        EXPECT_EQ(s.run(), 0);
        EXPECT_EQ(differences(gone, empty), "");
        EXPECT_GT(less(lines, empty).count(), 200);
        EXPECT_EQ(differences(back, lines), "");
    }
}

// Mirroring a line in place takes it off a line it crossed: that line keeps
// every pixel, and the area is what a Redraw shows.
TEST(MirrorCrossing, LeavesTheCrossedLineWhole) {
    Ink crossed, redrawn;
    change_crossing(
        [](std::int16_t b) {
            select_current(b);
            // About a slanted axis through (4.6, 2.9), off both lines' crossing.
            do_operation(op_mirror, 4.6, 2.9, degrad(37), 0, 0, 0);
        },
        &crossed, &redrawn);
    EXPECT_NE(differences(redrawn, crossed), "") << "the mirrored line left the view";
}

// Picking in the running program: a click makes an object current, a
// shift-click builds the group, a press held on empty space drags a marquee
// that selects what it touches; and the marquee's animation.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "base/idle.h"
#include "base/menu_items.h"
#include "base/tool_options.h"
#include "commands/interaction/marquee.h"
#include "commands/interaction/window_commands.h"
#include "display/graphics_unit.h"
#include "display/pan_canvas.h"
#include "display/redraw.h"
#include "display/screen.h"
#include "display/selection_display.h"
#include "platform/core/clock.h"
#include "platform/core/raster.h"
#include "platform/ui/events.h"
#include "platform/ui/windows.h"
#include "platform/ui/windows_qt.h"
#include "shell/tool_palette.h"
#include "store/levels.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/records.h"
#include "store/selection_state.h"
#include "store/settings.h"
#include "store/undo.h"
#include "tests/support/drawing_file.h"
#include "tests/support/drawing_steps.h"
#include "tests/support/harness.h"
#include "tests/support/session.h"

using namespace drav;
using drav::test::global_of;
using drav::test::move_pointer;
using drav::test::post_mouse;
using drav::test::Session;
using drav::test::quit_without_saving;

namespace {

// Window-local pixel of a world point.
plat::Point local_of(double x, double y) {
    world_screen(&x, &y);
    return plat::Point{static_cast<std::int16_t>(viewport.yt - std::lround(y) + drawRect.top),
                       static_cast<std::int16_t>(std::lround(x) - viewport.xl + drawRect.left)};
}

std::int16_t store_line(double x, double y, double dx, double dy, int level = -1) {
    if (level < 0) level = props_defs.level;
    get_info(number_of_objects);
    ObjectRec r{};
    set_rec_u16(r, o_word0, rk_object);
    set_obj_kind_colour(r, ok_line, colour_black);
    r.b[obj::level] = static_cast<std::uint8_t>(level);
    set_init(x, y, r);
    set_rec_f64(r, line::dx, dx);
    set_rec_f64(r, line::dy, dy);
    info = r;
    const std::int16_t n = number_of_objects;
    indx = n;
    // As a drawing command does it: not idle while it stores.
    const std::uint16_t was_idle = idle;
    idle = 0;
    do_operation(op_add, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(save_object(), 1);
    idle = was_idle;
    return n;
}

// Whether some pixel of the offscreen copy near the world point (x, y) has
// a colour (RGB) that `is` accepts.
template <class Is>
bool near_point(double x, double y, Is is) {
    world_screen(&x, &y);
    const int cx = static_cast<int>(std::lround(x - viewport.xl));
    const int cy = static_cast<int>(std::lround(viewport.yt - y));
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            if (is(myCGrafPtr->pixel(cx + dx, cy + dy) & 0xFFFFFF)) return true;
    return false;
}

// Whether the offscreen copy shows the world point (x, y) of a black line in
// the highlight colour: a pixel near it that is neither paper nor black.
bool lit(double x, double y) {
    const std::uint32_t paper = plat::pixel_of(myCGrafPtr->back_color()) & 0xFFFFFF;
    return near_point(x, y, [paper](std::uint32_t c) { return c != paper && c != 0; });
}

// Whether a black line shows at the world point (x, y) in its own colour.
bool black_at(double x, double y) {
    return near_point(x, y, [](std::uint32_t c) { return c == 0; });
}

}  // namespace

TEST(Picking, ClickShiftClickAndAMarqueeSelect) {
    Session s;
    std::int16_t a = 0, b = 0, c = 0;
    double xm = 0, ym = 0, q = 0;
    s.then([&] {
        objopts->dblclick_mode = 1;  // single clicks never wait for a second
        xm = (cur_win.xl + cur_win.xr) / 2;
        ym = (cur_win.yb + cur_win.yt) / 2;
        q = (cur_win.xr - cur_win.xl) / 8;
        a = store_line(xm - q, ym, q, 0);
        b = store_line(xm - q, ym + q, q, 0);
        c = store_line(xm + q, ym - q, q, 0);
        nomore_info();
    });
    s.then([&] { drav::test::post_click(local_of(xm - q / 2, ym)); });
    s.then([&] {
        EXPECT_EQ(indx, a);
        EXPECT_EQ(currentitem, a);
        EXPECT_EQ(macgroup, 0);
        drav::test::post_click(local_of(xm - q / 2, ym + q), plat::shiftKey);
    });
    s.then([&] {
        EXPECT_EQ(macgroup, 1);  // shift entered group mode
        EXPECT_EQ(get_in_group(b), 1);
        EXPECT_EQ(get_in_group(a), 1) << "the object selected before the shift-click stays selected";
        EXPECT_EQ(objs_in_grp, 2);
        // A plain click on empty space changes nothing.
        drav::test::post_click(local_of(xm + 2 * q, ym + 2 * q));
    });
    s.then([&] {
        EXPECT_EQ(get_in_group(b), 1);
        EXPECT_EQ(ants_alive, 0);
        // A press held on empty space, dragged over c only.
        post_mouse(plat::mouseDown, local_of(xm + q / 2, ym - q / 2));
    });
    s.then([&] {
        plat::advance_fake_clock(120);
        post_mouse(plat::mouseUp, local_of(xm + 3 * q, ym - 2 * q), plat::btnState);
    });
    s.then([&] {
        EXPECT_EQ(ants_alive, 1);
        EXPECT_EQ(get_in_group(c), 1);
        EXPECT_EQ(get_in_group(b), 0);  // without shift the old group went
        EXPECT_EQ(get_in_group(a), 0);
        EXPECT_EQ(objs_in_grp, 1);
        EXPECT_EQ(macgroup, 1);
    });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
    EXPECT_EQ(s.steps_left(), 0u);
}

// What the group holds is what is highlighted, whichever way the group was
// made: a marquee from object mode takes the current object's highlight
// away, a shift-click adds to what is shown, and leaving group mode shows
// the current object alone. Slanted lines off the view's centre.
TEST(Picking, TheHighlightShowsWhatTheGroupHolds) {
    Session s;
    std::int16_t a = 0, b = 0, c = 0;
    double xm = 0, ym = 0, q = 0;
    // The middle of each line.
    double ax = 0, ay = 0, bx = 0, by = 0, cx = 0, cy = 0;
    auto shown = [&] { return std::vector<bool>{lit(ax, ay), lit(bx, by), lit(cx, cy)}; };
    auto held = [&] {
        return std::vector<bool>{get_in_group(a) != 0, get_in_group(b) != 0, get_in_group(c) != 0};
    };
    s.then([&] {
        objopts->dblclick_mode = 1;
        xm = (cur_win.xl + cur_win.xr) / 2 + 0.3;
        ym = (cur_win.yb + cur_win.yt) / 2 - 0.7;
        q = (cur_win.xr - cur_win.xl) / 9;
        a = store_line(xm - 1.5 * q, ym + q, q, q / 3);
        b = store_line(xm + q, ym - q, q / 2, -q / 4);
        c = store_line(xm - 1.5 * q, ym - 1.5 * q, q / 2, q / 5);
        nomore_info();
        ax = xm - q, ay = ym + q + q / 6;
        bx = xm + 1.25 * q, by = ym - q - q / 8;
        cx = xm - 1.25 * q, cy = ym - 1.5 * q + q / 10;
        drav::test::post_click(local_of(ax, ay));
    });
    s.then([&] {
        EXPECT_EQ(macgroup, 0);
        EXPECT_EQ(indx, a);
        EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
        // The select tool ends with the current object highlighted: a, not
        // the drawing's last object.
        toolsingleclick(2);
        EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
        // A press held on empty space, dragged over b alone.
        post_mouse(plat::mouseDown, local_of(xm + 0.7 * q, ym - 0.6 * q));
    });
    s.then([&] {
        plat::advance_fake_clock(120);
        post_mouse(plat::mouseUp, local_of(xm + 1.8 * q, ym - 1.6 * q), plat::btnState);
    });
    s.then([&] {
        EXPECT_EQ(macgroup, 1);
        EXPECT_EQ(held(), (std::vector<bool>{false, true, false}));
        EXPECT_EQ(shown(), held()) << "a is no longer the selection once the marquee made the group";
        drav::test::post_click(local_of(cx, cy), plat::shiftKey);
    });
    s.then([&] {
        EXPECT_EQ(held(), (std::vector<bool>{false, true, true}));
        EXPECT_EQ(shown(), held());
        do_operation(op_group_mode, 0, 0, 0, 0, 0, 0);  // the group tool
    });
    s.then([&] {
        EXPECT_EQ(macgroup, 0);
        // The current object alone, now the last one picked.
        EXPECT_EQ(shown(), (std::vector<bool>{false, false, true}));
        drav::test::post_click(local_of(ax, ay));
    });
    s.then([&] {
        EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
        // Shift-click b: a and b, as shown.
        drav::test::post_click(local_of(bx, by), plat::shiftKey);
    });
    s.then([&] {
        EXPECT_EQ(macgroup, 1);
        EXPECT_EQ(held(), (std::vector<bool>{true, true, false}));
        EXPECT_EQ(shown(), held());
    });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
    EXPECT_EQ(s.steps_left(), 0u);
}

// Taking the handle and pivot markers away puts back at once what lies under
// them: a line drawn through the handle's square is whole again, as a
// redraw would show it, before any update of the window.
TEST(Picking, AnErasedMarkerLeavesNoGapInTheLineUnderIt) {
    Session s;
    double xm = 0, ym = 0, q = 0;
    s.then([&] {
        objopts->dblclick_mode = 1;
        xm = (cur_win.xl + cur_win.xr) / 2 + 0.45;
        ym = (cur_win.yb + cur_win.yt) / 2 - 0.35;
        q = (cur_win.xr - cur_win.xl) / 9;
        // A slanted line whose handle is its start, and a steep one through that start.
        store_line(xm, ym, q, q / 3);
        store_line(xm - q / 10, ym - q / 2, q / 5, q);
        nomore_info();
        drav::test::post_click(local_of(xm + q / 2, ym + q / 6));
    });
    s.then([&] {
        ASSERT_GE(currentitem, first_object_slot);
        const plat::Rect r = handRect;
        nullohp();
        int differ = 0;
        for (int v = r.top; v < r.bottom; ++v)
            for (int h = r.left; h < r.right; ++h)
                if ((drawCWindow->pixel(h, v) & 0xFFFFFF) !=
                    (myCGrafPtr->pixel(h - drawRect.left, v - drawRect.top) & 0xFFFFFF))
                    ++differ;
        EXPECT_EQ(differ, 0) << "pixels of the handle's square that differ from the drawing";
    });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
    EXPECT_EQ(s.steps_left(), 0u);
}

// A marquee dragged over three slanted lines takes only the one that can be
// edited: the others lie on a locked level and on a level hidden after
// they were drawn.
TEST(Picking, AMarqueeTakesNothingFromLockedOrHiddenLevels) {
    Session s;
    std::int16_t plain = 0, locked = 0, hidden = 0;
    double xm = 0, ym = 0, q = 0;
    s.then([&] {
        objopts->dblclick_mode = 1;
        xm = (cur_win.xl + cur_win.xr) / 2 + 0.375;
        ym = (cur_win.yb + cur_win.yt) / 2 - 0.625;
        q = (cur_win.xr - cur_win.xl) / 10;
        set_LevelVisible(7, 1);
        set_LevelVisible(8, 1);
        plain = store_line(xm, ym, q, q / 3);
        locked = store_line(xm, ym + q / 2, q, -q / 4, 7);
        hidden = store_line(xm + q / 4, ym - q / 2, q / 2, q / 5, 8);
        nomore_info();
        set_LevelLocked(7, 1);
        set_LevelVisible(8, 0);
        post_mouse(plat::mouseDown, local_of(xm - q / 2, ym - q));
    });
    s.then([&] {
        plat::advance_fake_clock(120);
        post_mouse(plat::mouseUp, local_of(xm + 1.5 * q, ym + q), plat::btnState);
    });
    s.then([&] {
        EXPECT_EQ(get_in_group(plain), 1);
        EXPECT_EQ(get_in_group(locked), 0);
        EXPECT_EQ(get_in_group(hidden), 0);
        EXPECT_EQ(objs_in_grp, 1);
    });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
    EXPECT_EQ(s.steps_left(), 0u);
}

// While the button is held the marquee's far corner is where the pointer
// is, in the window's own pixels: the window stands 37 from the screen's
// left and 91 from its top, so a corner that mixed the two would show.
TEST(Picking, TheMarqueeFollowsThePointerWhileDragging) {
    const plat::Point press{300, 420}, first{340, 520}, second{250, 380}, last{262, 455};
    const auto global = [](plat::Point local) {
        const plat::Rect b = plat::window_bounds(whichdrawWindow());
        return plat::Point{static_cast<std::int16_t>(b.top + local.v), static_cast<std::int16_t>(b.left + local.h)};
    };
    Session s;
    s.then([&] {
        objopts->dblclick_mode = 1;
        // Something to select, so that a press on empty space drags a marquee.
        const double q = (cur_win.xr - cur_win.xl) / 16;
        store_line(cur_win.xl + q, cur_win.yt - q, q, -q / 3);
        nomore_info();
        plat::move_window(whichdrawWindow(), 37, 91, true);
        const plat::Rect b = plat::window_bounds(whichdrawWindow());
        ASSERT_EQ(b.left, 37);
        ASSERT_EQ(b.top, 91);
        post_mouse(plat::mouseDown, press);
    });
    s.then([] { plat::advance_fake_clock(120); });
    s.then([&] { plat::follow_held_pointer(global(first)); });
    s.then([&] {
        EXPECT_EQ(selectionRect, (plat::Rect{300, 420, 340, 520}));
        plat::follow_held_pointer(global(second));
    });
    s.then([&] {
        EXPECT_EQ(selectionRect, (plat::Rect{250, 380, 300, 420}));
        post_mouse(plat::mouseUp, last, plat::btnState);
    });
    s.then([] { EXPECT_EQ(selectionRect, (plat::Rect{262, 420, 300, 455})); });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
    EXPECT_EQ(s.steps_left(), 0u);
}

TEST(Picking, AClickOnALockedObjectIsAMarqueeNotAPick) {
    Session s;
    std::int16_t a = 0;
    double xm = 0, ym = 0, q = 0;
    s.then([&] {
        objopts->dblclick_mode = 1;
        xm = (cur_win.xl + cur_win.xr) / 2;
        ym = (cur_win.yb + cur_win.yt) / 2;
        q = (cur_win.xr - cur_win.xl) / 8;
        store_line(xm - 3 * q, ym, q, 0);
        a = store_line(xm - q, ym, q, 0);
        set_LevelLocked(9, 1);
        get_info(a);
        info.b[obj::level] = 9;
        modified = 1;
        nomore_info();
        indx = first_object_slot;
        currentitem = 0;
        drav::test::post_click(local_of(xm - q / 2, ym));
    });
    s.then([&] { EXPECT_NE(currentitem, a); });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

TEST(Marquee, StepsAtMostEverySixTicksAndErasesOnlyWhenAlive) {
    Session s;
    s.then([] {
        plat::Port* port = drawCWindow;
        const auto before = port->pixels();
        erasemarquee(port);  // none alive: nothing changes
        EXPECT_EQ(port->pixels(), before);
        // A press let go where it began: alive, nothing drawn.
        const plat::Point p{40, 40};
        createmarquee(port, p);
        EXPECT_EQ(ants_alive, 1);
        EXPECT_EQ(selectionRect, (plat::Rect{0, 0, 0, 0}));
        EXPECT_EQ(port->pixels(), before);
        marquee_to(port, p, plat::Point{60, 80});
        const auto framed = port->pixels();
        EXPECT_NE(framed, before);
        lastant = plat::ticks();
        const std::int16_t pattern = curpattern;
        updatemarquee(port);
        plat::advance_fake_clock(5);
        updatemarquee(port);
        EXPECT_EQ(curpattern, pattern);
        plat::advance_fake_clock(1);
        updatemarquee(port);
        EXPECT_EQ(curpattern, (pattern + 1) % 4);
        updatemarquee(port);
        EXPECT_EQ(curpattern, (pattern + 1) % 4);
        erasemarquee(port);
        EXPECT_EQ(ants_alive, 0);
        EXPECT_EQ(port->pixels(), before);
    });
    EXPECT_EQ(s.run(), 0);
}

namespace {

// A placed symbol whose own level is 0 lies where its pieces lie: two
// slanted lines on levels 5 and 6, placed at (15.3, 8.7), scaled 1.5 by
// 0.75 and turned 25 degrees; a plain line on level 1 beside it. Levels 1,
// 5 and 6 shown, or every level (level 0's bit); `locked` the lock bits of
// the drawing.
std::filesystem::path locked_symbol_drawing(std::uint16_t locked, bool every_level) {
    drav::test::DrawingFile d;
    d.default_settings(3);
    set_rec_u16(d.settings[2], 4, every_level ? 1 : (1 << 1) | (1 << 5) | (1 << 6));
    set_rec_u16(d.settings[3], 66, locked);
    d.objects.push_back(drav::test::line_record(4.2, 3.1, 5, 1.7));
    ObjectRec ref = drav::test::symbol_ref(0, 15.3, 8.7, 1.5, 0.75);
    ref.b[obj::level] = 0;
    set_rec_f64(ref, obj::rotation, 25 * std::acos(-1.0) / 180);
    d.objects.push_back(ref);
    ObjectRec a = drav::test::line_record(0, 0, 4, 3), b = drav::test::line_record(0, 3, 3, -3);
    a.b[obj::level] = 5;
    b.b[obj::level] = 6;
    const int ctrl = d.add_symbol("LIB", 1, {a, b}, 3, 4, 3);
    set_rec_i16(d.objects.back(), sym::ctrl, static_cast<std::int16_t>(ctrl));
    const auto path = drav::test::scratch_dir() / "locked-symbol.drw";
    d.write(path);
    return path;
}

}  // namespace

// A symbol on level 0 whose pieces all lie on locked levels cannot be
// picked, dragged, taken into the group or deleted; with one piece on a
// level that is not locked it can, the same way.
TEST(Picking, ASymbolWhosePiecesAreAllLockedIsNeitherPickedMovedNorDeleted) {
    const struct {
        const char* what;
        std::uint16_t locked;
        bool every_level, editable;
    } cases[] = {
        {"both pieces' levels locked", (1 << 5) | (1 << 6), false, false},
        {"both locked, every level shown", (1 << 5) | (1 << 6), true, false},
        {"level 5 alone locked", 1 << 5, false, true},
    };
    constexpr std::int16_t plain = 36, symbol = 37;
    // A quarter of the way along the first piece, (1, 0.75) in the symbol:
    // (1.5, 0.5625) scaled, then turned 25 degrees about the placing point.
    const double t = 25 * std::acos(-1.0) / 180;
    const double on_x = 15.3 + 1.5 * std::cos(t) - 0.5625 * std::sin(t);
    const double on_y = 8.7 + 1.5 * std::sin(t) + 0.5625 * std::cos(t);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto path = locked_symbol_drawing(c.locked, c.every_level);
        Session s;
        ObjectRec placed{};
        plat::Point press{}, to{};
        s.then([&] {
            objopts->dblclick_mode = 1;
            get_window(0, 3);  // one step out
            ASSERT_EQ(zoom, 1);
            placed = drav::test::stored(symbol);
            ASSERT_EQ(obj_kind(placed), ok_symbol);
            indx = plain;
            press = local_of(on_x, on_y);
            drav::test::post_click(press);
        });
        s.then([&] {
            EXPECT_EQ(currentitem == symbol, c.editable) << "picked by a click";
            // Pressed on the piece and dragged 40 pixels right, 25 down.
            post_mouse(plat::mouseDown, press);
        });
        s.then([] { plat::advance_fake_clock(120); });
        s.then([&] {
            to = plat::Point{static_cast<std::int16_t>(press.v + 25), static_cast<std::int16_t>(press.h + 40)};
            move_pointer(to);
        });
        s.then([&] { post_mouse(plat::mouseUp, to, plat::btnState); });
        s.then([] {});
        s.then([&] {
            const ObjectRec now = drav::test::stored(symbol);
            EXPECT_EQ(rec_f64(now, obj::ref_x) != rec_f64(placed, obj::ref_x), c.editable) << "moved by a drag";
            EXPECT_EQ(rec_f64(now, obj::ref_y) != rec_f64(placed, obj::ref_y), c.editable) << "moved by a drag";
        });
        s.menu(kMyEditMenu, "sall");
        s.then([&] {
            EXPECT_EQ(get_in_group(plain), 1);
            EXPECT_EQ(get_in_group(symbol) == 1, c.editable) << "in the group of Select All";
        });
        s.menu(kMyEditMenu, "clea");
        s.then([&] {
            EXPECT_FALSE(is_live_object(drav::test::stored(plain)));
            EXPECT_EQ(is_live_object(drav::test::stored(symbol)), !c.editable) << "left by Clear";
        });
        quit_without_saving(s);
        EXPECT_EQ(s.run({path.string()}), 0);
        EXPECT_EQ(s.steps_left(), 0u);
    }
}

// After an open nothing is selected yet; the line clicked becomes the only
// one shown highlighted, and the others keep their own black, also after a
// redraw of the whole view.
TEST(Picking, AfterAnOpenTheLinePickedIsTheOnlyOneHighlighted) {
    drav::test::DrawingFile d;
    d.default_settings(3);
    using drav::test::line_record;
    d.objects = {line_record(2.5, 3.5, 6, 2.25, colour_black), line_record(4, 12, 7.5, -1.5, colour_black),
                 line_record(16, 5.5, 9, 6.5, colour_black)};
    const auto path = drav::test::scratch_dir() / "three.2d";
    d.write(path);
    // The middle of each line, and each line's record in the workfile.
    const double mid[3][2] = {{5.5, 4.625}, {7.75, 11.25}, {20.5, 8.75}};
    const std::int16_t third = first_object_slot + 2;
    auto shown = [&] {
        return std::vector<bool>{lit(mid[0][0], mid[0][1]), lit(mid[1][0], mid[1][1]), lit(mid[2][0], mid[2][1])};
    };
    Session s;
    s.then([&] {
        objopts->dblclick_mode = 1;
        drav::test::post_click(local_of(mid[2][0], mid[2][1]));
    });
    s.then([&] {
        EXPECT_EQ(currentitem, third);
        EXPECT_EQ(shown(), (std::vector<bool>{false, false, true}));
        EXPECT_TRUE(black_at(mid[0][0], mid[0][1])) << "the first line is not drawn in its own black";
        show_new_window(1);
    });
    s.then([&] { EXPECT_EQ(shown(), (std::vector<bool>{false, false, true})) << "after a redraw"; });
    EXPECT_EQ(s.run({path.string()}), 0);
    EXPECT_EQ(s.steps_left(), 0u);
}

// Text notes on the real program: the bubble's drag with its leader held by
// the lock mode and re-attached to the outline, and the notes a person
// places from the Architectural and Mechanical menus, with their undo.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "api/api_calls.h"
#include "api/custom_event.h"
#include "modules/lib/record_fields.h"
#include "modules/lib/symbol_placement.h"
#include "modules/lib/undo_file.h"
#include "modules/modules.h"
#include "modules/note_tracking.h"
#include "platform/core/string_table.h"
#include "platform/core/process.h"
#include "platform/ui/menus.h"
#include "base/menu_items.h"
#include "base/paths.h"
#include "platform/core/memory.h"
#include "store/files.h"
#include "tests/api/module_session.h"
#include "tests/modules/module_steps.h"
#include "tests/support/harness.h"
#include "tests/support/session.h"

using namespace drav;
using namespace drav::test;

namespace {

constexpr int arch = static_cast<int>(kMyArchMenu), mech = static_cast<int>(kMyMechMenu);
constexpr double pi = std::numbers::pi, deg = pi / 180;
// The module's own tracking record, which start-up allocated.
constexpr std::int32_t module_track = 1;

plat::Point window_point(double x, double y) {
    const plat::Point p = pixel_under(x, y);
    return plat::Point{static_cast<std::int16_t>(p.v + drawRect.top), static_cast<std::int16_t>(p.h + drawRect.left)};
}

// Whole increments, text 1 by 1 unless said.
void note_drawing(double w = 1, double h = 1) {
    const double one = 1;
    ASSERT_TRUE(api_set_smallestincrement(&one));
    api_set_textwidth(w);
    api_set_textheight(h);
}

// The last object before the test's own.
std::int16_t base = 0;

void begin_notes(Session& s) {
    s.then([] {
        note_drawing();
        base = last_object();
    });
}

struct Rec {
    unsigned char b[module_record_bytes] = {};
    explicit Rec(std::int16_t i) { api_get_objrecord(i, b); }
    double f(int off) const { return get_f64(b, off); }
    double x() const { return f(mrec::ref_x); }
    double y() const { return f(mrec::ref_y); }
    double ex() const { return x() + f(mrec::line_dx); }
    double ey() const { return y() + f(mrec::line_dy); }
    int arrow() const { return (b[mrec::marks] >> 2) & 3; }
};

// The note's dialog, with its text field, is in front.
bool note_dialog_up() {
    plat::Dialog* d = plat::front_dialog();
    return d && plat::dialog_item(d, 12) && plat::dialog_item(d, 21);
}

std::int16_t type_of(std::int16_t i) {
    std::int16_t t = 0;
    api_getobj_type(i, &t);
    return t;
}

std::string text_of(std::int16_t i) {
    char t[api_text_size] = {};
    api_gettext_string(i, t);
    return t;
}

void expect_point(double x, double y, double ex, double ey, const char* what) {
    EXPECT_NEAR(x, ex, 1e-9) << what;
    EXPECT_NEAR(y, ey, 1e-9) << what;
}

std::vector<std::int16_t> undo_indexes() {
    std::ifstream in(plat::folder_path(ourvrefnum, ourDirID) / undo_file_name, std::ios::binary);
    std::vector<std::int16_t> out;
    std::uint8_t b[undo_record_bytes];
    while (in.read(reinterpret_cast<char*>(b), undo_record_bytes)) {
        const UndoDataRec r = decode_undo_record(b);
        EXPECT_EQ(r.action, undo_added);
        out.push_back(r.index);
    }
    return out;
}

// A leader (11, 10)-(10, 10) ending at E = (10, 10) and a circle of radius
// 2 about it, the bubble being dragged in attach mode `attach`.
std::int16_t circle_with_leader(std::int16_t attach) {
    api_addline1(11, 10, 10, 10);
    const std::int16_t bubble = api_addcircle1(10, 10, 2);
    notes::NoteTrackRec* t = notes::note_of(module_track);
    t->index = bubble;
    t->attach = attach;
    double ix = 0, iy = 0, hx = 0, hy = 0;
    api_set_selobj(bubble);
    api_getobj_initx(bubble, &ix);
    api_getobj_inity(bubble, &iy);
    api_getobj_handlepoint(bubble, &hx, &hy);
    t->offset_x = hx - ix;
    t->offset_y = hy - iy;
    t->prev_x = t->prev_y = -1e9;
    return bubble;
}

TEST(NoteTracking, LockOneKeepsTheCircleAtTheTipsHeightWithAHorizontalLeader) {
    Session s;
    s.then([] {
        ASSERT_NE(notes::note_of(module_track), nullptr);
        api_set_lock(1);
        const std::int16_t bubble = circle_with_leader(0);
        double x = 20, y = 13;
        EXPECT_EQ(notes::actionProc(&x, &y, 0, module_track), 0);
        expect_point(x, y, 20, 10, "restrained cursor");
        double cx = 0, cy = 0;
        api_getobj_handlepoint(bubble, &cx, &cy);
        const Rec c(bubble), leader(static_cast<std::int16_t>(bubble - 1));
        expect_point(c.x(), c.y(), 20, 10, "centre");
        expect_point(leader.x(), leader.y(), 18, 10, "leader start: the leftmost point");
        expect_point(leader.ex(), leader.ey(), 10, 10, "the tip stays");
        // Escape gives the drag up.
        EXPECT_EQ(notes::actionProc(&x, &y, 27, module_track), 2);
    });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

TEST(NoteTracking, LockTwoKeepsTheCircleUnderTheTipWithAnUprightLeader) {
    Session s;
    s.then([] {
        api_set_lock(2);
        const std::int16_t bubble = circle_with_leader(0);
        // Dragged down and to the right, past the origin.
        double x = 13, y = -4;
        EXPECT_EQ(notes::actionProc(&x, &y, 0, module_track), 0);
        expect_point(x, y, 10, -4, "restrained cursor");
        const Rec c(bubble), leader(static_cast<std::int16_t>(bubble - 1));
        expect_point(c.x(), c.y(), 10, -4, "centre");
        expect_point(leader.x(), leader.y(), 10, -2, "leader start: the top of the circle");
        expect_point(leader.ex(), leader.ey(), 10, 10, "the tip stays");
    });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

TEST(NoteTracking, LockThreeSnapsTheLeaderToTheIncrement) {
    Session s;
    s.then([] {
        api_set_lock(3);
        const double inc = 45 * deg;
        ASSERT_TRUE(api_set_incrotation(&inc));
        // The cursor at 100 degrees from the end E = (10, 10): E lies at 280
        // degrees from it, which snaps to 270, the vertical through E.
        double x = 10 + 5 * std::cos(100 * deg), y = 10 + 5 * std::sin(100 * deg);
        notes::restrain(10, 10, 11, 10, &x, &y);
        expect_point(x, y, 10, 10 + 5 * std::sin(100 * deg), "held on the vertical");
        // A leader of no length, or no increment: the cursor is left alone.
        const double x0 = 10 + 5 * std::cos(100 * deg), y0 = 10 + 5 * std::sin(100 * deg);
        x = x0, y = y0;
        notes::restrain(10, 10, 10, 10, &x, &y);
        expect_point(x, y, x0, y0, "zero length");
        const double none = 0;
        ASSERT_TRUE(api_set_incrotation(&none));
        notes::restrain(10, 10, 11, 10, &x, &y);
        expect_point(x, y, x0, y0, "no increment");
    });
    EXPECT_EQ(s.run(), 0);
}

TEST(NoteTracking, TheLeaderMeetsRectanglesAndPolygonsByTheRules) {
    Session s;
    s.then([] {
        const std::int16_t rect = api_addrect1(-2, -1, 2, 1);
        const std::int16_t hex = api_addpolygon1(0, 0, 2, 6);
        struct Case {
            std::int16_t bubble, attach;
            double angle, tx, ty;
        };
        const double apothem = 2 * std::cos(30 * deg);
        const Case cases[] = {
            {rect, 0, 90, 0, 1},    {rect, 0, 45, 0, 1},   {rect, 1, 90, -2, 1},   {rect, 0, 180, -2, 0},
            {rect, 1, 300, 2, -1},  {rect, 0, 270, 0, -1}, {hex, 1, 25, 2, 0},
            {hex, 0, 25, apothem * std::cos(30 * deg), apothem * std::sin(30 * deg)},
            {hex, 1, 200, 2 * std::cos(180 * deg), 0},
        };
        for (const Case& c : cases) {
            double tx = 0, ty = 0;
            notes::attach_point(c.bubble, c.attach, 0, 0, 0, 0, 10 * std::cos(c.angle * deg),
                                10 * std::sin(c.angle * deg), &tx, &ty);
            EXPECT_NEAR(tx, c.tx, 1e-9) << c.bubble << " " << c.attach << " " << c.angle;
            EXPECT_NEAR(ty, c.ty, 1e-9) << c.bubble << " " << c.attach << " " << c.angle;
        }
    });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

TEST(NoteTracking, ARestingCursorWritesNothing) {
    Session s;
    s.then([] {
        api_set_lock(0);
        const std::int16_t bubble = circle_with_leader(1);
        double x = 20, y = 14;
        notes::actionProc(&x, &y, 0, module_track);
        // Anything written now would put the leader back on the bubble.
        const std::int16_t leader = static_cast<std::int16_t>(bubble - 1);
        unsigned char r[module_record_bytes];
        api_get_objrecord(leader, r);
        put_f64(r, mrec::ref_x, -7);
        api_set_objrecord(leader, r);
        EXPECT_EQ(notes::actionProc(&x, &y, 0, module_track), 0);
        EXPECT_EQ(Rec(leader).x(), -7);
        // A leader line's start held still is not written either.
        notes::NoteTrackRec* t = notes::note_of(module_track);
        t->index = leader;
        t->last_x = 3, t->last_y = 4;
        x = 3, y = 4;
        EXPECT_EQ(notes::lineAction(&x, &y, 0, module_track), 0);
        EXPECT_EQ(Rec(leader).x(), -7);
        x = 5, y = 4;
        notes::lineAction(&x, &y, 0, module_track);
        expect_point(Rec(leader).x(), Rec(leader).y(), 5, 4, "the start follows");
    });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

TEST(TextNotes, TheDefaultsFallBackWhenOutOfRange) {
    EXPECT_EQ(note_choice("Shape,12", 3, 9), 3);
    EXPECT_EQ(note_choice("Shape,7", 3, 9), 7);
    EXPECT_EQ(note_choice("Leader,x", 15, 18), 15);
    EXPECT_EQ(note_choice("Attach,21", 20, 21), 21);
}

// Leader 16 round a circle: line, circle and text; the second note's dialog
// shows the first's choices; Cancel ends the run and the undo takes the
// three away.
TEST(TextNotes, AStraightLeaderCircleNoteAndItsUndo) {
    Session s;
    s.then([] {
        note_drawing(0.5, 1);
        base = last_object();
    });
    s.menu(arch, "ARtn").type(12, "A1").hit(3).hit(21).hit(16).then([] {
        EXPECT_TRUE(lit(16));
        EXPECT_FALSE(lit(15));
    });
    s.hit(1).then([] { post_click(window_point(10, 5)); });
    s.then([] { post_click(window_point(14, 8)); });
    s.then([] {
        EXPECT_EQ(front_text(12), "A1");
        EXPECT_TRUE(lit(3));
        EXPECT_TRUE(lit(16));
        EXPECT_TRUE(lit(21));
    });
    s.hit(2).then([] {
        ASSERT_EQ(last_object(), base + 3);
        const std::int16_t line = base + 1, circle = base + 2, text = base + 3;
        EXPECT_EQ(type_of(line), api_type_line);
        EXPECT_EQ(Rec(line).arrow(), 1);
        expect_point(Rec(line).ex(), Rec(line).ey(), 10, 5, "tip");
        EXPECT_EQ(type_of(circle), api_type_circle);
        expect_point(Rec(circle).x(), Rec(circle).y(), 14, 8, "centre");
        // Attach at sides: the leader points at the centre from the outline.
        const double r = Rec(circle).f(mrec::radius), a = std::atan2(-3, -4);
        EXPECT_NEAR(r, 1, 1e-9);  // the circle's factor 2 of the width 0.5
        expect_point(Rec(line).x(), Rec(line).y(), 14 + std::cos(a), 8 + std::sin(a), "leader start");
        EXPECT_EQ(text_of(text), "A1");
        double tx = 0, ty = 0;
        api_gettext_initx(text, &tx);
        api_gettext_inity(text, &ty);
        expect_point(tx, ty, 14 - (1.5 * 2 * 0.5 - 0.25) / 2, 7.5, "text");
        EXPECT_EQ(undo_indexes(), (std::vector<std::int16_t>{line, circle, text}));
        EXPECT_TRUE(plat::menu_item_enabled(arch, four_cc("ARun")));
        EXPECT_EQ(plat::menu_item_text(arch, four_cc("ARun")), "Undo Text Note");
        EXPECT_FALSE(plat::menu_item_enabled(mech, four_cc("MCun")));
    });
    s.menu(arch, "ARun").then([] {
        for (int i = base + 1; i <= base + 3; ++i) EXPECT_FALSE(live(static_cast<std::int16_t>(i))) << i;
    });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

TEST(TextNotes, AKinkedLeaderHasItsArrowOnTheFirstLineOnly) {
    Session s;
    begin_notes(s);
    s.menu(mech, "MCtn").type(12, "N").hit(3).hit(17).hit(20).hit(1);
    s.then([] { post_click(window_point(5, 5)); });
    s.then([] { post_click(window_point(8, 9)); });
    s.then([] { post_click(window_point(16, 9)); });
    s.hit(2).then([] {
        ASSERT_EQ(last_object(), base + 4);
        const std::int16_t first = base + 1, second = base + 2, bubble = base + 3, text = base + 4;
        expect_point(Rec(first).x(), Rec(first).y(), 8, 9, "knee");
        expect_point(Rec(first).ex(), Rec(first).ey(), 5, 5, "tip");
        EXPECT_EQ(Rec(first).arrow(), 1);
        EXPECT_EQ(Rec(second).arrow(), 0);
        expect_point(Rec(second).ex(), Rec(second).ey(), 8, 9, "second to the knee");
        // Attach at vertices: the knee lies straight left of the centre.
        expect_point(Rec(second).x(), Rec(second).y(), 14, 9, "on the circle facing the knee");
        EXPECT_EQ(type_of(bubble), api_type_circle);
        EXPECT_EQ(text_of(text), "N");
        EXPECT_EQ(plat::menu_item_text(mech, four_cc("MCun")), "Undo Text Note");
    });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

TEST(TextNotes, ACurvedLeaderReplacesItsStubAndTheUndoNamesIt) {
    Session s;
    begin_notes(s);
    s.menu(arch, "ARtn").type(12, "C").hit(5).hit(18).hit(1);
    s.then([] { post_click(window_point(5, 5)); });
    s.then([] { post_click(window_point(15, 10)); });
    s.then([] { post_click(window_point(8, 10)); });
    s.hit(2).then([] {
        ASSERT_EQ(last_object(), base + 4);
        const std::int16_t stub = base + 1, bubble = base + 2, curve = base + 3, text = base + 4;
        EXPECT_FALSE(live(stub));
        EXPECT_EQ(type_of(bubble), api_type_polygon);
        EXPECT_EQ(type_of(curve), api_type_bezier);
        EXPECT_EQ(Rec(curve).arrow(), 1);
        const Rec b(curve);
        expect_point(b.x() + b.f(mrec::bez_endx), b.y() + b.f(mrec::bez_endy), 5, 5, "tip");
        expect_point(b.x() + b.f(mrec::bez_c1x), b.y() + b.f(mrec::bez_c1y), 8, 10, "bent to the click");
        expect_point(b.x() + b.f(mrec::bez_c2x), b.y() + b.f(mrec::bez_c2y), 8, 10, "both control points");
        EXPECT_EQ(text_of(text), "C");
        EXPECT_EQ(undo_indexes(), (std::vector<std::int16_t>{stub, bubble, curve, text}));
    });
    s.menu(arch, "ARun").then([] {
        for (int i = base + 2; i <= base + 4; ++i) EXPECT_FALSE(live(static_cast<std::int16_t>(i))) << i;
    });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

// A rectangle bubble with no leader: it first shows half the window from
// the origin, a click there drops it unmoved; it is sized from the text.
TEST(TextNotes, ARectangleNoteWithoutLeaderIsSizedFromItsText) {
    double fx = 0, fy = 0;
    provisional_point_of(10, 40, 10, 30, &fx, &fy);
    EXPECT_EQ(fx, 15);
    EXPECT_EQ(fy, 10);
    Session s;
    static double px = 0, py = 0;
    s.then([] {
        note_drawing();
        const double xl = -10, xr = 20, yb = -5, yt = 15;
        ASSERT_TRUE(api_set_window(&xl, &xr, &yb, &yt));
        base = last_object();
    });
    s.menu(arch, "ARtn").type(12, "AB").hit(9).hit(15).hit(1);
    s.then([] { post_click(window_point(10, 5)); });
    s.then([] { EXPECT_TRUE(note_dialog_up()); }).hit(1).then([] {
        double xl = 0, xr = 0, yb = 0, yt = 0;
        api_get_hwindow(&xl, &xr, &yb, &yt);
        px = (xr - xl) / 2;
        py = (yt - yb) / 2;
        post_key(27);
    });
    s.then([] {
        EXPECT_FALSE(note_dialog_up());
        ASSERT_EQ(last_object(), base + 3);
        const Rec r(base + 1);
        EXPECT_EQ(type_of(base + 1), api_type_rect);
        expect_point(r.x(), r.y(), 8, 4, "lower left");
        expect_point(r.f(mrec::rect_w), r.f(mrec::rect_h), 4, 2, "size");
        double tx = 0, ty = 0;
        api_gettext_initx(base + 2, &tx);
        api_gettext_inity(base + 2, &ty);
        expect_point(tx, ty, 8.75, 4.5, "text");
        // The second note, given up, went back to where it first showed.
        EXPECT_FALSE(live(base + 3));
        const Rec second(base + 3);
        expect_point(second.x() + 2, second.y() + 1, px, py, "first place");
    });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

// In an empty drawing whose view leaves out the point half a window from
// the origin, the bubble first shows outside the view: it still follows the
// cursor by its own centre and lands on the click.
TEST(TextNotes, ANoteWithoutLeaderInAnEmptyDrawingLandsOnTheClick) {
    Session s;
    s.then([] {
        note_drawing();
        const double xl = -20, xr = 10, yb = -15, yt = 5;
        ASSERT_TRUE(api_set_window(&xl, &xr, &yb, &yt));
        base = last_object();
        std::int16_t first = 0;
        ASSERT_FALSE(api_get_firstobj(&first)) << "the drawing is not empty";
        double hl = 0, hr = 0, hb = 0, ht = 0;
        api_get_hwindow(&hl, &hr, &hb, &ht);
        ASSERT_TRUE((hr - hl) / 2 > hr || (ht - hb) / 2 > ht) << "the first place is in the view";
    });
    s.menu(arch, "ARtn").type(12, "N1").hit(3).hit(15).hit(1);
    s.then([] { post_click(window_point(-12, -3)); });
    s.then([] { EXPECT_TRUE(note_dialog_up()); }).hit(2).then([] {
        ASSERT_EQ(last_object(), base + 2);
        const std::int16_t circle = base + 1, text = base + 2;
        ASSERT_EQ(type_of(circle), api_type_circle);
        expect_point(Rec(circle).x(), Rec(circle).y(), -12, -3, "centre");
        // "N1" 1 by 1: 1.5 * 2 - 0.5 = 2.5 wide, centred on the click.
        double tx = 0, ty = 0;
        api_gettext_initx(text, &tx);
        api_gettext_inity(text, &ty);
        expect_point(tx, ty, -13.25, -3.5, "text");
    });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

// Each polygon bubble once, in one run of notes without leader off the
// origin, with a text 0.75 wide and 1.25 high: its sides, its turn and its
// radius of the text width times the shape's factor in the strings
// (5102,5), centred on the click with the text centred on it too.
TEST(TextNotes, EveryPolygonBubbleHasItsSidesTurnAndRadius) {
    struct Case {
        int shape;
        double x, y;
        std::int16_t sides;
        double turn, factor;
    };
    static const Case cases[] = {
        {4, -7, -3, 5, 90 * deg, 2.5}, {5, -2, 4, 6, 0, 2.25},      {6, 6, -4, 4, 45 * deg, 2.5},
        {7, 12, 9, 3, 90 * deg, 3.5},  {8, -5, 11, 4, 0, 3},
    };
    Session s;
    s.then([] {
        note_drawing(0.75, 1.25);
        const double xl = -10, xr = 20, yb = -5, yt = 15;
        ASSERT_TRUE(api_set_window(&xl, &xr, &yb, &yt));
        base = last_object();
    });
    s.menu(arch, "ARtn").type(12, "Q7").hit(15);
    for (const Case& c : cases) {
        s.hit(c.shape).hit(1);
        s.then([&c] { post_click(window_point(c.x, c.y)); });
    }
    s.hit(2).then([] {
        ASSERT_EQ(last_object(), base + 10);
        for (int i = 0; i < 5; ++i) {
            const Case& c = cases[i];
            const auto bubble = static_cast<std::int16_t>(base + 1 + 2 * i), text = static_cast<std::int16_t>(bubble + 1);
            const std::string what = "shape " + std::to_string(c.shape);
            ASSERT_EQ(type_of(bubble), api_type_polygon) << what;
            std::int16_t sides = 0;
            double cx = 0, cy = 0, r = 0, turn = 0, tx = 0, ty = 0;
            api_getpolygon_sides(bubble, &sides);
            api_getpolygon_centerx(bubble, &cx);
            api_getpolygon_centery(bubble, &cy);
            api_getpolygon_radius(bubble, &r);
            api_getobj_rotation(bubble, &turn);
            EXPECT_EQ(sides, c.sides) << what;
            EXPECT_NEAR(turn, c.turn, 1e-12) << what;
            EXPECT_NEAR(r, 0.75 * c.factor, 1e-12) << what;
            expect_point(cx, cy, c.x, c.y, what.c_str());
            api_gettext_initx(text, &tx);
            api_gettext_inity(text, &ty);
            // "Q7": 1.5 * 2 * 0.75 - 0.5 * 0.75 = 1.875 wide.
            expect_point(tx, ty, c.x - 0.9375, c.y - 0.625, what.c_str());
        }
    });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

TEST(TextNotes, AnEmptyTextEndsTheRunAndTheUndoKeepsTheLastNote) {
    Session s;
    begin_notes(s);
    s.menu(arch, "ARtn").type(12, "A").hit(3).hit(15).hit(1);
    s.then([] { post_click(window_point(10, 5)); });
    s.type(12, "").hit(1).then([] {
        EXPECT_FALSE(note_dialog_up());
        EXPECT_EQ(last_object(), base + 2);
    });
    s.menu(arch, "ARun").then([] {
        EXPECT_FALSE(live(base + 1));
        EXPECT_FALSE(live(base + 2));
    });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

TEST(TextNotes, ATextTooLongIsRefusedWithTheDialogOpen) {
    Session s;
    s.then([] { base = last_object(); });
    s.menu(arch, "ARtn").then([] { answers().expect("too long", 1); });
    s.type(12, std::string(73, 'A')).hit(1);
    s.then([] { EXPECT_EQ(front_text(12), std::string(73, 'A')); }).hit(2);
    s.then([] {
        EXPECT_EQ(last_object(), base);
        EXPECT_FALSE(plat::menu_item_enabled(arch, four_cc("ARun")));
    });
    EXPECT_EQ(s.run(), 0);
}

// Escape while the bubble follows the cursor gives the note up: what it
// added goes, the undo file is still written, and the run ends.
TEST(TextNotes, EscapeDuringTheBubblesDragGivesTheNoteUp) {
    Session s;
    begin_notes(s);
    s.menu(arch, "ARtn").type(12, "E").hit(3).hit(16).hit(1);
    s.then([] { post_click(window_point(10, 5)); });
    s.then([] { post_key(27); });
    s.then([] {
        EXPECT_FALSE(note_dialog_up());
        EXPECT_EQ(last_object(), base + 2);
        EXPECT_FALSE(live(base + 1));
        EXPECT_FALSE(live(base + 2));
        EXPECT_EQ(undo_indexes(), (std::vector<std::int16_t>{static_cast<std::int16_t>(base + 1),
                                                             static_cast<std::int16_t>(base + 2)}));
    });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

TEST(TextNotes, WithoutItsTrackingBlockTheCommandSaysSoAndEnds) {
    Session s;
    s.then([] {
        CustomEventRec e{};
        e.code = 6;
        TextNotesMain(&e);
        plat::fail_next_allocations(1);
        e.code = 0;
        TextNotesMain(&e);
    });
    s.menu(arch, "ARtn").then([] { EXPECT_TRUE(message_shows(5101, 2)); }).hit(1);
    s.then([] {
        EXPECT_EQ(last_object(), 35);
        EXPECT_FALSE(plat::menu_item_enabled(arch, four_cc("ARun")));
    });
    EXPECT_EQ(s.run(), 0);
}

}  // namespace

namespace {

// Cancel before any note leaves the undo of the command before it offered.
TEST(TextNotes, CancelBeforeAnyNoteKeepsTheEarlierUndo) {
    Session s;
    begin_notes(s);
    s.menu(arch, "ARtn").type(12, "A").hit(3).hit(15).hit(1);
    s.then([] { post_click(window_point(10, 5)); });
    s.hit(2);
    s.menu(arch, "ARtn").hit(2).then([] {
        EXPECT_TRUE(plat::menu_item_enabled(arch, four_cc("ARun")));
        EXPECT_EQ(undo_indexes(), (std::vector<std::int16_t>{static_cast<std::int16_t>(base + 1),
                                                             static_cast<std::int16_t>(base + 2)}));
    });
    s.then([] { custom_event(1, 501, 7, 0, "", nullptr); }).hit(2).then([] {
        EXPECT_TRUE(plat::menu_item_enabled(arch, four_cc("ARun")));
    });
    s.menu(arch, "ARun").then([] { EXPECT_FALSE(live(base + 1)); });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

}  // namespace

namespace {

// The shipped strings with these entries put over them, until the test ends.
class OwnDefaults : public testing::Test {
protected:
    static void use(const std::string& extra) {
        std::ifstream f(plat::bundle_dir() / "strings" / "strings.txt", std::ios::binary);
        std::ostringstream ss;
        ss << f.rdbuf() << "\n" << extra;
        // The table is the program's own; the test swaps its entries and TearDown reads the file again.
        const_cast<plat::StringTable&>(plat::strings()).parse(ss.str());
    }
    void TearDown() override { plat::reload_strings(); }
};

// Shape 12 is no shape: the circle. Its radius factor unreadable: the note's
// bubble cannot be added, so the note is given up and its leader removed.
TEST_F(OwnDefaults, AnOutOfRangeShapeIsTheCircleAndABadRadiusGivesTheNoteUp) {
    use("5102,2\tShape,12\n5102,4\tLeader,16\n5102,5\tRadius factors,none,2.5,2.25,2.5,3.5,3,0\n");
    Session s;
    begin_notes(s);
    s.menu(arch, "ARtn").then([] {
        EXPECT_TRUE(lit(3));
        EXPECT_TRUE(lit(16));
    });
    s.hit(1).then([] { post_click(window_point(10, 5)); });
    s.then([] {
        EXPECT_FALSE(note_dialog_up());
        EXPECT_EQ(last_object(), base + 1);
        EXPECT_FALSE(live(base + 1));
        EXPECT_EQ(undo_indexes(), (std::vector<std::int16_t>{static_cast<std::int16_t>(base + 1)}));
    });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

}  // namespace

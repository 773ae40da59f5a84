// Doors and windows set into walls on the real program: the opening cut into
// two picked lines, the jambs, the symbol's place and turn, the module undo,
// and the kinds-and-sizes dialog.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>

#include "base/paths.h"
#include "display/redraw.h"
#include "display/screen.h"
#include "api/api_calls.h"
#include "api/custom_event.h"
#include "modules/arch_symbols.h"
#include "modules/lib/dialog_fields.h"
#include "modules/lib/record_fields.h"
#include "modules/lib/undo_file.h"
#include "platform/core/process.h"
#include "platform/core/raster.h"
#include "platform/core/string_table.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/menus.h"
#include "shell/message_palette.h"
#include "store/files.h"
#include "tests/api/module_session.h"
#include "tests/modules/module_steps.h"
#include "tests/support/drawing_file.h"
#include "tests/support/file_dialog_script.h"
#include "tests/support/harness.h"
#include "tests/support/session.h"

using namespace drav;
using namespace drav::test;

namespace {

constexpr int arch = 6;
constexpr double pi = std::numbers::pi;

// The program's strings with these entries in place of its own, for kinds
// of exactly known sizes.
void with_entries(const std::string& lines) {
    std::ifstream in(plat::bundle_dir() / "strings" / "strings.txt");
    std::stringstream all;
    all << in.rdbuf() << '\n' << lines;
    const_cast<plat::StringTable&>(plat::strings()).parse(all.str());
}

struct Line {
    double x1, y1, x2, y2;
};

Line line_of(std::int16_t i) {
    Line l{};
    api_getobj_initx(i, &l.x1);
    api_getobj_inity(i, &l.y1);
    api_getline_finx(i, &l.x2);
    api_getline_finy(i, &l.y2);
    return l;
}

void expect_line(std::int16_t i, Line want) {
    std::int16_t type = 0;
    api_getobj_type(i, &type);
    EXPECT_EQ(type, api_type_line) << i;
    const Line l = line_of(i);
    EXPECT_NEAR(l.x1, want.x1, 1e-9) << i;
    EXPECT_NEAR(l.y1, want.y1, 1e-9) << i;
    EXPECT_NEAR(l.x2, want.x2, 1e-9) << i;
    EXPECT_NEAR(l.y2, want.y2, 1e-9) << i;
}

// Where the symbol's handle lies, from its record.
void expect_handle(std::int16_t s, double x, double y, double rotation) {
    unsigned char r[module_record_bytes];
    ASSERT_TRUE(api_get_objrecord(s, r));
    double hx = 0, hy = 0;
    const double rot = get_f64(r, mrec::rotation);
    api_rotcoor(get_f64(r, mrec::handle_x), get_f64(r, mrec::handle_y), rot, &hx, &hy);
    EXPECT_NEAR(get_f64(r, mrec::ref_x) + hx, x, 1e-9);
    EXPECT_NEAR(get_f64(r, mrec::ref_y) + hy, y, 1e-9);
    EXPECT_NEAR(rot, rotation, 1e-9);
}

std::string message_line() {
    char text[256] = {};
    RetrieveCStringMessage(text);
    return text;
}

std::string libname(std::int16_t s) {
    char name[256] = {};
    api_getsymbol_libname(s, name);
    return name;
}

void expect_symbol(std::int16_t i, const char* lib, std::int16_t number) {
    EXPECT_EQ(libname(i), lib) << i;
    std::int16_t n = 0;
    api_getsymbol_libnumber(i, &n);
    EXPECT_EQ(n, number) << i;
}

struct Wall {
    std::int16_t a = 0, b = 0, s = 0;
    unsigned char props[module_record_bytes] = {};
};
Wall g_wall;

// Two wall lines in a drawing in feet, A drawn with an odd style, a view
// of about 15 by 10 feet and clicks snapping to 0.02.
void draw_wall(Session& s, Line a, Line b, const std::string& kinds) {
    s.then([a, b, kinds] {
        with_entries(kinds);
        ASSERT_TRUE(api_set_drawingunits(4));
        const double inc = 0.02;
        ASSERT_TRUE(api_set_smallestincrement(&inc));
        const double xl = -2, xr = 13, yb = -3, yt = 8;
        ASSERT_TRUE(api_set_window(&xl, &xr, &yb, &yt));
        set_odd_style();
        g_wall.a = api_addline1(a.x1, a.y1, a.x2, a.y2);
        api_set_level(1);
        api_set_pen(1);
        g_wall.b = api_addline1(b.x1, b.y1, b.x2, b.y2);
        ASSERT_TRUE(api_get_objrecord(g_wall.a, g_wall.props));
        g_wall.s = static_cast<std::int16_t>(g_wall.b + 1);
        api_show_object(1, g_wall.a);
        api_show_object(1, g_wall.b);
    });
}

void click(Session& s, double x, double y) {
    s.then([x, y] { post_click(window_point(x, y)); });
}

// Kind `item - 2` chosen with its first size, OK, and the two clicks.
void insert(Session& s, int kind_item, double x1, double y1, double x2, double y2) {
    s.menu(arch, "ARdw").hit(kind_item).hit(1);
    click(s, x1, y1);
    click(s, x2, y2);
}

const Line wall_a{0, 0, 10, 0}, wall_b{0, 0.5, 10, 0.5};
// Kind 1 and kind 12, each one size of 1 foot.
const std::string one_foot = "1575,1\t1,1,Test door,1\n1575,12\t1,1,Test window,1\n";

bool heading_is(const char* text) { return front_text(12) == text; }

TEST(SymbolInWall, TheOpeningIsCutAndClosedAndTheDoorStandsOnJambOne) {
    Session s;
    draw_wall(s, wall_a, wall_b, one_foot);
    insert(s, 3, 3, 0.02, 6, 0.48);
    s.then([] {
        EXPECT_TRUE(heading_is("A door in a horizontal wall: turn or mirror it."));
        EXPECT_TRUE(lit(3));
        EXPECT_TRUE(lit(8));
        const std::int16_t S = g_wall.s;
        ASSERT_EQ(last_object(), S + 6);
        EXPECT_FALSE(live(g_wall.a));
        EXPECT_FALSE(live(g_wall.b));
        const Line want[6] = {{3, 0, 3, 0.5}, {4, 0, 4, 0.5}, {0, 0, 3, 0}, {10, 0, 4, 0}, {0, 0.5, 3, 0.5},
                              {10, 0.5, 4, 0.5}};
        for (int i = 0; i < 6; ++i) {
            const auto index = static_cast<std::int16_t>(S + 1 + i);
            expect_line(index, want[i]);
            unsigned char r[module_record_bytes];
            ASSERT_TRUE(api_get_objrecord(index, r));
            // Everything but the line's own geometry is A's.
            EXPECT_EQ(std::memcmp(r, g_wall.props, mrec::ref_x), 0) << index;
            EXPECT_EQ(std::memcmp(r + 60, g_wall.props + 60, 20), 0) << index;
            EXPECT_EQ(std::memcmp(r + 98, g_wall.props + 98, 30), 0) << index;
        }
        std::int16_t type = 0;
        api_getobj_type(S, &type);
        EXPECT_EQ(type, api_type_symbol);
        expect_symbol(S, "ArchLib1", 1);
        expect_handle(S, 3, 0.5, 0);
    });
    // Turned round: jamb 2, its end 2.
    s.hit(6).then([] {
        EXPECT_TRUE(lit(6));
        EXPECT_FALSE(lit(3));
        EXPECT_TRUE(lit(10));
        EXPECT_FALSE(lit(8));
        expect_handle(g_wall.s, 4, 0, pi);
    });
    s.hit(1).then([] {
        EXPECT_TRUE(live(g_wall.s));
        EXPECT_EQ(libname(g_wall.s), "ArchLib1");
        std::int16_t sel = 0;
        api_get_selobj(&sel);
        EXPECT_EQ(sel, g_wall.s);
        EXPECT_EQ(plat::menu_item_text(arch, four_cc("ARun")), "Undo Symbol in Wall");
        EXPECT_EQ(undo_file_highest_index(), g_wall.s + 6);
    });
    s.menu(arch, "ARun").then([] {
        EXPECT_TRUE(live(g_wall.a));
        EXPECT_TRUE(live(g_wall.b));
        expect_line(g_wall.a, wall_a);
        for (int i = g_wall.s; i <= g_wall.s + 6; ++i) EXPECT_FALSE(live(static_cast<std::int16_t>(i))) << i;
    });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

// While the dialog asks to turn or mirror it, the door shows in the window
// where it will stand: every pixel drawn once it is placed is drawn already.
TEST(SymbolInWall, TheDoorShowsWhileTheDialogAsks) {
    static std::vector<char> asking;
    static int lost = -1, placed = 0;
    Session s;
    draw_wall(s, wall_a, wall_b, one_foot);
    insert(s, 3, 3, 0.02, 6, 0.48);
    s.then([] {
        EXPECT_TRUE(heading_is("A door in a horizontal wall: turn or mirror it."));
        const std::uint32_t back = plat::pixel_of(myCGrafPtr->back_color()) & 0xFFFFFF;
        asking.clear();
        for (int v = drawRect.top; v < drawRect.bottom; ++v)
            for (int h = drawRect.left; h < drawRect.right; ++h)
                asking.push_back((drawCWindow->pixel(h, v) & 0xFFFFFF) != back);
    });
    s.hit(1).then([] {
        ASSERT_TRUE(live(g_wall.s));
        const std::uint32_t back = plat::pixel_of(myCGrafPtr->back_color()) & 0xFFFFFF;
        lost = placed = 0;
        std::size_t i = 0;
        for (int v = drawRect.top; v < drawRect.bottom; ++v)
            for (int h = drawRect.left; h < drawRect.right; ++h, ++i)
                if ((myCGrafPtr->pixel(h - drawRect.left, v - drawRect.top) & 0xFFFFFF) != back) {
                    ++placed;
                    lost += !asking[i];
                }
    });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
    EXPECT_GT(placed, 200);
    EXPECT_EQ(lost, 0);
}

TEST(SymbolInWall, ASecondClickBeforeTheFirstOpensTowardsItAndCancelPutsTheWallBack) {
    Session s;
    draw_wall(s, wall_a, wall_b, one_foot);
    insert(s, 3, 3, 0.02, 2, 0.48);
    s.then([] {
        const std::int16_t S = g_wall.s;
        expect_line(S + 1, {3, 0, 3, 0.5});
        expect_line(S + 2, {2, 0, 2, 0.5});
        expect_line(S + 3, {0, 0, 2, 0});
        expect_line(S + 4, {10, 0, 3, 0});
        expect_handle(S, 2, 0.5, 0);
    });
    s.hit(2).then([] {
        EXPECT_TRUE(live(g_wall.a));
        EXPECT_TRUE(live(g_wall.b));
        expect_line(g_wall.a, wall_a);
        expect_line(g_wall.b, wall_b);
        for (int i = g_wall.s; i <= g_wall.s + 6; ++i) EXPECT_FALSE(live(static_cast<std::int16_t>(i))) << i;
        std::int16_t sel = 0;
        api_get_selobj(&sel);
        EXPECT_EQ(sel, g_wall.a);
        EXPECT_EQ(plat::menu_item_text(arch, four_cc("ARun")), "Put Back Symbol in Wall");
    });
    // The module undo of a cancelled insertion puts it back.
    s.menu(arch, "ARun").then([] {
        EXPECT_FALSE(live(g_wall.a));
        EXPECT_FALSE(live(g_wall.b));
        for (int i = g_wall.s; i <= g_wall.s + 6; ++i) EXPECT_TRUE(live(static_cast<std::int16_t>(i))) << i;
    });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

TEST(SymbolInWall, AWindowSitsOnTheMiddleOfJambOne) {
    Session s;
    draw_wall(s, wall_a, wall_b, one_foot);
    insert(s, 14, 3, 0.02, 6, 0.48);
    s.then([] {
        EXPECT_TRUE(heading_is("A window in a horizontal wall: turn it round."));
        EXPECT_TRUE(lit(3));
        EXPECT_TRUE(lit(7));
        expect_symbol(g_wall.s, "ArchLib1", 166);
        expect_handle(g_wall.s, 3, 0.25, 0);
    });
    s.hit(4).then([] { expect_handle(g_wall.s, 4, 0.25, pi); });
    s.hit(2);
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

TEST(SymbolInWall, InAnUprightWallJambOneIsTheLowerAndItsEndOneTheLeft) {
    Session s;
    draw_wall(s, {0, 0, 0, 5}, {0.5, 0, 0.5, 5}, one_foot);
    insert(s, 3, 0.5, 3, 0.02, 1);
    s.then([] {
        EXPECT_TRUE(heading_is("A door in a vertical wall: turn or mirror it."));
        // A is the line at x 0.5, clicked first; the opening runs down towards the second click.
        const std::int16_t S = g_wall.s;
        expect_line(S + 1, {0.5, 3, 0, 3});
        expect_line(S + 2, {0.5, 2, 0, 2});
        expect_handle(S, 0, 2, pi / 2);
    });
    // Cancel puts the wall back; a window goes on the middle of the same jamb.
    s.hit(2);
    insert(s, 14, 0.5, 3, 0.02, 1);
    s.then([] {
        EXPECT_TRUE(heading_is("A window in a vertical wall: turn it round."));
        expect_handle(last_object() - 6, 0.25, 2, pi / 2);
    });
    s.hit(2);
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

struct Pt {
    double x, y;
};
Pt operator+(Pt a, Pt b) { return {a.x + b.x, a.y + b.y}; }
Pt operator-(Pt a, Pt b) { return {a.x - b.x, a.y - b.y}; }
Pt operator*(double k, Pt a) { return {k * a.x, k * a.y}; }
Pt middle(Pt a, Pt b) { return 0.5 * (a + b); }

// The foot of c on the unbounded line through p and q.
Pt foot(Pt c, Pt p, Pt q) {
    const Pt d = q - p, e = c - p;
    const double t = (e.x * d.x + e.y * d.y) / (d.x * d.x + d.y * d.y);
    return p + t * d;
}

// The symbol stands at k turned by rot: its handle, the handle fields
// turned by rot from the reference point, on k; mirrored (a negative
// height), its reference point is that turned offset beyond k instead.
void expect_placed(std::int16_t s, Pt k, double rot, bool mirrored, const std::string& what) {
    unsigned char r[module_record_bytes];
    ASSERT_TRUE(api_get_objrecord(s, r));
    const double hx = get_f64(r, mrec::handle_x), hy = get_f64(r, mrec::handle_y);
    const Pt h{hx * std::cos(rot) - hy * std::sin(rot), hx * std::sin(rot) + hy * std::cos(rot)};
    const Pt want = mirrored ? k + h : k - h;
    EXPECT_NEAR(get_f64(r, mrec::ref_x), want.x, 1e-9) << what;
    EXPECT_NEAR(get_f64(r, mrec::ref_y), want.y, 1e-9) << what;
    EXPECT_NEAR(get_f64(r, mrec::rotation), rot, 1e-9) << what;
    EXPECT_EQ(get_f64(r, mrec::sym_height) < 0, mirrored) << what;
    EXPECT_EQ(get_f64(r, mrec::sym_scale_y) < 0, mirrored) << what;
    EXPECT_GT(get_f64(r, mrec::sym_scale_x), 0) << what;
}

// A wall slanting down to the left (its lines run at about 206.6 degrees,
// which counts as horizontal), a door and then a window set into it, every
// turn and anchor of each dialog tried: each jamb end and middle worked out
// from the feet of the clicks on the wall lines.
TEST(SymbolInWall, InAWallSlantingDownToTheLeftEveryTurnAndAnchorLandsOnItsJambPoint) {
    static const Pt a1{9, 6}, a2{1, 2}, b1{9, 6.5}, b2{1, 2.5};
    // One foot along the wall, down to the left.
    static const Pt along = (1 / std::sqrt(5.0)) * Pt{-2, -1};
    static const double alpha = std::atan2(1.0, 2.0);
    Session s;
    draw_wall(s, {a1.x, a1.y, a2.x, a2.y}, {b1.x, b1.y, b2.x, b2.y}, one_foot);
    // The door: the first click (5, 4) on A, the second (3, 3.5) on B further down.
    insert(s, 3, 5, 4, 3, 3.5);
    struct Step {
        int item;
        int jamb;   // 1 or 2
        int point;  // 1 end 1, 2 end 2, 0 the middle
        bool turned, mirrored;
    };
    static const Step door[] = {
        {0, 1, 1, false, false}, {6, 2, 2, true, false}, {9, 2, 0, true, false}, {5, 1, 0, false, true},
        {10, 1, 2, false, true}, {8, 1, 1, false, true}, {4, 2, 1, true, true},  {3, 1, 1, false, false},
    };
    for (const Step& st : door) {
        if (st.item) s.hit(st.item);
        s.then([&st] {
            const std::string what = "door, item " + std::to_string(st.item);
            EXPECT_TRUE(heading_is("A door in a horizontal wall: turn or mirror it.")) << what;
            const Pt f1{5, 4}, f2 = f1 + along, g1 = foot(f1, b1, b2), g2 = foot(f2, b1, b2);
            // Jamb 1 is the left one, end 1 its upper end: the one from G2 to F2.
            const Pt e1 = st.jamb == 1 ? g2 : g1, e2 = st.jamb == 1 ? f2 : f1;
            const Pt k = st.point == 1 ? e1 : st.point == 2 ? e2 : middle(e1, e2);
            expect_placed(g_wall.s, k, st.turned ? alpha + pi : alpha, st.mirrored, what);
            if (st.item) return;
            const std::int16_t S = g_wall.s;
            expect_line(S + 1, {f1.x, f1.y, g1.x, g1.y});
            expect_line(S + 2, {f2.x, f2.y, g2.x, g2.y});
            expect_line(S + 3, {a1.x, a1.y, f1.x, f1.y});
            expect_line(S + 4, {a2.x, a2.y, f2.x, f2.y});
            expect_line(S + 5, {b1.x, b1.y, g1.x, g1.y});
            expect_line(S + 6, {b2.x, b2.y, g2.x, g2.y});
        });
    }
    s.hit(1).then([] { EXPECT_EQ(libname(g_wall.s), "ArchLib1"); });
    // The window, into the upper pieces: the first click (7, 5) on A, the
    // second (8, 6) on B further up, so the opening runs up to the right.
    s.then([] { g_wall.s = static_cast<std::int16_t>(last_object() + 1); });
    insert(s, 14, 7, 5, 8, 6);
    static const Step window[] = {
        {0, 1, 0, false, false}, {4, 2, 0, true, false}, {6, 2, 1, true, false},
        {8, 2, 2, true, false},  {7, 2, 0, true, false}, {3, 1, 0, false, false},
    };
    for (const Step& st : window) {
        if (st.item) s.hit(st.item);
        s.then([&st] {
            const std::string what = "window, item " + std::to_string(st.item);
            EXPECT_TRUE(heading_is("A window in a horizontal wall: turn it round.")) << what;
            const Pt f1{7, 5}, f2 = f1 - along, g1 = foot(f1, b1, b2), g2 = foot(f2, b1, b2);
            // Jamb 1 is the left one from G1 to F1.
            const Pt e1 = st.jamb == 1 ? g1 : g2, e2 = st.jamb == 1 ? f1 : f2;
            const Pt k = st.point == 1 ? e1 : st.point == 2 ? e2 : middle(e1, e2);
            expect_placed(g_wall.s, k, st.turned ? alpha + pi : alpha, false, what);
        });
    }
    s.hit(2);
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

// The library's doors all have their handle on the sill's end, (0, 0); a
// door whose handle lies off it (0.75 along, 0.4 across) is placed by that
// handle, turned, before the jamb point when upright and beyond it when
// mirrored. The slanted wall and clicks of the test above.
TEST(SymbolInWall, ADoorWithItsHandleOffItsOriginLandsByItMirroredOrNot) {
    static const Pt a1{9, 6}, a2{1, 2}, b1{9, 6.5}, b2{1, 2.5};
    static const Pt along = (1 / std::sqrt(5.0)) * Pt{-2, -1};
    static const double alpha = std::atan2(1.0, 2.0);
    static const Pt f1{5, 4}, f2 = f1 + along;
    struct Step {
        int item;
        Pt k;
        bool turned, mirrored;
    };
    // Item 5: jamb 1 (G2 to F2) at its end 2; item 4: jamb 2 (G1 to F1),
    // turned round, at its end 1; item 3: jamb 1 at its end 1.
    static const Step steps[] = {
        {5, f2, false, true}, {4, foot(f1, b1, b2), true, true}, {3, foot(f2, b1, b2), false, false}};
    Session s;
    draw_wall(s, {a1.x, a1.y, a2.x, a2.y}, {b1.x, b1.y, b2.x, b2.y}, one_foot);
    insert(s, 3, 5, 4, 3, 3.5);
    s.then([] {
        unsigned char r[module_record_bytes];
        ASSERT_TRUE(api_get_objrecord(g_wall.s, r));
        put_f64(r, mrec::handle_x, 0.75);
        put_f64(r, mrec::handle_y, 0.4);
        ASSERT_TRUE(api_set_objrecord(g_wall.s, r));
    });
    for (const Step& st : steps) {
        s.hit(st.item).then([&st] {
            expect_placed(g_wall.s, st.k, st.turned ? alpha + pi : alpha, st.mirrored,
                          "item " + std::to_string(st.item));
        });
    }
    s.hit(2);
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

// Wall line A made by hatching (its word after the end offset set): the
// six new lines take A's other fields but stay plain lines of their own.
TEST(SymbolInWall, TheNewLinesKeepTheirOwnWordAfterTheEndOffset) {
    Session s;
    draw_wall(s, {9, 6, 1, 2}, {9, 6.5, 1, 2.5}, one_foot);
    s.then([] {
        put_u16(g_wall.props, mrec::line_dy + 8, 3);
        ASSERT_TRUE(api_set_objrecord(g_wall.a, g_wall.props));
    });
    insert(s, 3, 5, 4, 3, 3.5);
    s.then([] {
        for (int i = 1; i <= 6; ++i) {
            const auto index = static_cast<std::int16_t>(g_wall.s + i);
            unsigned char r[module_record_bytes];
            ASSERT_TRUE(api_get_objrecord(index, r));
            EXPECT_EQ(get_u16(r, mrec::line_dy + 8), 0) << index;
            EXPECT_EQ(std::memcmp(r + 98, g_wall.props + 98, 30), 0) << index;
        }
    });
    s.hit(2);
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

TEST(SymbolInWall, LinesHalfADegreeApartAreNoWall) {
    Session s;
    const double rise = 10 * std::tan(0.5 * pi / 180);
    draw_wall(s, wall_a, {0, 0.5, 10, 0.5 + rise}, one_foot);
    insert(s, 3, 3, 0.02, 6, 0.54);
    s.then([] { EXPECT_TRUE(message_shows(5002, 6)); }).hit(1);
    s.then([rise] {
        EXPECT_TRUE(live(g_wall.a));
        EXPECT_TRUE(live(g_wall.b));
        expect_line(g_wall.b, {0, 0.5, 10, 0.5 + rise});
        EXPECT_FALSE(live(g_wall.s));
        EXPECT_EQ(last_object(), g_wall.s);
        EXPECT_FALSE(plat::menu_item_enabled(arch, four_cc("ARun")));
    });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

TEST(SymbolInWall, TurnedOverWithTheMirrorFlagTheSecondLibrarysSymbolIsPlaced) {
    Session s;
    draw_wall(s, wall_a, wall_b, one_foot);
    insert(s, 3, 3, 0.02, 6, 0.48);
    s.hit(4).then([] {
        unsigned char r[module_record_bytes];
        ASSERT_TRUE(api_get_objrecord(g_wall.s, r));
        EXPECT_LT(get_f64(r, mrec::sym_scale_y), 0);
        EXPECT_LT(get_f64(r, mrec::sym_height), 0);
    });
    s.hit(1).then([] {
        expect_symbol(g_wall.s, "ArchLib2", 1);
    });
    // Turned over and back: no mark, no replacement.
    insert(s, 3, 7, 0.02, 8, 0.48);
    s.hit(4).hit(3).hit(1).then([] { EXPECT_EQ(libname(last_object() - 6), "ArchLib1"); });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

// ---- What is placed is what the dialog showed ----

// Ink in the offscreen copy within a pixel of the world point.
bool ink_at(double x, double y) {
    const plat::Point p = pixel_under(x, y);
    for (int dv = -1; dv <= 1; ++dv)
        for (int dh = -1; dh <= 1; ++dh)
            if (offscreen_ink({static_cast<std::int16_t>(p.v + dv), static_cast<std::int16_t>(p.h + dh)})) return true;
    return false;
}

// Every inked pixel of the drawing area's offscreen copy.
std::vector<char> inked() {
    std::vector<char> out;
    for (int v = 0; v < drawRect.bottom - drawRect.top; ++v)
        for (int h = 0; h < drawRect.right - drawRect.left; ++h)
            out.push_back(offscreen_ink({static_cast<std::int16_t>(v), static_cast<std::int16_t>(h)}));
    return out;
}

// A wall 12 feet long and half a foot thick, for the shipped kinds at their
// first sizes: the widest, the 8-foot garage door, fits from x 3.
const Line long_a{0, 0, 12, 0}, long_b{0, 0.5, 12, 0.5};

// The shipped 3-foot door (kind 1) in the opening from x 3 to 6 of a wall
// whose faces lie at y 0 and 0.5: the leaf, 3 feet long, stands on the
// hinge's jamb and opens to the chosen face; the other jamb has none. The
// choices that mirror the door end as the second library's symbol.
TEST(SymbolInWall, EachOfTheFourDoorsIsHingedWhereTheDialogShowedIt) {
    struct Case {
        int item;
        double hinge_x, leaf_y, other_x;
        const char* library;
    };
    static const Case cases[] = {
        {3, 3, 2, 6, "ArchLib1"}, {4, 6, 2, 3, "ArchLib2"}, {5, 3, -1.5, 6, "ArchLib2"}, {6, 6, -1.5, 3, "ArchLib1"}};
    Session s;
    draw_wall(s, long_a, long_b, "");
    for (const Case& c : cases) {
        insert(s, 3, 3, 0.02, 6, 0.48);
        const auto hinged = [&c](const char* when) {
            EXPECT_TRUE(ink_at(c.hinge_x, c.leaf_y)) << "item " << c.item << ", " << when;
            EXPECT_FALSE(ink_at(c.other_x, c.leaf_y)) << "item " << c.item << ", " << when;
        };
        s.hit(c.item).then([hinged] { hinged("shown"); });
        s.hit(1).then([hinged, &c] {
            hinged("placed");
            expect_symbol(static_cast<std::int16_t>(last_object() - 6), c.library, 4);
        });
        // Redrawn from the records, as the next look at the plan shows it.
        s.then([hinged] {
            show_new_window(1);
            hinged("redrawn");
        });
        s.menu(arch, "ARun");
    }
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

// Every shipped kind at its first size, every choice of its dialog: the
// pixels drawn once OK placed it are the ones drawn while the dialog asked.
TEST(SymbolInWall, EveryKindAndChoiceIsPlacedAsShown) {
    static std::vector<char> shown;
    Session s;
    draw_wall(s, long_a, long_b, "");
    for (int kind = 1; kind <= 16; ++kind) {
        for (int item = 3; item <= (kind <= 8 ? 6 : 4); ++item) {
            insert(s, kind + 2, 3, 0.02, 6, 0.48);
            s.hit(item).then([] { shown = inked(); });
            s.hit(1).then([kind, item] {
                const std::vector<char> placed = inked();
                ASSERT_EQ(placed.size(), shown.size());
                int differ = 0;
                for (std::size_t i = 0; i < placed.size(); ++i) differ += placed[i] != shown[i];
                EXPECT_EQ(differ, 0) << "kind " << kind << ", item " << item;
            });
            s.menu(arch, "ARun");
        }
    }
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

// A drawing saved with the second library's door as it was once drawn
// (its leaf on the far jamb) opens with that definition: what a drawing
// holds is never redrawn from the library files. Turned over (scale y -1)
// at (10, 5), its leaf runs down from (13, 5).
TEST(SymbolInWall, ADrawingSavedWithAnOlderMirroredDoorKeepsItsOwnDefinition) {
    DrawingFile d;
    d.default_settings(4);
    ObjectRec ref = symbol_ref(0, 10, 5, 1, -1);
    set_rec_str(ref, sym::library, sym::library_size, "ArchLib2");
    set_sym_number(ref, 3);
    set_rec_f64(ref, sym::width, 3);
    set_rec_f64(ref, sym::height, -3);
    d.objects.push_back(ref);
    ObjectRec arc = object_record(ok_ellipse, 3, 0);
    set_rec_f64(arc, ell::radius1, 3);
    set_rec_f64(arc, ell::radius2, 3);
    set_rec_f64(arc, ell::begin, pi / 2);
    set_rec_f64(arc, ell::end, pi);
    const int ctrl = d.add_symbol("ArchLib2", 3, {line_record(0, 0, 3, 0), line_record(3, 0, 0, 3), arc}, 4, 3, 3);
    set_rec_i16(d.objects.back(), sym::ctrl, static_cast<std::int16_t>(ctrl));
    const auto path = scratch_dir() / "older-door.drw";
    d.write(path);
    Session s;
    s.then([] {
        EXPECT_TRUE(ink_at(13, 3.5));
        EXPECT_FALSE(ink_at(10, 3.5));
    });
    EXPECT_EQ(s.run({path.string()}), 0);
}

// An opening that would run past an end of either wall line is refused
// with a message, and the wall stays whole: past the far end (12 ft from
// x 3), past the start (1 ft back from x 0.5), and in a wall whose second
// line stops short of the first one's end (1 ft from x 8.5 on a line
// ending at 9); one that reaches just to the end fits.
TEST(SymbolInWall, AnOpeningThatDoesNotFitBetweenTheWallsEndsIsRefused) {
    struct Case {
        const char* sizes;
        Line b;
        double x1, x2;
    };
    const Case cases[] = {
        {"1575,1\t1,1,Wide door,12\n", wall_b, 3, 6},
        {"1575,1\t1,1,Test door,1\n", wall_b, 0.5, 0.2},
        {"1575,1\t1,1,Test door,1\n", {0, 0.5, 9, 0.5}, 8.5, 8.8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x1);
        Session s;
        draw_wall(s, wall_a, c.b, c.sizes);
        insert(s, 3, c.x1, 0.02, c.x2, 0.48);
        s.then([] { EXPECT_TRUE(message_shows(5002, 12)); }).hit(1);
        s.then([c] {
            EXPECT_TRUE(live(g_wall.a));
            EXPECT_TRUE(live(g_wall.b));
            expect_line(g_wall.a, wall_a);
            expect_line(g_wall.b, c.b);
            EXPECT_FALSE(live(g_wall.s));
            EXPECT_EQ(last_object(), g_wall.s);
            EXPECT_FALSE(plat::menu_item_enabled(arch, four_cc("ARun")));
        });
        quit_without_saving(s);
        EXPECT_EQ(s.run(), 0);
    }
    // A door as wide as the wall's rest from the click fits: its jamb 2
    // stands on the wall's end.
    Session s;
    draw_wall(s, wall_a, wall_b, "1575,1\t1,1,Door,2\n");
    insert(s, 3, 8, 0.02, 9, 0.48);
    s.then([] {
        expect_line(g_wall.s + 1, {8, 0, 8, 0.5});
        expect_line(g_wall.s + 2, {10, 0, 10, 0.5});
    });
    s.hit(2);
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

// A point, and a line whose record says it has no length: neither can be a
// wall, and nothing divides by its length.
TEST(SymbolInWall, APointOrALineOfNoLengthIsRefused) {
    Session s;
    static std::int16_t point = 0, stub = 0;
    draw_wall(s, wall_a, wall_b, one_foot);
    s.then([] {
        point = api_addpoint1(3, 2);
        stub = api_addline1(6, 2, 7, 2);
        unsigned char r[module_record_bytes];
        ASSERT_TRUE(point && stub && api_get_objrecord(stub, r));
        put_f64(r, mrec::line_dx, 0);
        ASSERT_TRUE(api_set_objrecord(stub, r));
        api_show_object(1, point);
        api_show_object(1, stub);
        expect_line(stub, {6, 2, 6, 2});
    });
    for (double x : {3, 6}) {
        s.menu(arch, "ARdw").hit(3).hit(1);
        click(s, x, 2);
        s.then([] { EXPECT_TRUE(message_shows(5002, 7)); }).hit(1);
    }
    s.then([] {
        EXPECT_TRUE(live(g_wall.a));
        EXPECT_TRUE(live(stub));
        EXPECT_EQ(last_object(), stub + 2);
        EXPECT_FALSE(live(static_cast<std::int16_t>(stub + 2)));
    });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

TEST(SymbolInWall, WithoutTheLibraryTheInsertionSaysSoAndChangesNothing) {
    Session s;
    draw_wall(s, wall_a, wall_b, one_foot);
    s.then([] {
        std::filesystem::remove(UserAppSupportFSRef.path / "Archlib1");
        // The module starts again and finds no library.
        CustomEventRec e{};
        e.code = 6;
        ArchSymbMain(&e);
        e.code = 0;
        ArchSymbMain(&e);
    });
    s.menu(arch, "ARdw").hit(3).hit(1);
    s.then([] { EXPECT_TRUE(message_shows(5002, 1)); }).hit(1);
    s.then([] {
        EXPECT_EQ(last_object(), g_wall.b);
        EXPECT_TRUE(live(g_wall.a));
    });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

// ---- The kinds and sizes ----

std::string length_text(double v) {
    char text[256] = {};
    api_real2str(v, text, 1);
    return text;
}

// Dialog item `item` hit, then the size shown is `size` as a drawing length.
void size_after(Session& s, int item, double size) {
    s.hit(item).then([size] { EXPECT_EQ(front_text(20), length_text(size)); });
}

TEST(SymbolInWall, SizesInFeetBecomeTheDrawingsUnits) {
    Session s;
    s.then([] {
        struct Case {
            std::int16_t units;
            double want;
        };
        const Case cases[] = {{1, 36}, {3, 36}, {5, 3}, {7, 3.0 / 5280}, {8, 914.4}, {9, 0.9144},
                              {10, 0.0009144}, {11, 91.44}, {0, 3}};
        for (const Case& c : cases) {
            ASSERT_TRUE(api_set_drawingunits(c.units)) << c.units;
            double v = 3;
            adjustSize(&v);
            EXPECT_NEAR(v, c.want, 1e-9 * c.want) << c.units;
        }
    });
    EXPECT_EQ(s.run(), 0);
}

// A door of 3 feet in a drawing in `units`, where it is `size` long: the
// dialog shows that length and the opening is that wide. The wall and the
// view are scaled with it.
void three_feet(std::int16_t units, double size) {
    Session s;
    static double u = 0;
    u = size / 36;
    s.then([units] {
        with_entries("1575,1\t1,1,Test door,3\n");
        ASSERT_TRUE(api_set_drawingunits(units));
        ASSERT_TRUE(api_set_smallestincrement(&u));
        const double xl = -10 * u, xr = 110 * u, yb = -20 * u, yt = 60 * u;
        ASSERT_TRUE(api_set_window(&xl, &xr, &yb, &yt));
        g_wall.a = api_addline1(0, 0, 100 * u, 0);
        g_wall.b = api_addline1(0, 6 * u, 100 * u, 6 * u);
        api_show_object(1, g_wall.a);
        api_show_object(1, g_wall.b);
        g_wall.s = static_cast<std::int16_t>(g_wall.b + 1);
    });
    s.menu(arch, "ARdw").hit(3).then([size] { EXPECT_EQ(front_text(20), length_text(size)); }).hit(1);
    s.then([] { post_click(window_point(30 * u, 0)); });
    s.then([] { post_click(window_point(60 * u, 6 * u)); });
    s.then([size] {
        expect_line(g_wall.s + 1, {30 * u, 0, 30 * u, 6 * u});
        const Line j2 = line_of(static_cast<std::int16_t>(g_wall.s + 2));
        EXPECT_NEAR(j2.x1 - 30 * u, size, 1e-9 * size);
    });
    s.hit(2);
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

TEST(SymbolInWall, ThreeFeetShowAndCutThirtySixInInches) { three_feet(1, 36); }
TEST(SymbolInWall, ThreeFeetShowAndCut914Point4InMillimetres) { three_feet(8, 914.4); }
TEST(SymbolInWall, ThreeFeetShowAndCut0Point9144InMetres) { three_feet(9, 0.9144); }
TEST(SymbolInWall, ThreeFeetShowAndCutThreeInCustomUnits) { three_feet(0, 3); }

// Kind 3 of six sizes starting at the second: the arrows wrap, and field n
// is symbol 30 + n - 3.
TEST(SymbolInWall, TheSizeArrowsWrapAndTheFieldNamesTheSymbol) {
    Session s;
    draw_wall(s, wall_a, wall_b, "1575,3\t2,0,Slide,4,5,6,7,8,9\n");
    s.menu(arch, "ARdw");
    // Before a kind is chosen the arrows do nothing.
    s.hit(22).then([] { EXPECT_EQ(front_text(20), ""); });
    s.hit(5).then([] {
        EXPECT_TRUE(lit(5));
        EXPECT_EQ(front_text(20), length_text(5));
        EXPECT_EQ(front_text(29), "Slide");
    });
    for (double size : {6, 7, 8, 9, 4}) size_after(s, 22, size);
    size_after(s, 21, 9);
    s.hit(21);
    size_after(s, 21, 7);
    // Field 7 is symbol 34, which the library does not hold.
    s.hit(1).then([] { EXPECT_TRUE(message_shows(5002, 1)); }).hit(1);
    s.then([] { EXPECT_EQ(last_object(), g_wall.b); });
    // Field 6 is symbol 33, which it does.
    s.menu(arch, "ARdw").hit(5).hit(22).hit(1);
    click(s, 3, 0.02);
    click(s, 6, 0.48);
    s.then([] {
        expect_symbol(g_wall.s, "ArchLib1", 33);
        expect_line(g_wall.s + 2, {9, 0, 9, 0.5});
    });
    s.hit(2);
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

// Sizes that are not numbers are stepped over; a kind with none inserts nothing.
TEST(SymbolInWall, ASizeThatIsNoNumberIsSkipped) {
    Session s;
    draw_wall(s, wall_a, wall_b, "1575,2\t2,0,Odd,2,x,3\n1575,4\t1,0,None,x,y\n");
    s.menu(arch, "ARdw");
    size_after(s, 4, 2);
    size_after(s, 22, 3);
    size_after(s, 21, 2);
    size_after(s, 21, 3);
    s.hit(6).then([] { EXPECT_EQ(front_text(29), "None"); }).hit(1);
    s.then([] { EXPECT_EQ(last_object(), g_wall.b); });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

TEST(SymbolInWall, CancelOrOkWithoutAKindDoNothing) {
    Session s;
    draw_wall(s, wall_a, wall_b, one_foot);
    s.menu(arch, "ARdw").hit(3).hit(2);
    s.menu(arch, "ARdw").hit(25).hit(1);
    s.then([] {
        EXPECT_EQ(last_object(), g_wall.b);
        EXPECT_FALSE(plat::menu_item_enabled(arch, four_cc("ARun")));
    });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

// With repeat on, each confirmed insertion asks for the next wall; the
// first one given up ends the series.
TEST(SymbolInWall, RepeatGoesOnUntilAnInsertionIsGivenUp) {
    Session s;
    draw_wall(s, wall_a, wall_b, one_foot);
    s.menu(arch, "ARdw").hit(3).hit(25).then([] { EXPECT_EQ(api_get_control(plat::front_dialog(), 25), 1); });
    s.hit(1);
    click(s, 3, 0.02);
    click(s, 6, 0.48);
    s.hit(1);
    // The second insertion: a click on nothing gives it up.
    s.then([] {
        EXPECT_TRUE(live(g_wall.s));
        post_click(window_point(5, 5));
    });
    s.then([] { EXPECT_TRUE(message_shows(5002, 9)); }).hit(1);
    s.then([] {
        EXPECT_EQ(last_object(), g_wall.s + 7);
        EXPECT_FALSE(live(static_cast<std::int16_t>(g_wall.s + 7)));
        EXPECT_EQ(plat::menu_item_text(arch, four_cc("ARun")), "Undo Symbol in Wall");
    });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

// ---- Replacing placed symbols ----

struct Placed {
    std::int16_t index[5] = {};
};
Placed g_placed;

// In a drawing in feet: doors 4 of "ArchLib1" at (1, 1), (6, 1) and (11, 1),
// door 5 at (1, 5), and a line; clicks snapping to half feet.
void place_doors(Session& s) {
    s.then([] {
        ASSERT_TRUE(api_set_drawingunits(4));
        const double inc = 0.5;
        ASSERT_TRUE(api_set_smallestincrement(&inc));
        const double xl = -2, xr = 18, yb = -2, yt = 12;
        ASSERT_TRUE(api_set_window(&xl, &xr, &yb, &yt));
        const plat::FileRef lib{UserAppSupportFSRef.path / "Archlib1"};
        const double at[4][2] = {{1, 1}, {6, 1}, {11, 1}, {1, 5}};
        for (int i = 0; i < 4; ++i) {
            g_placed.index[i] = FSRef_api_addsymbol1(at[i][0], at[i][1], lib, "ArchLib1", i < 3 ? 4 : 5, 1, 1, 1);
            ASSERT_TRUE(g_placed.index[i]);
            api_show_object(1, g_placed.index[i]);
        }
        g_placed.index[4] = api_addline1(14, 8, 16, 10);
        api_show_object(1, g_placed.index[4]);
    });
}

// Replace Symbols… with this scope, library file and number, OK.
void replace(Session& s, int scope, const char* file, const char* number) {
    const std::string name = file;
    s.menu(arch, "ARsr").hit(scope).then([name] {
        file_dialogs().expect_open(UserAppSupportFSRef.path / name);
    });
    s.hit(11).then([name] { EXPECT_EQ(front_text(4), name); });
    s.type(5, number).hit(1);
}

TEST(ReplaceSymbols, InTheWholeDrawingEverySymbolLikeThePickedOneIsReplaced) {
    Session s;
    place_doors(s);
    // The same door placed under the file's name, as the Library window does: not like it.
    static std::int16_t other_case = 0;
    s.then([] {
        other_case = FSRef_api_addsymbol1(6, 8, plat::FileRef{UserAppSupportFSRef.path / "Archlib1"}, "Archlib1", 4,
                                          1, 1, 1);
        ASSERT_TRUE(other_case);
        api_show_object(1, other_case);
    });
    replace(s, 10, "Geolib", "7");
    s.then([] { EXPECT_EQ(message_line(), GetMyLocalCFString(5001, 4)); });
    click(s, 7, 1);
    s.then([] {
        for (int i = 0; i < 3; ++i) expect_symbol(g_placed.index[i], "Geolib", 7);
        expect_symbol(g_placed.index[3], "ArchLib1", 5);
        expect_symbol(other_case, "Archlib1", 4);
        EXPECT_FALSE(plat::menu_item_enabled(arch, four_cc("ARun")));
    });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

TEST(ReplaceSymbols, InTheGroupOnlyItsMembersLikeThePickedOneAreReplaced) {
    Session s;
    place_doors(s);
    s.then([] {
        const std::int16_t group[] = {3, g_placed.index[0], g_placed.index[1], g_placed.index[3]};
        ASSERT_TRUE(api_set_group(group));
        api_set_groupmode(0);
    });
    replace(s, 9, "Archlib2", "2");
    click(s, 12, 1);
    s.then([] {
        expect_symbol(g_placed.index[0], "Archlib2", 2);
        expect_symbol(g_placed.index[1], "Archlib2", 2);
        expect_symbol(g_placed.index[2], "ArchLib1", 4);
        expect_symbol(g_placed.index[3], "ArchLib1", 5);
        std::int16_t group = 0;
        api_get_groupmode(&group);
        EXPECT_EQ(group, 1);
    });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

TEST(ReplaceSymbols, ThisSymbolOnlyReplacesThePickOnly) {
    Session s;
    place_doors(s);
    replace(s, 8, "Archlib1", "2");
    click(s, 7, 1);
    s.then([] {
        expect_symbol(g_placed.index[0], "ArchLib1", 4);
        expect_symbol(g_placed.index[1], "Archlib1", 2);
        expect_symbol(g_placed.index[2], "ArchLib1", 4);
    });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

TEST(ReplaceSymbols, ABadNumberKeepsTheDialogAndWrongAnswersReplaceNothing) {
    Session s;
    place_doors(s);
    // A letter: the dialog stays with the number selected.
    s.menu(arch, "ARsr").type(5, "x").hit(1);
    s.then([] { EXPECT_TRUE(message_shows(5002, 5)); }).hit(1);
    s.then([] { EXPECT_EQ(front_text(5), "x"); });
    // No library chosen in this dialog.
    s.type(5, "2").hit(1);
    s.then([] { EXPECT_TRUE(message_shows(5002, 1)); }).hit(1);
    // Nothing at the click, then a line.
    replace(s, 10, "Archlib1", "2");
    click(s, 8, 8);
    s.then([] { EXPECT_TRUE(message_shows(5002, 9)); }).hit(1);
    replace(s, 10, "Archlib1", "2");
    click(s, 15, 9);
    s.then([] { EXPECT_TRUE(message_shows(5002, 11)); }).hit(1);
    s.then([] {
        for (int i = 0; i < 3; ++i) expect_symbol(g_placed.index[i], "ArchLib1", 4);
        // Two probes, each taken away again.
        EXPECT_EQ(last_object(), g_placed.index[4] + 2);
        for (int i = g_placed.index[4] + 1; i <= last_object(); ++i) EXPECT_FALSE(live(static_cast<std::int16_t>(i)));
    });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

// The replacement writes no undo records: the module undo still takes back
// the insertion before it.
TEST(ReplaceSymbols, TheModuleUndoAfterwardsUndoesTheCommandBefore) {
    Session s;
    draw_wall(s, wall_a, wall_b, one_foot);
    insert(s, 3, 3, 0.02, 6, 0.48);
    s.hit(1);
    replace(s, 8, "Archlib1", "2");
    // On the door's leaf, away from the wall lines.
    click(s, 3, 1.5);
    s.then([] { expect_symbol(g_wall.s, "Archlib1", 2); });
    s.menu(arch, "ARun").then([] {
        EXPECT_TRUE(live(g_wall.a));
        EXPECT_TRUE(live(g_wall.b));
        EXPECT_FALSE(live(g_wall.s));
    });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

}  // namespace

// Associative Stretch and Associative Edit in the real program: a fence
// dragged with two clicks, the displacement picked or typed, the geometry
// and its linear dimensions following, and the menu's Undo taking it back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "base/idle.h"
#include "base/messages.h"
#include "commands/interaction/window_commands.h"
#include "display/pan_canvas.h"
#include "modules/lib/dim_text.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/menus.h"
#include "shell/message_palette.h"
#include "shell/palettes.h"
#include "shell/tool_palette.h"
#include "store/record_store.h"
#include "tests/modules/dim_fixture.h"
#include "tests/modules/module_steps.h"
#include "tests/support/session.h"

using namespace drav;
using namespace drav::test;

namespace {

constexpr int arch = 6;

class Assoc : public ModuleSession {
protected:
    void SetUp() override {
        ModuleSession::SetUp();
        probe::commander() = 0;
        module_table[3] = AssocMain;
        module_table[4] = UndoMain;
        module_table[6] = DualDimMain;
    }
};

// A view of 0.1 drawing units a pixel, the origin 100 pixels in from the
// left and 100 up from the bottom; inch decimals of two places.
void start_view() {
    const double v[4] = {-10, 85.2, -10, 57.5};
    in_module([&] { api_set_window(&v[0], &v[1], &v[2], &v[3]); });
    units_defs.units_code = 3;
    set_dim_format(0, 2);
}

Session& click_at(Session& s, double x, double y) {
    return s.then([x, y] { post_click(pixel_under(x, y)); });
}

struct P {
    double x, y;
};

P ref_of(int n) {
    const ObjectRec r = record_of(n);
    return {rec_f64(r, obj::ref_x), rec_f64(r, obj::ref_y)};
}

P vec_of(int n, int off) {
    const ObjectRec r = record_of(n);
    return {rec_f64(r, off), rec_f64(r, off + 8)};
}

void expect_at(P got, P want, const std::string& what, double tol = 1e-6) {
    EXPECT_NEAR(got.x, want.x, tol) << what;
    EXPECT_NEAR(got.y, want.y, tol) << what;
}

std::string local(int table, int index) {
    char s[256];
    GetMyLocalCString(s, table, index);
    return s;
}

struct Scene {
    int line_in = 0, line_across = 0, dim = 0, bezier = 0, angdim = 0, circle = 0, locked = 0;
};

// Fence (20,20)-(40,40), displacement (5,2).
Scene stretch_scene() {
    Scene s;
    start_view();
    in_module([&] {
        s.line_in = api_addline1(10, 25, 30, 25);
        s.line_across = api_addline1(10, 30, 50, 30);
        s.bezier = api_addbezier1(5, 5, 25, 22, 10, 15, 20, 25);
        s.circle = api_addcircle1(35, 25, 1);
        s.locked = api_addline1(22, 24, 38, 24);
        api_setobj_level(static_cast<std::int16_t>(s.locked), 2);
        api_setlevellock(2, 1);
    });
    s.dim = place_dim({25, 35, 0, 20, 0, 2, 0, "20.00"});
    ObjectRec ang = level_one_object(ok_angdim, 70, 50);
    set_rec_f64(ang, adim::second_x, 5);
    set_rec_f64(ang, adim::second_y, 5);
    set_rec_f64(ang, adim::arc_dist, 3);
    set_rec_f32(ang, adim::angle, 0.785398f);
    s.angdim = place_object(ang);
    place_text(22, 22, "45");
    return s;
}

TEST_F(Assoc, StretchMovesWhatIsFencedAndStretchesWhatReachesIn) {
    static Scene sc;
    static ObjectRec across, locked;
    Session s;
    s.then([] {
        sc = stretch_scene();
        across = record_of(sc.line_across);
        locked = record_of(sc.locked);
    });
    s.menu(arch, "ARas");
    click_at(s, 20, 20);
    click_at(s, 40, 40);
    click_at(s, 30, 30);
    click_at(s, 35, 32);
    s.then([] {
        expect_at(ref_of(sc.line_in), {10, 25}, "line start outside");
        expect_at(vec_of(sc.line_in, line::dx), {25, 2}, "line end fenced");
        EXPECT_TRUE(std::memcmp(record_of(sc.line_across).b, across.b, 128) == 0);
        EXPECT_TRUE(std::memcmp(record_of(sc.locked).b, locked.b, 128) == 0);
        expect_at(ref_of(sc.bezier), {5, 5}, "bezier start");
        expect_at(vec_of(sc.bezier, bez::endx), {25, 19}, "bezier end");
        expect_at(vec_of(sc.bezier, bez::c1x), {5, 10}, "first control offset");
        expect_at(vec_of(sc.bezier, bez::c2x), {15, 20}, "second control offset");
        expect_at(ref_of(sc.circle), {40, 27}, "circle moved");
        expect_at(ref_of(sc.angdim + 1), {27, 24}, "angular text moved");
        expect_at(ref_of(sc.angdim), {70, 50}, "angular dimension outside");
        // The first point moved, the second (45,35) kept: (15,-2) long sqrt(229).
        expect_at(ref_of(sc.dim), {30, 37}, "dimension first point");
        expect_at(vec_of(sc.dim, ldim::second_x), {15, -2}, "dimension vector");
        EXPECT_EQ(text_of(sc.dim + 1), "15.13");
        const double len = std::sqrt(229.0), theta = std::atan2(-2.0, 15.0);
        const double along = len / 2 - 0.35, across_line = 2 + 0.0625;
        expect_at(ref_of(sc.dim + 1),
                  {30 + along * std::cos(theta) - across_line * std::sin(theta),
                   37 + along * std::sin(theta) + across_line * std::cos(theta)},
                  "text in the middle");
        EXPECT_TRUE(plat::menu_item_enabled(arch, four_cc("ARun")));
        EXPECT_EQ(plat::menu_item_text(arch, four_cc("ARun")), local(5401, 2));
    });
    s.menu(arch, "ARun");
    s.then([] {
        expect_at(vec_of(sc.line_in, line::dx), {20, 0}, "line back");
        expect_at(vec_of(sc.bezier, bez::endx), {20, 17}, "bezier back");
        expect_at(ref_of(sc.circle), {35, 25}, "circle back");
        expect_at(ref_of(sc.angdim + 1), {22, 22}, "angular text back");
        expect_at(ref_of(sc.dim), {25, 35}, "dimension point back");
        expect_at(vec_of(sc.dim, ldim::second_x), {20, 0}, "dimension vector back");
        EXPECT_EQ(text_of(sc.dim + 1), "20.00");
        expect_at(ref_of(sc.dim + 1), {0, 0}, "its text back");
        EXPECT_FALSE(plat::menu_item_enabled(arch, four_cc("ARun")));
    });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

// The fence holds only the right edge of a rectangle turned a quarter turn
// (corner (10,10), width 20, height -40: opposite corner (50,30)), the end
// of the dimension of its top edge, a piece of an arc about (40,20) and the
// centre of a circle that reaches out of it. Stretched by (10,0): the
// rectangle grows as the move tool's stretch makes it, its opposite corner
// at (60,30), that is width 20 and height -50 in its own frame; the
// dimension reads 50.00 as the edge now measures; the arc, whose centre
// lies outside, stays; the circle moves whole. Undo puts all back.
TEST_F(Assoc, StretchDeformsARectangleAndLeavesWhatOnlyReachesIn) {
    static int rect = 0, dim = 0, arc = 0, circle = 0;
    static ObjectRec arc_before;
    Session s;
    s.then([] {
        start_view();
        ObjectRec r = level_one_object(ok_rect, 10, 10);
        set_rec_f64(r, obj::rotation, std::numbers::pi / 2);
        set_rec_f64(r, rect::width, 20);
        set_rec_f64(r, rect::height, -40);
        rect = place_object(r);
        dim = place_dim({10, 30, 0, 40, 0, 3, 0, "40.00"});
        in_module([] {
            arc = api_addarc1(40, 20, 8, 5 * std::numbers::pi / 3, std::numbers::pi / 3, 0);
            circle = api_addcircle1(60, 38, 4);
            // The arc reaches into the fence; the circle reaches out of it.
            EXPECT_EQ(api_fenceobj(static_cast<std::int16_t>(arc), 46, 61, 0, 40), 1);
            EXPECT_EQ(api_fenceobj(static_cast<std::int16_t>(circle), 46, 61, 40.5, 45), 1);
        });
        arc_before = record_of(arc);
    });
    s.menu(arch, "ARas");
    click_at(s, 46, 0);
    click_at(s, 61, 40);
    click_at(s, 50, 20);
    click_at(s, 60, 20);
    s.then([] {
        expect_at(ref_of(rect), {10, 10}, "rectangle corner outside");
        expect_at(vec_of(rect, rect::width), {20, -50}, "rectangle stretched");
        expect_at(ref_of(dim), {10, 30}, "dimension first point");
        expect_at(vec_of(dim, ldim::second_x), {50, 0}, "dimension vector");
        EXPECT_EQ(text_of(dim + 1), "50.00");
        EXPECT_TRUE(std::memcmp(record_of(arc).b, arc_before.b, 128) == 0);
        expect_at(ref_of(circle), {70, 38}, "circle moved whole");
    });
    s.menu(arch, "ARun");
    s.then([] {
        expect_at(ref_of(rect), {10, 10}, "rectangle back");
        expect_at(vec_of(rect, rect::width), {20, -40}, "rectangle size back");
        expect_at(vec_of(dim, ldim::second_x), {40, 0}, "dimension back");
        expect_at(ref_of(circle), {60, 38}, "circle back");
    });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

TEST_F(Assoc, LockOneStretchesAlongXOnly) {
    static int line = 0;
    Session s;
    s.then([] {
        start_view();
        in_module([] {
            line = api_addline1(25, 25, 50, 25);
            api_set_lock(1);
        });
    });
    s.menu(7, "MCas");
    click_at(s, 20, 20);
    click_at(s, 40, 40);
    click_at(s, 30, 30);
    click_at(s, 35, 32);
    s.then([] {
        expect_at(ref_of(line), {30, 25}, "start moved in x");
        expect_at(vec_of(line, line::dx), {20, 0}, "end kept");
        EXPECT_TRUE(plat::menu_item_enabled(7, four_cc("MCun")));
    });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

TEST_F(Assoc, AStretchThatWouldFoldAnObjectOntoOnePointLeavesIt) {
    static int line = 0, dim = 0;
    static ObjectRec line_before, dim_before;
    Session s;
    s.then([] {
        start_view();
        in_module([] { line = api_addline1(25, 28, 45, 28); });
        dim = place_dim({22, 32, 0, 20, 0, 1, 0, "20.00"});
        line_before = record_of(line);
        dim_before = record_of(dim);
    });
    s.menu(arch, "ARas");
    click_at(s, 20, 20);
    click_at(s, 40, 40);
    click_at(s, 30, 30);
    click_at(s, 50, 30);  // each free end onto its fixed one
    s.then([] {
        EXPECT_TRUE(std::memcmp(record_of(line).b, line_before.b, 128) == 0);
        expect_at(ref_of(dim), {22, 32}, "dimension kept");
        expect_at(vec_of(dim, ldim::second_x), {20, 0}, "its vector kept");
        EXPECT_EQ(text_of(dim + 1), "20.00");
    });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

// The dimension (0,0)-(10,0) with a circle at (1,1) beside its first point.
struct EditScene {
    int dim = 0, circle = 0;
};
EditScene edit_scene() {
    EditScene e;
    start_view();
    e.dim = place_dim({0, 0, 0, 10, 0, 1, 0, "10.00"});
    in_module([&] {
        updateDimText(static_cast<std::int16_t>(e.dim), 0, 0);
        e.circle = api_addcircle1(1, 1, 0.5);
    });
    return e;
}

TEST_F(Assoc, EscapeWhileTheFenceIsDraggedStopsWithoutAChange) {
    static int line = 0;
    Session s;
    s.then([] {
        start_view();
        in_module([] { line = api_addline1(25, 25, 50, 25); });
    });
    s.menu(arch, "ARas");
    click_at(s, 20, 20);
    s.key(27);
    s.then([] {
        EXPECT_EQ(getidle(), 1);  // the command ended: the program waits idle again
        expect_at(ref_of(line), {25, 25}, "line kept");
        std::int16_t live = 1;
        EXPECT_TRUE(api_getobj_valid(static_cast<std::int16_t>(line + 1), &live));
        EXPECT_EQ(live, 0);  // the band, deleted
        EXPECT_FALSE(plat::menu_item_enabled(arch, four_cc("ARun")));
    });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

TEST_F(Assoc, EditTypesTheLengthAndTheFencedEndMovesTowardsTheOther) {
    struct Case {
        const char* typed;
        P pick;  // its text, or the dimension line
    };
    for (const Case c : {Case{"7", {5.0, 1.1}}, Case{"-7", {8.0, 1.0}}}) {
        static EditScene sc;
        Session s;
        std::string asked, prompt, zero_message;
        s.then([] { sc = edit_scene(); });
        s.menu(arch, "ARae");
        click_at(s, -2, -2);
        click_at(s, 2, 2);
        click_at(s, c.pick.x, c.pick.y);
        s.then([&] {
             asked = front_text(3);
             prompt = front_text(4);
         })
            .type(3, "0")
            .hit(1);
        // A length of 0 is refused and asked again.
        s.then([&] { zero_message = front_text(2); }).key('\r');
        s.type(3, c.typed).hit(1);
        s.then([&] {
            EXPECT_EQ(asked, "10.00");
            EXPECT_EQ(prompt, local(5400, 5));
            EXPECT_EQ(zero_message, local(5402, 2));
            expect_at(ref_of(sc.circle), {4, 1}, std::string("circle by (3,0) ") + c.typed);
            expect_at(ref_of(sc.dim), {3, 0}, "first point");
            expect_at(vec_of(sc.dim, ldim::second_x), {7, 0}, "vector");
            EXPECT_EQ(text_of(sc.dim + 1), "7.00");
            EXPECT_EQ(plat::menu_item_text(arch, four_cc("ARun")), local(5401, 3));
        });
        quit_without_saving(s);
        EXPECT_EQ(s.run(), 0);
    }
}

TEST_F(Assoc, EditNeedsExactlyOneEndInTheFence) {
    struct Case {
        P c1, c2;
        int message;
    };
    for (const Case c : {Case{{-2, -2}, {12, 2}, 3}, Case{{20, 20}, {22, 22}, 4}}) {
        static EditScene sc;
        static ObjectRec dim, circle;
        Session s;
        std::string message;
        s.then([] {
            sc = edit_scene();
            dim = record_of(sc.dim);
            circle = record_of(sc.circle);
        });
        s.menu(arch, "ARae");
        click_at(s, c.c1.x, c.c1.y);
        click_at(s, c.c2.x, c.c2.y);
        click_at(s, 8, 1);
        s.then([&] { message = front_text(2); }).key('\r');
        s.then([&] {
            EXPECT_EQ(message, local(5402, c.message));
            EXPECT_TRUE(std::memcmp(record_of(sc.dim).b, dim.b, 128) == 0);
            EXPECT_TRUE(std::memcmp(record_of(sc.circle).b, circle.b, 128) == 0);
            EXPECT_FALSE(plat::menu_item_enabled(arch, four_cc("ARun")));
        });
        quit_without_saving(s);
        EXPECT_EQ(s.run(), 0);
    }
}

TEST_F(Assoc, AFenceFromTheOriginLeavesTheHeaderAlone) {
    static ObjectRec header;
    static int line = 0;
    Session s;
    s.then([] {
        start_view();
        in_module([] { line = api_addline1(1, 1, 3, 1); });
        header = record_of(0);
    });
    s.menu(arch, "ARas");
    click_at(s, 0, 0);
    click_at(s, 4, 4);  // the band followed the cursor there
    // A tool chosen instead of the from-point ends the command.
    s.then([] { plat::post_item_hit(addDPtr, tool_select); });
    s.then([] {
        // Nothing of it but its count, which follows the drawing's.
        ObjectRec now = record_of(0);
        set_rec_i16(now, hdr::object_count, rec_i16(header, hdr::object_count));
        EXPECT_TRUE(std::memcmp(now.b, header.b, 128) == 0);
        // The band was a real object for the drag; it stays as a deleted record.
        std::int16_t live = 1;
        EXPECT_TRUE(api_getobj_valid(static_cast<std::int16_t>(line + 1), &live));
        EXPECT_EQ(live, 0);
        expect_at(ref_of(line), {1, 1}, "nothing moved");
    });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

}  // namespace

namespace {

// The second point of a dimension: P + (a, b) turned by rho.
P second_point(P p, double rho, P ab) {
    return {p.x + ab.x * std::cos(rho) - ab.y * std::sin(rho), p.y + ab.x * std::sin(rho) + ab.y * std::cos(rho)};
}

// (a, b) of a dimension from p to q, in its own frame turned by rho.
P own_frame(P p, P q, double rho) {
    const double dx = q.x - p.x, dy = q.y - p.y;
    return {dx * std::cos(rho) + dy * std::sin(rho), -dx * std::sin(rho) + dy * std::cos(rho)};
}

std::string two_places(double v) {
    char s[32];
    std::snprintf(s, sizeof s, "%.2f", v);
    return s;
}

// The view of `start_view` moved down and left of the origin and zoomed
// one step out; picks snap to the half unit.
void zoomed_view_off_the_origin() {
    start_view();
    const double v[4] = {-50, 45.2, -40, 27.5};
    in_module([&] { api_set_window(&v[0], &v[1], &v[2], &v[3]); });
    get_window(0, 3);
    ASSERT_EQ(zoom, 1);
    units_defs.increment = 0.5;
}

}  // namespace

// A dimension turned 35 degrees off the origin, stretched at one end or
// moved whole, with lock modes 0 and 2: the fixed end stays where it was
// and the text reads the new distance.
TEST_F(Assoc, AStretchedTurnedDimensionKeepsItsFixedEndInAZoomedView) {
    const double rho = 35 * std::numbers::pi / 180;
    const P p{-18, -6}, ab{12, 3};
    const P q = second_point(p, rho, ab);  // about (-9.89, 3.34)
    struct Case {
        const char* what;
        std::int16_t lock;
        P c1, c2;  // the fence, which also holds part of the dimension line
        P d;       // the displacement the lock leaves of (2, -4)
        bool first, second;  // which ends the fence holds
    };
    const Case cases[] = {
        {"first end, free", 0, {-20, -8}, {-16, -4}, {2, -4}, true, false},
        {"first end, lock 2", 2, {-16, -4}, {-20, -8}, {0, -4}, true, false},
        {"second end, free", 0, {-8, 5}, {-13, 1}, {2, -4}, false, true},
        {"second end, lock 2", 2, {-13, 5}, {-8, 1}, {0, -4}, false, true},
        {"both ends", 0, {-20, -8}, {-9, 5}, {2, -4}, true, true},
    };
    for (const Case& c : cases) {
        static int dim = 0;
        static double turn = 0;
        static std::int16_t lock = 0;
        turn = rho;
        lock = c.lock;
        Session s;
        s.then([] {
            zoomed_view_off_the_origin();
            dim = place_dim({-18, -6, turn, 12, 3, 1.5, 0, "12.37", 0.5, 0.625});
            in_module([] { api_set_lock(lock); });
        });
        s.menu(arch, "ARas");
        click_at(s, c.c1.x, c.c1.y);
        click_at(s, c.c2.x, c.c2.y);
        click_at(s, -1, 1);
        click_at(s, 1, -3);
        s.then([&] {
            const P p2{c.first ? p.x + c.d.x : p.x, c.first ? p.y + c.d.y : p.y};
            const P q2{c.second ? q.x + c.d.x : q.x, c.second ? q.y + c.d.y : q.y};
            const P want = own_frame(p2, q2, rho);
            expect_at(ref_of(dim), p2, c.what);
            expect_at(vec_of(dim, ldim::second_x), want, c.what);
            EXPECT_NEAR(rec_f64(record_of(dim), obj::rotation), rho, 1e-12) << c.what;
            EXPECT_EQ(text_of(dim + 1), two_places(std::hypot(want.x, want.y))) << c.what;
        });
        quit_without_saving(s);
        EXPECT_EQ(s.run(), 0);
    }
}

namespace {

// A point inside the text of dimension d, from its place, turn and size.
P inside_text_of(int d) {
    const ObjectRec t = record_of(d + 1);
    const double n = static_cast<double>(text_of(d + 1).size());
    const double w = rec_f32(t, text::char_width), h = rec_f32(t, text::char_height);
    const double r = rec_f64(t, obj::rotation), u = (1.5 * n - 0.5) * w / 2, v = h / 2;
    return {rec_f64(t, obj::ref_x) + u * std::cos(r) - v * std::sin(r),
            rec_f64(t, obj::ref_y) + u * std::sin(r) + v * std::cos(r)};
}

}  // namespace

// A dimension turned -30 degrees that measures along its own x or y, in a
// drawing in feet and inches and one in millimetres: the edit asks for that
// measure, and the fenced end with the fenced circle
// moves along it so that it reads the typed length, typed key by key. A
// value that is no number, left by a click on the prompt, is refused and
// asked again.
TEST_F(Assoc, EditOfAHorizontalOrVerticalTurnedDimensionMovesAlongItsOwnAxis) {
    const double rho = -30 * std::numbers::pi / 180;
    const P p{-20, -10}, ab{4, 9};
    const P q = second_point(p, rho, ab);  // about (-12.04, -4.21)
    struct Case {
        const char* what;
        std::uint16_t bits;
        P c1, c2, circle;  // the fence holds part of the dimension line
        std::int16_t units;
        int format;
        const char* asked;
        const char* keys;
        P moved;  // the fenced end's move in the dimension's own frame
        const char* reads;
    };
    const Case cases[] = {
        // In feet, shown as feet and inches: 9 feet made 6 feet 6 inches.
        {"vertical, second end", 2, {-16, -7}, {-11, -2}, {-12.5, -4.5}, 4, 2, "9'-0\"", "6'-6\"\r", {0, -2.5},
         "6'-6\""},
        // In millimetres: 4 made 5.5, typed with a minus.
        {"horizontal, first end", 1, {-18, -8}, {-22, -12}, {-19.5, -9.5}, 8, 0, "4.00", "-5.5\r", {-1.5, 0}, "5.50"},
    };
    for (const Case& c : cases) {
        static int dim = 0, circle = 0;
        static std::uint16_t bits = 0;
        static P circle_at;
        static std::int16_t units = 0;
        static int format = 0;
        bits = c.bits;
        circle_at = c.circle;
        units = c.units;
        format = c.format;
        Session s;
        std::string asked, refused;
        s.then([] {
            zoomed_view_off_the_origin();
            units_defs.units_code = units;
            set_dim_format(format, 2);
            dim = place_dim({-20, -10, -30 * std::numbers::pi / 180, 4, 9, 1, bits, "x", 0.5, 0.625});
            in_module([] {
                updateDimText(static_cast<std::int16_t>(dim), 0, 0);
                circle = api_addcircle1(circle_at.x, circle_at.y, 0.25);
            });
        });
        s.menu(arch, "ARae");
        click_at(s, c.c1.x, c.c1.y);
        click_at(s, c.c2.x, c.c2.y);
        s.then([] { post_click(pixel_under(inside_text_of(dim).x, inside_text_of(dim).y)); });
        s.then([&] { asked = front_text(3); });
        type_keys(s, "7x");
        s.hit(4);
        s.key('\r');
        s.then([&] { refused = front_text(2); }).key('\r');
        s.then([] { EXPECT_EQ(front_text(3), "7x"); });
        s.hit(4);
        s.then([] { plat::select_item_text(plat::dialog_item(plat::front_dialog(), 3), 0, 25); });
        type_keys(s, c.keys);
        s.then([&] {
            EXPECT_EQ(asked, c.asked) << c.what;
            EXPECT_EQ(refused, local(5402, 2)) << c.what;
            // The move in drawing coordinates: the own-frame move turned by rho.
            const P d{c.moved.x * std::cos(rho) - c.moved.y * std::sin(rho),
                      c.moved.x * std::sin(rho) + c.moved.y * std::cos(rho)};
            const bool first = c.moved.x != 0;
            const P p2{first ? p.x + d.x : p.x, first ? p.y + d.y : p.y};
            const P q2{first ? q.x : q.x + d.x, first ? q.y : q.y + d.y};
            expect_at(ref_of(dim), p2, c.what);
            expect_at(vec_of(dim, ldim::second_x), own_frame(p2, q2, rho), c.what);
            expect_at(ref_of(circle), {c.circle.x + d.x, c.circle.y + d.y}, c.what);
            EXPECT_EQ(text_of(dim + 1), c.reads) << c.what;
        });
        quit_without_saving(s);
        EXPECT_EQ(s.run(), 0);
    }
}

namespace {

// A horizontal dimension turned 0.3 whose texts a stretch must leave as
// they are when neither point it measures lies in the fence. `line` and
// `extension` are a point of its drawn dimension line (a marker drawn
// outside, for the short one) and of its first extension line, in its own
// frame, that the fence is dragged about.
struct Untouched {
    const char* what;
    P p;
    double a;
    std::uint16_t bits;
    const char* text;
    double w, h;
    const char* lower;  // a lower limit under the text, or null
    P line, extension;
};

constexpr double turn = 0.3, offset = 5;
constexpr std::uint16_t arrows_ext = 0x40 | 12 | 1;

// clang-format off
const Untouched untouched[] = {
    {"plain",   {-4, 2},  16, arrows_ext,      "16.00",         0.1, 0.125, nullptr, {4, offset},  {0, offset / 2}},
    {"typed",   {36, 2},  10, arrows_ext,      "(10)",          0.1, 0.125, nullptr, {2.5, offset}, {0, offset / 2}},
    {"dual",    {-4, 20}, 16, arrows_ext,      "16.00 [406.4]", 0.1, 0.125, nullptr, {4, offset},  {0, offset / 2}},
    // "12.00" in characters 1.5 wide needs 15 with its markers: they
    // stand outside, each 2 long.
    {"short",   {36, 20}, 12, arrows_ext | 32, "12.00",         1.5, 1.5,   nullptr, {-1, offset}, {0, offset / 2}},
    {"limits",  {-4, 38}, 16, arrows_ext,      "16.20",         0.1, 0.125, "15.90", {4, offset},  {0, offset / 2}},
};
// clang-format on

P in_world(const Untouched& u, P v) {
    return {u.p.x + v.x * std::cos(turn) - v.y * std::sin(turn), u.p.y + v.x * std::sin(turn) + v.y * std::cos(turn)};
}

// The picks snap to the tenth, the pixel: a fence 0.4 across about v.
double tenth(double v) { return std::round(v * 10) / 10; }

void drag_fence_about(Session& s, P v) {
    click_at(s, tenth(v.x) - 0.2, tenth(v.y) - 0.2);
    click_at(s, tenth(v.x) + 0.2, tenth(v.y) + 0.2);
}

std::vector<int> draw_untouched() {
    start_view();
    units_defs.increment = 0.1;
    output_defs.outside_marker_length = 2;
    output_defs.flags &= static_cast<std::uint16_t>(~of_dim_sizes_on_paper);
    std::vector<int> dims;
    for (const Untouched& u : untouched) {
        const int d = place_dim({u.p.x, u.p.y, turn, u.a, -2, offset, u.bits, nullptr});
        // The limits stand where they were moved by hand, off the middle.
        const P at = u.lower ? in_world(u, {u.a / 2 - 2, offset + u.h}) : P{0, 0};
        place_text(at.x, at.y, u.text, u.w, u.h, turn);
        if (u.lower)
            place_text(at.x + 1.5 * u.h * std::sin(turn), at.y - 1.5 * u.h * std::cos(turn), u.lower, u.w, u.h, turn);
        else
            in_module([d] { updateDimText(static_cast<std::int16_t>(d), 0, 0); });
        dims.push_back(d);
    }
    return dims;
}

// The header's count is left out: it follows the drawing's at every wait,
// the band a stretch draws and deletes included.
std::vector<ObjectRec> every_record() {
    std::vector<ObjectRec> all;
    for (int i = 0; i <= last_object(); ++i) all.push_back(record_of(i));
    set_rec_i16(all[0], hdr::object_count, 0);
    return all;
}

}  // namespace

// Each dimension with a fence about a point of its dimension line or of
// an extension line only, stretched: neither point it measures moved, so
// it keeps its texts, typed or not, and its markers' side byte for byte,
// gets no undo record and is counted nowhere. One with an end fenced
// still measures again.
TEST_F(Assoc, AStretchThatFencesNeitherMeasuredPointLeavesTheDimensionAsItIs) {
    static std::vector<int> dims;
    static std::vector<ObjectRec> before;
    Session s;
    s.then([] {
        dims = draw_untouched();
        ASSERT_TRUE(dim_has_limits(static_cast<std::int16_t>(dims[4])));
        before = every_record();
    });
    for (std::size_t k = 0; k < std::size(untouched); ++k) {
        const Untouched& u = untouched[k];
        for (const bool on_line : {true, false}) {
            const std::string what = std::string(u.what) + (on_line ? ", dimension line" : ", extension line");
            s.menu(arch, "ARas");
            drag_fence_about(s, in_world(u, on_line ? u.line : u.extension));
            click_at(s, 0, 0);
            click_at(s, 1, 0.5);
            s.then([what] {
                const std::vector<ObjectRec> now = every_record();
                ASSERT_GE(now.size(), before.size()) << what;
                for (std::size_t i = 0; i < before.size(); ++i)
                    EXPECT_EQ(std::memcmp(now[i].b, before[i].b, 128), 0) << what << ": record " << i;
                EXPECT_EQ(std::filesystem::file_size(UndoInDataFolder::path()), 0u) << what;
                char said[256] = {};
                RetrieveCStringMessage(said);
                EXPECT_STREQ(said, "") << what;
                before = now;
            });
        }
    }
    // The plain one's second point fenced and moved by (1, 0.5): it
    // measures 16 + cos 0.3 + 0.5 sin 0.3 = 17.1031 along its own x.
    const P q = in_world(untouched[0], {16, -2});
    s.menu(arch, "ARas");
    click_at(s, q.x - 0.5, q.y - 0.5);
    click_at(s, q.x + 0.5, q.y + 0.5);
    click_at(s, 0, 0);
    click_at(s, 1, 0.5);
    s.then([] { EXPECT_EQ(text_of(dims[0] + 1), "17.10"); });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

// A vertical dimension turned -0.2 whose "12.00" in characters 1.5 wide
// needs 15 with its markers, drawn with them inside (mode 0x4e). A stretch
// of its first point by (0.5, -1), or an edit of it to 10, measures it
// again and turns them outside; Undo gives every record of the drawing
// back byte for byte, the markers' side with them.
TEST_F(Assoc, UndoGivesAShortDimensionItsMarkersSideBack) {
    for (const bool edit : {false, true}) {
        static int dim = 0;
        static std::vector<ObjectRec> before;
        Session s;
        s.then([] {
            start_view();
            units_defs.increment = 0.1;
            dim = place_dim({12.5, 6.5, -0.2, 1.5, 12, -4, 0x4e, "12.00", 1.5, 1.5, -0.2 - std::numbers::pi / 2});
            in_module([] { updateDimText(static_cast<std::int16_t>(dim), 0, 0); });
            before = every_record();
        });
        s.menu(arch, edit ? "ARae" : "ARas");
        click_at(s, 12, 6);
        click_at(s, 13, 7);
        if (edit) {
            s.then([] { post_click(pixel_under(inside_text_of(dim).x, inside_text_of(dim).y)); });
            s.type(3, "10").hit(1);
        } else {
            click_at(s, 0, 0);
            click_at(s, 0.5, -1);
        }
        // (0.5, -1) turned back by 0.2 is (0.6887, -0.8807): 12.8807 along its own y.
        s.then([edit] {
            EXPECT_EQ(text_of(dim + 1), edit ? "10.00" : "12.88");
            EXPECT_EQ(rec_u16(record_of(dim), ldim::mode), 0x6e) << edit;
        });
        s.menu(arch, "ARun");
        s.then([edit] {
            const std::vector<ObjectRec> now = every_record();
            ASSERT_GE(now.size(), before.size());
            for (std::size_t i = 0; i < before.size(); ++i)
                EXPECT_EQ(std::memcmp(now[i].b, before[i].b, 128), 0)
                    << (edit ? "edit" : "stretch") << ": record " << i;
        });
        quit_without_saving(s);
        EXPECT_EQ(s.run(), 0);
    }
}

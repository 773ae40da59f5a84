// Walls whose points are typed into Coordinate Input, key by key, in a
// feet-and-inches drawing: the end cut made at the typed point wherever the
// pointer rests, and closed chains mitred at their closing corner whether
// they cut into what they cross or not.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/menu_items.h"
#include "commands/draw/wall.h"
#include "dialogs/settings/input_window.h"
#include "platform/ui/data_browser_qt.h"
#include "platform/ui/dialogs.h"
#include "store/units.h"
#include "tests/commands/draw/shape_steps.h"
#include "tests/commands/draw/view_steps.h"
#include "tests/support/toolkit_keys.h"

using namespace drav;
using namespace drav::shape_test;
using drav::test::Session;
using drav::test::toolkit_key;
using drav::test::toolkit_type;
using V = drav::view_test::Pt;

namespace {

constexpr int x_field = 5, y_field = 7;

QWidget* field(int id) { return plat::item_widget(GrabCRef(windInput, 0, id)); }

// A feet-and-inches drawing (its world unit the foot) with Coordinate Input
// open in absolute mode.
void feet_drawing(Session& s) {
    s.then([] {
        units_defs.units_code = uc_foot_inches;
        units_defs.increment = 0;
        misc_defs.input_mode = 1;
        misc_defs.user_origin_x = misc_defs.user_origin_y = 0;
        objopts->lock_mode = 0;
    });
    s.menu(kMyPaletteMenu, "PLin");
    s.then([] { ASSERT_NE(windInput, nullptr); });
}

// X typed over what its field holds, Tab, Y typed, Return: as a person
// enters a point from the keyboard.
void type_point(Session& s, const char* x, const char* y) {
    s.then([x = std::string(x), y = std::string(y)] {
        toolkit_key(field(x_field), Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
        toolkit_type(field(x_field), x);
        toolkit_key(field(x_field), Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
        toolkit_type(field(y_field), y);
        toolkit_key(field(y_field), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    });
    s.then([] {});
}

// A line typed from a to b with the line tool.
void typed_line(Session& s, const char* ax, const char* ay, const char* bx, const char* by) {
    start(s, tool_line);
    type_point(s, ax, ay);
    type_point(s, bx, by);
    key(s, 'Q');
}

// The pointer at a world point, no button pressed.
void park_pointer(Session& s, V p) { view_test::hover(s, p); }

void expect_line(int n, V a, V b) {
    const ObjectRec r = stored(n);
    EXPECT_EQ(obj_kind(r), ok_line) << "record " << n;
    EXPECT_NEAR(rec_f64(r, obj::ref_x), a.x, tol) << "record " << n;
    EXPECT_NEAR(rec_f64(r, obj::ref_y), a.y, tol) << "record " << n;
    EXPECT_NEAR(rec_f64(r, obj::ref_x) + rec_f64(r, line::dx), b.x, tol) << "record " << n;
    EXPECT_NEAR(rec_f64(r, obj::ref_y) + rec_f64(r, line::dy), b.y, tol) << "record " << n;
}

bool live(int n) { return is_live_object(test::stored(n)); }

// Inches to the drawing's feet.
constexpr double ft(double inches) { return inches / 12; }

}  // namespace

// A partition 4 1/2" wide typed from the south wall's inner face to the
// north wall's: both faces are opened into T-junctions, whether the pointer
// rests on empty paper or over a line that has nothing to do with the wall,
// and whether the faces lie in the view or beyond it.
TEST(TypedWall, BothEndsOfATypedPartitionCutTheFacesTheyEndOn) {
    // The view shows x 0 to 30' and y 0 to 30' * 675 / 952 = 21.27'.
    const struct Case {
        const char* name;
        const char *south, *north;  // y of the faces, typed
        double south_y, north_y;    // the same in inches
        V pointer;                  // where the pointer rests
    } cases[] = {
        // 2'-7 1/2" = 31.5"; 27'-6" = 330", beyond the top of the view.
        {"north face beyond the view, pointer on empty paper", "2'-7 1/2\"", "27'-6\"", 31.5, 330, {5, 12}},
        // Midway along the unrelated line.
        {"north face beyond the view, pointer over another line", "2'-7 1/2\"", "27'-6\"", 31.5, 330, {23, 10}},
        // 19'-4 3/4" = 232.75".
        {"both faces in the view, pointer over another line", "2'-7 1/2\"", "19'-4 3/4\"", 31.5, 232.75, {23, 10}},
        // 22'-1 1/2" = 265.5", above the view as well.
        {"both faces beyond the view, pointer on empty paper", "22'-1 1/2\"", "27'-6\"", 265.5, 330, {5, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // South face x 3'-2 1/4" = 38.25" to 27'-9" = 333"; north face x
        // 2'-10" = 34" to 28'-1 1/2" = 337.5"; an unrelated line from
        // (20', 8') to (26', 12').
        const V south_w{ft(38.25), ft(c.south_y)}, south_e{ft(333), ft(c.south_y)};
        const V north_w{ft(34), ft(c.north_y)}, north_e{ft(337.5), ft(c.north_y)};
        const V other_a{20, 8}, other_b{26, 12};
        Session s;
        feet_drawing(s);
        typed_line(s, "3'-2 1/4\"", c.south, "27'-9\"", c.south);
        typed_line(s, "2'-10\"", c.north, "28'-1 1/2\"", c.north);
        typed_line(s, "20'", "8'", "26'", "12'");
        // Two lines, pivot and handle on the right face, cutting.
        s.then([] {
            users_defs.wall_width = ft(4.5);
            set_mlin_count(users_defs, 2);
            set_mlin_spacing(users_defs, 0);
            set_mlin_cut(users_defs, 1);
            objopts->mline_opt1 = 2;
            objopts->mline_opt2 = 0;
            objopts->mline_opt3 = 1;
            objopts->mline_opt4 = 1;
        });
        start(s, tool_wall);
        park_pointer(s, c.pointer);
        type_point(s, "12'-6 1/2\"", c.south);
        type_point(s, "12'-6 1/2\"", c.north);
        // The end cut asks for a new first point.
        s.then([] { EXPECT_EQ(message(), prompt(34)); });
        key(s, 'Q');
        s.then([=] {
            // The lines were records n0 - 3 (south), n0 - 2 (north), n0 - 1.
            EXPECT_FALSE(live(n0 - 3));
            EXPECT_FALSE(live(n0 - 2));
            expect_line(n0 - 1, other_a, other_b);
            ASSERT_EQ(number_of_objects, n0 + 6);
            // Going north the right face (the pivot line) is x = 12'-6 1/2"
            // = 150.5", the left face 4 1/2" west of it, x = 146". Each face
            // keeps its part west of the left face and east of the right one.
            const double left = ft(146), right = ft(150.5);
            expect_line(n0, {left, south_w.y}, south_w);
            expect_line(n0 + 1, {right, south_e.y}, south_e);
            expect_line(n0 + 2, {left, north_w.y}, north_w);
            expect_line(n0 + 3, {right, north_e.y}, north_e);
            expect_line(n0 + 4, {left, south_w.y}, {left, north_w.y});
            expect_line(n0 + 5, {right, south_e.y}, {right, north_e.y});
        });
        run_unsaved(s);
    }
}

namespace {

// A length in inches as a feet-and-inches drawing writes it: 5'-1 1/2".
std::string feet_text(double inches) {
    const int feet = static_cast<int>(inches / 12);
    const double rest = inches - 12 * feet;
    std::string t = feet ? std::to_string(feet) + "'-" : "";
    t += std::to_string(static_cast<int>(rest));
    if (rest != static_cast<int>(rest)) t += " 1/2";
    return t + "\"";
}

struct ClosedCase {
    const char* name;
    std::vector<V> corners;  // inches, counter-clockwise; the chain returns to the first
};

// Where a face offset o to the left of the pivot line (inches) turns at
// corner p from direction a into direction b (unit vectors): p moved along
// the mitre, o (na + nb) / (1 + na . nb), na and nb the left normals.
V face_corner(V p, V a, V b, double o) {
    const V na = view_test::left_normal(a), nb = view_test::left_normal(b);
    return p + (o / (1 + view_test::dot(na, nb))) * (na + nb);
}

}  // namespace

// Closed chains typed corner by corner, back to the first: every corner is
// mitred, the closing one too, whether the wall cuts into what it crosses or
// not, and whichever line the pivot lies on.
TEST(TypedWall, AClosedChainIsMitredAtItsClosingCornerWithCuttingOnOrOff) {
    // Worked example, the obtuse closing corner (50", 40") of the third
    // chain with the pivot on the right face: the chain arrives along
    // (36, -48) / 60 = (0.6, -0.8), left normal (0.8, 0.6), and leaves along
    // (1, 0), left normal (0, 1); the left face 4 1/2" inside turns at
    // (50, 40) + 4.5 (0.8, 1.6) / (1 + 0.6) = (52.25", 44.5"): on the face
    // y = 40 + 4.5 leaving, and (52.25, 44.5) - (50 + 3.6, 40 + 2.7) =
    // (-1.35, 1.8) = -2.25 (0.6, -0.8) along the face arriving. The right
    // faces of the rectangles turn at (corner) +- 4 1/2" on both axes.
    static const ClosedCase shapes[] = {
        {"rectangle", {{40, 25.5}, {184, 25.5}, {184, 121.5}, {40, 121.5}}},
        {"L-shape", {{30, 20}, {210, 20}, {210, 86}, {114, 86}, {114, 170}, {30, 170}}},
        // Closing along (36, -48) into (1, 0): 126.87 degrees inside.
        {"obtuse closing corner", {{50, 40}, {230, 40}, {230, 88}, {14, 88}}},
    };
    constexpr double w = 4.5;
    const struct {
        const char* name;
        int pivot;           // 0 centre line, 1 right face, 2 left face
        double left, right;  // the faces' offsets left of the pivot line, inches
    } pivots[] = {{"centre", 0, w / 2, -w / 2}, {"right", 1, w, 0}, {"left", 2, 0, -w}};
    for (const ClosedCase& shape : shapes)
        for (const auto& pv : pivots)
            for (const bool cut : {false, true}) {
                SCOPED_TRACE(std::string(shape.name) + ", pivot " + pv.name + (cut ? ", cutting" : ", not cutting"));
                const int n = static_cast<int>(shape.corners.size());
                Session s;
                feet_drawing(s);
                s.then([cut, p = pv.pivot] {
                    users_defs.wall_width = ft(w);
                    set_mlin_count(users_defs, 2);
                    set_mlin_spacing(users_defs, 0);
                    set_mlin_cut(users_defs, cut ? 1 : 0);
                    objopts->mline_opt1 = 2;
                    objopts->mline_opt2 = 0;
                    objopts->mline_opt3 = static_cast<std::int16_t>(p);
                    objopts->mline_opt4 = static_cast<std::int16_t>(p);
                });
                start(s, tool_wall);
                park_pointer(s, {27, 3});
                for (int k = 0; k <= n; ++k) {
                    const V c = shape.corners[k % n];
                    type_point(s, feet_text(c.x).c_str(), feet_text(c.y).c_str());
                }
                // Closed: the next point begins a new wall.
                s.then([] { EXPECT_EQ(message(), prompt(34)); });
                key(s, 'Q');
                s.then([&shape, pv, n] {
                    ASSERT_EQ(number_of_objects, n0 + 2 * n);
                    const auto dir = [&](int k) {
                        return view_test::unit(shape.corners[(k + 1) % n] - shape.corners[k]);
                    };
                    // Segment k runs from corner k to corner k + 1: its left
                    // face, then its right face.
                    for (int k = 0; k < n; ++k) {
                        SCOPED_TRACE(k);
                        const int next = (k + 1) % n;
                        const V in0 = dir((k + n - 1) % n), d = dir(k), out = dir(next);
                        int r = n0 + 2 * k;
                        for (const double o : {pv.left, pv.right}) {
                            const V a = face_corner(shape.corners[k], in0, d, o);
                            const V b = face_corner(shape.corners[next], d, out, o);
                            expect_line(r++, {ft(a.x), ft(a.y)}, {ft(b.x), ft(b.y)});
                        }
                    }
                });
                run_unsaved(s);
            }
}

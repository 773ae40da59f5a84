// Aligning objects one by one against hand-worked places, and the module
// undo that takes an align back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "base/paths.h"
#include "api/api_calls.h"
#include "modules/lib/undo_file.h"
#include "modules/modules.h"
#include "platform/core/files.h"
#include "tests/api/api_fixture.h"
#include "tests/api/module_session.h"
#include "tests/support/workfile.h"

using namespace drav;
using namespace drav::test;

namespace {

using Point = std::pair<double, double>;

std::filesystem::path undo_path() { return UndoInDataFolder::path(); }

class Align : public Api {
protected:
    void SetUp() override {
        Api::SetUp();
        probe::commander() = 0;
        module_table[2] = AlignObjMain;
        module_table[4] = UndoMain;
    }
    UndoInDataFolder undo_folder_;
    static Point ref_of(std::int16_t i) {
        Point p;
        api_getobj_initx(i, &p.first);
        api_getobj_inity(i, &p.second);
        return p;
    }
    static Point end_of(std::int16_t i) {
        Point p;
        api_getline_finx(i, &p.first);
        api_getline_finy(i, &p.second);
        return p;
    }
    // Aligns the objects as the command does once the point is picked.
    static void align(const std::vector<std::int16_t>& objects, std::int16_t mode, double x, double y) {
        in_module([&] {
            std::int16_t ref = -1;
            ASSERT_EQ(createUndoFile(&ref), 0);
            for (std::int16_t i : objects) calcOffset(i, mode, x, y, ref);
            closeUndoFile(&ref);
        });
    }
};

void expect_near(Point got, Point want, const char* what) {
    EXPECT_NEAR(got.first, want.first, 1e-9) << what;
    EXPECT_NEAR(got.second, want.second, 1e-9) << what;
}

TEST_F(Align, LeftEdgesOfLinesGoToTheClickWhicheverEndTheyAre) {
    std::vector<std::int16_t> n;
    in_module([&] {
        n.push_back(api_addline1(3, 0, 8, 0));
        n.push_back(api_addline1(20, 1, 12, 1));
        n.push_back(api_addline1(5, 2, 6, 2));
    });
    align(n, 4, 10, 77);
    expect_near(ref_of(n[0]), {10, 0}, "first start");
    expect_near(end_of(n[0]), {15, 0}, "first end");
    expect_near(ref_of(n[1]), {18, 1}, "second start");
    expect_near(end_of(n[1]), {10, 1}, "second end");
    expect_near(ref_of(n[2]), {10, 2}, "third start");
    expect_near(end_of(n[2]), {11, 2}, "third end");

    // The module undo puts all three back, byte for byte.
    custom_event(1, 502, 1, 0, "", nullptr);
    expect_near(ref_of(n[0]), {3, 0}, "first back");
    expect_near(ref_of(n[1]), {20, 1}, "second back");
    expect_near(ref_of(n[2]), {5, 2}, "third back");
    expect_near(end_of(n[1]), {12, 1}, "second end back");
}

TEST_F(Align, EachModeOfOneSlantedLine) {
    struct Case {
        std::int16_t mode;
        Point ref;
    };
    // The line (2,3)-(6,1): x from 2 to 6, y from 1 to 3; the click (10, 20).
    const Case cases[] = {
        {4, {10, 3}},  {5, {6, 3}},  {6, {8, 21}}, {7, {2, 20}},
        {8, {2, 22}},  {9, {2, 21}}, {10, {8, 3}},
    };
    for (const Case& c : cases) {
        std::int16_t n = 0;
        in_module([&] { n = api_addline1(2, 3, 6, 1); });
        align({n}, c.mode, 10, 20);
        expect_near(ref_of(n), c.ref, std::to_string(c.mode).c_str());
    }
}

TEST_F(Align, CirclesAndArcsCountAsTheirFullCircle) {
    std::int16_t circle = 0, arc = 0, polygon = 0;
    in_module([&] {
        circle = api_addcircle1(7, -3, 2);
        arc = api_addarc1(4, 4, 1.5, 0.2, 1.1, 1);
        polygon = api_addpolygon1(-5, 6, 3, 6);
    });
    align({circle}, 7, 99, 5);
    expect_near(ref_of(circle), {7, 3}, "circle top on 5");
    align({arc}, 5, 10, 99);
    expect_near(ref_of(arc), {8.5, 4}, "arc right on 10");
    align({polygon}, 8, 0, -1);
    expect_near(ref_of(polygon), {-5, 2}, "polygon bottom on -1");
}

TEST_F(Align, ABezierCountsItsCurveNotItsControlPoints) {
    std::int16_t left = 0, bulge = 0;
    in_module([&] {
        // From (6, 2) leftward to (2, 2); its far end is its smallest x.
        left = api_addbezier1(6, 2, 2, 2, 6, 2, 2, 2);
        // From (0, 0) to (2, 0) through y 3 at t = 1/2; its control points lie at y 4.
        bulge = api_addbezier1(0, 0, 2, 0, 0, 4, 2, 4);
    });
    ASSERT_GT(left, 0);
    ASSERT_GT(bulge, 0);
    align({left}, 4, 10, 50);
    expect_near(ref_of(left), {14, 2}, "left end on 10");
    align({bulge}, 7, 50, 10);
    expect_near(ref_of(bulge), {0, 7}, "top of the curve on 10");
}

TEST_F(Align, ATurnedRectangleUsesItsTurnedCorners) {
    std::int16_t rect = 0;
    in_module([&] {
        rect = api_addrect1(0, 0, 4, 2);
        const double quarter = std::numbers::pi / 2;
        api_rotate_absolute(rect, &quarter);
    });
    ASSERT_GT(rect, 0);
    expect_near(ref_of(rect), {0, 0}, "before");
    align({rect}, 4, 10, 0);
    expect_near(ref_of(rect), {12, 0}, "left edge on 10");
}

TEST_F(Align, ATextIsOneAndAHalfWidthsACharacter) {
    std::int16_t text = 0;
    in_module([&] { text = api_addtext1(1, 1, 1, 2, 0, "ABCD"); });
    ASSERT_GT(text, 0);
    align({text}, 5, 20, 0);
    expect_near(ref_of(text), {14.5, 1}, "right edge 5.5 on 20");
}

TEST_F(Align, ABezierLinesUpByTheCurveFromItsStart) {
    std::int16_t bez = 0;
    // From (2,5) to (6,5), bulging up to y 6.5 with both controls at y 7.
    in_module([&] { bez = api_addbezier1(2, 5, 6, 5, 3, 7, 5, 7); });
    ASSERT_GT(bez, 0);
    align({bez}, 4, 10, 0);
    expect_near(ref_of(bez), {10, 5}, "left end on 10");
    align({bez}, 7, 0, 20);
    expect_near(ref_of(bez), {10, 18.5}, "top 1.5 above the start on 20");
}

// The extent of an object about its reference point, worked out from its
// own geometry: xmin, xmax, ymin, ymax.
struct Extent {
    double xl, xr, yb, yt;
};

// A box w by h from its reference corner, turned by r.
Extent turned_box(double w, double h, double r) {
    const double c = std::cos(r), s = std::sin(r);
    const double xs[] = {0, w * c, w * c - h * s, -h * s}, ys[] = {0, w * s, w * s + h * c, h * c};
    return {*std::min_element(xs, xs + 4), *std::max_element(xs, xs + 4), *std::min_element(ys, ys + 4),
            *std::max_element(ys, ys + 4)};
}

// Every mode for objects turned, slanted, downward and off the origin: the
// edge or middle each mode names lands on the picked (-12.5, 4.25) and the
// other coordinate stays.
TEST_F(Align, EveryModeLandsTheNamedEdgeOnThePickInGeneralPosition) {
    constexpr double px = -12.5, py = 4.25;
    const double deg = std::numbers::pi / 180;
    struct Case {
        const char* what;
        std::function<std::int16_t()> add;
        Extent e;
    };
    const Case cases[] = {
        {"rectangle turned 30 degrees", [&] {
             const std::int16_t n = api_addrect1(-7, -3, -2, -1);
             const double a = 30 * deg;
             api_rotate_absolute(n, &a);
             return n;
         }, turned_box(5, 2, 30 * deg)},
        // Its sizes are kept as floats: these two are exact.
        {"text turned down 50 degrees", [&] {
             const std::int16_t n = api_addtext1(-4, -6, 0.75, 1.25, 0, "WXYZ");
             const double a = -50 * deg;
             api_rotate_absolute(n, &a);
             return n;
         }, turned_box(0.75 * (1.5 * 4 - 0.5), 1.25, -50 * deg)},
        {"symbol turned 120 degrees", [&] {
             ObjectRec r = Drawing::object(ok_symbol, 3, -9);
             set_rec_f64(r, sym::width, 2.5);
             set_rec_f64(r, sym::height, 1.5);
             set_rec_f64(r, sym::scale_x, 1);
             set_rec_f64(r, sym::scale_y, 1);
             set_rec_f64(r, obj::rotation, 120 * deg);
             return static_cast<std::int16_t>(Api::place(r));
         }, turned_box(2.5, 1.5, 120 * deg)},
        {"line downward to the left", [] { return api_addline1(5, -2, -3, -8); }, {-8, 0, -6, 0}},
        {"circle", [] { return api_addcircle1(-6, -2, 1.75); }, {-1.75, 1.75, -1.75, 1.75}},
        {"turned arc", [&] { return api_addarc1(2, -5, 3, 200 * deg, 250 * deg, 0); }, {-3, 3, -3, 3}},
        {"ellipse of unequal radii", [&] {
             const double cx = -3, cy = -4, r1 = 4, r2 = 1.5;
             const std::int16_t n = api_addellipse1(&cx, &cy, &r1, &r2);
             const double a = 25 * deg;
             api_rotate_absolute(n, &a);
             return n;
         }, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        for (std::int16_t mode = 4; mode <= 10; ++mode) {
            // The align before left its object current; an absolute turn is
            // taken from the current handle and pivot, so clear them first.
            currentitem = 0;
            pivotx = pivoty = ohandx = ohandy = 0;
            std::int16_t n = 0;
            in_module([&] { n = c.add(); });
            ASSERT_GT(n, 0) << c.what;
            const Point before = ref_of(n);
            align({n}, mode, px, py);
            const Point p = ref_of(n);
            const double xl = p.first + c.e.xl, xr = p.first + c.e.xr, yb = p.second + c.e.yb, yt = p.second + c.e.yt;
            const std::string what = std::string(c.what) + ", mode " + std::to_string(mode);
            const bool moves_x = mode == 4 || mode == 5 || mode == 6 || mode == 10;
            const bool moves_y = mode == 6 || mode == 7 || mode == 8 || mode == 9;
            if (moves_x) {
                EXPECT_NEAR(mode == 4 ? xl : mode == 5 ? xr : (xl + xr) / 2, px, 1e-9) << what;
            } else {
                EXPECT_NEAR(p.first, before.first, 1e-9) << what;
            }
            if (moves_y) {
                EXPECT_NEAR(mode == 8 ? yb : mode == 7 ? yt : (yb + yt) / 2, py, 1e-9) << what;
            } else {
                EXPECT_NEAR(p.second, before.second, 1e-9) << what;
            }
        }
    }
}

TEST_F(Align, EveryMoveLeavesOneRecordOfTheOldPlace) {
    std::vector<std::int16_t> n;
    in_module([&] {
        n.push_back(api_addline1(3, 0, 8, 0));
        n.push_back(api_addline1(20, 1, 12, 1));
    });
    align(n, 4, 10, 0);
    std::ifstream in(undo_path(), std::ios::binary);
    const std::vector<std::uint8_t> b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_EQ(b.size(), 168u);
    const UndoDataRec second = decode_undo_record(&b[84]);
    EXPECT_EQ(second.action, 1);
    EXPECT_EQ(second.index, n[1]);
    EXPECT_EQ(second.value[0], 20);
    EXPECT_EQ(second.value[1], 1);
}

}  // namespace

// Notes typed after a dimension's number are no part of it: "+.5" over
// "-.5" far below it, "TYP" just past it. Aligned left on x = 20
// with the number, the dimension and its number move by 18, the notes
// stay where they are.
TEST_F(Align, NotesAfterADimensionStayWhereTheyAre) {
    std::vector<std::int16_t> n;
    ObjectRec dim = Drawing::object(ok_lindim, 2, 1);
    set_rec_f64(dim, ldim::second_x, 4);
    set_rec_u16(dim, ldim::mode, 1);
    in_module([&] {
        n.push_back(static_cast<std::int16_t>(Api::place(dim)));
        n.push_back(api_addtext1(3, 1.6, 0.1, 0.125, 0, "4.00"));
        // Where tolerances begin along the number (1.5 x 0.1 x 4 + 0.05 =
        // 0.65 on), but 2.6 under it; "TYP" one cell past it.
        n.push_back(api_addtext1(3.65, -1, 0.1, 0.125, 0, "+.5"));
        n.push_back(api_addtext1(3.65, -1.1875, 0.1, 0.125, 0, "-.5"));
        n.push_back(api_addtext1(3.75, 1.6, 0.1, 0.125, 0, "TYP"));
    });
    std::vector<Point> before;
    for (std::int16_t i : n) before.push_back(ref_of(i));
    const std::vector<std::int16_t> list{2, n[0], n[1]};
    in_module([&] {
        std::int16_t ref = -1;
        ASSERT_EQ(createUndoFile(&ref), 0);
        align_members(list.data(), 4, 20, 77, ref);
        closeUndoFile(&ref);
    });
    const double shift[] = {18, 18, 0, 0, 0};
    for (std::size_t k = 0; k < n.size(); ++k)
        expect_near(ref_of(n[k]), {before[k].first + shift[k], before[k].second}, std::to_string(k).c_str());
}

// A dimension with its number and tolerances, a feature control frame (its
// head symbol, a text and three lines) and a lone line, aligned left on
// x = 20 as one group: the dimension's reference point goes to 20 and its
// texts move with it, the frame's left edge goes to 20 and all of it moves
// alike, the line's left end goes to 20.
TEST_F(Align, ADimensionAndAFrameEachMoveAsOnePiece) {
    std::vector<std::int16_t> n;
    ObjectRec dim = Drawing::object(ok_lindim, 2, 1);
    set_rec_f64(dim, ldim::second_x, 4);
    set_rec_u16(dim, ldim::mode, 1);
    ObjectRec head = Drawing::object(ok_symbol, 10, 5);
    set_rec_str(head, sym::library, sym::library_size, "Geolib");
    set_sym_number(head, 2);
    set_rec_f64(head, sym::width, 1.5);
    set_rec_f64(head, sym::height, 1);
    set_rec_f64(head, sym::scale_x, 1);
    set_rec_f64(head, sym::scale_y, 1);
    in_module([&] {
        n.push_back(static_cast<std::int16_t>(Api::place(dim)));
        n.push_back(api_addtext1(3, 1.6, 0.1, 0.125, 0, "4.00"));
        n.push_back(api_addtext1(3.65, 1.69375, 0.1, 0.125, 0, "+.005"));
        n.push_back(api_addtext1(3.65, 1.50625, 0.1, 0.125, 0, "-.002"));
        n.push_back(static_cast<std::int16_t>(Api::place(head)));
        n.push_back(api_addtext1(11.75, 5.25, 0.25, 0.5, 0, "0.05"));
        n.push_back(api_addline1(11.5, 5, 14, 5));
        n.push_back(api_addline1(14, 5, 14, 6));
        n.push_back(api_addline1(11.5, 6, 14, 6));
        n.push_back(api_addline1(3, 9, 1, 8));
    });
    std::vector<Point> before;
    for (std::int16_t i : n) before.push_back(ref_of(i));
    std::vector<std::int16_t> list{static_cast<std::int16_t>(n.size())};
    list.insert(list.end(), n.begin(), n.end());
    in_module([&] {
        std::int16_t ref = -1;
        ASSERT_EQ(createUndoFile(&ref), 0);
        align_members(list.data(), 4, 20, 77, ref);
        closeUndoFile(&ref);
    });
    // Dimension +18, frame +10 (from its head's left edge at 10), line +19.
    const double shift[] = {18, 18, 18, 18, 10, 10, 10, 10, 10, 19};
    for (std::size_t k = 0; k < n.size(); ++k)
        expect_near(ref_of(n[k]), {before[k].first + shift[k], before[k].second}, std::to_string(k).c_str());

    // One undo record each: the module undo puts every piece back.
    custom_event(1, 502, 1, 0, "", nullptr);
    for (std::size_t k = 0; k < n.size(); ++k) expect_near(ref_of(n[k]), before[k], std::to_string(k).c_str());
}

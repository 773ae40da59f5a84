// Aligning objects one by one against hand-worked places, and the module
// undo that takes an align back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <numbers>
#include <vector>

#include "base/paths.h"
#include "extension/api/api_calls.h"
#include "extension/modules/lib/undo_file.h"
#include "extension/modules/modules.h"
#include "platform/core/files.h"
#include "tests/extension/api_fixture.h"
#include "tests/extension/module_session.h"
#include "tests/support/workfile.h"

using namespace drav;
using namespace drav::test;

namespace {

using Point = std::pair<double, double>;

// Path of the undo file kept by UndoInDataFolder. The last test reads back the records an align
// writes there.
std::filesystem::path undo_path() { return UndoInDataFolder::path(); }

class Align : public Api {
protected:
    // Api::SetUp runs first, then AlignObjMain and UndoMain are placed in module_table for every
    // test.
    void SetUp() override {
        Api::SetUp();
        probe::commander() = 0;
        module_table[2] = AlignObjMain;
        module_table[4] = UndoMain;
    }
    // Lives as long as the fixture, so the undo file that each align writes sits at the path
    // undo_path returns.
    UndoInDataFolder undo_folder_;
    // Reads an object's reference point. For a line this is its start, which is how the tests tell
    // where each line went.
    static Point ref_of(std::int16_t i) {
        Point p;
        api_getobj_initx(i, &p.first);
        api_getobj_inity(i, &p.second);
        return p;
    }
    // Reads a line's far end, which shows whether the line moved whole rather than being
    // stretched.
    static Point end_of(std::int16_t i) {
        Point p;
        api_getline_finx(i, &p.first);
        api_getline_finy(i, &p.second);
        return p;
    }
    // Aligns the objects as the command does once the point is picked.
    static void align(const std::vector<std::int16_t>& objects, std::int16_t mode, double x, double y) {
        // Runs the align as one undo step. createUndoFile must return 0 and set ref, each object's
        // offset is then worked out and recorded under that ref in list order, and closeUndoFile
        // ends the step. A failing ASSERT leaves only the lambda, so closeUndoFile is skipped in
        // that case.
        in_module([&] {
            std::int16_t ref = -1;
            ASSERT_EQ(createUndoFile(&ref), 0);
            for (std::int16_t i : objects) calcOffset(i, mode, x, y, ref);
            closeUndoFile(&ref);
        });
    }
};

// Compares both coordinates to within 1e-9; the label names the point that failed.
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
    // Mode 4 moves each line's smaller x to 10 and leaves y alone: (3..8) shifts by +7 to 10..15,
    // (20..12) by -2 to 18..10, and (5..6) by +5 to 10..11. The 77 has no effect.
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
    // Worked from the line's box: mode 5 moves right edge 6 to 10 (shift +4, start x 6); mode 6
    // moves the centre (4, 2) to (10, 20); mode 7 moves top 3 to 20 (+17); mode 8 moves bottom 1
    // to 20 (+19, start y 22); mode 9 moves middle y 2 to 20; mode 10 moves only middle x 4 to 10.
    // A fresh line for each case keeps the moves from adding up.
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
    // Each shape is measured by its full circle. Circle radius 2 at y -3 has its top at -1, so
    // moving it to 5 is +6. The arc's right edge 4 + 1.5 = 5.5 moved to 10 is +4.5. The polygon's
    // bottom 6 - 3 = 3 moved to -1 is -4.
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
    // The add calls return a positive index only when the curve was made, and the aligns below
    // need a real object.
    ASSERT_GT(left, 0);
    ASSERT_GT(bulge, 0);
    // The curve's least x is its end at 2, so the shift to 10 is +8 and the start moves from 6 to
    // 14.
    align({left}, 4, 10, 50);
    expect_near(ref_of(left), {14, 2}, "left end on 10");
    // The top of the curve is 3, three quarters of the control height 4, so the shift to 10 is +7.
    // Measuring the control points would give 6 instead.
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
    // After the quarter turn the 4 x 2 rectangle lies over x -2..0 with its reference still at (0,
    // 0). Its left edge -2 moves by +12 to 10.
    align({rect}, 4, 10, 0);
    expect_near(ref_of(rect), {12, 0}, "left edge on 10");
}

TEST_F(Align, ATextIsOneAndAHalfWidthsACharacter) {
    std::int16_t text = 0;
    in_module([&] { text = api_addtext1(1, 1, 1, 2, 0, "ABCD"); });
    ASSERT_GT(text, 0);
    // The right edge lies 5.5 past the reference x 1, at 6.5. Moving it to 20 is +13.5, which puts
    // the reference at 14.5.
    align({text}, 5, 20, 0);
    expect_near(ref_of(text), {14.5, 1}, "right edge 5.5 on 20");
}

TEST_F(Align, ABezierLinesUpByTheCurveFromItsStart) {
    std::int16_t bez = 0;
    // From (2,5) to (6,5), bulging up to y 6.5 with both controls at y 7.
    in_module([&] { bez = api_addbezier1(2, 5, 6, 5, 3, 7, 5, 7); });
    ASSERT_GT(bez, 0);
    // The left end 2 goes to 10, a shift of +8.
    align({bez}, 4, 10, 0);
    expect_near(ref_of(bez), {10, 5}, "left end on 10");
    // The top of the curve is 5 + 0.75 * 2 = 6.5, which is 1.5 above the start. Moving it to 20 is
    // +13.5, so start y goes from 5 to 18.5 and x stays 10.
    align({bez}, 7, 0, 20);
    expect_near(ref_of(bez), {10, 18.5}, "top 1.5 above the start on 20");
}

TEST_F(Align, EveryMoveLeavesOneRecordOfTheOldPlace) {
    std::vector<std::int16_t> n;
    in_module([&] {
        n.push_back(api_addline1(3, 0, 8, 0));
        n.push_back(api_addline1(20, 1, 12, 1));
    });
    align(n, 4, 10, 0);
    // Two lines give 168 bytes, two records of 84. The second record, at offset 84, holds action
    // 1, the second line's index and its start (20, 1) from before the move.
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

// The Bezier chain of the curve tool driven through the running program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/bezier.h"
#include "tests/commands/draw/curve_steps.h"
#include "tests/commands/draw/view_steps.h"

using namespace drav;
using namespace drav::shape_test;
using namespace drav::curve_test;
using drav::test::Session;

namespace {

void bezier_options(std::int16_t two_clicks) {
    objopts->bez_opt1 = 1;
    objopts->bez_opt2 = two_clicks;
    objopts->bez_opt5 = 0;
}

}  // namespace

TEST(BezierCommand, OneClickShapesBothControlsAndTheNextPieceStartsAtTheEnd) {
    Session s;
    s.then([] { bezier_options(0); });
    start(s, tool_curve);
    s.then([] { EXPECT_EQ(message(), prompt(18)); });
    s.click(p(0, 0));
    s.then([] { EXPECT_EQ(message(), prompt(20)); });
    // The end is asked with a line from the first point.
    hover(s, p(4, 3));
    s.then([] {
        EXPECT_NEAR(rec_f64(info, line::dx) / u, 4, 1e-6);
        EXPECT_NEAR(rec_f64(info, line::dy) / u, 3, 1e-6);
    });
    s.click(p(10, 0));
    s.then([] { EXPECT_EQ(message(), prompt(21)); });
    // Straight above the end, the controls follow already.
    hover(s, p(10, 4));
    s.then([] { EXPECT_NEAR(rec_f64(info, bez::c1y) / u, 4, 1e-6); });
    hover(s, p(5, 5));
    count_is(s, 0);
    s.click(p(5, 5));
    count_is(s, 1);
    s.then([] { expect_bez(n0, {0, 0, 5, 5, 5, 5, 10, 0}); });
    s.click(p(20, 0));
    s.click(p(15, -5));
    count_is(s, 2);
    s.then([] { expect_bez(n0 + 1, {10, 0, 5, -5, 5, -5, 10, 0}); });
    key(s, 'Q');
    ended(s);
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

TEST(BezierCommand, TwoClicksFixTheFirstControlThenTheSecond) {
    Session s;
    s.then([] { bezier_options(1); });
    start(s, tool_curve);
    s.click(p(0, 0));
    s.click(p(10, 0));
    s.click(p(2, 4));  // fixes the first control point
    count_is(s, 0);
    hover(s, p(6, 6));
    s.then([] {
        EXPECT_NEAR(rec_f64(info, bez::c1x) / u, 2, 1e-6);
        EXPECT_NEAR(rec_f64(info, bez::c1y) / u, 4, 1e-6);
        EXPECT_NEAR(rec_f64(info, bez::c2x) / u, 6, 1e-6);
    });
    s.click(p(8, -3));
    count_is(s, 1);
    s.then([] {
        expect_bez(n0, {0, 0, 2, 4, 8, -3, 10, 0});
        EXPECT_EQ(objopts->bez_opt2, 1);
    });
    key(s, 'Q');
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

// 'B', 'F' and 'S' choose which control follows, end the two-click way in
// the stored options, and hold for their segment only.
TEST(BezierCommand, TheShapingKeysChooseTheControlsAndEndTwoClicks) {
    struct Case {
        char key;
        Bez second;  // the segment shaped after the key
    };
    const Case cases[] = {
        {'B', {10, 0, 3, 4, 3, 4, 10, 0}},
        {'F', {10, 0, 3, 4, 4, 6, 10, 0}},  // the second control as inherited
        {'S', {10, 0, 4, 6, 3, 4, 10, 0}},  // the first control as inherited
    };
    Session s;
    for (const Case& c : cases) {
        s.then([] { bezier_options(0); });
        start(s, tool_curve);
        s.click(p(0, 0));
        s.click(p(10, 0));
        s.click(p(4, 6));
        s.then([] { objopts->bez_opt2 = 1; });
        // The key typed with the click, before the pointer moves a control.
        s.then([&c] {
            test::post_click(p(20, 0));
            test::post_key(c.key);
        });
        s.then([] {});
        s.then([] { EXPECT_EQ(objopts->bez_opt2, 0); });
        s.click(p(13, 4));  // one click stores: the two-click way has ended
        count_is(s, 2);
        s.then([&c] {
            SCOPED_TRACE(c.key);
            expect_bez(n0 + 1, c.second);
        });
        s.click(p(30, 0));  // the next segment: both follow again
        s.click(p(22, -1));
        count_is(s, 3);
        s.then([&c] {
            SCOPED_TRACE(c.key);
            expect_bez(n0 + 2, {20, 0, 2, -1, 2, -1, 10, 0});
        });
        key(s, 'Q');
    }
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

TEST(BezierCommand, TheGuidesOptionRulesWhileTheCommandRunsOnly) {
    Session s;
    s.then([] {
        bezier_options(0);
        objopts->bez_opt5 = 1;
        bez_guides = 0;
    });
    start(s, tool_curve);
    s.click(p(0, 0));
    s.click(p(10, 0));
    hover(s, p(5, 5));
    s.then([] { EXPECT_EQ(bez_guides, 1); });
    s.then([] { objopts->bez_opt5 = 0; });  // the settings changed meanwhile
    hover(s, p(6, 5));
    s.then([] {
        EXPECT_EQ(bez_guides, 0);
        objopts->bez_opt5 = 1;
    });
    hover(s, p(5, 6));
    s.then([] { EXPECT_EQ(bez_guides, 1); });
    key(s, 'Q');
    s.then([] { EXPECT_EQ(bez_guides, 0); });
    EXPECT_EQ(s.run(), 0);
}

TEST(BezierCommand, UndoAtTheEndPointTakesBackThePieceAndEscAll) {
    Session s;
    auto before = snapshot_after(s, [] { bezier_options(0); });
    start(s, tool_curve);
    s.click(p(0, 0));
    s.click(p(10, 0));
    s.click(p(5, 5));
    s.click(p(20, 0));
    s.click(p(15, 5));
    count_is(s, 2);
    key(s, 'U');  // while the third end point is asked
    count_is(s, 1);
    s.click(p(20, 10));  // from the removed piece's start (10, 0)
    s.click(p(15, 5));
    count_is(s, 2);
    s.then([] { expect_bez(n0 + 1, {10, 0, 5, 5, 5, 5, 10, 10}); });
    key(s, 27);
    count_is(s, 0);
    ended_as_before(s, before);
    EXPECT_EQ(s.run(), 0);
}

TEST(BezierCommand, AnotherCurveTypeRunsTheBSpline) {
    Session s;
    s.then([] { objopts->bez_opt1 = 2; });
    start(s, tool_curve);
    s.then([] { EXPECT_EQ(message(), prompt(18)); });
    s.click(p(0, 0));
    s.then([] { EXPECT_EQ(message(), prompt(40)); });
    key(s, 'Q');
    ended(s);
    count_is(s, 0);
    EXPECT_EQ(s.run(), 0);
}

// ---- Points beyond the view ----

namespace {

using V = view_test::Pt;

// A point clicked in the view, or typed into the input window off it.
struct Given {
    V p;
    bool typed;
};

// A segment's end and shape: with one click `c1` shapes both controls.
struct Piece {
    Given end, c1, c2;
};

struct OffViewCase {
    const char* name;
    std::int16_t two_clicks;
    Given start;
    std::vector<Piece> pieces;
};

class BezierOffTheView : public testing::TestWithParam<OffViewCase> {};

void give(Session& s, const Given& g, V hover_first) {
    view_test::hover(s, hover_first);
    if (g.typed)
        view_test::typed(s, g.p);
    else
        view_test::click(s, g.p);
}

}  // namespace

TEST_P(BezierOffTheView, PointsTypedOffTheViewAreStoredAsGiven) {
    static OffViewCase c;
    c = GetParam();
    Session s;
    view_test::millimetre_view(s);
    s.then([] {
        bezier_options(c.two_clicks);
        // Typed points lie off the view, clicked ones in it.
        std::vector<Given> all{c.start};
        for (const Piece& k : c.pieces) {
            all.insert(all.end(), {k.end, k.c1});
            if (c.two_clicks) all.push_back(k.c2);
        }
        for (const Given& g : all) EXPECT_EQ(view_test::in_view(g.p), !g.typed) << g.p.x << ", " << g.p.y;
    });
    s.menu(4, "PLin");
    view_test::start(s, tool_curve);
    give(s, c.start, {50, 30});
    for (const Piece& k : c.pieces) {
        give(s, k.end, {35, 25});
        give(s, k.c1, {60, 40});
        if (c.two_clicks) give(s, k.c2, {45, 12});
    }
    count_is(s, static_cast<int>(c.pieces.size()));
    key(s, 'Q');
    s.then([] {
        V from = c.start.p;
        for (std::size_t i = 0; i < c.pieces.size(); ++i) {
            SCOPED_TRACE(i);
            const Piece& k = c.pieces[i];
            view_test::expect_bezier(stored(n0 + static_cast<int>(i)), from, k.c1.p, c.two_clicks ? k.c2.p : k.c1.p,
                                     k.end.p);
            from = k.end.p;
        }
    });
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

// The view shows about x 21 to 81 and y 6.5 to 49 (millimetres).
INSTANTIATE_TEST_SUITE_P(
    MillimetresOffTheOrigin, BezierOffTheView,
    testing::Values(OffViewCase{"one_click_from_left_of_the_view_with_controls_above_it",
                                0,
                                {{-127.5, 22.5}, true},
                                {{{{45, 20}, false}, {{72.5, 87.5}, true}, {}},
                                 {{{222.5, -67.5}, true}, {{70.5, 12}, false}, {}}}},
                    OffViewCase{"two_clicks_with_ends_and_controls_beyond_every_edge",
                                1,
                                {{30, 40}, false},
                                {{{{130, 44.5}, true}, {{55, -30}, true}, {{70, 30}, false}},
                                 {{{50, 15}, false}, {{38, 20}, false}, {{-60, 5}, true}},
                                 {{{64.5, 160}, true}, {{75, 35}, false}, {{61, -12.5}, true}}}}),
    [](const auto& i) { return std::string(i.param.name); });

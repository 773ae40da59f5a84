// The extend command in the running program: two lines made to meet at
// their crossing, a line and an arc stepped through their shapes, taking
// extensions back with 'U', ESC and the Edit menu, and the refused pairs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <utility>
#include <numbers>

#include "base/menu_items.h"
#include "base/messages.h"
#include "commands/edit/extend.h"
#include "platform/core/memory.h"
#include "shell/message_palette.h"
#include "store/undo.h"
#include "tests/commands/edit/break_steps.h"
#include "tests/commands/edit/corner_steps.h"
#include "tests/support/harness.h"

using namespace drav;
using namespace drav::break_test;
using namespace drav::corner_test;
using drav::test::answers;
using drav::test::Session;

namespace {

constexpr double pi = std::numbers::pi;

std::string error_text(int n) { return GetMyLocalCFString(tbl_errors, n); }

void settle_extend(int automatic, int no_question) {
    corner_view();
    settle(2);
    objopts->extend_opt1 = static_cast<std::int16_t>(automatic);
    objopts->extend_opt2 = static_cast<std::int16_t>(no_question);
    extend_release();
}

void give_end_arrow(int n) {
    get_info(static_cast<std::int16_t>(n));
    set_obj_density_marks(info, obj_density(info), 1, obj_midmark(info));
    modified = 1;
    get_info(number_of_objects);
}

bool same_bytes(int n, const ObjectRec& r) { return std::memcmp(stored(n).b, r.b, sizeof r.b) == 0; }

}  // namespace

// ---- two lines ----

namespace {

struct TwoLineCase {
    const char* name;
    Seg first, second;
    double p1x, p1y, p2x, p2y;
    bool end_arrow;                 // on the second line
    double want1[4], want2[4];      // start and vector of each afterwards
};

class ExtendTwoLines : public testing::TestWithParam<TwoLineCase> {};

}  // namespace

TEST_P(ExtendTwoLines, MeetAtTheirCrossing) {
    static TwoLineCase c;
    c = GetParam();
    Session s;
    s.then([] {
        settle_extend(1, 1);
        add_line(c.first.x1, c.first.y1, c.first.x2, c.first.y2);
        add_line(c.second.x1, c.second.y1, c.second.x2, c.second.y2);
        if (c.end_arrow) give_end_arrow(37);
    });
    open_corner_palette(s);
    press_square(s, square_extend);
    s.then([] { EXPECT_EQ(constnum, square_extend); });
    click_at(s, c.p1x, c.p1y);
    click_at(s, c.p2x, c.p2y);
    s.then([] {
        EXPECT_EQ(number_of_objects, 38);
        expect_vector(36, c.want1[0], c.want1[1], c.want1[2], c.want1[3]);
        expect_vector(37, c.want2[0], c.want2[1], c.want2[2], c.want2[3]);
        EXPECT_EQ(extend_chge_cnt, 2);
    });
    key(s, 'Q');
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExtendTwoLines,
    testing::Values(
        TwoLineCase{"open_corner", {0, 0, 4, 0}, {10, 2, 10, 8}, 2, 0, 10, 5, false, {0, 0, 10, 0}, {10, 8, 0, -8}},
        TwoLineCase{"open_corner_end_arrow", {0, 0, 4, 0}, {10, 2, 10, 8}, 2, 0, 10, 5, true, {0, 0, 10, 0},
                    {10, 0, 0, 8}},
        TwoLineCase{"crossing", {0, 0, 10, 0}, {5, -3, 5, 3}, 8, 0, 5, 2, false, {10, 0, -5, 0}, {5, 3, 0, -3}}),
    [](const auto& i) { return std::string(i.param.name); });

// Two slanted lines crossing below the origin at (-1.2, -1.6), 0.4 along
// the first, (-6, -4) to (6, 2), and 7/15 along the second, (-4, 4) to
// (2, -8), each picked on one side. Automatic trimming keeps the picked
// parts and asks nothing whatever the question option says; without it and
// without the question, crossing lines stay as they are.
namespace {

struct ExtendOptionsCase {
    const char* name;
    int automatic, no_question;
    std::vector<Seg> left;
};
class ExtendOptions : public testing::TestWithParam<ExtendOptionsCase> {};

}  // namespace

TEST_P(ExtendOptions, ChooseWhatTheCrossingLinesKeep) {
    static ExtendOptionsCase c;
    c = GetParam();
    Session s;
    s.then([] {
        settle_extend(c.automatic, c.no_question);
        add_line(-6, -4, 6, 2);
        add_line(-4, 4, 2, -8);
    });
    open_corner_palette(s);
    press_square(s, square_extend);
    click_at(s, 3, 0.5);
    click_at(s, -2.5, 1);
    s.then([] {
        // Nothing asked: the command wants the next first object.
        char shown[256];
        RetrieveCStringMessage(shown);
        const std::string want = prompt(tbl_construct_prompts, 7);
        ASSERT_GT(std::strlen(shown), 0u);
        EXPECT_EQ(want.substr(0, std::strlen(shown)), shown);
    });
    key(s, 'Q');
    s.then([] {
        EXPECT_EQ(number_of_objects, 38);
        expect_live_lines({c.left[0], c.left[1]});
    });
    // Crossing lines left as they are change nothing.
    if (c.automatic) test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExtendOptions,
    testing::Values(ExtendOptionsCase{"automatic", 1, 1, {{-1.2, -1.6, 6, 2}, {-4, 4, -1.2, -1.6}}},
                    ExtendOptionsCase{"automatic_whatever_the_question", 1, 0, {{-1.2, -1.6, 6, 2}, {-4, 4, -1.2, -1.6}}},
                    ExtendOptionsCase{"neither", 0, 1, {{-6, -4, 6, 2}, {-4, 4, 2, -8}}}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(ExtendTwoLines, AskedWhichPartGoesWithoutAutomaticTrimming) {
    Session s;
    s.then([] {
        settle_extend(0, 0);
        add_line(0, 0, 10, 0);
        add_line(5, -3, 5, 3);
    });
    open_corner_palette(s);
    press_square(s, square_extend);
    click_at(s, 8, 0);
    click_at(s, 5, 2);
    click_at(s, 8, 1);
    s.then([] { expect_vector(36, 0, 0, 5, 0); });
    // No answer for the second line: it stays, and the run ends.
    key(s, 'Q');
    s.then([] {
        EXPECT_EQ(constnum, 0);
        expect_vector(36, 0, 0, 5, 0);
        expect_vector(37, 5, -3, 0, 6);
    });
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

TEST(ExtendTwoLines, AnEndOnTheCrossingStaysByteForByte) {
    static ObjectRec before;
    Session s;
    s.then([] {
        settle_extend(1, 1);
        add_line(0, 0, 5, 0);
        add_line(5, -3, 5, 3);
        before = stored(36);
    });
    open_corner_palette(s);
    press_square(s, square_extend);
    click_at(s, 2, 0);
    click_at(s, 5, 2);
    s.then([] {
        EXPECT_TRUE(same_bytes(36, before));
        expect_vector(37, 5, 3, 0, -3);
    });
    key(s, 'Q');
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

// ---- an arc and a line ----

namespace {

void arc_scene() {
    settle_extend(1, 1);
    add_arc(0, 0, 5, 0, pi / 2);
    add_line(-10, 3, -8, 3);
}

// A pick on the arc at 45 degrees, then on the line.
void pick_arc_and_line(Session& s) {
    click_at(s, 5 * std::cos(pi / 4), 5 * std::sin(pi / 4));
    click_at(s, -9, 3);
}

// A square polygon of radius 5 about the origin (corners on the axes), whole,
// and the line of arc_scene: it meets the polygon's full circle where the
// arc's does, at (4, 3) and (-4, 3).
void polygon_scene() {
    settle_extend(1, 1);
    ObjectRec r = break_test::blank_object(ok_ellipse);
    set_rec_f64(r, ell::radius1, 5);
    set_rec_f64(r, ell::radius2, 5);
    set_rec_i16(r, ell::sides, 4);
    set_rec_u16(r, ell::flags, ell::polygon);
    break_test::add_record(r);
    add_line(-10, 3, -8, 3);
}

struct CurveCase {
    const char* name;
    void (*scene)();
    double px, py;  // the pick on the curve
};
class ExtendCurve : public testing::TestWithParam<CurveCase> {};

}  // namespace

// Four '>' give the curve shape 4, its end angle at (-4, 3): atan2(3, -4);
// two give the line shape 2, from its start to (-4, 3).
TEST_P(ExtendCurve, StepsThroughTheShapesOfBoth) {
    static CurveCase c;
    c = GetParam();
    Session s;
    s.then([] { c.scene(); });
    open_corner_palette(s);
    press_square(s, square_extend);
    click_at(s, c.px, c.py);
    click_at(s, -9, 3);
    for (int i = 0; i < 4; ++i) key(s, '>');
    click_at(s, 25, -10);
    s.then([] { expect_arc(36, 0, 2.4981); });
    key(s, '>');
    key(s, '>');
    click_at(s, 25, -10);
    s.then([] {
        expect_arc(36, 0, 2.4981);
        expect_line(37, {-10, 3, -4, 3});
        EXPECT_EQ(extend_chge_cnt, 2);
    });
    key(s, 'Q');
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ExtendCurve,
                         testing::Values(CurveCase{"arc", arc_scene, 5 * std::cos(pi / 4), 5 * std::sin(pi / 4)},
                                         // On the side from (5, 0) to (0, 5).
                                         CurveCase{"polygon", polygon_scene, 2.5, 2.5}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(ExtendArc, EscWhileChoosingPutsBothBackAndEnds) {
    static ObjectRec arc, line;
    Session s;
    s.then([] {
        arc_scene();
        arc = stored(36);
        line = stored(37);
    });
    open_corner_palette(s);
    press_square(s, square_extend);
    pick_arc_and_line(s);
    key(s, '>');
    click_at(s, 25, -10);
    key(s, '>');
    key(s, 27);
    s.then([] {
        EXPECT_EQ(constnum, 0);
        EXPECT_TRUE(same_bytes(36, arc));
        EXPECT_TRUE(same_bytes(37, line));
    });
    // The drawing is back as it was opened: Quit asks nothing.
    EXPECT_EQ(s.run(), 0);
}

TEST(ExtendArc, DoneAfterTheCurveKeepsItAndUndoBringsItBack) {
    static ObjectRec arc, line;
    Session s;
    s.then([] {
        arc_scene();
        arc = stored(36);
        line = stored(37);
    });
    open_corner_palette(s);
    press_square(s, square_extend);
    pick_arc_and_line(s);
    key(s, '>');
    key(s, 'D');
    s.then([] {
        EXPECT_EQ(constnum, 0);
        expect_arc(36, 0.6435, pi / 2);
        EXPECT_TRUE(same_bytes(37, line));
        EXPECT_EQ(undo_item_enabled(), 1);
    });
    s.menu(kMyEditMenu, "undo");
    s.then([] {
        EXPECT_TRUE(same_bytes(36, arc));
        EXPECT_TRUE(same_bytes(37, line));
    });
    // The drawing is back as it was opened: Quit asks nothing.
    EXPECT_EQ(s.run(), 0);
}

// ---- a turned elliptic arc with unequal radii and a slanted line ----

namespace {

struct EllipseCase {
    const char* name;
    const char* arc_keys;
    const char* line_keys;
    bool begin_moves;   // else the end
    int arc_crossing;   // 1: the crossing of larger x in the ellipse's frame
    bool line_start_kept;
    int line_crossing;
};

class ExtendTurnedEllipse : public testing::TestWithParam<EllipseCase> {};

// The arc about (2, -1), radii 4 and 2, turned 30 degrees, from 0 to pi; the
// line from (-6, -5) to (-3, -3) crosses its upper half twice when extended.
constexpr double ecx = 2, ecy = -1, era = 4, erb = 2, erot = pi / 6;

struct Crossing {
    double x, y, angle;  // world point; eccentric angle in the ellipse's frame
};

// Both crossings, the one of larger x in the ellipse's frame first: the
// line taken into that frame and its y stretched by a / b meets a circle.
void crossings(Crossing out[2]) {
    const double c = std::cos(erot), s = std::sin(erot);
    auto to_frame = [&](double x, double y, double* u, double* v) {
        x -= ecx, y -= ecy;
        *u = x * c + y * s;
        *v = (-x * s + y * c) * era / erb;
    };
    double pu, pv, qu, qv;
    to_frame(-6, -5, &pu, &pv);
    to_frame(-3, -3, &qu, &qv);
    const double du = qu - pu, dv = qv - pv;
    const double qa = du * du + dv * dv, qb = 2 * (pu * du + pv * dv), qc = pu * pu + pv * pv - era * era;
    const double root = std::sqrt(qb * qb - 4 * qa * qc);
    for (int i = 0; i < 2; ++i) {
        const double t = (-qb + (i == 0 ? root : -root)) / (2 * qa);
        const double u = pu + t * du, v = pv + t * dv;
        double ang = std::atan2(v, u);
        if (ang < 0) ang += 2 * pi;
        const double fy = v * erb / era;
        out[i] = Crossing{ecx + u * c - fy * s, ecy + u * s + fy * c, ang};
    }
    if (std::cos(out[0].angle) < std::cos(out[1].angle)) std::swap(out[0], out[1]);
}

}  // namespace

TEST_P(ExtendTurnedEllipse, TheArcAndTheLineEndAtTheChosenCrossings) {
    static EllipseCase c;
    c = GetParam();
    Session s;
    s.then([] {
        settle_extend(1, 1);
        ObjectRec r = blank_object(ok_ellipse);
        set_rec_f64(r, obj::ref_x, ecx);
        set_rec_f64(r, obj::ref_y, ecy);
        set_rec_f64(r, obj::rotation, erot);
        set_rec_f64(r, ell::radius1, era);
        set_rec_f64(r, ell::radius2, erb);
        set_rec_f64(r, ell::begin, 0);
        set_rec_f64(r, ell::end, pi);
        add_record(r);
        add_line(-6, -5, -3, -3);
    });
    open_corner_palette(s);
    press_square(s, square_extend);
    // The arc's top in its own frame, (0, 2), then the line's middle.
    click_at(s, ecx - erb * std::sin(erot), ecy + erb * std::cos(erot));
    click_at(s, -4.5, -4);
    for (const char* k = c.arc_keys; *k; ++k) key(s, *k);
    click_at(s, 25, -10);
    for (const char* k = c.line_keys; *k; ++k) key(s, *k);
    click_at(s, 25, -10);
    s.then([] {
        Crossing x[2];
        crossings(x);
        const Crossing& a = x[c.arc_crossing - 1];
        const Crossing& l = x[c.line_crossing - 1];
        expect_arc(36, c.begin_moves ? a.angle : 0, c.begin_moves ? pi : a.angle);
        if (c.line_start_kept)
            expect_vector(37, -6, -5, l.x + 6, l.y + 5);
        else
            expect_vector(37, l.x, l.y, -3 - l.x, -3 - l.y);
        EXPECT_EQ(extend_chge_cnt, 2);
    });
    key(s, 'Q');
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ExtendTurnedEllipse,
                         testing::Values(EllipseCase{"begin_and_start", ">", ">>", true, 1, true, 2},
                                         EllipseCase{"end_and_end", "<", "<<", false, 2, false, 1},
                                         EllipseCase{"begin_second_start_first", ">>", ">", true, 2, true, 1}),
                         [](const auto& i) { return std::string(i.param.name); });

// ---- taking extensions back ----

namespace {

// Three open corners, off the origin and apart: lines 36 + 37, 38 + 39, 40 + 41.
void three_corners() {
    settle_extend(1, 1);
    for (int i = 0; i < 3; ++i) {
        const double oy = 6.0 * i + 1;
        add_line(1, oy, 4, oy);
        add_line(8, oy + 1, 8, oy + 4);
    }
}

void extend_corner(Session& s, int i) {
    const double oy = 6.0 * i + 1;
    click_at(s, 2, oy);
    click_at(s, 8, oy + 2);
}

ObjectRec g_before[6];

void remember() {
    for (int i = 0; i < 6; ++i) g_before[i] = stored(36 + i);
}

}  // namespace

TEST(ExtendUndo, EscTakesBackEveryExtensionOfTheRun) {
    Session s;
    s.then([] {
        three_corners();
        remember();
    });
    open_corner_palette(s);
    press_square(s, square_extend);
    for (int i = 0; i < 3; ++i) extend_corner(s, i);
    s.then([] {
        EXPECT_EQ(extend_chge_cnt, 4);
        expect_vector(40, 1, 13, 7, 0);
    });
    key(s, 27);
    s.then([] {
        EXPECT_EQ(constnum, 0);
        for (int i = 0; i < 6; ++i) EXPECT_TRUE(same_bytes(36 + i, g_before[i])) << 36 + i;
    });
    // The drawing is back as it was opened: Quit asks nothing.
    EXPECT_EQ(s.run(), 0);
}

TEST(ExtendUndo, UTakesBackOneAndEndsWhenNoneIsLeft) {
    Session s;
    s.then([] {
        three_corners();
        remember();
    });
    open_corner_palette(s);
    press_square(s, square_extend);
    extend_corner(s, 0);
    extend_corner(s, 1);
    key(s, 'U');
    s.then([] {
        EXPECT_EQ(constnum, square_extend);
        EXPECT_TRUE(same_bytes(38, g_before[2]));
        EXPECT_TRUE(same_bytes(39, g_before[3]));
        expect_vector(36, 1, 1, 7, 0);
    });
    key(s, 'U');
    s.then([] { EXPECT_TRUE(same_bytes(36, g_before[0])); });
    key(s, 'U');
    s.then([] { EXPECT_EQ(constnum, 0); });
    // The drawing is back as it was opened: Quit asks nothing.
    EXPECT_EQ(s.run(), 0);
}

TEST(ExtendUndo, EditUndoAfterTheCommandAndRedo) {
    static ObjectRec extended[2];
    Session s;
    s.then(three_corners);
    open_corner_palette(s);
    press_square(s, square_extend);
    extend_corner(s, 0);
    s.then(remember);
    extend_corner(s, 2);
    key(s, 'Q');
    s.then([] {
        extended[0] = stored(40);
        extended[1] = stored(41);
    });
    s.menu(kMyEditMenu, "undo");
    s.then([] {
        EXPECT_TRUE(same_bytes(40, g_before[4]));
        EXPECT_TRUE(same_bytes(41, g_before[5]));
        // The earlier extension stays.
        expect_vector(36, 1, 1, 7, 0);
        EXPECT_EQ(undo_item_enabled(), 1);
    });
    s.menu(kMyEditMenu, "undo");
    s.then([] {
        EXPECT_TRUE(same_bytes(40, extended[0]));
        EXPECT_TRUE(same_bytes(41, extended[1]));
    });
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

// ---- refused pairs ----

namespace {

struct RefusedCase {
    const char* name;
    void (*scene)();
    double p1x, p1y, p2x, p2y;
    int error;
};

class ExtendRefused : public testing::TestWithParam<RefusedCase> {};

}  // namespace

TEST_P(ExtendRefused, ChangesNothing) {
    static RefusedCase c;
    static ObjectRec before[2];
    c = GetParam();
    Session s;
    s.then([] {
        settle_extend(1, 1);
        c.scene();
        before[0] = stored(36);
        before[1] = stored(37);
        answers().expect(error_text(c.error));
    });
    open_corner_palette(s);
    press_square(s, square_extend);
    click_at(s, c.p1x, c.p1y);
    click_at(s, c.p2x, c.p2y);
    s.then([] {
        EXPECT_TRUE(answers().done());
        EXPECT_TRUE(same_bytes(36, before[0]));
        EXPECT_TRUE(same_bytes(37, before[1]));
    });
    key(s, 'Q');
    EXPECT_EQ(s.run(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExtendRefused,
    testing::Values(
        RefusedCase{"parallel", [] { add_line(0, 0, 4, 0), add_line(0, 2, 4, 2); }, 2, 0, 2, 2, 16},
        RefusedCase{"line_missing_the_arc", [] { add_arc(0, 0, 5, 0, pi / 2), add_line(-10, 6, -8, 6); },
                    5 * std::cos(pi / 4), 5 * std::sin(pi / 4), -9, 6, 17},
        RefusedCase{"two_circles", [] { add_circle(0, 0, 2, false), add_circle(10, 0, 2, false); }, 2, 0, 12, 0,
                    18},
        // Picked twice, a line is parallel to itself.
        RefusedCase{"one_line_twice", [] { add_line(1, -2, 5, 1), add_line(20, 20, 24, 21); }, 2.2, -1.1, 4.2, 0.4,
                    16}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(ExtendRefused, TheFortyFirstInARun) {
    Session s;
    s.then([] {
        settle_extend(1, 1);
        add_line(0, 0, 4, 0);
        add_line(10, 2, 10, 8);
    });
    open_corner_palette(s);
    press_square(s, square_extend);
    s.then([] {
        extend_chge_cnt = 41;
        answers().expect(error_text(19));
    });
    click_at(s, 2, 0);
    s.then([] {
        EXPECT_TRUE(answers().done());
        expect_vector(36, 0, 0, 4, 0);
        extend_chge_cnt = 1;
    });
    key(s, 'Q');
    // Nothing changed: the program quits without a question.
    EXPECT_EQ(s.run(), 0);
}

TEST(ExtendMemory, NoMemoryForTheChangeListStartsNothing) {
    Session s;
    s.then([] {
        settle_extend(1, 1);
        add_line(0, 0, 4, 0);
        add_line(10, 2, 10, 8);
        answers().expect(error_text(82));
    });
    open_corner_palette(s);
    s.then([] { plat::fail_next_allocations(1); });
    press_square(s, square_extend);
    s.then([] {
        EXPECT_TRUE(answers().done());
        EXPECT_EQ(constnum, 0);
        EXPECT_EQ(extend_chges, nullptr);
    });
    EXPECT_EQ(s.run(), 0);
}

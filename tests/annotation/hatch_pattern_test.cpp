// Hatch patterns: the family lines read into families and dash rings, the
// name list, the families turned into hatch values at a scale and rotation,
// and whole pattern hatches drawn in the running program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "annotation/hatch_pattern.h"
#include "base/messages.h"
#include "base/paths.h"
#include "base/tool_options.h"
#include "tests/annotation/hatch_steps.h"
#include "display/screen.h"
#include "tests/support/comma_locale.h"
#include "tests/support/harness.h"
#include "tests/support/hook_recorder.h"
#include "tests/support/pixels.h"
#include "tests/support/session.h"

using namespace drav;
using namespace drav::hatch_test;
using drav::test::answers;
using drav::test::Session;

namespace {

constexpr double pi = 3.14159265358979323846;

std::vector<double> ring_of(const PatHeaderRec* f) {
    std::vector<double> out;
    const LineStkRec* e = f->dashes;
    while (e && out.size() < 20) {
        out.push_back(e->length);
        e = e->next;
        if (e == f->dashes) break;
    }
    return out;
}

struct FamilyCase {
    const char* name;
    const char* line;
    int families;
    double angle, x_origin, y_origin, x_offset, y_offset;
    std::vector<double> ring;
};

class PatternFamily : public testing::TestWithParam<FamilyCase> {};

TEST_P(PatternFamily, ReadsTheHandWorkedValues) {
    const FamilyCase c = GetParam();
    const std::string text = std::string("*test\n") + c.line + "\n";
    PatHeaderRec* top = nullptr;
    std::vector<int> refused;
    EXPECT_EQ(read_pattern(text, "*test", &top, &refused), c.families);
    if (c.families == 0) {
        EXPECT_EQ(top, nullptr);
        EXPECT_EQ(refused, std::vector<int>{2});
        return;
    }
    ASSERT_NE(top, nullptr);
    EXPECT_TRUE(refused.empty());
    EXPECT_DOUBLE_EQ(top->angle, c.angle);
    EXPECT_DOUBLE_EQ(top->x_origin, c.x_origin);
    EXPECT_DOUBLE_EQ(top->y_origin, c.y_origin);
    EXPECT_DOUBLE_EQ(top->x_offset, c.x_offset);
    EXPECT_DOUBLE_EQ(top->y_offset, c.y_offset);
    EXPECT_EQ(ring_of(top), c.ring);
    EXPECT_EQ(top->next, nullptr);
    free_pattern(top);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PatternFamily,
    testing::Values(FamilyCase{"solid_45", "45,0,0,0,.125", 1, 45, 0, 0, 0, 0.125, {}},
                    FamilyCase{"dash_and_gap", "0,0,0,.25,.25,.125,m.125", 1, 0, 0, 0, 0.25, 0.25, {0.125, -0.125}},
                    FamilyCase{"d_dash", "30 1.5 -2 0.1 0.3 d.5", 1, 30, 1.5, -2, 0.1, 0.3, {0.5}},
                    FamilyCase{"upper_case_words", "0,0,0,0,.5,D.25,M.125,.0625", 1, 0, 0, 0, 0, 0.5,
                               {0.25, -0.125, 0.0625}},
                    FamilyCase{"y_origin", "0,0,.1,0,.25", 1, 0, 0, 0.1, 0, 0.25, {}},
                    FamilyCase{"four_numbers", "45,0,0,0", 0, 0, 0, 0, 0, 0, {}},
                    FamilyCase{"y_offset_0", "45,0,0,.25,0", 0, 0, 0, 0, 0, 0, {}},
                    FamilyCase{"dash_no_number", "0,0,0,0,.25,.125,mx", 0, 0, 0, 0, 0, 0, {}},
                    FamilyCase{"dashes_of_nothing", "0,0,0,0,.25,0,m0", 0, 0, 0, 0, 0, 0, {}},
                    FamilyCase{"not_a_number", "nan,0,0,0,.25", 0, 0, 0, 0, 0, 0, {}}),
    [](const testing::TestParamInfo<FamilyCase>& i) { return std::string(i.param.name); });

TEST(PatternNames, ListsNameLinesInLowerCaseWhateverTheLineEnds) {
    const std::string text =
        "*Brick, walls\r0,0,0,0,.25\r\n*brick2 big\n0,0,0,0,.5\r*DASH\r\n0,0,0,.1,.2,.1,m.1\n*brick, again\n";
    EXPECT_EQ(pattern_names(text), (std::vector<std::string>{"brick", "brick2", "dash"}));
    EXPECT_EQ(pattern_lines(text).size(), 7u);
    EXPECT_TRUE(pattern_names("").empty());
}

// A name line folds its letters a-z alone, whatever the desktop's locale;
// the file's other bytes stay as they are.
TEST(PatternNames, FoldOnlyTheLettersAToZInEveryLocale) {
    struct {
        const char* locale;
        const char* line;  // the name line
        const char* listed;
        const char* asked;  // the name read_pattern is given
        bool found;
    } const cases[] = {
        {"tr_TR.UTF-8", "*BRICK, courses", "brick", "*brick", true},
        {"tr_TR.UTF-8", "*Islak", "islak", "ISLAK", true},
        {"tr_TR.UTF-8", "*KAPI", "kapi", "*kap\u0131", false},
        {"tr_TR.UTF-8", "*\u00D6L\u00C7\u00DC", "\u00D6l\u00C7\u00DC", "*\u00F6l\u00E7\u00FC", false},
        {"de_DE.ISO-8859-1", "*CAF\u00C9", "caf\u00C9", "*Caf\u00C9", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.line);
        const test::DesktopLocale desktop(c.locale);
        ASSERT_TRUE(desktop.ok());
        const std::string text = std::string(c.line) + "\r\n0,0,0,0,.25\r\n";
        EXPECT_EQ(pattern_names(text), (std::vector<std::string>{c.listed}));
        PatHeaderRec* top = nullptr;
        EXPECT_EQ(read_pattern(text, c.asked, &top, nullptr), c.found ? 1 : -1);
        free_pattern(top);
    }
}

TEST(PatternSearch, FindsAWholeNameLineOnly) {
    // brick2 first, and a family line naming brick: neither moves the reader.
    const std::string text =
        "*brick2\r\n0,0,0,0,.5\r\n*note about brick\r\n90,0,0,0,.3\r\n*Brick,courses\r\n"
        "0,1,2,0,.25\r\n90,0,0,.25,.25,.25,m.25\r\n\r\n12,0,0,0,.7\r\n";
    PatHeaderRec* top = nullptr;
    std::vector<int> refused;
    ASSERT_EQ(read_pattern(text, "*brick", &top, &refused), 2);
    EXPECT_DOUBLE_EQ(top->angle, 0);
    EXPECT_DOUBLE_EQ(top->y_origin, 2);
    ASSERT_NE(top->next, nullptr);
    EXPECT_DOUBLE_EQ(top->next->angle, 90);
    EXPECT_EQ(ring_of(top->next), (std::vector<double>{0.25, -0.25}));
    free_pattern(top);
    EXPECT_EQ(read_pattern(text, "bric", &top, &refused), -1);
    EXPECT_EQ(top, nullptr);
}

// Families refused in the middle of a pattern leave the others.
TEST(PatternSearch, KeepsTheGoodFamiliesAroundARefusedOne) {
    const std::string text = "*mixed\n0,0,0,0,.25\n1,2,3\n90,0,0,0,.5,x\n45,0,0,0,.3\n";
    PatHeaderRec* top = nullptr;
    std::vector<int> refused;
    ASSERT_EQ(read_pattern(text, "mixed", &top, &refused), 2);
    EXPECT_EQ(refused, (std::vector<int>{3, 4}));
    EXPECT_DOUBLE_EQ(top->next->angle, 45);
    free_pattern(top);
}

void run_in_program(const std::function<void()>& body) {
    Session s;
    s.then([body] {
        ASSERT_EQ(open_hatch_file(), 1);
        body();
        close_hpattern();
        dohat_pattern = 0;
        objopts->hatch_value2 = 1;
        objopts->hatch_value3 = 0;
    });
    s.then(refuse_saving);
    EXPECT_EQ(s.run(), 0);
}

PatHeaderRec* family(const char* line) {
    PatHeaderRec* top = nullptr;
    EXPECT_EQ(read_pattern(std::string("*t\n") + line + "\n", "t", &top, nullptr), 1);
    return top;
}

struct DefineCase {
    const char* name;
    const char* line;
    double scale, rotation_degrees;
    double spacing, offset, theta, x_offset;
};

class PatternDefine : public testing::TestWithParam<DefineCase> {};

TEST_P(PatternDefine, GivesTheHatchValues) {
    const DefineCase c = GetParam();
    run_in_program([c] {
        topheader = curheader = family(c.line);
        objopts->hatch_value2 = c.scale;
        objopts->hatch_value3 = degrad(c.rotation_degrees);
        patnum = 7;
        define_hpattern();
        EXPECT_NEAR(users_defs.hatch_spacing, c.spacing, 1e-12);
        EXPECT_NEAR(users_defs.hatch_offset, c.offset, 1e-10);
        EXPECT_NEAR(users_defs.hatch_angle, c.theta, 1e-12);
        EXPECT_NEAR(curheader->x_offset, c.x_offset, 1e-12);
        EXPECT_EQ(users_defs.hatch_number, 7);
        EXPECT_EQ(dohat_pattern, 1);
    });
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PatternDefine,
    testing::Values(DefineCase{"plain", "45,0,0,0,.125", 1, 0, 0.125, 0, pi / 4, 0},
                    DefineCase{"scaled_turned", "45,0,0,0,.125", 2, 30, 0.25, 0, 75 * pi / 180, 0},
                    DefineCase{"reversed", "0,0,0,.25,-.25", 1, 0, 0.25, 0, pi, -0.25},
                    DefineCase{"y_origin", "0,0,.1,0,.25", 1, 0, 0.25, 0.1, 0, 0},
                    // v = 1e6 over 1e-6: a remainder, at once.
                    DefineCase{"far_origin", "0,0,1000000,0,.000001", 1, 0, 1e-6, 0, 0, 0}),
    [](const testing::TestParamInfo<DefineCase>& i) { return std::string(i.param.name); });

// Dash pieces by the line they lie on, in order along it.
std::map<double, std::vector<Seg>> by_row(const std::vector<Seg>& segs) {
    std::map<double, std::vector<Seg>> rows;
    for (const Seg& s : segs) rows[std::round(s.y1 * 1e6) / 1e6].push_back(s);
    for (auto& [y, v] : rows)
        std::sort(v.begin(), v.end(), [](const Seg& a, const Seg& b) { return a.x1 < b.x1; });
    return rows;
}

// The screen dash scale multiplies the dashes too; these are worked at 1
// unless the screen's own is asked for.
std::vector<Seg> pattern_hatch(const char* text, const char* name, bool screens_factor = false) {
    const double screen = scrnfactor;
    if (!screens_factor) setlpatscale(1);
    PatHeaderRec* top = nullptr;
    EXPECT_GT(read_pattern(text, name, &top, nullptr), 0);
    topheader = top;
    const std::int16_t first = number_of_objects;
    EXPECT_EQ(init_lookat(), 1);
    do_operation(32, 0, 0, 0, 0, 0, 0);
    make_hpattern();
    free_lookat();
    close_hpattern();
    dohat_pattern = 0;
    setlpatscale(screen);
    std::vector<Seg> out;
    for (int n = first; n < number_of_objects; ++n) {
        const ObjectRec r = stored(n);
        const double x = rec_f64(r, obj::ref_x), y = rec_f64(r, obj::ref_y);
        out.push_back(Seg{x, y, x + rec_f64(r, line::dx), y + rec_f64(r, line::dy)});
    }
    return out;
}

const char* staggered = "*dash\n0,0,0,.125,.25,.125,m.125\n";

TEST(PatternHatch, DashesTheUnitSquareInStaggeredRows) {
    run_in_program([] {
        put_boundary(polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
        users_defs.hatch_spacing = 0.3;
        users_defs.hatch_offset = 0.1;
        users_defs.hatch_angle = 0.2;
        objopts->hatch_value1 = 2.5;
        patnum = 9;
        const std::int16_t first = number_of_objects;
        const std::vector<Seg> got = pattern_hatch(staggered, "dash");
        ASSERT_EQ(got.size(), 20u);
        const auto rows = by_row(got);
        ASSERT_EQ(rows.size(), 5u);
        for (double y : {0.0, 0.25, 0.5, 0.75, 1.0}) {
            ASSERT_EQ(rows.at(y).size(), 4u) << y;
            // Even rows start on a dash, odd rows a gap later.
            const double start = std::fmod(y / 0.25, 2) == 0 ? 0 : 0.125;
            for (int j = 0; j < 4; ++j)
                EXPECT_TRUE(same_seg(rows.at(y)[j], Seg{start + 0.25 * j, y, start + 0.25 * j + 0.125, y}, 1e-9))
                    << y << " " << j;
        }
        for (int n = first; n < number_of_objects; ++n) EXPECT_EQ(rec_i16(stored(n), line::hatch), 9);
        EXPECT_EQ(users_defs.hatch_number, 10);
        EXPECT_DOUBLE_EQ(users_defs.hatch_spacing, 0.3);
        EXPECT_DOUBLE_EQ(users_defs.hatch_offset, 0.1);
        EXPECT_DOUBLE_EQ(users_defs.hatch_angle, 0.2);
        EXPECT_DOUBLE_EQ(objopts->hatch_value1, 2.5);
        do_undo();
        int live = 0;
        for (int n = first; n < number_of_objects; ++n) live += is_live_object(stored(n));
        EXPECT_EQ(live, 0);
    });
}

// A pattern is its dashes: each is stored solid whatever the current line
// style, with the current z values, and the modules hear of each.
TEST(PatternHatch, StoresEachDashSolidWithTheZValuesAndTellsTheModules) {
    run_in_program([] {
        put_boundary(polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
        props_defs.style = 3;
        props_defs.z_top = 5;
        props_defs.z_bottom = -2.5f;
        const std::int16_t first = number_of_objects;
        test::HookRecorder heard(test::HookRecorder::Forward::all);
        ASSERT_EQ(pattern_hatch(staggered, "dash").size(), 20u);
        std::vector<std::string> want;
        for (int n = first; n < number_of_objects; ++n) {
            const ObjectRec r = stored(n);
            EXPECT_TRUE(is_live_object(r)) << n;
            EXPECT_EQ(r.b[obj::style], 1) << n;
            EXPECT_EQ(rec_f32(r, obj::ztop), 5.0f) << n;
            EXPECT_EQ(rec_f32(r, obj::zbottom), -2.5f) << n;
            want.push_back("added " + std::to_string(n));
        }
        EXPECT_EQ(heard.only({"added"}), want);
    });
}

// A millimetre drawing printed 1:1 on inches (0.03937 paper inches a
// millimetre) with line styles on paper: the shipped brick, courses and
// joints of 0.25 paper inch, is 6.35 mm on a 100 by 50 mm plate, its
// joints as long as its courses are high.
TEST(PatternHatch, OnPaperAtAPlotScaleTheBricksAreTheirPaperSize) {
    run_in_program([] {
        units_defs.units_code = 8;
        output_defs.plot_scale = 1 / 25.4;
        output_defs.flags |= of_style_on_paper;
        // A view change takes the screen's dash factor, as the program does.
        change_window(-20, 180, -20, aspectratio, 1);
        put_boundary(polygon({{10, 20}, {110, 20}, {110, 70}, {10, 70}}));
        const std::vector<Seg> got = pattern_hatch("*brick\n0,0,0,0,.25\n90,0,0,.25,.25,.25,m.25\n", "brick", true);
        const double course = 6.35;
        int rows = 0, joints = 0;
        for (const Seg& g : got) {
            if (std::fabs(g.y2 - g.y1) < 1e-9) {
                // A course: the plate's width, on a multiple of 6.35 mm.
                ++rows;
                EXPECT_NEAR(std::fabs(g.x2 - g.x1), 100, 1e-6);
                EXPECT_NEAR(std::remainder(g.y1, course), 0, 1e-6) << g.y1;
            } else {
                // A joint: one course high, between two courses, or cut
                // shorter by the plate's edge.
                ++joints;
                const double lo = std::min(g.y1, g.y2), hi = std::max(g.y1, g.y2);
                EXPECT_NEAR(g.x2, g.x1, 1e-9);
                EXPECT_NEAR(std::remainder(g.x1, course), 0, 1e-6) << g.x1;
                if (lo > 20 + 1e-9 && hi < 70 - 1e-9) {
                    EXPECT_NEAR(hi - lo, course, 1e-6) << g.x1 << " " << lo;
                    EXPECT_NEAR(std::remainder(lo, course), 0, 1e-6) << lo;
                } else {
                    EXPECT_LE(hi - lo, course + 1e-6) << g.x1 << " " << lo;
                }
            }
        }
        // Courses at 25.4 to 69.85 mm; 16 columns of joints (x 12.7 to
        // 107.95), each a joint every other course: 3 or 4 in 50 mm.
        EXPECT_EQ(rows, 8);
        EXPECT_GE(joints, 16 * 3);
        EXPECT_LE(joints, 16 * 4 + 8);
    });
}

// Off the origin the rows keep the family's phase: rows 5 and 7 (y 1.25,
// 1.75) begin with a gap, rows 6 and 8 with a dash cut by the boundary.
TEST(PatternHatch, KeepsThePhaseOffTheOrigin) {
    run_in_program([] {
        put_boundary(polygon({{2.3, 1.1}, {3.3, 1.1}, {3.3, 2.1}, {2.3, 2.1}}));
        const auto rows = by_row(pattern_hatch(staggered, "dash"));
        ASSERT_EQ(rows.size(), 4u);
        const std::vector<Seg> odd{{2.375, 0, 2.5, 0}, {2.625, 0, 2.75, 0}, {2.875, 0, 3, 0}, {3.125, 0, 3.25, 0}};
        const std::vector<Seg> even{
            {2.3, 0, 2.375, 0}, {2.5, 0, 2.625, 0}, {2.75, 0, 2.875, 0}, {3, 0, 3.125, 0}, {3.25, 0, 3.3, 0}};
        for (double y : {1.25, 1.5, 1.75, 2.0}) {
            const bool is_odd = std::lround(y / 0.25) % 2 == 1;
            const std::vector<Seg>& want = is_odd ? odd : even;
            ASSERT_EQ(rows.at(y).size(), want.size()) << y;
            for (std::size_t j = 0; j < want.size(); ++j)
                EXPECT_TRUE(same_seg(rows.at(y)[j], Seg{want[j].x1, y, want[j].x2, y}, 1e-9)) << y << " " << j;
        }
    });
}

TEST(PatternHatch, ScaleZeroSaysSoAndSweepsNothing) {
    run_in_program([] {
        put_boundary(polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
        objopts->hatch_value2 = 0;
        answers().expect(GetMyLocalCFString(406, 232));
        EXPECT_TRUE(pattern_hatch(staggered, "dash").empty());
        EXPECT_TRUE(answers().done());
        EXPECT_EQ(lines_swept, 0);
    });
}

// Every pattern we ship reads whole and draws in a unit square.
TEST(PatternFile, EveryPatternDrawsInTheUnitSquare) {
    run_in_program([] {
        std::string text;
        ASSERT_TRUE(pattern_file_text(&text));
        const std::vector<std::string> names = pattern_names(text);
        EXPECT_GE(names.size(), 10u);
        for (const std::string& n : names) {
            put_boundary(polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
            std::vector<int> refused;
            PatHeaderRec* top = nullptr;
            EXPECT_GT(read_pattern(text, n, &top, &refused), 0) << n;
            EXPECT_TRUE(refused.empty()) << n;
            free_pattern(top);
            EXPECT_FALSE(pattern_hatch(text.c_str(), n.c_str()).empty()) << n;
        }
        // '*' stands only at the start of name lines.
        for (const std::string& l : pattern_lines(text)) EXPECT_EQ(l.find('*', 1), std::string::npos) << l;
    });
}

TEST(PatternFile, ARefusedFamilyIsNamedAndAMissingNameDrawsNothing) {
    run_in_program([] {
        std::string text;
        ASSERT_TRUE(pattern_file_text(&text));
        EXPECT_EQ(open_hpattern("*no such pattern"), 0);
        EXPECT_EQ(topheader, nullptr);
        const std::filesystem::path file = UserAppSupportFSRef.path / hatch_pattern_file;
        {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out << "*Bad one\r1,2,3\r0,0,0,0,.5\r";
        }
        answers().expect("Line 2 of the hatch pattern \"bad\"");
        EXPECT_EQ(open_hpattern("*bad"), 1);
        EXPECT_TRUE(answers().done());
        ASSERT_NE(topheader, nullptr);
        EXPECT_DOUBLE_EQ(topheader->y_offset, 0.5);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    });
}

// Marked pixels along the row through world y, strictly inside x0..x1.
int marks_along(double x0, double x1, double y) {
    const plat::Point a = local_of(x0, y), b = local_of(x1, y);
    const std::string row = test::pixel_rows(*myCGrafPtr, a.h + 3, a.v, b.h - a.h - 6, 1);
    int n = 0;
    for (char c : row) n += c != '.' && c != '\n';
    return n;
}

TEST(PatternBoundary, InquiryDrawsTheBoundaryAndKeepsTheColour) {
    run_in_program([] {
        put_boundary(polygon({{1.5, 2.25}, {5.5, 2.25}, {4.75, 4.5}, {1.5, 4.5}}));
        const std::int16_t colour = gcolor;
        EXPECT_EQ(marks_along(1.5, 5.5, 2.25), 0);
        inquiry(1);
        EXPECT_GT(marks_along(1.5, 5.5, 2.25), 10);
        EXPECT_GT(marks_along(1.5, 4.75, 4.5), 10);
        EXPECT_EQ(gcolor, colour);
    });
}

// Scaled 1.5 and turned 20 degrees, the family's lines run at 65 degrees,
// 0.3 apart, through its origin (0.15, 0) turned with it; so do the lines
// of the family read reversed (negative distance between lines).
TEST(PatternHatch, TurnedAndScaledLinesPassThroughTheTurnedOrigin) {
    run_in_program([] {
        for (const char* text : {"*t\n45,0.1,0,0,.2\n", "*t\n225,0.1,0,0,-.2\n"}) {
            put_boundary(polygon({{1.3, -0.7}, {3.1, -0.4}, {2.8, 1.6}, {1.1, 1.2}}));
            objopts->hatch_value2 = 1.5;
            objopts->hatch_value3 = degrad(20);
            const std::vector<Seg> got = pattern_hatch(text, "t");
            ASSERT_GE(got.size(), 8u) << text;
            const double a = degrad(65), ox = 0.15 * std::cos(degrad(20)), oy = 0.15 * std::sin(degrad(20));
            const double v = -ox * std::sin(a) + oy * std::cos(a);
            for (const Seg& g : got) {
                EXPECT_NEAR(std::sin(std::atan2(g.y2 - g.y1, g.x2 - g.x1) - a), 0, 1e-9) << text;
                const double k = (-g.x1 * std::sin(a) + g.y1 * std::cos(a) - v) / 0.3;
                EXPECT_NEAR(k, std::round(k), 1e-9) << text;
            }
        }
    });
}

// A dashed family whose origin (0.2, 0.1) lies off its own axis, scaled
// 1.5 and turned 20 degrees: lines at 50 degrees, 0.45 apart, through the
// turned origin O; on the line k steps from O each dash starts at
// O . d + 0.15 k along d and repeats every 0.45, 0.3 long. Each piece lies
// inside one dash; those away from the boundary are whole dashes.
TEST(PatternHatch, DashesOffTheFamilysAxisKeepTheirPhase) {
    run_in_program([] {
        put_boundary(polygon({{1.3, -0.7}, {3.1, -0.4}, {2.8, 1.6}, {1.1, 1.2}}));
        objopts->hatch_value2 = 1.5;
        objopts->hatch_value3 = degrad(20);
        const std::vector<Seg> got = pattern_hatch("*d\n30,0.2,0.1,0.1,0.3,0.2,m0.1\n", "d");
        ASSERT_GE(got.size(), 10u);
        const double a = degrad(50), t = degrad(20), c = std::cos(a), sn = std::sin(a);
        const double ox = 1.5 * (0.2 * std::cos(t) - 0.1 * std::sin(t)),
                     oy = 1.5 * (0.2 * std::sin(t) + 0.1 * std::cos(t));
        const double u = ox * c + oy * sn, v = -ox * sn + oy * c;
        int whole = 0;
        for (const Seg& g : got) {
            const double k = std::round((-g.x1 * sn + g.y1 * c - v) / 0.45);
            const double t1 = g.x1 * c + g.y1 * sn - u - 0.15 * k, t2 = g.x2 * c + g.y2 * sn - u - 0.15 * k;
            const double lo = std::min(t1, t2), hi = std::max(t1, t2);
            const double start = 0.45 * std::floor(lo / 0.45 + 1e-9);
            EXPECT_LE(hi, start + 0.3 + 1e-9) << g.x1 << ", " << g.y1;
            if (std::fabs(hi - lo - 0.3) < 1e-9) {
                ++whole;
                EXPECT_NEAR(lo, start, 1e-9);
            }
        }
        EXPECT_GE(whole, 5);
    });
}

}  // namespace

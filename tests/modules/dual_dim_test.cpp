// Dual dimensions on and off, chosen from the module menu and answered in
// the real dialog 5200.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "base/messages.h"
#include "dialogs/common/dialog_helpers.h"
#include "modules/lib/module_menus.h"
#include "platform/ui/dialogs.h"
#include "tests/modules/dim_fixture.h"
#include "tests/modules/module_steps.h"
#include "tests/support/session.h"

using namespace drav;
using namespace drav::test;

namespace {

constexpr std::int16_t arch_dual_on = 16, arch_dual_off = 17, mech_dual_on = 17;

class DualDims : public DimModules {
protected:
    // Runs Dual Dimensions from the module menu with the script s.
    static void dual_on(Session& s, std::int16_t menu = arch_module_menu, std::int16_t item = arch_dual_on) {
        s.drive([&] { custom_event(1, menu, item, 0, "", nullptr); });
    }
    static void dual_off() { custom_event(1, arch_module_menu, arch_dual_off, 0, "", nullptr); }
    static std::string plain(double v) {
        char s[64] = {};
        api_real2str(v, s, 0);
        return s;
    }
};

TEST_F(DualDims, BracketsGiveTheSecondUnitAfterTheFirst) {
    // 2 inches, turned and off the origin; the preset unit of an inch drawing is millimetres.
    const int d = add_dim({5, 3, 0.3, 2, 0, 1, 0, "2.00"});
    Session s;
    s.hit(11).hit(1);
    dual_on(s);
    EXPECT_EQ(text_of(d + 1), "2.00 [" + plain(50.8) + "]");
    EXPECT_EQ(plain(50.8), "50.8000");
}

TEST_F(DualDims, ASlashAndLabelsFollowEachValue) {
    const int d = add_dim({0, 0, 0, 2, 0, 1, 0, "2.00"});
    Session s;
    s.hit(6).hit(10).hit(17).type(19, "in").type(20, "mm").hit(1);
    dual_on(s, mech_module_menu, mech_dual_on);
    EXPECT_EQ(text_of(d + 1), "2.00in/50.8000mm");
}

TEST_F(DualDims, AUnitlessDrawingPresetsNoUnitAndRepeatsTheNumber) {
    units_defs.units_code = 0;
    const int d = add_dim({0, 0, 0, 0, -3, 1, 2, "3"});  // vertical, 3 long
    std::vector<int> on;
    Session s;
    s.then([&] {
         for (int i = 3; i <= 9; ++i) on.push_back(getvalue(plat::front_dialog(), i));
     })
        .hit(11)
        .hit(1);
    dual_on(s);
    EXPECT_EQ(on, std::vector<int>(7, 0));
    EXPECT_EQ(text_of(d + 1), "3.00 [3.0000]");
}

TEST_F(DualDims, OffWritesTheLengthAloneInTheMiddleAndTheMarkersFollowTheFit) {
    const int d = add_dim({0, 0, 0, 2, 0, 1, 0, "2.00"});
    Session s;
    s.hit(11).hit(1);
    dual_on(s);
    // 14 characters: L(16) = 2.35 is more than 2, so the markers go outside.
    EXPECT_EQ(mode_of(d) & 32, 32);
    dual_off();
    EXPECT_EQ(text_of(d + 1), "2.00");
    EXPECT_EQ(mode_of(d) & 32, 0);  // L(6) = 0.85 fits
    // "2.00": 1 - 0.275 along, 1 + 0.0625 above.
    EXPECT_NEAR(f64(d + 1, obj::ref_x), 0.725, 1e-6);
    EXPECT_NEAR(f64(d + 1, obj::ref_y), 1.0625, 1e-6);
}

TEST_F(DualDims, CancelChangesNothingAndOtherObjectsAreLeftAlone) {
    const int d = add_dim({0, 0, 0, 2, 0, 1, 0, "2.00"});
    const int lone = add_dim({0, 5, 0, 4, 0, 1, 0, nullptr});  // a line after it, no text
    const int between = place(line(0, 9, 1, 0));
    const int t = add_text(1, 1, "note");
    const ObjectRec lone_before = rec(lone);
    const ObjectRec before = rec(d + 1);
    Session s;
    s.hit(4).hit(2);
    dual_on(s);
    EXPECT_TRUE(same(rec(d + 1), before));
    Session again;
    again.hit(1);
    dual_on(again);
    EXPECT_EQ(text_of(t), "note");
    EXPECT_EQ(between, lone + 1);
    EXPECT_TRUE(same(rec(lone), lone_before));
    EXPECT_EQ(text_of(d + 1), "2.00/50.8000");
}

TEST_F(DualDims, TheTolerancesStayBesideTheFirstValue) {
    // A horizontal dimension turned by 0.5 from (2, 1), 4 long, offset 0.6,
    // its number "4.00" turned as it is, +.005 over -.002 beside it as the
    // dimension command lays them out: (e, +-0.75 h) from the number with
    // e = 1.5 w 4 + 0.5 w = 0.8125 (w 0.125, h 0.25).
    const double rot = 0.5, w = 0.125, h = 0.25;
    const auto turned = [&](double x0, double y0, double u, double v) {
        return std::pair{x0 + u * std::cos(rot) - v * std::sin(rot), y0 + u * std::sin(rot) + v * std::cos(rot)};
    };
    const int d = add_dim({2, 1, rot, 4, 0.7, 0.6, 1, "4.00", w, h, rot});
    const auto [up_x, up_y] = turned(0, 0, 0.8125, 0.1875);
    const auto [low_x, low_y] = turned(0, 0, 0.8125, -0.1875);
    add_text(up_x, up_y, "+.005", w, h, rot);
    add_text(low_x, low_y, "-.002", w, h, rot);
    const int note = add_text(0.8, 0, "note", w, h, 0);  // not turned as the number: not one of them
    Session s;
    s.hit(6).hit(11).hit(1);
    dual_on(s);
    // Room for the tolerances, one cell and 5, between the two values.
    ASSERT_EQ(text_of(d + 1), "4.00      [101.6000]");
    // The block is the 20 characters, L(20) = 3.6875: the number starts
    // 2 - 1.84375 = 0.15625 along, 1.25 h above the line at 0.6 (the
    // command sets a plus and minus block's middle 1.75 h off the line);
    // the tolerances stay at e = 0.8125 from it.
    const struct {
        int index;
        double u, v;
    } want[] = {{d + 1, 0.15625, 0.9125}, {d + 2, 0.96875, 1.1}, {d + 3, 0.96875, 0.725}};
    for (const auto& c : want) {
        const auto [x, y] = turned(2, 1, c.u, c.v);
        EXPECT_NEAR(f64(c.index, obj::ref_x), x, 1e-9) << text_of(c.index);
        EXPECT_NEAR(f64(c.index, obj::ref_y), y, 1e-9) << text_of(c.index);
        EXPECT_NEAR(f64(c.index, obj::rotation), rot, 1e-12) << text_of(c.index);
    }
    EXPECT_EQ(text_of(d + 2), "+.005");
    EXPECT_DOUBLE_EQ(f64(note, obj::ref_x), 0.8);
    EXPECT_DOUBLE_EQ(f64(note, obj::ref_y), 0);
}

// Notes typed after a dimension's number, turned as it is and standing
// where tolerance texts would, are no part of it, nor are a + and a - note
// far below it or far beside it: Dual Dimensions leaves them where they
// are and keeps no room for them. Its own tolerances, + over - or a value
// after a small + over a small -, follow the number.
TEST_F(DualDims, NotesBesideTheNumberStayWhereTheyAre) {
    // Where the texts after the number stand, from its start, in the
    // number's frame: beside it as + over - are set, 1.5 w 4 + 0.5 w =
    // 0.8125 along, 0.1875 up, then down, then (the third) one cell further
    // on the middle row; a value one cell after small signs 0.3333 h up and
    // down; the + and - far below the number, or far beside it.
    struct Layout {
        double along[3], across[3];
    };
    const Layout beside{{0.8125, 0.8125, 0.9375}, {0.1875, -0.1875, 0}};
    const Layout bare{{0.9375, 0.8125, 0.8125}, {0, 0.083325, -0.083325}};
    const Layout below{{0.8125, 0.8125}, {-2, -2.375}};
    const Layout far{{3, 3}, {0.1875, -0.1875}};
    struct Case {
        const char* texts[3];  // after the number
        const Layout* at;
        int own;  // how many of them are the dimension's
        const char* want;
    };
    const Case cases[] = {
        {{"TYP", nullptr, nullptr}, &beside, 0, "4.00 [101.6000]"},
        {{"TYP", "2X", nullptr}, &beside, 0, "4.00 [101.6000]"},
        {{"+ref", "-ref", nullptr}, &beside, 2, "4.00     [101.6000]"},   // 1 + 4 cells
        {{"+.005", "-.002", "TYP"}, &beside, 2, "4.00      [101.6000]"},  // 1 + 5 cells
        {{".005", "+", "-"}, &bare, 3, "4.00     [101.6000]"},            // 1 + 4 cells
        {{"+.005", "-.002", nullptr}, &below, 0, "4.00 [101.6000]"},
        {{"+.005", "-.002", nullptr}, &far, 0, "4.00 [101.6000]"},
    };
    const double rot = 0.5, w = 0.125, h = 0.25;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.texts[0]) + " at " + std::to_string(c.at->along[0]));
        const std::int16_t start = number_of_objects;
        const int d = add_dim({2, 1, rot, 4, 0.7, 0.6, 1, "4.00", w, h, rot});
        int last = d + 1;
        for (int k = 0; k < 3 && c.texts[k]; ++k) {
            const double u = c.at->along[k], v = c.at->across[k];
            last = add_text(u * std::cos(rot) - v * std::sin(rot), u * std::sin(rot) + v * std::cos(rot), c.texts[k], w,
                            h, rot);
        }
        ObjectRec before[4];
        for (int i = d + 2; i <= last; ++i) before[i - d - 2] = rec(i);
        Session s;
        s.hit(6).hit(11).hit(1);
        dual_on(s);
        EXPECT_EQ(text_of(d + 1), c.want);
        for (int i = d + 2 + c.own; i <= last; ++i) {
            EXPECT_DOUBLE_EQ(f64(i, obj::ref_x), rec_f64(before[i - d - 2], obj::ref_x)) << text_of(i);
            EXPECT_DOUBLE_EQ(f64(i, obj::ref_y), rec_f64(before[i - d - 2], obj::ref_y)) << text_of(i);
        }
        // The dimension's own moved with the number.
        for (int i = d + 2; i < d + 2 + c.own; ++i)
            EXPECT_NE(f64(i, obj::ref_x), rec_f64(before[i - d - 2], obj::ref_x)) << text_of(i);
        number_of_objects = start;
    }
}

// Texts near the 29 characters a text holds, in an inch drawing with 3
// places, millimetres second. The room for the tolerances goes in only
// where the whole text still fits; else they follow the whole text; where
// even that is too long the labels give way whole and the message line
// says so, the values cut only where they alone are too long.
TEST_F(DualDims, TheTextFitsItsRecordWithTheSecondValueWhole) {
    struct Case {
        double length;
        const char *up, *low;  // the tolerances beside the number; null: none
        const char *label1, *label2;
        bool brackets;
        const char* want;
        int tolerances_after;  // characters of the text before them; -1 all
        bool told;
    };
    const Case cases[] = {
        // 11 + 6 cells of "+.005" + 13 = 30: no room; 25 without it.
        {10, "+.005", "-.002", " inch", " mm", true, "10.000 inch [254.0000 mm]", -1, false},
        // 11 + 5 cells of "+.05" + 13 = 29: the room fits.
        {10, "+.05", "-.02", " inch", " mm", true, "10.000 inch     [254.0000 mm]", 11, false},
        {10, nullptr, nullptr, " inch", " mm", true, "10.000 inch [254.0000 mm]", -1, false},
        // 12 + 5 + 14 = 31; 12 + 1 + 14 = 27.
        {100, "+.05", "-.02", " inch", " mm", true, "100.000 inch [2540.0000 mm]", -1, false},
        // 14 + 1 + 14 = 29 exactly.
        {100, "+.05", "-.02", " inches", " mm", true, "100.000 inches [2540.0000 mm]", -1, false},
        // 14 + 1 + 15 = 30: the labels go, 7 + 2 + 9 + 1 = 19.
        {100, "+.05", "-.02", " inches", " mms", true, "100.000 [2540.0000]", -1, true},
        {100, nullptr, nullptr, " inches", " mms", true, "100.000 [2540.0000]", -1, true},
        // 11 + 6 + 12 = 29 with the slash.
        {10, "+.005", "-.002", " inch", " mm", false, "10.000 inch      /254.0000 mm", 11, false},
        // 13 + 2 + 15 + 1 = 31 even without labels: cut at 29.
        {1e8, nullptr, nullptr, " in", " mm", true, "100000000.000 [2540000000.000", -1, true},
    };
    static std::vector<std::pair<int, int>> shown;
    MessageLine line;
    line.show = [](int table, int index) { shown.emplace_back(table, index); };
    set_message_line(line);
    set_dim_format(0, 3);
    const double rot = 0.5, w = 0.125, h = 0.25;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        shown.clear();
        // Each case alone in the drawing.
        const std::int16_t start = number_of_objects;
        // The number at the origin turned by rot, the tolerances as the
        // dimension command sets them: 1.5 w 6 + 0.5 w = 1.1875 along,
        // 0.75 h = 0.1875 up and down.
        const int d = add_dim({2, 1, rot, c.length, 0.7, 0.6, 1, "10.000", w, h, rot});
        const auto turned = [&](double u, double v) {
            return std::pair{u * std::cos(rot) - v * std::sin(rot), u * std::sin(rot) + v * std::cos(rot)};
        };
        if (c.up) {
            const auto [ux, uy] = turned(1.1875, 0.1875);
            const auto [lx, ly] = turned(1.1875, -0.1875);
            add_text(ux, uy, c.up, w, h, rot);
            add_text(lx, ly, c.low, w, h, rot);
        }
        Session s;
        if (c.brackets) s.hit(11);
        s.hit(17).type(19, c.label1).type(20, c.label2).hit(1);
        dual_on(s);
        EXPECT_EQ(text_of(d + 1), c.want);
        EXPECT_EQ(shown.size(), c.told ? 1u : 0u);
        if (c.told && !shown.empty()) {
            EXPECT_EQ(shown[0], std::make_pair(5200, 13));
        }
        if (!c.up) {
            number_of_objects = start;
            continue;
        }
        // The plus text stands 1.5 w n + 0.5 w along from the number's
        // start, n the characters before it.
        const int n = c.tolerances_after < 0 ? static_cast<int>(std::strlen(c.want)) : c.tolerances_after;
        const double dx = f64(d + 2, obj::ref_x) - f64(d + 1, obj::ref_x);
        const double dy = f64(d + 2, obj::ref_y) - f64(d + 1, obj::ref_y);
        EXPECT_NEAR(dx * std::cos(rot) + dy * std::sin(rot), 1.5 * w * n + 0.5 * w, 1e-9);
        number_of_objects = start;
    }
    set_message_line(MessageLine{});
}

// 120 mm with +.05 over -.02 in a millimetre drawing, its number turned as
// the dimension is and laid out as Dual Dimensions Off lays it out; inches
// in brackets with the labels " mm" and " in" typed. The tolerances stay
// beside the first value, the second after the room they take; Off gives
// back every record as it was.
TEST_F(DualDims, ToleranceTextsStayWithTheFirstValueAndOffRestoresThem) {
    units_defs.units_code = 8;
    set_dim_format(0, 3);
    const double rot = 0.4, w = 2.5, h = 3.5, px = 35, py = -12;
    const auto at = [&](double u, double v) {
        return std::pair{px + u * std::cos(rot) - v * std::sin(rot), py + u * std::sin(rot) + v * std::cos(rot)};
    };
    // "120.000" and 4 + 1 tolerance cells: L(12) = 43.75, so the number
    // starts 60 - 21.875 = 38.125 along, 15 + 1.25 h = 19.375 across; the
    // tolerances 1.5 w 7 + 0.5 w = 27.5 further on, 0.75 h above and below.
    const auto [nx, ny] = at(38.125, 19.375);
    const auto [ux, uy] = at(38.125 + 27.5, 19.375 + 2.625);
    const auto [lx, ly] = at(38.125 + 27.5, 19.375 - 2.625);
    const int d = add_dim({px, py, rot, 120, 17, 15, 1, nullptr});
    // The gap the dimension command keeps for that block: half of L(12) + w.
    ObjectRec drawn = rec(d);
    set_rec_f64(drawn, ldim::half_gap, 23.125);
    api_set_objrecord(static_cast<std::int16_t>(d), drawn.b);
    add_text(nx, ny, "120.000", w, h, rot);
    add_text(ux, uy, "+.05", w, h, rot);
    add_text(lx, ly, "-.02", w, h, rot);
    ObjectRec before[4];
    std::string texts[4];
    for (int i = 0; i < 4; ++i) before[i] = rec(d + i), texts[i] = i ? text_of(d + i) : "";
    Session s;
    s.hit(3).hit(11).hit(17);
    type_keys(s, " mm\t in");
    s.hit(1);
    dual_on(s);
    EXPECT_EQ(text_of(d + 1), "120.000 mm     [4.7244 in]");
    EXPECT_EQ(text_of(d + 2), "+.05");
    EXPECT_EQ(text_of(d + 3), "-.02");
    // 26 characters: L(26) = 96.25, the number 60 - 48.125 = 11.875 along;
    // the tolerances after its first 10: 1.5 w 10 + 0.5 w = 38.75 on.
    const struct {
        int index;
        double u, v;
    } want[] = {{d + 1, 11.875, 19.375}, {d + 2, 11.875 + 38.75, 22}, {d + 3, 11.875 + 38.75, 16.75}};
    for (const auto& c : want) {
        const auto [x, y] = at(c.u, c.v);
        EXPECT_NEAR(f64(c.index, obj::ref_x), x, 1e-9) << text_of(c.index);
        EXPECT_NEAR(f64(c.index, obj::ref_y), y, 1e-9) << text_of(c.index);
    }
    dual_off();
    EXPECT_EQ(std::memcmp(rec(d).b, before[0].b, 128), 0);
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(text_of(d + i), texts[i]);
        for (int off : {int(obj::ref_x), int(obj::ref_y), int(obj::rotation)})
            EXPECT_NEAR(f64(d + i, off), rec_f64(before[i], off), 1e-9) << i << " at " << off;
    }
}

// Dual Dimensions on, then off, over a plain dimension, one with + over -,
// one with a value after a small + over a small - and two with an upper
// over a lower limit in place of the number, in a millimetre and a foot
// drawing; brackets, the preset second unit. The limits stay byte for byte
// and the message line says once how many were left.
TEST_F(DualDims, LimitsStayAsTheyAreAndTheMessageLineCountsThem) {
    struct Text {
        const char* s;
        double u, v, size;  // where it stands from the number, of the number's size
    };
    struct Row {
        Text texts[4];      // after the dimension, as its command sets them
        const char* on[3];  // the texts from the first after Dual Dimensions on
        const char* off;    // the first after off; the others as they were
    };
    struct Drawing {
        std::int16_t code;
        int format, precision;
        double a, b, w, h;  // the measured vector; the text size
    };
    struct Units {
        Drawing at;
        Row rows[5];
    };
    // Beside the number of n characters: e = 1.5 w n + 0.5 w along, +-0.75 h
    // for + over -, +-0.3333 h for the small signs (2/3 the size) and
    // w + e for the value after them; an upper limit 1.5 h over the lower.
    // mm: w 2.5, h 3.5, "5120.0": e = 22.5 + 1.25 = 23.75; 5120 / 25.4 =
    // 201.5748 in, the cells of the tolerances: 1 and the widest.
    const double rot = 0.3, third = 0.3333, small = 0.6667;
    const Units drawings[] = {
        {{8, 0, 1, 5120, 0, 2.5, 3.5},
         {{{{"5120.0", 0, 0, 1}}, {"5120.0 [201.5748]"}, "5120.0"},
          {{{"5120.0", 0, 0, 1}, {"+0.5", 23.75, 0.75, 1}, {"-0.2", 23.75, -0.75, 1}},
           {"5120.0     [201.5748]", "+0.5", "-0.2"},  // 1 + 4 cells
           "5120.0"},
          {{{"5120.0", 0, 0, 1}, {"0.5", 26.25, 0, 1}, {"+", 23.75, third, small}, {"-", 23.75, -third, small}},
           {"5120.0    [201.5748]", "0.5", "+"},  // 1 + 3 cells
           "5120.0"},
          {{{"5130.0", 0, 1.5, 1}, {"5115.0", 0, 0, 1}}, {"5130.0", "5115.0"}, "5130.0"},
          {{{"5125.5", 0, 1.5, 1}, {"5119.8", 0, 0, 1}}, {"5125.5", "5119.8"}, "5125.5"}}},
        // Feet and inches: |(4.5, 6)| = 7.5 ft = 90 in = 2.2860 m; w 0.25,
        // h 0.375, "7'-6\"": e = 1.875 + 0.125 = 2.
        {{4, 2, 2, 4.5, 6, 0.25, 0.375},
         {{{{"7'-6\"", 0, 0, 1}}, {"7'-6\" [2.2860]"}, "7'-6\""},
          {{{"7'-6\"", 0, 0, 1}, {"+1/2\"", 2, 0.75, 1}, {"-1/4\"", 2, -0.75, 1}},
           {"7'-6\"      [2.2860]", "+1/2\"", "-1/4\""},  // 1 + 5 cells
           "7'-6\""},
          {{{"7'-6\"", 0, 0, 1}, {"1/2\"", 2.25, 0, 1}, {"+", 2, third, small}, {"-", 2, -third, small}},
           {"7'-6\"     [2.2860]", "1/2\"", "+"},  // 1 + 4 cells
           "7'-6\""},
          {{{"7'-7\"", 0, 1.5, 1}, {"7'-5\"", 0, 0, 1}}, {"7'-7\"", "7'-5\""}, "7'-7\""},
          {{{"7'-10\"", 0, 1.5, 1}, {" 7'-2\"", 0, 0, 1}}, {"7'-10\"", " 7'-2\""}, "7'-10\""}}}};
    const char* left = "Dimensions with upper and lower limits were left as they are, without a second unit: 2.";
    static std::vector<std::string> said;
    MessageLine line;
    line.show = [](int table, int index) { said.push_back(std::to_string(table) + "," + std::to_string(index)); };
    line.show_text = [](const char* roman) { said.emplace_back(roman); };
    set_message_line(line);
    for (const Units& u : drawings) {
        const Drawing& g = u.at;
        SCOPED_TRACE(g.code);
        const std::int16_t start = number_of_objects;
        units_defs.units_code = g.code;
        set_dim_format(g.format, g.precision);
        // Each dimension turned and off the origin, measured along its own x.
        std::vector<int> dims;
        std::vector<std::vector<ObjectRec>> before;
        for (const Row& r : u.rows) {
            const int d = add_dim({-120, 8120, rot, g.a, g.b, 7 * g.h, g.b == 0 ? std::uint16_t(1) : std::uint16_t(0)});
            for (const Text& t : r.texts) {
                if (!t.s) break;
                const double v = t.v * g.h;
                add_text(t.u * std::cos(rot) - v * std::sin(rot), t.u * std::sin(rot) + v * std::cos(rot), t.s,
                         t.size * g.w, t.size * g.h, rot);
            }
            dims.push_back(d);
            before.emplace_back();
            for (int i = d; i < number_of_objects; ++i) before.back().push_back(rec(i));
        }
        const auto texts_are = [&](bool on) {
            for (std::size_t k = 0; k < dims.size(); ++k) {
                const Row& r = u.rows[k];
                for (std::size_t i = 1; i < before[k].size(); ++i) {
                    const char* want = on && i <= 3 && r.on[i - 1] ? r.on[i - 1] : i == 1 ? r.off : r.texts[i - 1].s;
                    EXPECT_EQ(text_of(dims[k] + static_cast<int>(i)), want) << k << " " << i;
                }
                if (r.texts[0].v != 1.5) continue;
                // The limits: every byte as it was.
                for (std::size_t i = 0; i < before[k].size(); ++i)
                    EXPECT_EQ(std::memcmp(rec(dims[k] + static_cast<int>(i)).b, before[k][i].b, 128), 0) << k << " " << i;
            }
        };
        said.clear();
        Session s;
        s.hit(11).hit(1);
        dual_on(s);
        texts_are(true);
        EXPECT_EQ(said, std::vector<std::string>{left});
        said.clear();
        dual_off();
        texts_are(false);
        EXPECT_EQ(said, std::vector<std::string>{left});
        number_of_objects = start;
    }
    set_message_line(MessageLine{});
}

// Each unit item once, in drawings of millimetres, metres, feet and inches,
// decimal feet and inches, on dimensions turned and off the origin that measure
// aligned, along their own x or along their own y; labels typed key by key.
TEST_F(DualDims, EveryUnitItemConvertsTheMeasuredLength) {
    struct Case {
        std::int16_t units;
        int format, precision;
        DimSpec dim;
        int item;
        const char* keys;  // typed into the labels, a tab between them; null: no labels
        int style;         // 10 slash, 11 brackets
        const char* want;
    };
    const double turned = 2.1, down = -0.7;
    const Case cases[] = {
        // 254 mm along its own y.
        {8, 0, 2, {-40, -15, turned, -7, 254, 3, 2, "x"}, 3, nullptr, 11, "254.00 [10.0000]"},
        {8, 0, 2, {-40, -15, turned, -7, 254, 3, 2, "x"}, 4, nullptr, 10, "254.00/0.8333"},
        {8, 0, 2, {-40, -15, turned, -7, 254, 3, 2, "x"}, 7, "mm\tcm", 10, "254.00mm/25.4000cm"},
        {8, 0, 2, {-40, -15, turned, -7, 254, 3, 2, "x"}, 8, nullptr, 11, "254.00 [0.2540]"},
        // A mile in metres, aligned: 1609.344 = |(-965.6064, 1287.4752)|.
        {9, 0, 2, {-3, 8, down, -965.6064, 1287.4752, 2, 0, "x"}, 5, nullptr, 10, "1609.34/1.0000"},
        {9, 0, 2, {-3, 8, down, -965.6064, 1287.4752, 2, 0, "x"}, 9, "m\tkm", 11, "1609.34m [1.6093km]"},
        // 5 feet, aligned, shown as feet and inches.
        {4, 2, 2, {-6, -2, turned, 3, -4, 1, 0, "x"}, 3, nullptr, 11, "5'-0\" [60.0000]"},
        {4, 2, 2, {-6, -2, turned, 3, -4, 1, 0, "x"}, 6, nullptr, 10, "5'-0\"/1524.0000"},
        // The same 5 feet in decimal feet.
        {6, 0, 2, {-6, -2, turned, 3, -4, 1, 0, "x"}, 3, nullptr, 11, "5.00 [60.0000]"},
        // 2.5 inches along its own x.
        {3, 0, 2, {-1, -9, down, -2.5, 7, 1, 1, "x"}, 6, nullptr, 11, "2.50 [63.5000]"},
    };
    for (const Case& c : cases) {
        units_defs.units_code = c.units;
        set_dim_format(c.format, c.precision);
        const int d = add_dim(c.dim);
        Session s;
        s.hit(c.item).hit(c.style);
        if (c.keys) {
            s.hit(17);
            type_keys(s, c.keys);
        }
        s.hit(1);
        dual_on(s);
        EXPECT_EQ(text_of(d + 1), c.want) << c.units << ", item " << c.item;
    }
}

// The unit item on when the dialog opens, by the drawing's units; none
// for a unitless drawing or a code beyond the table.
TEST_F(DualDims, TheDrawingsUnitsPresetTheSecondUnit) {
    const int want[] = {0, 6, 6, 6, 8, 8, 8, 9, 3, 4, 5, 3, 0};
    for (std::int16_t units = 0; units <= 12; ++units) {
        units_defs.units_code = units;
        int on = 0;
        Session s;
        s.then([&] {
             for (int i = 3; i <= 9; ++i)
                 if (getvalue(plat::front_dialog(), i)) on = on ? -1 : i;
         })
            .hit(2);
        dual_on(s);
        EXPECT_EQ(on, want[units]) << "units " << units;
    }
}

TEST(DualUnits, EachUnitGoesThroughInches) {
    struct Case {
        std::int16_t from, to;
        double value, want;
    };
    const Case cases[] = {
        {1, 8, 2, 50.8},       {5, 1, 2, 24},    {7, 2, 1, 63360}, {8, 11, 25.4, 2.54},
        {9, 6, 0.3048, 1},     {10, 9, 1.5, 1500}, {0, 8, 1, 25.4}, {8, 0, 25.4, 1},
        {3, 12, 4, 4},
    };
    for (const Case& c : cases) {
        double v = c.value;
        convertUnits(c.from, c.to, &v);
        EXPECT_NEAR(v, c.want, 1e-9 * c.want) << c.from << " to " << c.to;
    }
    const double miles = 3.75;
    double v = miles;
    convertUnits(7, 1, &v);
    convertUnits(1, 7, &v);
    EXPECT_EQ(v, miles);
}

}  // namespace

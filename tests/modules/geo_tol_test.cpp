// Geometric tolerancing on the real program: the chooser, feature control
// frames, datum features and targets, projected zones and basic-dimension
// boxes, at text width 0.5 and height 1 in an inch drawing (symbol scale 1).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "base/menu_items.h"
#include "base/paths.h"
#include "api/api_calls.h"
#include "api/custom_event.h"
#include "modules/lib/record_fields.h"
#include "modules/lib/undo_file.h"
#include "modules/modules.h"
#include "platform/ui/menus.h"
#include "store/files.h"
#include "tests/api/module_session.h"
#include "tests/modules/module_steps.h"
#include "tests/support/harness.h"
#include "tests/support/session.h"

using namespace drav;
using namespace drav::test;

namespace {

constexpr int mech = static_cast<int>(kMyMechMenu);
// Dialog item numbers the steps hit: 1 accepts, 2 cancels, and 3 switches the chooser to its other
// page of symbols.
constexpr int ok = 1, cancel = 2, page = 3;
// Where the tests drop a symbol or pick a point: (px, py).
constexpr double px = 4, py = 3;

// pixel_under gives the pixel inside the drawing area. Adding drawRect's top and left moves it
// into window coordinates, so a posted click lands on drawing point (x, y).
plat::Point window_point(double x, double y) {
    const plat::Point p = pixel_under(x, y);
    return plat::Point{static_cast<std::int16_t>(p.v + drawRect.top), static_cast<std::int16_t>(p.h + drawRect.left)};
}

// Index of the last object before the objects under check. expect_objects numbers what it expects
// from g_base + 1, so each test moves it past every batch it has already checked.
std::int16_t g_base = 0;

// Sets up the drawing every expected position below assumes: smallest increment 1, text 0.5 wide
// and 1 high. An ASSERT failure returns from this helper early, before g_base is set.
void tolerance_drawing() {
    const double one = 1;
    ASSERT_TRUE(api_set_smallestincrement(&one));
    ASSERT_TRUE(api_set_drawingunits(2));
    api_set_textwidth(0.5);
    api_set_textheight(1);
    g_base = last_object();
}

// Used right after the chooser's OK, to place the symbol at a drawing point.
void drop_at(double x, double y) { post_click(window_point(x, y)); }

// t starts at 0 and the call's result is ignored, so an index the call leaves untouched reads as
// type 0.
std::int16_t type_of(std::int16_t i) {
    std::int16_t t = 0;
    api_getobj_type(i, &t);
    return t;
}

// One expected object. x2 and y2 are checked only for lines; number and scale only for symbols,
// whose x and y are the handle point rather than the record's reference point.
struct Seen {
    std::int16_t type;
    double x, y, x2 = 0, y2 = 0;  // a line's ends, a text's or symbol's point
    std::int16_t number = 0;      // a symbol's
    double scale = 1;
};

// The objects added since the test began, each as expected, in order.
void expect_objects(const std::vector<Seen>& want) {
    // The exact count comes first, so the loop never reads past the added objects. A deleted
    // object still takes an index here.
    ASSERT_EQ(last_object(), g_base + static_cast<int>(want.size()));
    for (std::size_t k = 0; k < want.size(); ++k) {
        const auto i = static_cast<std::int16_t>(g_base + 1 + k);
        const Seen& w = want[k];
        ASSERT_EQ(type_of(i), w.type) << "object " << k;
        unsigned char r[module_record_bytes];
        api_get_objrecord(i, r);
        double x = get_f64(r, mrec::ref_x), y = get_f64(r, mrec::ref_y);
        if (w.type == api_type_symbol) {
            // Its handle point: the reference point and the handle offset.
            x += get_f64(r, 44);
            y += get_f64(r, 52);
            // Only the x scale is compared; the y scale is not read.
            std::int16_t n = 0;
            double s = 0;
            api_getsymbol_libnumber(i, &n);
            api_getsymbol_scalex(i, &s);
            EXPECT_EQ(n, w.number) << "object " << k;
            EXPECT_NEAR(s, w.scale, 1e-12) << "object " << k;
        }
        EXPECT_NEAR(x, w.x, 1e-9) << "object " << k;
        EXPECT_NEAR(y, w.y, 1e-9) << "object " << k;
        // A line's record holds its start and a delta, so the far end is the start plus dx and dy.
        if (w.type == api_type_line) {
            EXPECT_NEAR(x + get_f64(r, mrec::line_dx), w.x2, 1e-9) << "object " << k;
            EXPECT_NEAR(y + get_f64(r, mrec::line_dy), w.y2, 1e-9) << "object " << k;
        }
    }
}

// Texts and lines keep number 0 and scale 1; symbol() gives scale 1 unless told otherwise.
Seen line(double x1, double y1, double x2, double y2) { return {api_type_line, x1, y1, x2, y2}; }
Seen text(double x, double y) { return {api_type_text, x, y}; }
Seen symbol(std::int16_t n, double x, double y, double s = 1) { return {api_type_symbol, x, y, 0, 0, n, s}; }

// Reads whole fixed-size records until a read comes up short. A missing file gives an empty
// vector, and a trailing partial record is dropped.
std::vector<UndoDataRec> undo_records() {
    std::ifstream in(plat::folder_path(ourvrefnum, ourDirID) / undo_file_name, std::ios::binary);
    std::vector<UndoDataRec> out;
    std::uint8_t b[undo_record_bytes];
    while (in.read(reinterpret_cast<char*>(b), undo_record_bytes)) out.push_back(decode_undo_record(b));
    return out;
}

// The buffer is zeroed, so a text the call leaves unfilled reads as "".
std::string text_of(std::int16_t i) {
    char t[api_text_size] = {};
    api_gettext_string(i, t);
    return t;
}

TEST(GeoTolerance, OkWithoutAChoiceAddsNothingAndOffersAnEmptyUndo) {
    Session s;
    // static so the captureless step lambdas can set and read it.
    static std::int16_t line = 0;
    s.then([] { line = api_addline1(0, 0, 3, 4); });
    // A second hit on item 6 leaves it chosen. Item 8 then takes the choice over, so only one
    // highlight is lit at a time.
    s.menu(mech, "MCgt").hit(6).hit(6).then([] { EXPECT_TRUE(lit(16)); });
    s.hit(8).then([] {
        EXPECT_TRUE(lit(18));
        EXPECT_FALSE(lit(16));
    });
    // Cancel adds nothing and leaves Undo off. OK with nothing chosen also adds nothing, yet it
    // turns Undo on over an empty undo file (highest index -1).
    s.hit(cancel).then([] { EXPECT_FALSE(plat::menu_item_enabled(mech, four_cc("MCun"))); });
    s.menu(mech, "MCgt").hit(ok).then([] {
        EXPECT_EQ(last_object(), line);
        EXPECT_EQ(undo_file_highest_index(), -1);
        EXPECT_TRUE(plat::menu_item_enabled(mech, four_cc("MCun")));
        EXPECT_EQ(plat::menu_item_text(mech, four_cc("MCun")), "Undo Symbols");
    });
    // Page 2's item 13 is nothing; a choice of page 1 is cleared by the switch.
    s.menu(mech, "MCgt").hit(page).hit(13).hit(ok).then([] { EXPECT_EQ(last_object(), line); });
    // Choosing and then switching pages clears the highlight, so the OK that follows adds nothing.
    s.menu(mech, "MCgt").hit(6).hit(page).then([] { EXPECT_FALSE(lit(16)); });
    s.hit(ok).then([] {
        EXPECT_EQ(last_object(), line);
        EXPECT_EQ(undo_file_highest_index(), -1);
    });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

// Item 6 is circularity on page 1 and runout on page 2; the menu command and
// the module's own menu item 9 run the same chooser.
TEST(GeoTolerance, ItemSixRunsKindThreeOnPageOneAndThirteenOnPageTwo) {
    Session s;
    s.then(tolerance_drawing);
    s.menu(mech, "MCgt").hit(6).hit(ok).then([] { drop_at(px, py); });
    s.then([] { EXPECT_EQ(front_text(4), "Circularity"); }).type(3, "0.05").hit(ok).then([] {
        // A one-row frame for "0.05": the symbol at the drop point, the frame from px + 3 to px +
        // 7 and two high, and the text 0.5 inside it and 0.5 up. Only three lines are added,
        // because the symbol supplies the frame's left side.
        expect_objects({symbol(3, px, py), text(px + 3.5, py + 0.5), line(px + 3, py, px + 7, py),
                        line(px + 7, py, px + 7, py + 2), line(px + 3, py + 2, px + 7, py + 2)});
        EXPECT_EQ(text_of(g_base + 2), "0.05");
        // Each of the five objects has its own "added" undo record, in the order the objects were
        // made.
        const std::vector<UndoDataRec> undo = undo_records();
        ASSERT_EQ(undo.size(), 5u);
        for (int k = 0; k < 5; ++k) {
            EXPECT_EQ(undo[k].action, undo_added);
            EXPECT_EQ(undo[k].index, g_base + 1 + k);
        }
        g_base = last_object();
        // Rebases past the first frame before the module's own menu item opens the chooser again.
        custom_event(1, 501, 9, 0, "", nullptr);
    });
    s.hit(page).hit(6).hit(ok).then([] { drop_at(px, py); });
    s.then([] { EXPECT_EQ(front_text(4), "Runout"); }).type(3, "0.1").hit(ok).then([] {
        ASSERT_EQ(last_object(), g_base + 5);
        std::int16_t n = 0;
        api_getsymbol_libnumber(g_base + 1, &n);
        EXPECT_EQ(n, 13);
    });
    // Undo removes all five objects in one step; their indices remain but none of them is live.
    s.menu(mech, "MCun").then([] {
        for (int i = g_base + 1; i <= g_base + 5; ++i) EXPECT_FALSE(live(static_cast<std::int16_t>(i)));
    });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

TEST(GeoTolerance, TwoRowsGetTheTwoRowHeadAndAFrameForEachRow) {
    Session s;
    s.then(tolerance_drawing);
    s.menu(mech, "MCgt").hit(9).hit(ok).then([] { drop_at(px, py); });
    s.hit(5).then([] { EXPECT_EQ(front_text(6), "Upper row:"); });
    s.type(3, "AB").type(7, "ABCD").hit(ok).then([] {
        // The one-row head, added and deleted, is the first record.
        EXPECT_FALSE(live(g_base + 1));
        // Skips the dead one-row head so the count starts at the two-row head, symbol 41.
        g_base = static_cast<std::int16_t>(g_base + 1);
        // The lower row's frame runs from px + 3 to px + 7. The upper row's frame is narrower,
        // ending at px + 5.5, and stands on the lower frame's top line, so five lines draw both
        // frames.
        expect_objects({symbol(41, px, py), text(px + 3.5, py + 2.5), text(px + 3.5, py + 0.5),
                        line(px + 3, py, px + 7, py), line(px + 3, py + 2, px + 7, py + 2),
                        line(px + 7, py, px + 7, py + 2), line(px + 5.5, py + 2, px + 5.5, py + 4),
                        line(px + 3, py + 4, px + 5.5, py + 4)});
    });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

TEST(GeoTolerance, FrameBoxOutPointsEqualRowsAndAnEmptyText) {
    Session s;
    s.then([] {
        tolerance_drawing();
        double ox = 0, oy = 0;
        // Only the out point of this first call is checked; rebasing afterwards leaves its lines
        // out of the count.
        frameBox(1, 0, 0, 0.5, 1, 2, 4, &ox, &oy, 0);
        EXPECT_EQ(ox, 5.5);
        EXPECT_EQ(oy, 2);
        g_base = last_object();
        frameBox(1, 0, 0, 0.5, 1, 2, 2, &ox, &oy, 0);
        expect_objects({line(3, 0, 5.5, 0), line(3, 2, 5.5, 2), line(5.5, 0, 5.5, 4), line(3, 4, 5.5, 4)});
        g_base = last_object();
        // With first argument 0 and both counts 0, the frame is one unit wide (3 to 4) and the out
        // point is its lower-right corner, (4, 0).
        frameBox(0, 0, 0, 0.5, 1, 0, 0, &ox, &oy, 0);
        expect_objects({line(3, 0, 4, 0), line(4, 0, 4, 2), line(3, 2, 4, 2)});
        EXPECT_EQ(ox, 4);
        EXPECT_EQ(oy, 0);
    });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

// Page 1 item 5: a flatness frame with options. The diameter mark and the
// maximum material modifier; then the same with the modifier box off.
TEST(GeoTolerance, AFrameWithOptionsPlacesItsMarkTextAndModifier) {
    Session s;
    s.then(tolerance_drawing);
    s.menu(mech, "MCgt").hit(5).hit(ok).then([] { drop_at(px, py); });
    // The options dialog's field 11 starts empty. Item 4 adds the diameter mark; the modifier
    // shows up by default.
    s.type(3, "0.05").hit(ok).then([] { EXPECT_EQ(front_text(11), ""); }).hit(4).hit(ok).then([] {
        // n is the four cells of "0.05". With the mark and the modifier the frame grows 0.75 per
        // cell: its right edge is px + 7 + 3 = px + 10, and the modifier sits one unit inside it.
        const double n = 4;
        expect_objects({symbol(2, px, py), text(px + 5, py + 0.5), symbol(18, px + 4, py + 1),
                        line(px + 3, py, px + 7 + 0.75 * n, py), line(px + 7 + 0.75 * n, py, px + 7 + 0.75 * n, py + 2),
                        line(px + 3, py + 2, px + 7 + 0.75 * n, py + 2), symbol(14, px + 6 + 0.75 * n, py + 1)});
        g_base = last_object();
    });
    s.menu(mech, "MCgt").hit(5).hit(ok).then([] { drop_at(px, py); });
    // Item 13 turns the modifier box off. Without the mark and the modifier the text moves back to
    // px + 3.25 and the frame ends at px + 7.
    s.type(3, "0.05").hit(ok).hit(13).hit(ok).then([] {
        expect_objects({symbol(2, px, py), text(px + 3.25, py + 0.5), line(px + 3, py, px + 7, py),
                        line(px + 7, py, px + 7, py + 2), line(px + 3, py + 2, px + 7, py + 2)});
    });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

// Two-row frames with options off the origin, the text 0.75 wide and 1.25
// high (symbols at scale 1.25): the mark, the modifier each choice of the
// options dialog names, and the frame's extra width, in both rows.
TEST(GeoTolerance, EveryOptionOfATwoRowFrameInBothRows) {
    struct Case {
        std::vector<int> hits;  // in the options dialog
        bool mark;              // first = 4
        std::int16_t m;         // the modifier symbol, 0 for none
        int extra;
    };
    // static so the reference each step lambda captures is still valid when the session runs it.
    static const Case cases[] = {
        {{4, 6}, true, 15, 3}, {{7}, false, 16, 1}, {{4, 7, 9}, true, 0, 1}, {{6, 13}, false, 0, 0},
    };
    // All offsets scale with the text height th. The drop point is off the origin, inside the
    // window set below.
    constexpr double x = -6, y = -4, th = 1.25, tw = 0.75;
    Session s;
    s.then([] {
        tolerance_drawing();
        api_set_textwidth(tw);
        api_set_textheight(th);
        const double xl = -10, xr = 20, yb = -8, yt = 12;
        ASSERT_TRUE(api_set_window(&xl, &xr, &yb, &yt));
    });
    for (const Case& c : cases) {
        s.menu(mech, "MCgt").hit(5).hit(ok).then([] { drop_at(x, y); });
        s.hit(5).type(3, "A1").type(7, "XYZ").hit(ok);
        for (int item : c.hits) s.hit(item);
        s.hit(ok).then([&c] {
            // The one-row head, added and deleted, is the first record.
            EXPECT_FALSE(live(g_base + 1));
            g_base = static_cast<std::int16_t>(g_base + 1);
            // a is the text's offset from x and b the base of the modifier's offset. The mark
            // pushes both right, by 1.75 th and 2 th.
            const double a = c.mark ? 5 * th : 3.25 * th, b = c.mark ? 6 * th : 4 * th;
            // The right edge of a row whose text has n cells. For the first case with n = 3: -6 +
            // 7 × 1.25 + 1.5 × 0.75 × 3 = 6.125.
            auto right = [&c](int n) { return x + (c.extra + 4) * th + 1.5 * tw * n; };
            std::vector<Seen> want{symbol(37, x, y, th)};
            const double upper = y + 2 * th;
            if (c.mark) want.push_back(symbol(18, x + 4 * th, upper + th, th));
            want.push_back(text(x + a, upper + 0.5 * th));
            if (c.m) want.push_back(symbol(c.m, x + b + 1.5 * tw * 2, upper + th, th));
            want.push_back(text(x + a, y + 0.5 * th));
            if (c.mark) want.push_back(symbol(18, x + 4 * th, y + th, th));
            // The lower row ("XYZ", 3 cells) spans y to upper. The upper row ("A1", 2 cells)
            // reuses the line at upper and ends at y + 4 th.
            for (const Seen& l : {line(x + 3 * th, y, right(3), y), line(x + 3 * th, upper, right(3), upper),
                                  line(right(3), y, right(3), upper), line(right(2), upper, right(2), y + 4 * th),
                                  line(x + 3 * th, y + 4 * th, right(2), y + 4 * th)})
                want.push_back(l);
            if (c.m) want.push_back(symbol(c.m, x + b + 1.5 * tw * 3, y + th, th));
            expect_objects(want);
            // The upper text comes right after the head, or after the upper mark when there is
            // one.
            EXPECT_EQ(text_of(static_cast<std::int16_t>(g_base + (c.mark ? 3 : 2))), "A1");
            g_base = last_object();
        });
    }
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

// Page 1 item 10: an angularity frame with the maximum material modifier and
// a datum compartment at its out point, with its own modifier. Page 2 item 7:
// a compartment alone at a picked point, its modifier dialog cancelled.
TEST(GeoTolerance, DatumCompartmentsFollowTheFrameOrAPickedPoint) {
    Session s;
    s.then(tolerance_drawing);
    s.menu(mech, "MCgt").hit(10).hit(ok).then([] { drop_at(px, py); });
    s.type(3, "0.05").hit(ok).hit(ok);
    s.then([] { EXPECT_EQ(front_text(3), "A"); }).hit(ok).hit(ok).then([] {
        const double x = px + 8, y = py;
        // The frame ends at x = px + 8. The datum compartment starts at that out point: 3.75 wide,
        // with its text 0.25 inside and its modifier at x + 2.25.
        expect_objects({symbol(7, px, py), text(px + 3.25, py + 0.5), line(px + 3, py, x, py), line(x, py, x, py + 2),
                        line(px + 3, py + 2, x, py + 2), symbol(14, px + 7, py + 1), text(x + 0.25, y + 0.5),
                        symbol(14, x + 2.25, y + 1), line(x, y, x + 3.75, y), line(x + 3.75, y, x + 3.75, y + 2),
                        line(x, y + 2, x + 3.75, y + 2)});
        g_base = last_object();
    });
    s.menu(mech, "MCgt").hit(page).hit(7).hit(ok).then([] { drop_at(px, py); });
    // The letter field offers "A" first. With the modifier dialog cancelled, the lone compartment
    // has no modifier symbol and is only 1.75 wide.
    s.then([] { EXPECT_EQ(front_text(3), "A"); }).type(3, "C").hit(ok).hit(cancel).then([] {
        expect_objects({text(px + 0.25, py + 0.5), line(px, py, px + 1.75, py), line(px + 1.75, py, px + 1.75, py + 2),
                        line(px, py + 2, px + 1.75, py + 2)});
    });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

// Frame Options names the frame it sets up, and the datum reference asks
// for a letter, not a length.
TEST(GeoTolerance, FrameOptionsNameTheFrameAndTheDatumPromptAsksForALetter) {
    Session s;
    s.then(tolerance_drawing);
    s.menu(mech, "MCgt").hit(10).hit(ok).then([] { drop_at(px, py); });
    s.type(3, "0.05").hit(ok).then([] {
        // Choice 10 is the frame of kind 7.
        EXPECT_EQ(front_text(14), GetMyLocalCFString(5503, 7));
        // The title is the localized string for kind 7, and no caret is left in it.
        EXPECT_EQ(front_text(14).find('^'), std::string::npos) << front_text(14);
    });
    s.hit(ok).then([] {
        EXPECT_EQ(front_text(4), GetMyLocalCFString(5501, 1));
        EXPECT_EQ(front_text(4).find("length"), std::string::npos) << front_text(4);
    });
    s.hit(cancel);
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

TEST(GeoTolerance, ATextTooLongIsRefusedAndCancelTakesTheHeadAway) {
    Session s;
    s.then(tolerance_drawing);
    s.menu(mech, "MCgt").hit(4).hit(ok).then([] { drop_at(px, py); });
    // Registers the reply to the refusal alert before the 73-character text is accepted.
    s.then([] { answers().expect("too long", 1); });
    s.type(3, std::string(73, '1')).hit(ok);
    // After the refusal the dialog stays open with the text unchanged. Cancel then deletes the
    // head, leaving one dead object.
    s.then([] { EXPECT_EQ(front_text(3), std::string(73, '1')); }).hit(cancel).then([] {
        EXPECT_FALSE(live(g_base + 1));
        EXPECT_EQ(last_object(), g_base + 1);
    });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

TEST(GeoTolerance, DatumFeatureLetterSitsInItsBoxAndCancelTakesTheSymbolAway) {
    Session s;
    s.then(tolerance_drawing);
    s.menu(mech, "MCgt").hit(page).hit(9).hit(ok).then([] { drop_at(px, py); });
    s.type(3, "B").hit(ok).then([] {
        // The letter sits 1.75 right of the symbol's handle point and 0.5 up.
        expect_objects({symbol(19, px, py), text(px + 1.75, py + 0.5)});
        EXPECT_EQ(text_of(g_base + 2), "B");
    });
    s.then([] { g_base = last_object(); });
    s.menu(mech, "MCgt").hit(page).hit(9).hit(ok).then([] { drop_at(px, py); });
    // Cancel in the letter dialog deletes the datum symbol already dropped.
    s.hit(cancel).then([] {
        EXPECT_EQ(last_object(), g_base + 1);
        EXPECT_FALSE(live(g_base + 1));
    });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

// In an empty drawing whose view leaves out the point half a window from
// the origin, where the symbol first shows, it still lands on the click.
TEST(GeoTolerance, ADatumFeatureInAnEmptyDrawingLandsOnTheClick) {
    constexpr double x = -12, y = -3;
    Session s;
    s.then([] {
        tolerance_drawing();
        const double xl = -20, xr = 10, yb = -15, yt = 5;
        // This window leaves out the point half a window from the origin. A false first-object
        // result means the drawing holds nothing yet.
        ASSERT_TRUE(api_set_window(&xl, &xr, &yb, &yt));
        std::int16_t first = 0;
        ASSERT_FALSE(api_get_firstobj(&first)) << "the drawing is not empty";
    });
    s.menu(mech, "MCgt").hit(page).hit(9).hit(ok).then([] { drop_at(x, y); });
    s.type(3, "C").hit(ok).then([] { expect_objects({symbol(19, x, y), text(x + 1.75, y + 0.5)}); });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

TEST(GeoTolerance, DatumTargetTextsAndItsHalfScaleMarkOrCross) {
    Session s;
    s.then(tolerance_drawing);
    s.menu(mech, "MCgt").hit(page).hit(11).hit(ok).then([] { drop_at(10, 10); });
    s.type(3, "A").type(4, "1").hit(ok).then([] {
        // Two texts sit below the target at 8.75, either side of its x. The mark symbol is drawn
        // at scale 0.5.
        expect_objects({symbol(20, 10, 10), text(9.375, 8.75), text(10.125, 8.75), symbol(18, 9, 10.6125, 0.5)});
    });
    // The cross instead of the mark; Cancel takes the target away.
    s.then([] { g_base = last_object(); });
    s.menu(mech, "MCgt").hit(page).hit(11).hit(ok).then([] { drop_at(10, 10); });
    // Item 9 picks the cross (symbol 27, also at half scale) in place of the mark. The texts are
    // still added, empty.
    s.hit(9).hit(ok).then([] {
        expect_objects({symbol(20, 10, 10), text(9.375, 8.75), text(10.125, 8.75), symbol(27, 8.5, 10.25, 0.5)});
        g_base = last_object();
    });
    s.menu(mech, "MCgt").hit(page).hit(11).hit(ok).then([] { drop_at(10, 10); });
    // Cancel deletes the target, leaving one dead object.
    s.hit(cancel).then([] {
        EXPECT_EQ(last_object(), g_base + 1);
        EXPECT_FALSE(live(g_base + 1));
    });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

TEST(GeoTolerance, AProjectedZoneHangsUnderThePickedPoint) {
    Session s;
    s.then(tolerance_drawing);
    s.menu(mech, "MCgt").hit(page).hit(10).hit(ok).then([] { drop_at(px, py); });
    s.type(3, "12").hit(ok).then([] {
        // The zone box hangs two units below the picked point and is 3.5 wide; its text and symbol
        // sit inside it.
        expect_objects({line(px, py, px, py - 2), line(px, py - 2, px + 3.5, py - 2),
                        line(px + 3.5, py - 2, px + 3.5, py), text(px + 0.5, py - 1.5), symbol(17, px + 2.5, py - 1)});
    });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

TEST(GeoTolerance, ABasicDimensionBoxTurnsWithItsText) {
    Session s;
    // static so both the per-angle setup step and the checking step can reach them.
    static std::int16_t word = 0;
    static double angle = 0;
    for (double a : {0.0, std::numbers::pi / 2}) {
        s.then([a] {
            tolerance_drawing();
            word = api_addtext1(0, 0, 0.5, 1, 0, "ABCD");
            api_setobj_rotation(word, &a);
            api_set_selobj(word);
            g_base = last_object();
            angle = a;
        });
        s.menu(mech, "MCgt").hit(page).hit(12).hit(ok).then([] {
            ASSERT_EQ(last_object(), g_base + 1);
            unsigned char r[module_record_bytes];
            api_get_objrecord(g_base + 1, r);
            EXPECT_EQ(type_of(g_base + 1), api_type_rect);
            // At angle 0 the box starts 0.25 left of the text and 0.5 below it. Turning that
            // corner by π/2 maps (-0.25, -0.5) to (0.5, -0.25), while the width 3.25 and height 2
            // stay the same.
            double x = -0.25, y = -0.5;
            if (angle != 0) x = 0.5, y = -0.25;
            EXPECT_NEAR(get_f64(r, mrec::ref_x), x, 1e-9);
            EXPECT_NEAR(get_f64(r, mrec::ref_y), y, 1e-9);
            EXPECT_NEAR(get_f64(r, mrec::rotation), angle, 1e-9);
            EXPECT_NEAR(get_f64(r, mrec::rect_w), 3.25, 1e-9);
            EXPECT_NEAR(get_f64(r, mrec::rect_h), 2, 1e-9);
        });
    }
    s.then([] { api_set_selobj(api_addline1(0, 0, 1, 1)); });
    // A selected line in place of a text brings up message 5512, 3, and item 1 dismisses it.
    s.menu(mech, "MCgt").hit(page).hit(12).hit(ok).then([] { EXPECT_TRUE(message_shows(5512, 3)); }).hit(1);
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

}  // namespace

// The object information dialogs in the running program: what each shows,
// what a typed value changes, and exactly which record bytes OK writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/idle.h"
#include "store/record_changes.h"
#include "base/menu_items.h"
#include "dialogs/info/info_dialogs.h"
#include "display/graphics_unit.h"
#include "platform/ui/dialogs.h"
#include "store/files.h"
#include "store/number_text.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/records.h"
#include "store/selection_state.h"
#include "store/settings.h"
#include "store/undo.h"
#include "store/units.h"
#include "tests/support/harness.h"
#include "tests/support/session.h"

using namespace drav;
using drav::test::answers;
using drav::test::Session;

namespace {

// The last step: the drawing counts as saved, so quitting asks nothing.
void quit_unchanged(Session& s) {
    // Queued as a step, so it takes effect only after every step scheduled before it in the
    // session.
    s.then([] {
        test::judge_unchanged_now();
        needtosave = 0;
    });
}

constexpr double pi = 3.14159265358979323846;

// Starts from a zeroed record, so every byte not set here is 0 and any byte a dialog writes shows
// in differing_bytes. The kind gets colour 7 and level 1, and set_init places the reference point
// at (x, y).
ObjectRec object(int kind, double x, double y) {
    ObjectRec r{};
    set_rec_u16(r, o_word0, rk_object);
    set_obj_kind_colour(r, kind, 7);
    r.b[obj::level] = 1;
    set_init(x, y, r);
    return r;
}

// Stores r as a drawing command would; its index.
std::int16_t add(const ObjectRec& r, const char* text = nullptr) {
    // Loads the slot past the last object and then overwrites info with r, so save_object stores r
    // as a new object whose index is the count read before saving.
    get_info(number_of_objects);
    info = r;
    if (text) std::snprintf(textline, sizeof textline, "%s", text);
    const auto n = number_of_objects;
    const std::uint16_t was = idle;
    // idle is set to 0 only around save_object and put back afterwards, so the test's own idle
    // setting survives.
    idle = 0;
    EXPECT_EQ(save_object(), 1);
    idle = was;
    // A symbol whose library is not loaded draws nothing, yet stands selected.
    put_on_screen(n, 1);
    return n;
}

ObjectRec record_at(std::int16_t n) {
    // get_info fills the global info; returning it by value gives a snapshot that later get_info
    // calls do not alter.
    get_info(n);
    return info;
}

std::string text_of(int item) { return plat::item_text(plat::dialog_item(plat::front_dialog(), item)); }
double number_in(int item) {
    const std::string t = text_of(item);
    // An empty field gives NaN, which makes any EXPECT_NEAR on it fail rather than pass.
    return t.empty() ? NAN : std::stod(t);
}

// Offsets of the bytes in which a and b differ, by 8-byte field start when
// the difference lies in a field that starts there.
std::vector<int> differing_bytes(const ObjectRec& a, const ObjectRec& b) {
    std::vector<int> out;
    // Walks all 128 bytes and lists each differing offset in ascending order; equal records give
    // an empty list.
    for (int i = 0; i < 128; ++i)
        if (a.b[i] != b.b[i]) out.push_back(i);
    return out;
}
// Expands (offset, length) pairs into single byte offsets, sorted for binary_search: {{line::dx,
// 8}} gives the eight offsets line::dx to line::dx + 7.
std::vector<int> bytes_of(const std::vector<std::pair<int, int>>& fields) {
    std::vector<int> out;
    for (auto [off, n] : fields)
        for (int i = 0; i < n; ++i) out.push_back(off + i);
    std::sort(out.begin(), out.end());
    return out;
}

struct Typed {
    int item;
    const char* text;
};
// Checked within 1e-6 of the number parsed from the item's text.
struct Shown {
    int item;
    double value;
};
// Read back from the record after OK and checked within 1e-7; f32 fields are read as 4-byte
// floats.
struct Written {
    int offset;
    double value;  // f64 unless `f32`
    bool f32 = false;
};

// One scripted edit. Each Typed entry is hit and typed in order, then leave_to is hit so the last
// field loses focus. The Shown values are checked, and OK is posted before Written and changed are
// checked.
struct Case {
    const char* name;
    std::function<ObjectRec()> make;
    std::vector<Typed> typed;
    int leave_to;  // a label item to leave the last field to
    std::vector<Shown> shown;
    std::vector<Written> written;
    // Every byte that may change; empty: not checked.
    std::vector<std::pair<int, int>> changed;
};

class ObjectInfo : public testing::Test {
protected:
    // Every test of the fixture runs with set_realprecision(1, 6), and TearDown puts (1, 4) back
    // for tests outside the fixture.
    void SetUp() override { set_realprecision(1, 6); }
    void TearDown() override { set_realprecision(1, 4); }

    // Stores the object as the current one, the drawing unchanged, and
    // opens Object Geometry on it.
    static void open_on(Session& s, std::function<ObjectRec()> make, std::int16_t& n, ObjectRec& before) {
        s.then([&n, &before, make] {
            n = add(make());
            before = record_at(n);
            indx = n;
            // Judging the drawing unchanged here separates the add from what the dialog's OK does
            // afterwards.
            test::judge_unchanged_now();
            setidle(1);
        });
        s.menu(kMyEditMenu, "OBgm");
    }

    // After OK: the dialog is gone, and the record and `didsomething` changed
    // exactly when something was written.
    static void expect_closed(Session& s, std::int16_t& n, ObjectRec& before, bool written) {
        s.then([&n, &before, written] {
            EXPECT_FALSE(plat::modal_running());
            // The record must differ from its earlier state exactly when written is true, and
            // didsomething must then be 1, and 0 otherwise.
            EXPECT_EQ(differing_bytes(before, record_at(n)).empty(), !written);
            EXPECT_EQ(didsomething, written ? 1 : 0);
        });
        quit_unchanged(s);
    }

    // Opens Object Geometry on the object, types, leaves, checks, OK.
    void run_case(const Case& c) {
        SCOPED_TRACE(c.name);
        Session s;
        std::int16_t n = 0;
        ObjectRec before{};
        s.then([&] {
            // Unlike open_on, this resets undo instead of judging the drawing unchanged.
            n = add(c.make());
            before = record_at(n);
            indx = n;
            reset_undo();
            setidle(1);
        });
        s.menu(kMyEditMenu, "OBgm");
        // Each field is hit before typing, as a click into it would be.
        for (const Typed& t : c.typed) s.hit(t.item).type(t.item, t.text);
        s.hit(c.leave_to);
        s.then([&] {
            for (const Shown& v : c.shown) EXPECT_NEAR(number_in(v.item), v.value, 1e-6) << "item " << v.item;
            // Item 1 is posted as OK only after the shown values are read, so those checks see the
            // dialog still open.
            plat::post_item_hit(plat::front_dialog(), 1);
        });
        s.then([&] {
            EXPECT_FALSE(plat::modal_running());
            const ObjectRec after = record_at(n);
            for (const Written& w : c.written) {
                const double got = w.f32 ? rec_f32(after, w.offset) : rec_f64(after, w.offset);
                EXPECT_NEAR(got, w.value, 1e-7) << "offset " << w.offset;
            }
            // When changed is given, every differing byte must fall inside one of its fields; a
            // write to any other byte fails.
            if (!c.changed.empty()) {
                const std::vector<int> may = bytes_of(c.changed);
                for (int i : differing_bytes(before, after))
                    EXPECT_TRUE(std::binary_search(may.begin(), may.end(), i)) << "byte " << i << " changed";
            }
        });
        quit_unchanged(s);
        s.run();
    }
};

// From (1, 2) by (3, 4): the end is (4, 6), the length is 5, and the angle is atan2(4, 3) =
// 53.130102 degrees, as the line shown case expects in items 17 and 19.
ObjectRec line_1234() {
    ObjectRec r = object(ok_line, 1, 2);
    set_rec_f64(r, line::dx, 3);
    set_rec_f64(r, line::dy, 4);
    return r;
}
// Four wide, two down (negative height), turned a quarter turn; the typed-height case checks that
// the negative sign survives.
ObjectRec rect_04() {
    ObjectRec r = object(ok_rect, 0, 0);
    set_rec_f64(r, rect::width, 4);
    set_rec_f64(r, rect::height, -2);
    set_rec_f64(r, obj::rotation, pi / 2);
    return r;
}
ObjectRec ellipse_kind(double x, double y, double r1, double r2, double b, double e) {
    ObjectRec r = object(ok_ellipse, x, y);
    set_rec_f64(r, ell::radius1, r1);
    set_rec_f64(r, ell::radius2, r2);
    set_rec_f64(r, ell::begin, b);
    set_rec_f64(r, ell::end, e);
    return r;
}
// A unit-radius shape with six sides. The polygon shown case expects 6 sides and an area of 3√3/2
// = 2.598076, a regular hexagon with circumradius 1.
ObjectRec polygon6() {
    ObjectRec r = ellipse_kind(0.5, -1.25, 1, 1, 0, 0);
    set_rec_i16(r, ell::sides, 6);
    set_rec_u16(r, ell::flags, ell::polygon);
    return r;
}
// End and controls are offsets from the start (2.5, -1). Typing an angle of 90 turns all three
// about the start, (3, 0) to (0, 3), (1, 1) to (-1, 1) and (2, 1) to (-1, 2), so the end shows at
// (2.5, 2).
ObjectRec bezier() {
    ObjectRec r = object(ok_bezier, 2.5, -1);
    set_rec_f64(r, bez::endx, 3);
    set_rec_f64(r, bez::endy, 0);
    set_rec_f64(r, bez::c1x, 1);
    set_rec_f64(r, bez::c1y, 1);
    set_rec_f64(r, bez::c2x, 2);
    set_rec_f64(r, bez::c2y, 1);
    return r;
}
// Second point at offset (3, 4) from (1.5, 0.5), measured horizontally: typing 5 as the length
// moves second_x to 5 and keeps second_y at 4.
ObjectRec lindim() {
    ObjectRec r = object(ok_lindim, 1.5, 0.5);
    set_rec_f64(r, ldim::second_x, 3);
    set_rec_f64(r, ldim::second_y, 4);
    set_rec_f64(r, ldim::offset, 1);
    set_rec_u16(r, ldim::mode, ldim::horizontal);
    return r;
}
// The vertex lies vertex_dist = 1 before the first point, at offset (-1, 0), and the second point
// lies one unit from the vertex at the stored angle: (-1 + cos 90°, sin 90°) = (-1, 1). Typing 45
// gives (√0.5 - 1, √0.5).
ObjectRec angdim() {
    ObjectRec r = object(ok_angdim, 2, 1);
    set_rec_f64(r, adim::second_x, -1);
    set_rec_f64(r, adim::second_y, 1);
    set_rec_f64(r, adim::vertex_dist, 1);
    set_rec_f64(r, adim::arc_dist, 0.5);
    set_rec_f32(r, adim::angle, static_cast<float>(pi / 2));
    return r;
}
// Handle at offset (2, 0) from (1, 1), scale 1 by 1, size 5 by 3.
ObjectRec symbol() {
    ObjectRec r = object(ok_symbol, 1, 1);
    set_rec_f64(r, obj::handle_x, 2);
    set_rec_f64(r, obj::handle_y, 0);
    set_rec_f64(r, sym::scale_x, 1);
    set_rec_f64(r, sym::scale_y, 1);
    set_rec_f64(r, sym::width, 5);
    set_rec_f64(r, sym::height, 3);
    return r;
}

// Works on a copy and replaces only the rotation field.
ObjectRec turned(ObjectRec r, double rotation) {
    set_rec_f64(r, obj::rotation, rotation);
    return r;
}

}  // namespace

TEST_F(ObjectInfo, TypedValuesChangeTheShownGeometryAndOkWritesOnlyTheirFields) {
    // Worked examples. Line start x: the end stays at (4, 6), so dx becomes 4, the length √32 =
    // 5.656854 and the angle 45, and only ref_x and dx may change. Rectangle perimeter: 24 is
    // twice 12, so width and height double to 8 and -4. Circle circumference: 18.8496 = 6π gives
    // radius 3. Circle area: 113.097 = 36π gives radius 6.
    const std::vector<Case> cases = {
        {"line shown", line_1234, {}, 4, {{17, 53.130102}, {19, 5}}, {}, {}},
        {"line start x", line_1234, {{5, "0"}}, 4, {{13, 4}, {19, 5.656854}, {17, 45}},
         {{obj::ref_x, 0}, {line::dx, 4}}, {{obj::ref_x, 8}, {line::dx, 8}}},
        {"line length", line_1234, {{19, "10"}}, 4, {{9, 7}, {11, 10}}, {{line::dx, 6}, {line::dy, 8}}, {}},
        {"rectangle opposite corner", rect_04, {{9, "2"}}, 4, {{9, 2}, {11, 4}}, {{rect::width, 4}, {rect::height, -2}}, {}},
        {"rectangle height keeps its sign", rect_04, {{15, "3"}}, 4, {{15, 3}}, {{rect::height, -3}, {rect::width, 4}}, {}},
        {"rectangle corner x", rect_04, {{5, "1"}}, 4, {{13, 3}}, {{rect::width, 3}, {obj::ref_x, 1}}, {}},
        {"rectangle perimeter", rect_04, {{19, "24"}}, 4, {{13, 8}, {15, 4}}, {{rect::width, 8}, {rect::height, -4}}, {}},
        {"circle point", [] { return ellipse_kind(0, 0, 2, 2, 0, 0); }, {{11, "2"}}, 4, {{15, 2.828427}, {17, 45}},
         {{ell::radius1, std::sqrt(8.0)}, {ell::radius2, std::sqrt(8.0)}, {obj::rotation, pi / 4}}, {}},
        {"circle circumference", [] { return ellipse_kind(0, 0, 2, 2, 0, 0); }, {{19, "18.84955592153876"}}, 4, {{15, 3}},
         {{ell::radius1, 3}, {ell::radius2, 3}}, {}},
        {"circle area", [] { return ellipse_kind(0, 0, 2, 2, 0, 0); }, {{21, "113.09733553"}}, 4, {{15, 6}},
         {{ell::radius1, 6}}, {}},
        {"arc shown", [] { return ellipse_kind(1, 1, 1, 1, 0, pi / 2); }, {}, 4, {{25, 1.570796}, {21, 90}}, {}, {}},
        {"arc sweep", [] { return ellipse_kind(1, 1, 1, 1, 0, pi / 2); }, {{21, "180"}}, 4, {{25, pi}}, {{ell::end, pi}},
         {{ell::end, 8}}},
        {"arc length", [] { return ellipse_kind(1, 1, 1, 1, 0, pi / 2); }, {{25, "3.141592653589793"}}, 4, {{19, 2}},
         {{ell::radius1, 2}, {ell::radius2, 2}}, {}},
        {"ellipse shown", [] { return ellipse_kind(-2, 3, 3, 1, 0, 0); }, {}, 4, {{19, 13.364883}, {21, 9.424778}}, {}, {}},
        {"ellipse minor above major", [] { return ellipse_kind(-2, 3, 3, 1, 0, 0); }, {{15, "4"}}, 4, {{13, 4}, {15, 3}},
         {{ell::radius1, 3}, {ell::radius2, 4}}, {}},
        {"polygon shown", polygon6, {}, 4, {{17, 6}, {19, 2.598076}}, {}, {}},
        {"bezier angle", bezier, {{21, "90"}}, 4, {{9, 2.5}, {11, 2}},
         {{bez::endx, 0}, {bez::endy, 3}, {bez::c1x, -1}, {bez::c1y, 1}, {bez::c2x, -1}, {bez::c2y, 2}}, {}},
        {"horizontal dimension", lindim, {{13, "5"}}, 4, {{13, 5}}, {{ldim::second_x, 5}, {ldim::second_y, 4}}, {}},
        {"angular dimension", angdim, {{13, "45"}}, 4, {{13, 45}},
         {{adim::second_x, std::sqrt(0.5) - 1}, {adim::second_y, std::sqrt(0.5)}}, {}},
        {"turned arc end y", [] { return turned(ellipse_kind(1, 1, 1, 1, 0, pi / 2), pi / 2); }, {{15, "2"}}, 4,
         {{19, std::sqrt(2.0)}, {9, 1}, {11, 1 + std::sqrt(2.0)}},
         {{ell::end, pi / 4}, {ell::radius1, std::sqrt(2.0)}, {ell::radius2, std::sqrt(2.0)}, {ell::begin, 0}},
         {{ell::end, 8}, {ell::radius1, 8}, {ell::radius2, 8}}},
        {"turned dimension's second point x", [] { return turned(lindim(), pi / 2); }, {{9, "0.5"}}, 4,
         {{11, 3.5}, {13, 3}}, {{ldim::second_x, 3}, {ldim::second_y, 1}},
         {{ldim::second_x, 8}, {ldim::second_y, 8}}},
        {"angular dimension's second point x", angdim, {{9, "2"}}, 4, {{11, 2}, {13, 45}},
         {{adim::second_x, 0}, {adim::second_y, 1}, {adim::angle, pi / 4, true}},
         {{adim::second_x, 8}, {adim::second_y, 8}, {adim::angle, 4}}},
        {"turned symbol's handle y", [] { return turned(symbol(), pi); }, {{11, "-2"}}, 4, {{9, -1}, {11, -2}},
         {{obj::handle_x, 2}, {obj::handle_y, 3}}, {{obj::handle_x, 8}, {obj::handle_y, 8}}},
        {"point x", [] { return object(ok_point, 2, -1); }, {{5, "-3"}}, 4, {{5, -3}, {7, -1}}, {{obj::ref_x, -3}},
         {{obj::ref_x, 8}}},
        {"symbol mirrored by its x scale", symbol, {{15, "-2"}}, 4, {{15, 2}, {17, -1}, {13, 180}},
         {{sym::scale_x, 2}, {sym::scale_y, -1}, {obj::rotation, pi}, {obj::handle_x, 4}, {sym::width, 10}}, {}},
    };
    // Turned arc end y: centre (1, 1), turned π/2, so the end lies at (0, 1). Moved to (0, 2), it
    // is √2 from the centre at atan2(1, -1) - π/2 = π/4, and the begin shows at (1, 1 + √2).
    // Turned symbol: the handle (2, 0) turned by π lies at (-1, 1). Typed y -2 gives offset (-2,
    // -3), which turned back is (2, 3).
    for (const Case& c : cases) run_case(c);
}

// OK straight after opening must leave every byte and didsomething untouched.
TEST_F(ObjectInfo, OkWithoutEnteringAFieldWritesNothing) {
    Session s;
    std::int16_t n = 0;
    ObjectRec before{};
    open_on(s, line_1234, n, before);
    s.hit(1);
    expect_closed(s, n, before, false);
    s.run();
}

// Command-period presses Cancel: the dialog closes and what was typed is
// not written.
TEST_F(ObjectInfo, CommandPeriodCancelsWhatWasTyped) {
    Session s;
    std::int16_t n = 0;
    ObjectRec before{};
    open_on(s, line_1234, n, before);
    // Item 7 is hit after typing, so the typed field has been left before Command-period arrives.
    s.hit(5).type(5, "-7.25").hit(7);
    s.key('.', plat::cmdKey);
    expect_closed(s, n, before, false);
    s.run();
}

TEST_F(ObjectInfo, ALengthOfZeroIsRefusedAndTheDialogStaysOpen) {
    Session s;
    std::int16_t n = 0;
    ObjectRec before{};
    s.then([&] {
        n = add(line_1234());
        before = record_at(n);
        indx = n;
        setidle(1);
        // The expected alert text is queued before the dialog opens; answers().done() later
        // confirms it appeared.
        answers().expect("cannot be stored");
    });
    s.menu(kMyEditMenu, "OBgm");
    // Length 0 and OK raise the refusal. The dialog must still be modal afterwards, and item 2 is
    // then posted to leave it.
    s.hit(19).type(19, "0").hit(1);
    s.then([&] {
        EXPECT_TRUE(plat::modal_running());
        EXPECT_TRUE(answers().done());
        plat::post_item_hit(plat::front_dialog(), 2);
    });
    s.then([&] { EXPECT_EQ(differing_bytes(before, record_at(n)), std::vector<int>{}); });
    quit_unchanged(s);
    s.run();
}

TEST_F(ObjectInfo, ASidesCountOutsideThreeTo180IsRefused) {
    struct SidesCase {
        const char* typed;
        bool passes;
    };
    // Both bounds pass, and the values one outside each are refused; a refused count leaves the
    // stored 6 in place.
    for (const SidesCase c : {SidesCase{"2", false}, {"3", true}, {"180", true}, {"181", false}}) {
        SCOPED_TRACE(c.typed);
        Session s;
        std::int16_t n = 0;
        s.then([&] {
            n = add(polygon6());
            indx = n;
            setidle(1);
            // Only the refused cases queue an alert, and only they hit item 2 after OK to leave
            // the still-open dialog.
            if (!c.passes) answers().expect("");
        });
        s.menu(kMyEditMenu, "OBgm");
        s.hit(13).type(13, c.typed).hit(1);
        if (!c.passes) s.hit(2);
        s.then([&] {
            EXPECT_FALSE(plat::modal_running());
            EXPECT_EQ(rec_i16(record_at(n), ell::sides), c.passes ? std::stoi(c.typed) : 6);
        });
        quit_unchanged(s);
        s.run();
    }
}

TEST_F(ObjectInfo, AScaleOfZeroIsRefusedAndAStoredZeroScaleDividesNothing) {
    Session s;
    std::int16_t n = 0;
    s.then([&] {
        ObjectRec r = symbol();
        set_rec_f64(r, sym::scale_y, 0);
        n = add(r);
        indx = n;
        setidle(1);
        answers().expect("");
    });
    s.menu(kMyEditMenu, "OBgm");
    s.hit(15).type(15, "0").hit(1);
    s.then([&] {
        EXPECT_TRUE(plat::modal_running());
        EXPECT_TRUE(answers().done());
    });
    // After the refusal the x scale is typed back to 1 and the y scale to 3. handle_y and height
    // must keep their stored 0 and 3, although the y scale goes from 0 to 3.
    s.type(15, "1").hit(17).type(17, "3").hit(1);
    s.then([&] {
        EXPECT_FALSE(plat::modal_running());
        const ObjectRec r = record_at(n);
        EXPECT_EQ(rec_f64(r, sym::scale_y), 3);
        EXPECT_EQ(rec_f64(r, obj::handle_y), 0);
        EXPECT_EQ(rec_f64(r, sym::height), 3);
    });
    quit_unchanged(s);
    s.run();
}

TEST_F(ObjectInfo, AFieldReachedByTabAndTypedIntoCountsOnOk) {
    // Keys reach a field without a hit: only its text tells it was typed into.
    Session s;
    std::int16_t n = 0;
    s.then([&] {
        n = add(line_1234());
        indx = n;
        setidle(1);
    });
    s.menu(kMyEditMenu, "OBgm");
    // Length 10 from 5 doubles dx and dy to 6 and 8, while the start x stays 1.
    s.type(19, "10").hit(1);
    s.then([&] {
        EXPECT_FALSE(plat::modal_running());
        const ObjectRec r = record_at(n);
        EXPECT_NEAR(rec_f64(r, line::dx), 6, 1e-12);
        EXPECT_NEAR(rec_f64(r, line::dy), 8, 1e-12);
        EXPECT_EQ(rec_f64(r, obj::ref_x), 1);
    });
    quit_unchanged(s);
    s.run();
}

// Keys typed as a person types them: a new radius and Tab, and the end
// point and the arc length follow before any click. The arc about
// (1.5, -0.5), radius 2, turned 30 degrees, runs from 0 to 90 degrees of its
// own: with radius 3 its end lies at 120 degrees, (1.5 + 3 cos 120,
// -0.5 + 3 sin 120) = (0, 2.098076), and it is 3 pi / 2 = 4.712389 long;
// a sweep of 45 then makes it 3 pi / 4 = 2.356194 long.
TEST_F(ObjectInfo, TabToTheNextFieldUpdatesTheFieldsThatDependOnIt) {
    Session s;
    std::int16_t n = 0;
    s.then([&] {
        ObjectRec r = ellipse_kind(1.5, -0.5, 2, 2, 0, pi / 2);
        set_rec_f64(r, obj::rotation, pi / 6);
        n = add(r);
        indx = n;
        setidle(1);
    });
    s.menu(kMyEditMenu, "OBgm");
    // From the first field, item 5, seven Tabs reach the radius, item 19.
    for (int i = 0; i < 7; ++i) s.key('\t');
    // A 3 and Tab: before any click, items 17, 13, 15 and 25 must show the diameter 6, the end
    // point and the length 4.712389.
    s.key('3').key('\t');
    s.then([] {
        EXPECT_NEAR(number_in(19), 3, 1e-9);
        EXPECT_NEAR(number_in(17), 6, 1e-9);
        EXPECT_NEAR(number_in(13), 0, 1e-6);
        EXPECT_NEAR(number_in(15), 2.098076, 1e-6);
        EXPECT_NEAR(number_in(25), 4.712389, 1e-6);
    });
    // The sweep's text is selected: typing replaces it; Shift+Tab goes back.
    s.key('4').key('5').key('\t', plat::shiftKey);
    s.then([] {
        EXPECT_NEAR(number_in(21), 45, 1e-9);
        EXPECT_NEAR(number_in(25), 2.356194, 1e-6);
        plat::post_item_hit(plat::front_dialog(), 1);
    });
    s.then([&] {
        EXPECT_FALSE(plat::modal_running());
        const ObjectRec r = record_at(n);
        EXPECT_NEAR(rec_f64(r, ell::radius1), 3, 1e-12);
        EXPECT_NEAR(rec_f64(r, ell::end), pi / 4, 1e-6);
    });
    quit_unchanged(s);
    s.run();
}

TEST_F(ObjectInfo, OkThatWritesMarksTheDrawingChangedForEveryKind) {
    // New, Open and Close ask before dropping an edit only when this is set.
    struct KindCase {
        const char* name;
        std::function<ObjectRec()> make;
        int item;
        const char* typed;
    };
    // Each kind gets a field and value that change its record, so OK must set didsomething to 1.
    const KindCase cases[] = {
        {"line", line_1234, 19, "10"},
        {"circle", [] { return ellipse_kind(0.5, -1, 2, 2, 0, 0); }, 15, "3"},
        {"arc", [] { return ellipse_kind(1, 1, 1, 1, 0, pi / 2); }, 21, "180"},
        {"ellipse", [] { return ellipse_kind(-2, 3, 3, 1, 0, 0); }, 15, "4"},
        {"polygon", polygon6, 13, "5"},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        Session s;
        std::int16_t n = 0;
        ObjectRec before{};
        open_on(s, c.make, n, before);
        s.hit(c.item).type(c.item, c.typed).hit(1);
        expect_closed(s, n, before, true);
        s.run();
    }
}

TEST_F(ObjectInfo, ARatioEditFromZeroIsRefusedAndNothingBecomesNaN) {
    // A rectangle typed down to no size has no perimeter or area to scale from.
    struct RatioCase {
        int item;
        const char* typed;
    };
    for (const RatioCase c : {RatioCase{19, "24"}, RatioCase{21, "36"}}) {
        SCOPED_TRACE(c.item);
        Session s;
        std::int16_t n = 0;
        ObjectRec before{};
        // One refusal alert is queued for the ratio edit made from zero size.
        s.then([] { answers().expect(""); });
        open_on(s, rect_04, n, before);
        // Width and height are typed to 0 first. The ratio field is then edited and left through
        // item 4, which raises the alert while the dialog stays open.
        s.hit(13).type(13, "0").hit(15).type(15, "0").hit(c.item).type(c.item, c.typed).hit(4);
        s.then([&] {
            EXPECT_TRUE(answers().done());
            ASSERT_TRUE(plat::modal_running());
            EXPECT_EQ(number_in(13), 0);
            // None of the position and size fields may become NaN or infinite after the refusal.
            for (int item : {5, 7, 9, 11, 13, 15}) EXPECT_TRUE(std::isfinite(number_in(item))) << "item " << item;
            // Item 2 then leaves the dialog, and nothing may have been written.
            plat::post_item_hit(plat::front_dialog(), 2);
        });
        expect_closed(s, n, before, false);
        s.run();
    }
}

namespace {

// Objects off the origin, turned, with unequal radii: a field shown or
// written from its neighbour, or a frame turned the wrong way, shows here.
ObjectRec slanted_line() {
    // From (1.5, -2.25) by (4, -3): the end is (5.5, -5.25) and the length 5.
    ObjectRec r = object(ok_line, 1.5, -2.25);
    set_rec_f64(r, line::dx, 4);
    set_rec_f64(r, line::dy, -3);
    return r;
}
constexpr double rect_turn = pi / 6;
ObjectRec turned_rect() {
    ObjectRec r = object(ok_rect, 2, 1);
    set_rec_f64(r, rect::width, 3);
    set_rec_f64(r, rect::height, 2);
    set_rec_f64(r, obj::rotation, rect_turn);
    return r;
}
constexpr double circle_turn = 0.5, circle_begin = 0.25;
// Begin and end are both 0.25; the turned circle diameter case expects the shown point at angle
// 0.5 + 0.25 from the centre.
ObjectRec turned_circle() { return turned(ellipse_kind(-1, 2, 1.5, 1.5, circle_begin, circle_begin), circle_turn); }
constexpr double arc_turn = 0.4, arc_b = 0.3, arc_e = 1.8;
// Centre (1, -1), radius 2, from 0.3 to 1.8 of its own, turned 0.4: a sweep of 1.5 and a length of
// 3.
ObjectRec turned_arc() { return turned(ellipse_kind(1, -1, 2, 2, arc_b, arc_e), arc_turn); }
ObjectRec turned_ellipse() { return turned(ellipse_kind(-2, 3, 3, 2.5, 0, 0), 0.6); }
ObjectRec rect_off() {
    ObjectRec r = turned_rect();
    set_rec_f64(r, obj::rotation, 0);
    return r;
}
// Offsets (3, 0.5), (1, 1.5) and (2, -0.75) from (2.5, -1) give the shown end (5.5, -0.5) and the
// controls (3.5, 0.5) and (4.5, -1.75).
ObjectRec bezier_off() {
    ObjectRec r = object(ok_bezier, 2.5, -1);
    set_rec_f64(r, bez::endx, 3);
    set_rec_f64(r, bez::endy, 0.5);
    set_rec_f64(r, bez::c1x, 1);
    set_rec_f64(r, bez::c1y, 1.5);
    set_rec_f64(r, bez::c2x, 2);
    set_rec_f64(r, bez::c2y, -0.75);
    return r;
}

// Clockwise from 1.2 down to 0.4 of its own, turned 0.5: a sweep of 0.8.
constexpr double cw_turn = 0.5, cw_b = 1.2, cw_e = 0.4;
ObjectRec clockwise_arc() {
    ObjectRec r = turned(ellipse_kind(-1.5, 2, 1.5, 1.5, cw_b, cw_e), cw_turn);
    set_rec_u16(r, ell::flags, ell::clockwise);
    return r;
}
// Measured up and down, its second point 2.5 to the left in its own frame.
constexpr double vdim_turn = 0.3;
ObjectRec vertical_dim() {
    ObjectRec r = turned(lindim(), vdim_turn);
    set_rec_f64(r, ldim::second_x, -2.5);
    set_rec_u16(r, ldim::mode, ldim::vertical);
    return r;
}
// The outer side of an included angle of 0.7, the vertex 1.25 before the
// first point.
constexpr float outer_theta = 0.7f;
ObjectRec outer_angdim() {
    ObjectRec r = turned(angdim(), 0.2);
    set_rec_f64(r, adim::vertex_dist, 1.25);
    set_rec_f64(r, adim::second_x, 1.25 * std::cos(double(outer_theta)) - 1.25);
    set_rec_f64(r, adim::second_y, 1.25 * std::sin(double(outer_theta)));
    set_rec_f32(r, adim::angle, outer_theta);
    set_rec_u16(r, adim::mode, adim::clockwise);
    return r;
}
constexpr double sym_turn = 0.4;
ObjectRec unequal_symbol() {
    ObjectRec r = turned(symbol(), sym_turn);
    set_rec_f64(r, obj::handle_x, 1.5);
    set_rec_f64(r, obj::handle_y, -0.8);
    set_rec_f64(r, sym::scale_x, 2);
    set_rec_f64(r, sym::scale_y, 0.5);
    return r;
}

// Ramanujan's second approximation of an ellipse's perimeter.
double ellipse_perimeter(double a, double b) {
    const double h = (a - b) * (a - b) / ((a + b) * (a + b));
    // For radii 3 and 1: h = 0.25, giving 4π × 1.063545 = 13.364883, the perimeter the ellipse
    // shown case expects.
    return pi * (a + b) * (1 + 3 * h / (10 + std::sqrt(4 - 3 * h)));
}

std::string typed(double v) {
    char s[32];
    // Twelve decimals carry the computed perimeter well inside the 1e-7 check on the written
    // radii.
    std::snprintf(s, sizeof s, "%.12f", v);
    return s;
}

}  // namespace

TEST_F(ObjectInfo, EveryKindsFieldsInGeneralPosition) {
    // The turned rectangle's far corner: the reference point plus (3, 2) turned by 30°.
    const double cx = 2 + 3 * std::cos(rect_turn) - 2 * std::sin(rect_turn);
    const double cy = 1 + 3 * std::sin(rect_turn) + 2 * std::cos(rect_turn);
    // That corner moved to y = 5, taken back into the rectangle's frame.
    const double ux = cx - 2, uy = 5 - 1;
    // The inverse turn: (ux, uy) rotated by -30 degrees gives the width and height the rectangle
    // needs to reach that corner.
    const double far_w = ux * std::cos(rect_turn) + uy * std::sin(rect_turn);
    const double far_h = -ux * std::sin(rect_turn) + uy * std::cos(rect_turn);
    // The arc's ends lie at its turn plus its angles.
    const double bx = 1 + 2 * std::cos(arc_turn + arc_b), by = -1 + 2 * std::sin(arc_turn + arc_b);
    const double ex = 1 + 2 * std::cos(arc_turn + arc_e), ey = -1 + 2 * std::sin(arc_turn + arc_e);
    // The end moved to x = 2.5 keeps its y; its angle is taken in the arc's frame.
    const double moved_r = std::hypot(2.5 - 1, ey + 1), moved_e = std::atan2(ey + 1, 2.5 - 1) - arc_turn;
    // Doubling the perimeter of radii 3 and 2.5 must double both radii, to 6 and 5, and make the
    // area 30π.
    const std::string doubled_ellipse = typed(2 * ellipse_perimeter(3, 2.5));
    // The clockwise arc's ends, and its end moved up to y = 3: the sweep
    // still runs clockwise from the begin angle down to the new end.
    const double cbx = -1.5 + 1.5 * std::cos(cw_turn + cw_b), cby = 2 + 1.5 * std::sin(cw_turn + cw_b);
    const double cex = -1.5 + 1.5 * std::cos(cw_turn + cw_e), cey = 2 + 1.5 * std::sin(cw_turn + cw_e);
    // cw_moved is the new end's angle in the arc's own frame. The sweep shown is cw_b minus it,
    // because the arc runs clockwise.
    const double cw_r = std::hypot(cex + 1.5, 3 - 2), cw_moved = std::atan2(3 - 2, cex + 1.5) - cw_turn;
    // A clockwise sweep of 100 degrees from 1.2 gives 1.2 - 1.745329 = -0.545329, and adding 2π
    // puts the end at 5.737856.
    const double cw_100 = cw_b - 100 * pi / 180 + 2 * pi;
    // The vertical dimension's second point, (-2.5, 4) turned 0.3 from (1.5, 0.5).
    const double vx = 1.5 - 2.5 * std::cos(vdim_turn) - 4 * std::sin(vdim_turn);
    const double vy = 0.5 - 2.5 * std::sin(vdim_turn) + 4 * std::cos(vdim_turn);
    // The outer side shows 2π - 0.7 rad, about 319.89 degrees. Typing 290 as the outer angle
    // leaves an included angle of 70 degrees, held in a70.
    const double outer_shown = (2 * pi - double(outer_theta)) * 180 / pi, a70 = 70 * pi / 180;
    // The y scale 0.5 made 1.5: the handle's y offset three times as far.
    const double hx = 1 + 1.5 * std::cos(sym_turn) + 2.4 * std::sin(sym_turn);
    const double hy = 1 + 1.5 * std::sin(sym_turn) - 2.4 * std::cos(sym_turn);
    // Slanted line start y: the end (5.5, -5.25) stays, so from y -1.25 dy becomes -4 and the
    // length √32, and only the ref_y and dy bytes may change.
    const std::vector<Case> cases = {
        {"slanted line start y", slanted_line, {{7, "-1.25"}}, 4, {{15, -4}, {19, std::hypot(4.0, 4.0)}, {9, 5.5}},
         {{obj::ref_y, -1.25}, {line::dy, -4}, {line::dx, 4}}, {{obj::ref_y, 8}, {line::dy, 8}}},
        {"slanted line end y", slanted_line, {{11, "1"}}, 4, {{15, 3.25}, {19, std::hypot(4.0, 3.25)}},
         {{line::dy, 3.25}, {obj::ref_y, -2.25}}, {{line::dy, 8}}},
        {"slanted line length", slanted_line, {{19, "10"}}, 4, {{9, 9.5}, {11, -8.25}},
         {{line::dx, 8}, {line::dy, -6}}, {}},
        {"turned rectangle shown", turned_rect, {}, 4,
         {{9, cx}, {11, cy}, {13, 3}, {15, 2}, {17, 30}, {19, 10}, {21, 6}}, {}, {}},
        {"rectangle corner y keeps the far corner", rect_off, {{7, "0.5"}}, 4, {{15, 2.5}, {21, 7.5}},
         {{obj::ref_y, 0.5}, {rect::height, 2.5}, {rect::width, 3}}, {}},
        {"turned rectangle far corner y", turned_rect, {{11, "5"}}, 4, {{9, cx}, {11, 5}},
         {{rect::width, far_w}, {rect::height, far_h}, {obj::ref_x, 2}, {obj::ref_y, 1}}, {}},
        {"turned circle diameter", turned_circle, {{13, "5"}}, 4,
         {{9, -1 + 2.5 * std::cos(circle_turn + circle_begin)},
          {11, 2 + 2.5 * std::sin(circle_turn + circle_begin)},
          {15, 2.5},
          {19, 5 * pi},
          {21, 6.25 * pi}},
         {{ell::radius1, 2.5}, {ell::radius2, 2.5}}, {}},
        {"turned arc shown", turned_arc, {}, 4,
         {{9, bx}, {11, by}, {13, ex}, {15, ey}, {17, 4}, {19, 2}, {21, 1.5 / pi * 180}, {23, arc_turn / pi * 180},
          {25, 3}},
         {}, {}},
        {"turned arc end x", turned_arc, {{13, "2.5"}}, 4, {{13, 2.5}, {15, ey}, {19, moved_r}},
         {{ell::end, moved_e}, {ell::radius1, moved_r}, {ell::begin, arc_b}}, {}},
        {"turned arc sweep", turned_arc, {{21, "100"}}, 4, {{25, 2 * 100 * pi / 180}},
         {{ell::end, arc_b + 100 * pi / 180}, {ell::begin, arc_b}}, {{ell::end, 8}}},
        {"turned ellipse minor diameter", turned_ellipse, {{11, "1"}}, 4, {{13, 3}, {15, 0.5}},
         {{ell::radius1, 3}, {ell::radius2, 0.5}, {obj::rotation, 0.6}}, {}},
        {"turned ellipse perimeter doubled", turned_ellipse, {{19, doubled_ellipse.c_str()}}, 4,
         {{13, 6}, {15, 5}, {21, 30 * pi}}, {{ell::radius1, 6}, {ell::radius2, 5}}, {}},
        {"bezier shown", bezier_off, {}, 4,
         {{9, 5.5}, {11, -0.5}, {13, 3.5}, {15, 0.5}, {17, 4.5}, {19, -1.75}}, {}, {}},
        {"bezier second control y", bezier_off, {{19, "0.25"}}, 4, {{19, 0.25}, {17, 4.5}},
         {{bez::c2y, 1.25}, {bez::c2x, 2}, {bez::c1y, 1.5}}, {{bez::c2y, 8}}},
    };
    // Each kind in its other sense: clockwise, vertical, outer, unequally scaled.
    const std::vector<Case> other_sense = {
        {"clockwise arc shown",
         clockwise_arc,
         {},
         4,
         {{9, cbx}, {11, cby}, {13, cex}, {15, cey}, {21, 0.8 * 180 / pi}, {25, 0.8 * 1.5}},
         {},
         {}},
        {"clockwise arc sweep",
         clockwise_arc,
         {{21, "100"}},
         4,
         {{21, 100}, {25, 1.5 * 100 * pi / 180}},
         {{ell::end, cw_100}, {ell::begin, cw_b}},
         {{ell::end, 8}}},
        {"clockwise arc end y",
         clockwise_arc,
         {{15, "3"}},
         4,
         {{13, cex}, {15, 3}, {21, (cw_b - cw_moved) * 180 / pi}, {25, (cw_b - cw_moved) * cw_r}},
         {{ell::end, cw_moved}, {ell::radius1, cw_r}, {ell::begin, cw_b}},
         {{ell::end, 8}, {ell::radius1, 8}, {ell::radius2, 8}}},
        {"vertical dimension shown", vertical_dim, {}, 4, {{9, vx}, {11, vy}, {13, 4}}, {}, {}},
        {"vertical dimension length",
         vertical_dim,
         {{13, "6"}},
         4,
         {{13, 6}},
         {{ldim::second_x, -2.5}, {ldim::second_y, 6}},
         {{ldim::second_x, 8}, {ldim::second_y, 8}}},
        {"outer angle shown", outer_angdim, {}, 4, {{13, outer_shown}}, {}, {}},
        {"outer angle typed",
         outer_angdim,
         {{13, "290"}},
         4,
         {{13, 290}},
         {{adim::angle, a70, true},
          {adim::second_x, 1.25 * std::cos(a70) - 1.25},
          {adim::second_y, 1.25 * std::sin(a70)}},
         {{adim::second_x, 8}, {adim::second_y, 8}, {adim::angle, 4}}},
        {"unequal scales, y scale",
         unequal_symbol,
         {{17, "1.5"}},
         4,
         {{9, hx}, {11, hy}, {15, 2}, {17, 1.5}},
         {{sym::scale_y, 1.5}, {obj::handle_y, -2.4}, {obj::handle_x, 1.5}, {sym::height, 9}, {sym::scale_x, 2}},
         {{sym::scale_y, 8}, {obj::handle_y, 8}, {sym::height, 8}}},
    };
    for (const Case& c : cases) run_case(c);
    // Each case gets its own session through run_case.
    for (const Case& c : other_sense) run_case(c);
}

// The second finishing button writes what was typed, then opens the
// object's properties; cancelling those keeps the geometry written.
TEST_F(ObjectInfo, OkThenPropertiesWritesTheTypedLengthAndOpensTheProperties) {
    Session s;
    std::int16_t n = 0;
    s.then([&] {
        units_defs.units_code = uc_millimetre;
        // Drawn right to left and downward, 17 mm long (8-15-17).
        ObjectRec r = object(ok_line, 27.5, 19.25);
        set_rec_f64(r, line::dx, -15);
        set_rec_f64(r, line::dy, -8);
        n = add(r);
        indx = n;
        test::judge_unchanged_now();
        setidle(1);
    });
    s.menu(kMyEditMenu, "OBgm");
    // 25.5 mm is 1.5 times as long: the end moves to (27.5 - 22.5, 19.25 - 12).
    s.hit(19).type(19, "25.5").hit(4);
    s.then([] {
        EXPECT_NEAR(number_in(9), 5, 1e-6);
        EXPECT_NEAR(number_in(11), 7.25, 1e-6);
        // Item 3 is the second finishing button; the properties dialog that follows must already
        // see the written geometry and a changed drawing.
        plat::post_item_hit(plat::front_dialog(), 3);
    });
    s.then([&] {
        const ObjectRec r = record_at(n);
        EXPECT_NEAR(rec_f64(r, line::dx), -22.5, 1e-9);
        EXPECT_NEAR(rec_f64(r, line::dy), -12, 1e-9);
        EXPECT_TRUE(drawing_changed());
        ASSERT_TRUE(plat::modal_running());
        plat::Dialog* d = plat::front_dialog();
        // The properties dialog is recognised by its command control not!; if it is absent, item 2
        // is posted so the session can still end.
        const bool props = plat::command_control(d, four_cc("not!")) != nullptr;
        EXPECT_TRUE(props) << "the properties did not follow";
        if (props)
            plat::post_command(d, four_cc("not!"));
        else
            plat::post_item_hit(d, 2);
    });
    s.then([&] {
        EXPECT_FALSE(plat::modal_running());
        EXPECT_NEAR(rec_f64(record_at(n), line::dx), -22.5, 1e-9);
    });
    quit_unchanged(s);
    s.run();
}

// A foot drawing shows lengths to the inch: a field the person only passed
// through is not read back from its rounded text. Each kind: one field
// typed, Tab to the next, Return; the record keeps every other byte, and
// the typed value is exact.
TEST(ObjectInfoRounding, OnlyTheTypedFieldIsWrittenForEveryKind) {
    const double turn = 0.3, a150 = 150 * pi / 180;
    // A slanted line 69.9714 in long, shown 5'-10".
    const double len = 69.9714 / 12, dir = 0.7;
    const auto slanted = [&] {
        ObjectRec r = object(ok_line, 1.3, 2.7);
        set_rec_f64(r, line::dx, len * std::cos(dir));
        set_rec_f64(r, line::dy, len * std::sin(dir));
        return r;
    };
    const auto rect = [&] {
        ObjectRec r = object(ok_rect, -3.41, 2.83);
        set_rec_f64(r, rect::width, 4.123456);
        set_rec_f64(r, rect::height, -2.345678);
        return turned(r, turn);
    };
    const auto circle = [&] { return turned(ellipse_kind(1.37, -2.21, 1.234567, 1.234567, 0.4, 0.4), turn); };
    const auto arc = [&] { return turned(ellipse_kind(1.37, -2.21, 1.234567, 1.234567, 0.4, 2.1), turn); };
    const auto ellipse = [&] { return turned(ellipse_kind(1.37, -2.21, 2.345678, 1.234567, 0, 0), turn); };
    const auto polygon = [&] {
        ObjectRec r = turned(ellipse_kind(1.37, -2.21, 1.234567, 1.234567, 0, 0), turn);
        set_rec_i16(r, ell::sides, 7);
        set_rec_u16(r, ell::flags, ell::polygon);
        return r;
    };
    const auto curve = [&] {
        ObjectRec r = bezier();
        set_rec_f64(r, obj::ref_y, 2.71828);
        return r;
    };
    const auto ldim = [&] { return turned(lindim(), turn); };
    const auto adim = [&] { return turned(angdim(), turn); };
    const auto sym = [&] {
        ObjectRec r = turned(symbol(), turn);
        set_rec_f64(r, sym::scale_x, 1.2345678);
        return r;
    };
    const auto point = [&] { return object(ok_point, 1.3, 2.71828); };
    const auto text = [&] {
        ObjectRec r = object(ok_text, 1.3, 2.71828);
        set_rec_f32(r, text::char_width, 0.75f);
        set_rec_f32(r, text::char_height, 1.25f);
        set_text_info(r, 3, 0, false);
        return r;
    };
    // A single typed item per case; written lists every 8-byte field allowed to change, each
    // checked to 1e-12.
    struct Case {
        const char* name;
        std::function<ObjectRec()> make;
        int item;
        const char* typed;
        std::vector<Written> written;  // every field that may change
    };
    const std::vector<Case> cases = {
        {"line angle", slanted, 17, "150", {{line::dx, len * std::cos(a150)}, {line::dy, len * std::sin(a150)}}},
        {"rectangle rotation", rect, 17, "30", {{obj::rotation, pi / 6}}},
        {"circle rotation", circle, 17, "45", {{obj::rotation, pi / 4}}},
        {"arc rotation", arc, 23, "30", {{obj::rotation, pi / 6}}},
        {"ellipse rotation", ellipse, 17, "30", {{obj::rotation, pi / 6}}},
        {"polygon rotation", polygon, 15, "30", {{obj::rotation, pi / 6}}},
        {"curve start x", curve, 5, "2", {{obj::ref_x, 2}}},
        {"linear dimension offset", ldim, 15, "2", {{ldim::offset, 2}}},
        {"angular dimension arc", adim, 15, "1.5", {{adim::arc_dist, 1.5}}},
        {"symbol rotation", sym, 13, "30", {{obj::rotation, pi / 6}}},
        {"point x", point, 5, "2", {{obj::ref_x, 2}}},
        {"text x", text, 7, "2", {{obj::ref_x, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session s;
        std::int16_t n = 0;
        ObjectRec before{};
        s.then([&] {
            // Feet and inches are set before the add, so the fields a person passes through show
            // rounded text.
            units_defs.units_code = uc_foot_inches;
            n = add(c.make(), "Wand");
            before = record_at(n);
            indx = n;
            setidle(1);
        });
        s.menu(kMyEditMenu, "OBgm");
        s.then([&] {
            // Only the line angle case checks that the length field shows the rounded text 5'-10",
            // which OK must not read back.
            if (c.item == 17 && rec_kind(before) == rk_object && obj_kind(before) == ok_line) {
                EXPECT_EQ(text_of(19), "5'-10\"");
            }
        });
        // A click into the field selects its text; the keys replace it.
        s.hit(c.item).then([&] { plat::select_item_text(plat::dialog_item(plat::front_dialog(), c.item), 0, 32767); });
        for (const char* k = c.typed; *k; ++k) s.key(*k);
        // Tab leaves the typed field, and Return then closes the dialog as OK.
        s.key('\t').key('\r');
        s.then([&] {
            EXPECT_FALSE(plat::modal_running());
            const ObjectRec after = record_at(n);
            std::vector<std::pair<int, int>> may;
            for (const Written& w : c.written) {
                EXPECT_NEAR(rec_f64(after, w.offset), w.value, 1e-12) << "offset " << w.offset;
                // Each written field allows all eight of its bytes; any other differing byte
                // fails.
                may.emplace_back(w.offset, 8);
            }
            const std::vector<int> allowed = bytes_of(may);
            for (int i : differing_bytes(before, after))
                EXPECT_TRUE(std::binary_search(allowed.begin(), allowed.end(), i)) << "byte " << i << " changed";
        });
        quit_unchanged(s);
        s.run();
    }
}

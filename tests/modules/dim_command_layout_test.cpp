// Linear dimensions drawn by the dimension command, then worked by the
// dimension modules from either menu. OK in Edit Dimensions with nothing
// chosen writes nothing, so Quit asks nothing; Dual Dimensions on and then
// off gives the dimension back byte for byte; a text typed in Edit
// Dimensions, or Associative Stretch to another length, lays the dimension
// out as the command draws one fresh with that text or length: the same
// gap, markers side and text places.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/menu_items.h"
#include "tests/annotation/dimension_steps.h"
#include "tests/modules/dim_fixture.h"
#include "tests/support/file_dialog_script.h"
#include "tests/support/harness.h"
#include "tests/support/session.h"

using namespace drav;
using drav::test::Session;

namespace {

constexpr int arch = static_cast<int>(kMyArchMenu), mech = static_cast<int>(kMyMechMenu);
constexpr int file_menu = static_cast<int>(kMyFileMenu);
constexpr int text_item = 3, ok = 1;

struct P {
    double x, y;
};
P operator+(P a, P b) { return {a.x + b.x, a.y + b.y}; }

enum Tolerance { plain = 0, plus_minus = 1, limits = 2 };

// A dimension drawn from P to P + q, its line and text clicked at P + m:
// the middle of its line, where a person points with the text centred.
struct Shape {
    P q, m;
};

struct Row {
    const char* name;
    int menu;
    Tolerance tol;
    int places;  // of the number: 2, 3 and 4 give "3.00", "3.000" and "3.0000"
    int lock;    // 0 aligned, 1 horizontal, 2 vertical
    bool broken;
    P first;       // the first dimension's first point
    P step;        // to the next dimension
    Shape drawn;   // the dimension edited and stretched
    P stretch;     // its second point moved by this
    Shape longer;  // the one the command draws at the stretched length
};

void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }

// Text 0.0625 by 0.125 on a 0.1 lattice. Plus and minus are +.1 and
// -.05: the number and 5 cells. "Markers inside" leaves the line whole.
// clang-format off
const Row rows[] = {
    {"PlainBrokenHorizontal4", arch, plain, 2, 1, true, {4.3, 3.6}, {0, 2.5},
     {{3, -0.4}, {1.5, 1.1}}, {0.6, 0}, {{3.6, -0.4}, {1.8, 1.1}}},
    {"PlainBrokenVertical6", mech, plain, 4, 2, true, {3.7, 2.2}, {2.5, 0},
     {{0.5, 3}, {-0.9, 1.5}}, {0, 0.6}, {{0.5, 3.6}, {-0.9, 1.8}}},
    {"PlainBrokenSlanted5", arch, plain, 3, 0, true, {4.1, 1.3}, {0.3, 3.5},
     {{2.4, 1.8}, {0.6, 1.7}}, {0.8, 0.6}, {{3.2, 2.4}, {1, 2}}},
    {"PlainOnTheLineHorizontal5", mech, plain, 3, 1, false, {5.2, 3.1}, {0, 2.5},
     {{3, 0.3}, {1.5, 1.2}}, {-0.4, 0}, {{2.6, 0.3}, {1.3, 1.2}}},
    {"PlusMinusOnTheLineHorizontal5", mech, plus_minus, 3, 1, false, {4.3, 3.6}, {0, 2.5},
     {{3, -0.4}, {1.5, 1.1}}, {0.6, 0}, {{3.6, -0.4}, {1.8, 1.1}}},
    {"PlusMinusOnTheLineSlanted6", arch, plus_minus, 4, 0, false, {4.1, 1.3}, {0.3, 3.5},
     {{2.4, 1.8}, {0.6, 1.7}}, {0.8, 0.6}, {{3.2, 2.4}, {1, 2}}},
    // The number and its signs, 14 widths, fit neither 0.8 nor 0.6 (12.8
    // and 9.6 widths): the number stands on the line where pointed. The
    // number alone, L(6) = 8.5 widths, keeps the markers inside.
    {"PlusMinusOnTheLineTooShort4", arch, plus_minus, 2, 1, false, {6.1, 2.7}, {0, 2.5},
     {{0.8, -0.3}, {0.4, 0.9}}, {-0.2, 0}, {{0.6, -0.3}, {0.3, 0.9}}},
    {"PlusMinusBrokenVertical4", mech, plus_minus, 2, 2, true, {3.7, 2.2}, {2.5, 0},
     {{0.5, 3}, {-0.9, 1.5}}, {0, 0.6}, {{0.5, 3.6}, {-0.9, 1.8}}},
    {"LimitsBrokenHorizontal5", arch, limits, 3, 1, true, {4.3, 3.6}, {0, 2.5},
     {{3, -0.4}, {1.5, 1.1}}, {0.6, 0}, {{3.6, -0.4}, {1.8, 1.1}}},
    {"LimitsOnTheLineVertical6", mech, limits, 4, 2, false, {3.7, 2.2}, {2.5, 0},
     {{0.5, 3}, {-0.9, 1.5}}, {0, 0.6}, {{0.5, 3.6}, {-0.9, 1.8}}},
};
// clang-format on

const Row* row;  // the row the session steps read
std::vector<int> dimensions();
std::filesystem::path drawing;

// The row's menu's item: the Architectural or the Mechanical twin.
void module_item(Session& s, const char (&arch_code)[5], const char (&mech_code)[5]) {
    if (row->menu == arch)
        s.menu(arch, arch_code);
    else
        s.menu(mech, mech_code);
}


void draw(Session& s, P p, Shape shape) {
    dim_test::press_linear(s);
    dim_test::click_at(s, p.x, p.y);
    const P q = p + shape.q, m = p + shape.m;
    dim_test::click_at(s, q.x, q.y);
    dim_test::click_at(s, m.x, m.y);
    dim_test::click_at(s, m.x, m.y);
    dim_test::key(s, 'Q');
}

// The row's four dimensions: two alike, one at the stretched length and
// one with a number of one more place.
void draw_row(Session& s) {
    s.then([] {
        dim_test::settle(row->lock);
        set_lindim_breaks(users_defs, row->broken ? 1 : 0);
        set_lindim_tol_mode(users_defs, row->tol);
        users_defs.lindim_tol_upper = 0.1;
        users_defs.lindim_tol_lower = 0.05;
        test::set_dim_format(0, row->places);
    });
    dim_test::open_palette(s);
    for (int k = 0; k < 3; ++k)
        draw(s, row->first + P{k * row->step.x, k * row->step.y}, k == 2 ? row->longer : row->drawn);
    s.then([] { test::set_dim_format(0, row->places + 1); });
    draw(s, row->first + P{3 * row->step.x, 3 * row->step.y}, row->drawn);
    s.then([] {
        test::set_dim_format(0, row->places);
        ASSERT_EQ(dimensions().size(), 4u);
    });
}

void pick(Session& s, P at) {
    s.then([at] { test::post_click(test::pixel_under(at.x, at.y)); });
}

// The live linear dimensions in their order: the one edited, the one
// stretched, the longer one drawn fresh and the one drawn fresh with the
// typed text.
std::vector<int> dimensions() {
    std::vector<int> found;
    for (int n = first_object_slot; n < number_of_objects; ++n) {
        const ObjectRec r = test::stored(n);
        if (is_live_object(r) && obj_kind(r) == ok_lindim) found.push_back(n);
    }
    return found;
}

// The text records after dimension d, up to the next dimension.
int texts_after(int d) {
    int n = 0;
    while (d + 1 + n < number_of_objects && obj_kind(test::stored(d + 1 + n)) == ok_text) ++n;
    return n;
}

std::vector<ObjectRec> all_records() {
    std::vector<ObjectRec> r;
    for (int n = first_object_slot; n < number_of_objects; ++n) r.push_back(test::stored(n));
    return r;
}

std::string text_in(int n) { return dim_test::text_of(n); }

// Dimension d laid out as the command laid out `fresh`: its mode word
// (markers side included), its gap and, in a broken line, the gap's place;
// its texts where fresh's stand from fresh's first point. The command
// centres on its length pushed by 5e-6; a vertical text that Edit
// Dimensions turned stands at 1.570796.
void expect_laid_out_as(int d, int fresh, const std::string& what) {
    const ObjectRec a = test::stored(d), b = test::stored(fresh);
    EXPECT_EQ(rec_u16(a, ldim::mode), rec_u16(b, ldim::mode)) << what;
    EXPECT_NEAR(rec_f64(a, ldim::half_gap), rec_f64(b, ldim::half_gap), 1e-9) << what;
    if (rec_u16(b, ldim::mode) & ldim::broken) {
        EXPECT_NEAR(rec_f64(a, ldim::text_pos), rec_f64(b, ldim::text_pos), 1e-9) << what;
    }
    ASSERT_EQ(texts_after(d), texts_after(fresh)) << what;
    // Limits are kept through a stretch, not measured again.
    if (row->tol != limits || d == dimensions()[0]) {
        EXPECT_EQ(text_in(d + 1), text_in(fresh + 1)) << what;
    }
    for (int i = 1; i <= texts_after(d); ++i) {
        const ObjectRec t = test::stored(d + i), u = test::stored(fresh + i);
        for (int off : {int(obj::ref_x), int(obj::ref_y)}) {
            EXPECT_NEAR(rec_f64(t, off) - rec_f64(a, off), rec_f64(u, off) - rec_f64(b, off), 1e-5)
                << what << ", text " << i << " at " << off;
        }
        EXPECT_NEAR(rec_f64(t, obj::rotation), rec_f64(u, obj::rotation), 1e-6) << what << ", text " << i;
    }
}

class CommandDrawn : public test::DimModuleSession, public testing::WithParamInterface<Row> {};

}  // namespace

// Drawn and saved; then Edit Dimensions, OK at once, on each dimension.
TEST_P(CommandDrawn, EditDimensionsOkUntouchedWritesNothing) {
    row = &GetParam();
    drawing = test::scratch_dir() / "Dims.drw";
    static std::vector<ObjectRec> saved;
    Session s;
    draw_row(s);
    s.then([] { test::file_dialogs().expect_save(drawing); });
    s.menu(file_menu, "svas");
    s.then([] { saved = all_records(); });
    for (int k = 0; k < 4; ++k) {
        s.then([k] { indx = static_cast<std::int16_t>(dimensions()[k]); });
        module_item(s, "ARed", "MCed");
        s.hit(ok);
    }
    s.then([] {
        const std::vector<ObjectRec> now = all_records();
        ASSERT_EQ(now.size(), saved.size());
        for (std::size_t n = 0; n < now.size(); ++n)
            EXPECT_EQ(std::memcmp(now[n].b, saved[n].b, sizeof now[n].b), 0) << "record " << n;
    });
    EXPECT_EQ(s.run(), 0);
    EXPECT_TRUE(test::file_dialogs().done());
    EXPECT_TRUE(test::answers().shown().empty()) << "Quit asked";
}

// The first dimension given the text of the last, the second stretched to
// the length of the third; then Dual Dimensions on and off, which gives
// the third back.
TEST_P(CommandDrawn, LaidOutAgainAsTheCommandDrawsIt) {
    row = &GetParam();
    static std::vector<int> d;
    static std::vector<ObjectRec> drawn;
    Session s;
    draw_row(s);
    s.then([] {
        d = dimensions();
        drawn.clear();
        for (int n : d) drawn.push_back(test::stored(n));
        indx = static_cast<std::int16_t>(d[0]);
    });
    module_item(s, "ARed", "MCed");
    s.then([] { plat::set_item_text(plat::dialog_item(plat::front_dialog(), text_item), text_in(d[3] + 1)); });
    s.hit(ok);
    s.then([] { expect_laid_out_as(d[0], d[3], "a text typed"); });
    // The command leaves its lock, which would hold the step to one axis.
    s.then([] { objopts->lock_mode = 0; });
    module_item(s, "ARas", "MCas");
    const P q = row->first + row->step + row->drawn.q;
    pick(s, q + P{-0.2, -0.2});
    pick(s, q + P{0.2, 0.2});
    pick(s, q);
    pick(s, q + row->stretch);
    s.then([] { expect_laid_out_as(d[1], d[2], "stretched"); });
    module_item(s, "ARdd", "MCdd");
    s.hit(ok);
    module_item(s, "ARdo", "MCdo");
    // The one drawn with the drawing's number format, which Off writes.
    s.then([] { EXPECT_EQ(std::memcmp(test::stored(d[2]).b, drawn[2].b, sizeof drawn[2].b), 0); });
    test::quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, CommandDrawn, testing::ValuesIn(rows),
                         [](const testing::TestParamInfo<Row>& i) { return std::string(i.param.name); });

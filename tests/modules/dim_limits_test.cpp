// The commands that measure a linear dimension again, over each kind of
// tolerance it may carry: Associative Stretch of one end or of the whole,
// Associative Edit and Edit Dimensions. A number followed by plus and
// minus texts is measured again and its tolerances follow it; limits in
// place of the number are laid out on the new line as they are, and the
// message line says so. Undo gives back every record of the dimension.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "annotation/dimension_records.h"
#include "base/dimension_texts.h"
#include "dialogs/properties/props_windows.h"
#include "modules/lib/dim_text.h"
#include "modules/lib/undo_file.h"
#include "shell/message_palette.h"
#include "store/record_store.h"
#include "store/settings_changes.h"
#include "tests/modules/dim_fixture.h"
#include "tests/modules/module_steps.h"
#include "tests/support/session.h"

using namespace drav;
using namespace drav::test;

namespace {

constexpr int mech = 7;
// One dimension of each kind the tolerance table holds, in its order: a
// kind added there is drawn and read here, or the tests fail.
constexpr int kinds = static_cast<int>(std::size(dim_tolerance_kinds));
const char* const kind_name[] = {"none", "plus/minus", "bare signs", "limits"};
static_assert(std::size(kind_name) == kinds, "a name for each kind of tolerance texts");
bool is_limits(int kind) { return dim_tolerance_kinds[kind].kind == DimTolerance::limits; }
int limits_kind() {
    int k = 0;
    while (k + 1 < kinds && !is_limits(k)) ++k;
    return k;
}
const char* const kept_message = "Dimensions that kept their upper and lower limits, to be checked: 1.";

struct P {
    double x, y;
};

P turned(P v, double r) { return {v.x * std::cos(r) - v.y * std::sin(r), v.x * std::sin(r) + v.y * std::cos(r)}; }
P plus(P a, P b) { return {a.x + b.x, a.y + b.y}; }

// A text as its command sets it: at (u, v) from the number in the
// number's frame, u and v in cells of the number's width and height.
struct Text {
    const char* s;
    double u, v, size;
};

// A drawing in its units: horizontal dimensions, one of each kind,
// turned by rho and measuring a along their own x, b across, one above
// the other by `step`; the view and the lattice the picks snap to.
struct System {
    const char* name;
    std::int16_t units;
    int format;
    double rho, a, b, o, w, h;
    P first;                 // the first dimension's first point
    double step, increment;  // between the dimensions; of the lattice
    double view[3];          // left, bottom and height of the view
    Text texts[kinds][4];
    // The number the plain kinds read after the stretch of one end, after
    // the edit to `typed`, and measured aligned.
    const char* stretched;
    const char* typed;
    const char* edited;
    const char* aligned;
    P stretch, move;    // the displacements picked
    double edit_delta;  // the fenced end's move along the dimension for the edit
};

// e = 1.5 w n + 0.5 w past the number's start: in cells of w, 8 for n = 5.
constexpr double e5 = 8, third = 1.0 / 3, small = 0.6667;

// Millimetres, two places, turned 0.3 off the origin: (40, -9) measures 40
// and, aligned, 41. Feet and inches, not turned: (7.5, -4) measures 7'-6"
// and, aligned, 8.5 ft (8'-6").
// clang-format off
const System systems[] = {
    {"millimetres", 8, 0, 0.3, 40, -9, 8, 2, 3.5, {-20, -10}, 12, 0.5, {-70, -40, 110},
     {{{"40.00", 0, 0, 1}},
      {{"40.00", 0, 0, 1}, {"+.1", e5, 0.75, 1}, {"-.05", e5, -0.75, 1}},
      {{"40.00", 0, 0, 1}, {"0.1", e5 + 1, 0, 1}, {"+", e5, third, small}, {"-", e5, -third, small}},
      {{"40.20", 0, 0, 1}, {"39.90", 0, -1.5, 1}}},
     // Its first point moved by (-5, 0): 40 + 5 cos 0.3 = 44.7767 along.
     "44.78", "42.5", "42.50", "41.00", {-5, 0}, {5, 2}, -2.5},
    {"feet", 4, 2, 0, 7.5, -4, 0.8, 0.25, 0.375, {-2, 5}, 1.5, 0.05, {-7, -1, 19},
     {{{"7'-6\"", 0, 0, 1}},
      {{"7'-6\"", 0, 0, 1}, {"+1/2\"", e5, 0.75, 1}, {"-1/4\"", e5, -0.75, 1}},
      {{"7'-6\"", 0, 0, 1}, {"1/2\"", e5 + 1, 0, 1}, {"+", e5, third, small}, {"-", e5, -third, small}},
      {{"7'-7\"", 0, 0, 1}, {"7'-5\"", 0, -1.5, 1}}},
     "8'-0\"", "6'-6\"", "6'-6\"", "8'-6\"", {-0.5, 0}, {0.5, 0.2}, 1},
};
// clang-format on

int texts_of(const System& g, int kind) {
    int n = 0;
    while (n < 4 && g.texts[kind][n].s) ++n;
    return n;
}

P first_point(const System& g, int kind) { return {g.first.x, g.first.y + g.step * kind}; }

// The drawing: the view, units and the dimensions, each laid out as the
// modules lay a text out, so that a move takes every text along alike.
std::vector<int> draw(const System& g) {
    const double width = g.view[2] * 95.2 / 67.5;
    const double v[4] = {g.view[0], g.view[0] + width, g.view[1], g.view[1] + g.view[2]};
    in_module([&] { api_set_window(&v[0], &v[1], &v[2], &v[3]); });
    units_defs.units_code = g.units;
    units_defs.increment = g.increment;
    set_dim_format(g.format, 2);
    std::vector<int> dims;
    for (int k = 0; k < kinds; ++k) {
        const P p = first_point(g, k);
        // Horizontal, with both extension lines.
        const int d = place_dim({p.x, p.y, g.rho, g.a, g.b, g.o, 1 | 12, nullptr});
        for (int i = 0; i < texts_of(g, k); ++i) {
            const Text& t = g.texts[k][i];
            const P at = turned({t.u * g.w, t.v * g.h}, g.rho);
            place_text(at.x, at.y, t.s, t.size * g.w, t.size * g.h, g.rho);
        }
        dims.push_back(d);
    }
    in_module([&] {
        for (int d : dims) updateDimText(static_cast<std::int16_t>(d), 0, 0);
    });
    // The drawing as opened: its settings are no change of it.
    drawing_unchanged();
    return dims;
}

P ref_of(int n) {
    const ObjectRec r = record_of(n);
    return {rec_f64(r, obj::ref_x), rec_f64(r, obj::ref_y)};
}

std::string message_line() {
    char text[256] = {};
    RetrieveCStringMessage(text);
    return text;
}

Session& click_at(Session& s, P p) {
    return s.then([p] { post_click(pixel_under(p.x, p.y)); });
}

// What a row expects of one dimension after its command: its first point,
// measured vector and line offset, the number it reads when plain, and
// whether it is laid out aligned.
struct After {
    P p, ab;
    const char* number;  // null: the texts as they were
    bool aligned;
};

// Every text of dimension d of `kind` where the modules lay them out for
// the dimension `after`, and reading what it should.
void expect_laid_out(const System& g, int kind, int d, const After& after, const std::string& what) {
    const Text* t = g.texts[kind];
    const bool limits = is_limits(kind);
    const std::string number = limits || !after.number ? t[0].s : after.number;
    EXPECT_EQ(text_of(d + 1), number) << what;
    // The block laid out: the number and, beside it, one cell and the widest tolerance.
    int beside = 0;
    for (int i = 1; i < texts_of(g, kind); ++i)
        if (t[i].u > 0) beside = std::max(beside, static_cast<int>(std::strlen(t[i].s)));
    const int nb = static_cast<int>(number.size()) + (beside ? beside + 1 : 0);
    const double block = g.w * (1.5 * nb - 0.5);
    const P q = plus(after.p, turned(after.ab, g.rho));
    double dist = std::fabs(after.ab.x), theta = g.rho;
    if (after.aligned) {
        dist = std::hypot(after.ab.x, after.ab.y);
        theta = std::atan2(q.y - after.p.y, q.x - after.p.x);
    }
    // The number's baseline above the unbroken line, as the dimension
    // command sets each kind: a plain block's middle a height off the line,
    // the plus and minus one's 1.75 heights, limits (2.5 heights) on it.
    const double above[kinds] = {0.5, 1.25, 0.5, 0.25};
    const P at = plus(after.p, turned({dist / 2 - block / 2, g.o + above[kind] * g.h}, theta));
    const P got = ref_of(d + 1);
    EXPECT_NEAR(got.x, at.x, 1e-9) << what << ": number";
    EXPECT_NEAR(got.y, at.y, 1e-9) << what << ": number";
    EXPECT_NEAR(std::remainder(rec_f64(record_of(d + 1), obj::rotation) - theta, 2 * std::numbers::pi), 0, 1e-12)
        << what;
    for (int i = 1; i < texts_of(g, kind); ++i) {
        EXPECT_EQ(text_of(d + 1 + i), t[i].s) << what << ": text " << i;
        const P want = plus(at, turned({t[i].u * g.w, t[i].v * g.h}, theta));
        const P tol = ref_of(d + 1 + i);
        EXPECT_NEAR(tol.x, want.x, 1e-9) << what << ": " << t[i].s;
        EXPECT_NEAR(tol.y, want.y, 1e-9) << what << ": " << t[i].s;
    }
}

class DimLimits : public ModuleSession {
protected:
    void SetUp() override {
        ModuleSession::SetUp();
        probe::commander() = 0;
        module_table[2] = AlignObjMain;
        module_table[3] = AssocMain;
        module_table[4] = UndoMain;
        module_table[6] = DualDimMain;
    }
    UndoInDataFolder undo_folder_;
};

using Records = std::vector<ObjectRec>;

Records records(int d, int own) {
    Records r;
    for (int i = d; i <= d + own; ++i) r.push_back(record_of(i));
    return r;
}

void expect_same_bytes(const Records& before, int d, const std::string& what) {
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(std::memcmp(record_of(d + static_cast<int>(i)).b, before[i].b, 128), 0) << what << ": record " << i;
}

// Associative Stretch of the first points, then of the dimensions whole,
// each undone: the plain kinds read the new length with their tolerances
// beside it, the limits stay and the message line counts them; every text
// moves once; Undo gives back every byte.
TEST_F(DimLimits, AStretchMeasuresAgainButKeepsLimitsAndUndoGivesAllBack) {
    for (const System& g : systems) {
        static const System* sys;
        static std::vector<int> dims;
        static std::vector<Records> before;
        sys = &g;
        Session s;
        std::string said_stretch, said_move;
        s.then([] {
            dims = draw(*sys);
            before.clear();
            for (int k = 0; k < kinds; ++k) before.push_back(records(dims[k], texts_of(*sys, k)));
        });
        const P p0 = first_point(g, 0), pn = first_point(g, kinds - 1);
        const P q0 = plus(p0, turned({g.a, g.b}, g.rho)), qn = plus(pn, turned({g.a, g.b}, g.rho));
        const double m = 3 * g.increment;
        // The fence round the first points only.
        s.menu(mech, "MCas");
        click_at(s, {p0.x - 6 * m, p0.y - m});
        click_at(s, {pn.x + 6 * m, pn.y + m});
        click_at(s, p0);
        click_at(s, plus(p0, g.stretch));
        s.then([&] {
            said_stretch = message_line();
            for (int k = 0; k < kinds; ++k) {
                const P p = plus(first_point(g, k), g.stretch);
                // The fixed second point in the turned frame: (a, b) grows by -stretch turned back.
                const P back = turned(g.stretch, -g.rho);
                expect_laid_out(g, k, dims[k], {p, {g.a - back.x, g.b - back.y}, g.stretched, false},
                                std::string(g.name) + ", one end, " + kind_name[k]);
            }
        });
        s.menu(mech, "MCun");
        s.then([] {
            for (int k = 0; k < kinds; ++k)
                expect_same_bytes(before[k], dims[k], std::string("undone, ") + kind_name[k]);
        });
        // The fence round them all: each record moves by the displacement.
        s.menu(mech, "MCas");
        click_at(s, {p0.x - m, std::min(p0.y, q0.y) - m});
        click_at(s, {qn.x + m, std::max(pn.y, qn.y) + m});
        click_at(s, {0, 0});
        click_at(s, g.move);
        s.then([&] {
            said_move = message_line();
            for (int k = 0; k < kinds; ++k)
                for (int i = 0; i <= texts_of(g, k); ++i) {
                    const ObjectRec r = before[k][static_cast<std::size_t>(i)];
                    const P was{rec_f64(r, obj::ref_x), rec_f64(r, obj::ref_y)};
                    const P now = ref_of(dims[k] + i);
                    EXPECT_NEAR(now.x, was.x + g.move.x, 1e-9) << g.name << ", moved, " << kind_name[k] << " " << i;
                    EXPECT_NEAR(now.y, was.y + g.move.y, 1e-9) << g.name << ", moved, " << kind_name[k] << " " << i;
                    if (i) {
                        EXPECT_EQ(text_of(dims[k] + i), g.texts[k][i - 1].s) << kind_name[k];
                    }
                }
        });
        s.menu(mech, "MCun");
        s.then([] {
            for (int k = 0; k < kinds; ++k)
                expect_same_bytes(before[k], dims[k], std::string("move undone, ") + kind_name[k]);
        });
        quit_without_saving(s);
        EXPECT_EQ(s.run(), 0);
        EXPECT_EQ(said_stretch, kept_message) << g.name;
        // A move measures nothing anew: the limits need no checking.
        EXPECT_EQ(said_move, "") << g.name;
    }
}

// Associative Edit of each kind, its first point fenced, the length typed:
// the plain kinds read it, the limits stay and the message line says so.
TEST_F(DimLimits, AnEditToATypedLengthKeepsLimits) {
    for (const System& g : systems) {
        for (int k = 0; k < kinds; ++k) {
            static const System* sys;
            static std::vector<int> dims;
            sys = &g;
            Session s;
            std::string said;
            s.then([] { dims = draw(*sys); });
            const P p = first_point(g, k);
            const double m = 3 * g.increment;
            s.menu(mech, "MCae");
            click_at(s, {p.x - m, p.y - m});
            click_at(s, {p.x + m, p.y + m});
            // Inside the number's first character.
            s.then([&g, k] {
                const P at = plus(ref_of(dims[k] + 1), turned({0.5 * g.w, 0.5 * g.h}, g.rho));
                post_click(pixel_under(at.x, at.y));
            });
            s.then([] { plat::select_item_text(plat::dialog_item(plat::front_dialog(), 3), 0, 25); });
            type_keys(s, g.typed);
            s.key('\r');
            s.then([&, k] {
                said = message_line();
                const P moved = plus(p, turned({g.edit_delta, 0}, g.rho));
                expect_laid_out(g, k, dims[k], {moved, {g.a - g.edit_delta, g.b}, g.edited, false},
                                std::string(g.name) + ", edit, " + kind_name[k]);
            });
            quit_without_saving(s);
            EXPECT_EQ(s.run(), 0);
            EXPECT_EQ(said, is_limits(k) ? kept_message : "") << g.name << " " << kind_name[k];
        }
    }
}

// Edit Dimensions on each kind: OK after a click on the orientation it
// has, and after one on aligned. The plain kinds measure again; the
// limits are laid out as they are and the message line says they were kept.
TEST_F(DimLimits, EditDimensionsLaysOutLimitsAsTheyAre) {
    constexpr int aligned_item = 22, horizontal_item = 23;
    for (const System& g : systems) {
        for (const int item : {horizontal_item, aligned_item}) {
            static const System* sys;
            static std::vector<int> dims;
            sys = &g;
            Session s;
            std::vector<std::string> said(kinds);
            s.then([] { dims = draw(*sys); });
            for (int k = 0; k < kinds; ++k) {
                s.then([k] { indx = static_cast<std::int16_t>(dims[k]); });
                s.menu(mech, "MCed");
                s.hit(item).hit(1);
                s.then([&, k] {
                    said[k] = message_line();
                    const bool turn = item == aligned_item;
                    expect_laid_out(g, k, dims[k],
                                    {first_point(g, k), {g.a, g.b}, turn ? g.aligned : sys->texts[0][0].s, turn},
                                    std::string(g.name) + (turn ? ", aligned, " : ", as it was, ") + kind_name[k]);
                });
            }
            // Aligned, the dimensions are a change of the drawing. Measured
            // again as they were, they stand where they stood, the signs
            // read back from their places maybe an ulp off: what Quit asks
            // then is not this test's matter.
            if (item == aligned_item)
                quit_without_saving(s);
            else
                s.then([] { drawing_unchanged(); });
            EXPECT_EQ(s.run(), 0);
            for (int k = 0; k < kinds; ++k) EXPECT_EQ(said[k], is_limits(k) ? kept_message : "") << g.name << " " << k;
        }
    }
}

// Which texts are a dimension's own, asked of the module walk and of the
// records that level changes and Group Properties go through, after each
// command that moves or rewrites them: they agree, and with the count the
// kind gives.
TEST_F(DimLimits, EveryReaderAgreesOnADimensionsOwnTexts) {
    static const System& g = systems[0];
    static std::vector<int> dims;
    const auto agree = [](const char* after) {
        for (int k = 0; k < kinds; ++k) {
            const int d = dims[k], own = texts_of(g, k);
            const std::string what = std::string(after) + ", " + kind_name[k];
            EXPECT_EQ(dim_tolerance(static_cast<std::int16_t>(d)), dim_tolerance_kinds[k].kind) << what;
            EXPECT_EQ(dim_own_texts(static_cast<std::int16_t>(d)), own) << what;
            EXPECT_EQ(dim_has_limits(static_cast<std::int16_t>(d)), is_limits(k)) << what;
            for (int i = 0; i <= own; ++i) {
                const RecordSpan span = dimension_records(static_cast<std::int16_t>(d + i));
                EXPECT_EQ(span.first, d) << what << " " << i;
                EXPECT_EQ(span.last, d + own) << what << " " << i;
                if (i) {
                    EXPECT_EQ(dim_owning(static_cast<std::int16_t>(d + i)), d) << what << " " << i;
                }
            }
        }
    };
    Session s;
    s.then([] { dims = draw(g); });
    s.then([&] { agree("drawn"); });
    const P p0 = first_point(g, 0), pn = first_point(g, kinds - 1);
    s.menu(mech, "MCas");
    click_at(s, {p0.x - 1.5, p0.y - 1.5});
    click_at(s, {pn.x + 1.5, pn.y + 1.5});
    click_at(s, p0);
    click_at(s, {p0.x + 3, p0.y - 1});
    s.then([&] { agree("stretched"); });
    s.menu(mech, "MCun");
    s.then([&] { agree("undone"); });
    // Dual Dimensions on, in brackets, and off.
    s.menu(mech, "MCdd");
    s.hit(11).hit(1);
    s.then([&] { agree("dual on"); });
    s.menu(mech, "MCdo");
    s.then([&] { agree("dual off"); });
    // Aligned left on x = 7 as one group.
    s.then([] {
        std::vector<std::int16_t> list{static_cast<std::int16_t>(kinds)};
        for (int d : dims) list.push_back(static_cast<std::int16_t>(d));
        in_module([&] {
            std::int16_t ref = -1;
            createUndoFile(&ref);
            align_members(list.data(), 4, 7, 0, ref);
            closeUndoFile(&ref);
        });
    });
    s.then([&] { agree("aligned"); });
    // The dimension given level 4 in Object Properties: its own texts with it.
    s.then([] {
        for (int d : dims) {
            get_info(static_cast<std::int16_t>(d));
            info.b[obj::level] = 4;
            modified = 1;
            level_whole_dimension(static_cast<std::int16_t>(d), 4);
        }
        for (int k = 0; k < kinds; ++k)
            for (int i = 0; i <= texts_of(g, k); ++i)
                EXPECT_EQ(record_of(dims[k] + i).b[obj::level], 4) << kind_name[k] << " " << i;
    });
    s.then([&] { agree("level 4"); });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

}  // namespace

namespace {

// An upper limit retyped in Edit Dimensions, longer, shorter or as long as
// the lower one, then each command that reads the dimension's texts again:
// the typed limit stays byte for byte, the lower stays straight under it,
// and both go with the dimension.
enum class Then { stretch, move, edit, as_it_was, aligned, level, dual };

TEST_F(DimLimits, ALimitTypedOfAnyLengthStaysALimit) {
    static const System& g = systems[0];
    const char* const typed[] = {"40,218", "40.2", "40.25"};
    const Then thens[] = {Then::stretch, Then::move,  Then::edit, Then::as_it_was,
                          Then::aligned, Then::level, Then::dual};
    for (const char* t : typed)
        for (const Then then : thens) {
            static std::vector<int> dims;
            static int d;
            const std::string what = std::string(t) + ", command " + std::to_string(static_cast<int>(then));
            Session s;
            s.then([] {
                dims = draw(g);
                d = dims[limits_kind()];
                indx = static_cast<std::int16_t>(d);
            });
            s.menu(mech, "MCed");
            s.then([] { plat::select_item_text(plat::dialog_item(plat::front_dialog(), 3), 0, 25); });
            type_keys(s, t);
            s.hit(1);
            const P p = first_point(g, 3), q = plus(p, turned({g.a, g.b}, g.rho));
            const double m = 3 * g.increment;
            switch (then) {
            case Then::stretch:
                s.menu(mech, "MCas");
                click_at(s, {p.x - m, p.y - m});
                click_at(s, {p.x + m, p.y + m});
                click_at(s, p);
                click_at(s, plus(p, g.stretch));
                break;
            case Then::move:
                s.menu(mech, "MCas");
                click_at(s, {p.x - m, std::min(p.y, q.y) - m});
                click_at(s, {q.x + m, std::max(p.y, q.y) + m});
                click_at(s, {0, 0});
                click_at(s, g.move);
                break;
            case Then::edit:
                s.menu(mech, "MCae");
                click_at(s, {p.x - m, p.y - m});
                click_at(s, {p.x + m, p.y + m});
                s.then([] {
                    const P at = plus(ref_of(d + 1), turned({0.5 * g.w, 0.5 * g.h}, g.rho));
                    post_click(pixel_under(at.x, at.y));
                });
                s.then([] { plat::select_item_text(plat::dialog_item(plat::front_dialog(), 3), 0, 25); });
                type_keys(s, g.typed);
                s.key('\r');
                break;
            case Then::as_it_was:
            case Then::aligned:
                s.then([] { indx = static_cast<std::int16_t>(d); });
                s.menu(mech, "MCed");
                s.hit(then == Then::aligned ? 22 : 23).hit(1);
                break;
            case Then::level:
                s.then([] {
                    get_info(static_cast<std::int16_t>(d));
                    info.b[obj::level] = 4;
                    modified = 1;
                    level_whole_dimension(static_cast<std::int16_t>(d), 4);
                });
                break;
            case Then::dual:
                s.menu(mech, "MCdd");
                s.hit(11).hit(1);
                break;
            }
            s.then([&, t, then] {
                EXPECT_EQ(dim_own_texts(static_cast<std::int16_t>(d)), 2) << what;
                EXPECT_EQ(text_of(d + 1), t) << what;
                EXPECT_EQ(text_of(d + 2), "39.90") << what;
                const double rot = rec_f64(record_of(d + 1), obj::rotation);
                const P up = ref_of(d + 1), under = plus(up, turned({0, -1.5 * g.h}, rot));
                EXPECT_NEAR(ref_of(d + 2).x, under.x, 1e-9) << what;
                EXPECT_NEAR(ref_of(d + 2).y, under.y, 1e-9) << what;
                EXPECT_NEAR(rec_f64(record_of(d + 2), obj::rotation), rot, 1e-12) << what;
                // With the dimension: within its length of its measured points' middle.
                const ObjectRec r = record_of(d);
                const P a{rec_f64(r, obj::ref_x), rec_f64(r, obj::ref_y)};
                const P b = plus(
                    a, turned({rec_f64(r, ldim::second_x), rec_f64(r, ldim::second_y)}, rec_f64(r, obj::rotation)));
                const P mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
                EXPECT_LT(std::hypot(up.x - mid.x, up.y - mid.y), g.a) << what;
                if (then == Then::level) {
                    EXPECT_EQ(record_of(d + 1).b[obj::level], 4) << what;
                    EXPECT_EQ(record_of(d + 2).b[obj::level], 4) << what;
                }
            });
            // Every one of them changes the dimension's records, and so the drawing.
            quit_without_saving(s);
            EXPECT_EQ(s.run(), 0);
        }
}

// A note typed straight under a plain number, a row and a half down: of
// another height it stays a note; of the number's own it is a lower limit.
TEST_F(DimLimits, ANoteOfAnotherHeightUnderAPlainNumberStaysANote) {
    static const System& g = systems[0];
    for (const double size : {0.8, 1.0}) {
        static double note_h;
        note_h = size * g.h;
        Session s;
        s.then([] {
            const P p = first_point(g, 0);
            const int d = place_dim({p.x, p.y, g.rho, g.a, g.b, g.o, 1 | 12, "40.00", g.w, g.h, g.rho});
            const int note = place_text(0, 0, "39.90", g.w, note_h, g.rho);
            in_module([&] { updateDimText(static_cast<std::int16_t>(d), 0, 0); });
            ObjectRec r = record_of(note);
            const P under = plus(ref_of(d + 1), turned({0, -1.5 * g.h}, g.rho));
            set_rec_f64(r, obj::ref_x, under.x);
            set_rec_f64(r, obj::ref_y, under.y);
            in_module([&] { api_set_objrecord(static_cast<std::int16_t>(note), r.b); });
            const bool limits = note_h == g.h;
            EXPECT_EQ(dim_own_texts(static_cast<std::int16_t>(d)), limits ? 2 : 1) << note_h;
            EXPECT_EQ(dim_has_limits(static_cast<std::int16_t>(d)), limits) << note_h;
        });
        quit_without_saving(s);
        EXPECT_EQ(s.run(), 0);
    }
}

}  // namespace

// The colour and line-style choosers and the object and group properties
// windows in the running program: which value a release picks, what each
// field reads back, and exactly which record bytes OK writes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/idle.h"
#include "store/record_changes.h"
#include "base/menu_items.h"
#include "base/tool_options.h"
#include "dialogs/common/choosers.h"
#include "dialogs/properties/props_windows.h"
#include "display/app_pictures.h"
#include "display/line_styles.h"
#include "platform/ui/dialogs.h"
#include "store/files.h"
#include "store/object_walk.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/records.h"
#include "store/selection_state.h"
#include "store/settings.h"
#include "store/undo.h"
#include "tests/support/drawing_steps.h"
#include "tests/support/prop_rows.h"
#include "tests/support/session.h"
#include "tests/support/workfile.h"

using namespace drav;
using drav::test::Session;

namespace {

// Narrows each coordinate to 16 bits. Every point the tests pass, at most 1109 down or 950 across,
// fits.
plat::Point pt(int h, int v) {
    plat::Point p;
    p.h = static_cast<std::int16_t>(h);
    p.v = static_cast<std::int16_t>(v);
    return p;
}

// Gives each field the properties window shows a nonzero value: colour 7, level 1, pen 2, width 4,
// style 6, density 5 with 2 and 1 for the marks, z from 1.5 down to -0.25, and the name "Wall".
// The cases lean on these. A cancelled window must leave colour 7, a kind that ignores a typed
// style keeps 6, and the group checks read end mark 2 and mid mark 1.
ObjectRec object(int kind, double x, double y) {
    ObjectRec r{};
    set_rec_u16(r, o_word0, rk_object);
    set_obj_kind_colour(r, kind, 7);
    r.b[obj::level] = 1;
    r.b[obj::pen] = 2;
    r.b[obj::width] = 4;
    r.b[obj::style] = 6;
    set_obj_density_marks(r, 5, 2, 1);
    set_rec_f32(r, obj::ztop, 1.5f);
    set_rec_f32(r, obj::zbottom, -0.25f);
    set_rec_str(r, obj::name, obj::name_size, "Wall");
    set_init(x, y, r);
    return r;
}
ObjectRec slanted_line() {
    ObjectRec r = object(ok_line, 2.5, -1.75);
    set_rec_f64(r, line::dx, 3.25);
    set_rec_f64(r, line::dy, 1.5);
    return r;
}
ObjectRec text_rec() {
    ObjectRec r = object(ok_text, -3, 4.5);
    set_rec_f32(r, text::char_width, 0.1f);
    set_rec_f32(r, text::char_height, 0.2f);
    set_rec_f64(r, obj::rotation, 0.3);
    return r;
}
ObjectRec point_rec() { return object(ok_point, 1.25, 7); }
ObjectRec lindim_rec() {
    ObjectRec r = object(ok_lindim, 1.5, 0.5);
    set_rec_f64(r, ldim::second_x, 3);
    set_rec_f64(r, ldim::second_y, 4);
    set_rec_f64(r, ldim::offset, 1);
    set_rec_u16(r, ldim::mode, ldim::horizontal);
    return r;
}
ObjectRec symbol_rec() {
    ObjectRec r = object(ok_symbol, 1, 1);
    set_rec_f64(r, sym::scale_x, 1.5);
    set_rec_f64(r, sym::scale_y, 0.5);
    set_rec_f64(r, sym::width, 5);
    set_rec_f64(r, sym::height, 3);
    set_rec_f64(r, obj::rotation, 0.7);
    return r;
}
// The title test turns these into four entries: equal radii with equal angles gives 5, equal radii
// with unequal angles gives 4, unequal radii gives 7, and the six-sided polygon flag gives 6.
ObjectRec ellipse_kind(double r1, double r2, double b, double e, bool polygon) {
    ObjectRec r = object(ok_ellipse, 0.5, -1.25);
    set_rec_f64(r, ell::radius1, r1);
    set_rec_f64(r, ell::radius2, r2);
    set_rec_f64(r, ell::begin, b);
    set_rec_f64(r, ell::end, e);
    if (polygon) {
        set_rec_i16(r, ell::sides, 6);
        set_rec_u16(r, ell::flags, ell::polygon);
    }
    return r;
}

// Stores r as a new object and returns its index, which is the object count read before saving.
// get_info must run first because it loads info, which is then overwritten with r. idle is zeroed
// only around save_object and then restored, and the save must report 1.
std::int16_t add(const ObjectRec& r) {
    get_info(number_of_objects);
    info = r;
    const auto n = number_of_objects;
    const std::uint16_t was = idle;
    idle = 0;
    EXPECT_EQ(save_object(), 1);
    idle = was;
    put_on_screen(n, 1);
    return n;
}
// Returns a copy of the global info after loading object n, so it also replaces whatever info held
// before.
ObjectRec record_at(std::int16_t n) {
    get_info(n);
    return info;
}

// Packs four characters into a command code with the first character in the top byte, so "ok  "
// gives 'o' << 24 | 'k' << 16 | ' ' << 8 | ' '. It reads exactly four bytes, so the one-character
// close "\r" is never passed here.
std::uint32_t code_of(const char* s) {
    return std::uint32_t(std::uint8_t(s[0])) << 24 | std::uint32_t(std::uint8_t(s[1])) << 16 |
           std::uint32_t(std::uint8_t(s[2])) << 8 | std::uint8_t(s[3]);
}

// All three look up the frontmost dialog afresh on each call, so they act on whichever window is
// up when the step runs.
plat::DItem* control(int id) { return plat::find_control(plat::front_dialog(), 0, id); }
void put(int id, const char* text) { plat::set_item_text(control(id), text); }
std::string text_of(int id) { return plat::item_text(control(id)); }

// Queued last: it marks the current state unchanged and clears needtosave, so each test ends
// without the drawing flagged as needing a save.
void quit_unchanged(Session& s) {
    s.then([] {
        test::judge_unchanged_now();
        needtosave = 0;
    });
}

}  // namespace

// Swatches are 20 wide and 8 tall, 8 to a row over a 160 by 256 grid, numbered row by row. (45,
// 17) is column 2 of row 2, giving 2 * 8 + 2 = 18, and (139, 129) is column 6 of row 16, giving
// 134. Points at 160 or more across, 256 or more down, or below zero give -1.
TEST(Choosers, ColourReleasePointsPickTheSwatchUnderThem) {
    struct Case {
        int h, v, want;
    } cases[] = {{5, 3, 0}, {159, 255, 255}, {45, 17, 18}, {160, 3, -1}, {-1, 40, -1}, {0, 256, -1}, {139, 129, 134}};
    for (const Case& c : cases) { EXPECT_EQ(color_at(pt(c.h, c.v)), c.want) << c.h << "," << c.v; }
    // Swatch 18's rectangle agrees: column 2 starts 40 across and row 2 starts 16 down.
    const plat::Rect r = color_rect(18);
    EXPECT_EQ(r.left, 40);
    EXPECT_EQ(r.top, 16);
    EXPECT_EQ(r.right, 60);
    EXPECT_EQ(r.bottom, 24);
}

// begin takes the starting index and the count, and marks the start only when it lies inside the
// count. move reports whether what is shown changed. It shows the index under the mouse, or the
// start again when outside the grid, and released gives what is shown.
TEST(Choosers, DraggingOutShowsTheStartAgainAndBackInTheIndexUnderTheMouse) {
    ChooserTrack t;
    t.begin(7, color_count, false);
    EXPECT_EQ(t.marked, 7);
    EXPECT_TRUE(t.move(pt(45, 17)));
    EXPECT_EQ(t.shown, 18);
    // Outside the grid the start comes back, and the mark stays on it throughout.
    EXPECT_TRUE(t.move(pt(300, 17)));
    EXPECT_EQ(t.shown, 7);
    EXPECT_EQ(t.marked, 7);
    EXPECT_TRUE(t.move(pt(45, 17)));
    EXPECT_EQ(t.released(), 18);

    // A typed colour beyond the grid frames nothing until the grid is entered.
    t.begin(4095, color_count, false);
    // 4095 lies past color_count, so nothing is marked. A move that stays outside changes nothing,
    // and the release still gives 4095.
    EXPECT_EQ(t.marked, -1);
    EXPECT_FALSE(t.move(pt(-20, 900)));
    EXPECT_EQ(t.released(), 4095);
    // Entering the grid shows and marks swatch 0, which replaces the typed value on release.
    EXPECT_TRUE(t.move(pt(5, 3)));
    EXPECT_EQ(t.released(), 0);
    EXPECT_EQ(t.marked, 0);
}

TEST(Choosers, LineStyleRowsWithAndWithoutAStyleFile) {
    // Both globals are saved and restored by hand. Every check here is an EXPECT, so the restore
    // is always reached.
    const std::uint16_t was_open = patopen, was_count = swnumstyles;
    patopen = 0;
    // With no style file open there are eight rows, each 16 pixels tall and 137 wide. y 120 falls
    // in row 8, and y 128 lies just past its bottom.
    EXPECT_EQ(GetlsTsize(), 8);
    EXPECT_EQ(lstyle_row_at(pt(60, 120), GetlsTsize()), 8);
    EXPECT_EQ(lstyle_row_at(pt(60, 128), GetlsTsize()), -1);
    EXPECT_EQ(lstyle_rect(8).bottom, 128);
    EXPECT_EQ(lstyle_rect(8).right, 137);
    // With a file of 70 styles the count is 71, one more than the file holds. Row 70 starts 69 *
    // 16 pixels down.
    patopen = 1;
    swnumstyles = 70;
    EXPECT_EQ(GetlsTsize(), 71);
    ChooserTrack t;
    t.begin(3, GetlsTsize(), true);
    EXPECT_EQ(t.marked, 3);
    EXPECT_TRUE(t.move(pt(10, 69 * 16 + 5)));
    EXPECT_EQ(t.shown, 70);
    patopen = was_open;
    swnumstyles = was_count;
}

TEST(Choosers, WithoutAStyleFileTheRowsComeFromPicture411) {
    // The picture holds a bitmap of the eight rows at one scale and another at double scale. The
    // first matches the chooser's 137 by 128.
    const AppPicture* p = GetPicture(411);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->one.width, 137);
    ASSERT_EQ(p->one.height, 128);
    EXPECT_EQ(p->two.width, 274);
    EXPECT_EQ(p->two.height, 256);
    // Bitmap rows are 137 bytes long, and any nonzero byte counts as ink.
    auto ink = [p](int x, int y) { return p->one.bits[static_cast<std::size_t>(y * 137 + x)] != 0; };
    // Each row's middle, x 5 to 132: row 1 solid, row s dashes s + 1 on and 2 off.
    struct Run {
        int row, x;
        bool on;
    };
    const Run runs[] = {{1, 4, false}, {1, 5, true},   {1, 132, true}, {1, 133, false}, {2, 7, true},
                        {2, 8, false}, {2, 9, false},  {2, 10, true},  {8, 13, true},   {8, 14, false},
                        {8, 15, false}, {8, 16, true}, {5, 10, true},  {5, 11, false}};
    // Each sample is taken on its row's middle line, 16 * (row - 1) + 8 down. Row 2 inks x 5 to 7,
    // three pixels, leaves 8 and 9 blank and starts again at 10.
    for (const Run& r : runs) EXPECT_EQ(ink(r.x, 16 * (r.row - 1) + 8), r.on) << "row " << r.row << " x " << r.x;
    // Nothing but the sample lines: one pixel row each.
    int total = 0;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 137; ++x) total += ink(x, y) && (y % 16 != 8) ? 1 : 0;
    EXPECT_EQ(total, 0);
}

// Columns as few as the screen's height allows, evenly filled: 63 rows on
// 768 pixels (48 fit) make 2 columns of 32, on 600 (37 fit) 2 of 32, on
// 400 (25 fit) 3 of 21; 8 rows or 1008 pixels on 1080 stay one column.
TEST(Choosers, LineStylesTallerThanTheScreenGoOnInColumns) {
    struct Case {
        int rows, screen, per_column;
    } cases[] = {{63, 768, 32}, {63, 600, 32}, {63, 400, 21}, {63, 1080, 63}, {8, 768, 8}, {71, 300, 18}};
    for (const Case& c : cases)
        EXPECT_EQ(lstyle_rows_per_column(c.rows, c.screen), c.per_column) << c.rows << " on " << c.screen;
    // 63 in columns of 21: style 22 heads the second column, 63 ends the third.
    EXPECT_EQ(lstyle_rect(22, 21).left, 137);
    EXPECT_EQ(lstyle_rect(22, 21).top, 0);
    EXPECT_EQ(lstyle_rect(63, 21).left, 274);
    EXPECT_EQ(lstyle_rect(63, 21).bottom, 336);
    EXPECT_EQ(lstyle_row_at(pt(140, 2), 63, 21), 22);
    EXPECT_EQ(lstyle_row_at(pt(410, 335), 63, 21), 63);
    EXPECT_EQ(lstyle_row_at(pt(411, 10), 63, 21), -1);
    // 63 in columns of 32: the second column's last place is empty.
    EXPECT_EQ(lstyle_row_at(pt(200, 30 * 16 + 3), 63, 32), 63);
    EXPECT_EQ(lstyle_row_at(pt(200, 31 * 16 + 3), 63, 32), -1);
}

TEST(Choosers, ThePopUpMovesUpOnlyWhereItFits) {
    plat::Rect screen;
    screen.right = 1024;
    screen.bottom = 768;
    // 700 + 128 runs past 768, so the pop-up moves up to 768 - 128 = 640. A list 1008 tall fits
    // nowhere on 768 and stays at 100. 950 + 160 passes 1024, so it moves left to 864.
    EXPECT_EQ(chooser_origin(pt(300, 700), 137, 128, screen), pt(300, 640));
    EXPECT_EQ(chooser_origin(pt(300, 100), 137, 1008, screen), pt(300, 100));
    EXPECT_EQ(chooser_origin(pt(950, 20), 160, 256, screen), pt(864, 20));
}

TEST(PropsWindows, TitlesFollowTheObjectKind) {
    struct Case {
        ObjectRec r;
        int entry;
    } cases[] = {{ellipse_kind(2, 2, 0.5, 0.5, false), 5}, {ellipse_kind(2, 2, 0.5, 2, false), 4},
                 {ellipse_kind(2, 1.5, 0, 0, false), 7},    {ellipse_kind(2, 2, 0, 0, true), 6},
                 {slanted_line(), 2},                       {symbol_rec(), 12},
                 {point_rec(), 1},                          {lindim_rec(), 10}};
    for (const Case& c : cases) { EXPECT_EQ(props_title_entry(c.r), c.entry); }
}

namespace {

// Describes one run of the object properties window: fields typed by item number, buttons pressed,
// how the window closes, and what the stored record must show afterwards. A negative number, a NaN
// or a null pointer skips that check.
struct ObjCase {
    const char* name;
    ObjectRec (*make)();
    std::vector<std::pair<int, const char*>> typed;
    std::vector<const char*> commands;  // pressed before the typing
    // Either a four-character command code posted to the window, "\r" for the Return key, or
    // "not!", which must leave everything as it was.
    const char* close;
    // offset, expected byte
    std::vector<std::pair<int, int>> bytes;
    int colour = -1;
    float z_top = NAN;
    const char* name_after = nullptr;
    const char* level_text = nullptr;  // static text 19 before closing
    std::vector<std::pair<int, int>> boxes = {};  // check boxes set before closing
    // 1 expects the record to be a template afterwards, and 0 expects it not to be.
    int templ = -1;
    int box12_shown = -1;
    // Compares the 8 bytes starting at obj::ztop with the record from before.
    bool z_kept = false;
};

// Each s.then queues a step that runs in order, so the window opened by the menu step is up for
// the typing and closing steps. The first step stores the case's record and snapshots it and
// props_defs. It then selects the record through indx and marks the state unchanged, so
// didsomething can be judged afterwards.
void run_obj_case(const ObjCase& c) {
    SCOPED_TRACE(c.name);
    Session s;
    std::int16_t n = 0;
    ObjectRec before{};
    PropsRec defs_before{};
    s.then([&] {
        n = add(c.make());
        before = record_at(n);
        defs_before = props_defs;
        indx = n;
        test::judge_unchanged_now();
        setidle(1);
    });
    s.menu(kMyEditMenu, "OBpp");
    // Each command is posted in a step of its own, ahead of the typing.
    for (const char* cmd : c.commands) s.then([cmd] { plat::post_command(plat::front_dialog(), code_of(cmd)); });
    s.then([&] {
        ASSERT_NE(plat::front_dialog(), nullptr);
        for (auto [id, text] : c.typed) put(id, text);
    });
    s.then([&] {
        if (c.level_text) { EXPECT_EQ(text_of(19), c.level_text); }
        if (c.box12_shown >= 0) { EXPECT_EQ(plat::item_value(control(12)), c.box12_shown); }
        for (auto [id, v] : c.boxes) plat::set_item_value(control(id), v);
        // Return is not a command code. It goes in as a key press in the step after this one.
        if (std::string(c.close) != "\r") plat::post_command(plat::front_dialog(), code_of(c.close));
    });
    // Return accepts as OK does.
    if (std::string(c.close) == "\r") s.key('\r');
    s.then([&] {
        EXPECT_FALSE(plat::modal_running());
        const ObjectRec after = record_at(n);
        for (auto [off, v] : c.bytes) { EXPECT_EQ(after.b[off], v) << "byte " << off; }
        if (c.colour >= 0) { EXPECT_EQ(obj_colour(after), c.colour); }
        if (!std::isnan(c.z_top)) { EXPECT_EQ(rec_f32(after, obj::ztop), c.z_top); }
        if (c.name_after) { EXPECT_STREQ(rec_str(after, obj::name), c.name_after); }
        if (c.z_kept) { EXPECT_EQ(std::memcmp(after.b + obj::ztop, before.b + obj::ztop, 8), 0); }
        if (c.templ >= 0) { EXPECT_EQ(is_template(after), c.templ == 1); }
        EXPECT_EQ(obj_kind(after), obj_kind(before));
        // Cancel must leave the record, props_defs and didsomething untouched, even after typing
        // or pressing the current or defaults buttons.
        if (std::string(c.close) == "not!") {
            EXPECT_EQ(std::memcmp(after.b, before.b, 128), 0);
            EXPECT_EQ(std::memcmp(&props_defs, &defs_before, sizeof props_defs), 0);
            EXPECT_EQ(didsomething, 0);
        } else if (std::memcmp(after.b, before.b, 128) != 0) {
            EXPECT_EQ(didsomething, 1);
        }
    });
    quit_unchanged(s);
    s.run();
}

}  // namespace

TEST(PropsWindows, ObjectPropsReadsClampsAndWritesTheRecord) {
    const std::vector<ObjCase> cases = {
        {"line clamps", slanted_line,
         {{4, "5000"}, {5, "0"}, {6, "20"}, {7, "40"}, {8, "0"}, {15, "300"}, {11, "ABCDEFGHIJ"}}, {}, "ok  ",
         {{obj::style, 1}, {obj::density_marks, 15 << 4 | 0 << 2 | 1}, {obj::width, 31}, {obj::pen, 1}, {obj::level, 250}},
         255, NAN, "ABCDEFG", nullptr, {}, 0, 2},
        {"line unreadable colour", slanted_line, {{4, "40000"}, {5, "abc"}, {9, "1e60"}}, {}, "ok  ",
         {{obj::style, 1}}, 0, 0.0f},
        {"symbol accepts 0", symbol_rec, {{5, "0"}, {6, "0"}, {7, "0"}, {8, "0"}, {15, "0"}}, {}, "ok  ",
         {{obj::style, 0}, {obj::width, 0}, {obj::pen, 0}, {obj::level, 0}}, 7, NAN, nullptr,
         "Defined by objects in symbol"},
        {"text takes the default style", text_rec, {}, {"Opdf"}, "ok  ", {{obj::style, 1}, {obj::level, 1}}, 255},
        {"template box", slanted_line, {{5, "3"}}, {}, "ok  ", {{obj::style, 8}}, 7, NAN, nullptr, nullptr, {{14, 1}}, 1},
        {"symbol reset keeps z", symbol_rec, {}, {"Opuo"}, "ok  ",
         {{obj::level, 0}, {obj::pen, 0}, {obj::width, 0}, {obj::style, 0}, {obj::density_marks, 0}}, 0, NAN, "",
         nullptr, {}, -1, -1, true},
        {"return on a line", slanted_line, {{4, "12"}, {5, "3"}}, {}, "\r", {{obj::style, 3}}, 12},
        {"return on a text", text_rec, {{4, "9"}}, {}, "\r", {}, 9},
        {"cancel after typing", slanted_line, {{4, "12"}, {11, "X"}}, {}, "not!", {}, 7},
        {"cancel after current", slanted_line, {}, {"Opcr"}, "not!", {}, 7},
        {"cancel after defaults", text_rec, {}, {"Opdf"}, "not!", {}, 7},
    };
    for (const ObjCase& c : cases) run_obj_case(c);
}

namespace {

struct GroupCase {
    const char* name;
    std::vector<std::pair<int, const char*>> typed;
    std::vector<std::pair<int, int>> boxes;
    // Checks each member: its record before and after.
    std::function<void(const ObjectRec& before, const ObjectRec& after)> check;
};

// Every byte equal but those of [from, from + n).
void same_but(const ObjectRec& a, const ObjectRec& b, int from, int n) {
    for (int i = 0; i < 128; ++i)
        if (i < from || i >= from + n) { EXPECT_EQ(a.b[i], b.b[i]) << "byte " << i << " of kind " << obj_kind(a); }
}

// Five members, one of each kind, are grouped by setting macgroup, marking each member and
// recomputing the group limits. The same three calls with 0 undo the grouping at the end. On
// opening, text fields 4 to 11 must be blank and check boxes 12 to 14 must show 2, although the
// members share most of object()'s values. didsomething must be 1 exactly when some member's bytes
// changed.
void run_group_case(const GroupCase& c) {
    SCOPED_TRACE(c.name);
    Session s;
    std::vector<std::int16_t> members;
    std::vector<ObjectRec> before;
    s.then([&] {
        for (ObjectRec (*make)() : {slanted_line, text_rec, point_rec, lindim_rec, symbol_rec}) members.push_back(add(make()));
        macgroup = 1;
        for (std::int16_t n : members) put_in_group(n, 1);
        set_group_limits();
        for (std::int16_t n : members) before.push_back(record_at(n));
        test::judge_unchanged_now();
        setidle(1);
    });
    s.menu(kMyEditMenu, "OBpp");
    s.then([&] {
        ASSERT_NE(plat::front_dialog(), nullptr);
        for (int id = 4; id <= 11; ++id) { EXPECT_EQ(text_of(id), "") << id; }
        for (int id = 12; id <= 14; ++id) { EXPECT_EQ(plat::item_value(control(id)), 2) << id; }
        for (auto [id, text] : c.typed) put(id, text);
        for (auto [id, v] : c.boxes) plat::set_item_value(control(id), v);
        plat::post_command(plat::front_dialog(), four_cc("ok  "));
    });
    s.then([&] {
        EXPECT_FALSE(plat::modal_running());
        bool changed = false;
        for (std::size_t i = 0; i < members.size(); ++i) {
            const ObjectRec after = record_at(members[i]);
            changed = changed || std::memcmp(after.b, before[i].b, 128) != 0;
            c.check(before[i], after);
        }
        EXPECT_EQ(didsomething, changed ? 1 : 0);
        macgroup = 0;
        for (std::int16_t n : members) put_in_group(n, 0);
        set_group_limits();
    });
    quit_unchanged(s);
    s.run();
}

}  // namespace

TEST(PropsWindows, GroupPropsAppliesOnlyWhatWasFilledIn) {
    const std::vector<GroupCase> cases = {
        {"nothing filled", {}, {}, [](const ObjectRec& a, const ObjectRec& b) { same_but(a, b, 0, 0); }},
        {"colour alone", {{4, "3"}}, {},
         [](const ObjectRec& a, const ObjectRec& b) {
             EXPECT_EQ(obj_colour(b), 3);
             same_but(a, b, obj::kind_colour, 2);
         }},
        {"name", {{11, "Door"}}, {},
         [](const ObjectRec& a, const ObjectRec& b) {
             EXPECT_STREQ(rec_str(b, obj::name), "Door");
             same_but(a, b, obj::name, obj::name_size);
         }},
        {"style only on lines and shapes", {{5, "5"}}, {},
         [](const ObjectRec& a, const ObjectRec& b) {
             const bool takes = obj_kind(a) == ok_line || obj_kind(a) == ok_symbol;
             EXPECT_EQ(b.b[obj::style], takes ? 5 : 6);
             same_but(a, b, obj::style, 1);
         }},
        {"end markers cleared", {}, {{12, 0}},
         [](const ObjectRec& a, const ObjectRec& b) {
             EXPECT_EQ(obj_endmark(b), obj_kind(a) == ok_text ? 2 : 0);
             EXPECT_EQ(obj_midmark(b), 1);
             same_but(a, b, obj::density_marks, 1);
         }},
        {"symbol reset", {}, {{23, 1}},
         [](const ObjectRec& a, const ObjectRec& b) {
             if (obj_kind(a) != ok_symbol) return same_but(a, b, 0, 0);
             EXPECT_EQ(b.b[obj::level], 0);
             EXPECT_EQ(obj_colour(b), 0);
             EXPECT_EQ(obj_density(b), 0);
             EXPECT_EQ(obj_endmark(b), 2);
             EXPECT_STREQ(rec_str(b, obj::name), "");
             EXPECT_EQ(rec_f32(b, obj::ztop), rec_f32(a, obj::ztop));
         }},
    };
    for (const GroupCase& c : cases) run_group_case(c);
}

// Group Props opened and OK'd with nothing filled leaves every property of
// the table as each member had it: an empty field or a mixed box changes
// nothing, whichever property it stands for. The members carry a value of
// their own for each, none of them the window's defaults.
TEST(PropsWindows, GroupPropsOkWithNothingFilledKeepsEveryPropertyOfTheTable) {
    Session s;
    std::vector<std::int16_t> members;
    std::vector<ObjectRec> before;
    s.then([&] {
        // Stored, each took the current properties; then its own.
        int k = 2;
        for (const ObjectRec& r : {slanted_line(), ellipse_kind(2.5, 1.25, 0.3, 2.1, false)}) {
            const std::int16_t n = add(r);
            get_info(n);
            // k runs 2 then 3, so each member gets a property set of its own.
            put_props(info, drav::test::distinct_prop_values(k++));
            info.b[obj::level] = 1;  // the one level shown and open
            modified = 1;
            members.push_back(n);
        }
        get_info(number_of_objects);
        macgroup = 1;
        for (std::int16_t n : members) put_in_group(n, 1);
        set_group_limits();
        for (std::int16_t n : members) before.push_back(record_at(n));
        setidle(1);
    });
    s.menu(kMyEditMenu, "OBpp");
    s.then([] { plat::post_command(plat::front_dialog(), four_cc("ok  ")); });
    s.then([&] {
        EXPECT_FALSE(plat::modal_running());
        for (std::size_t i = 0; i < members.size(); ++i) {
            const ObjectRec after = record_at(members[i]);
            // Checked twice: first each property as read back from the record, then every one of
            // the 128 bytes.
            drav::test::expect_same_props(props_of_record(after), props_of_record(before[i]), "member");
            same_but(before[i], after, 0, 0);
        }
        macgroup = 0;
        for (std::int16_t n : members) put_in_group(n, 0);
        set_group_limits();
    });
    quit_unchanged(s);
    s.run();
}

TEST(PropsWindows, UndoRemovesTheRecolouredJustDrawnLineAndRedoBringsItBackRecoloured) {
    Session s;
    std::int16_t n = 0;
    s.then([&] {
        // The add operation is recorded before the line is stored, which makes the line the step
        // Undo takes back.
        do_operation(op_add, 0, 0, 0, 0, 0, 0);
        n = add(slanted_line());
        indx = n;
        setidle(1);
    });
    s.menu(kMyEditMenu, "OBpp");
    s.then([] {
        put(4, "3");
        plat::post_command(plat::front_dialog(), code_of("ok  "));
    });
    // The first Undo removes the line entirely, so the count falls back to n. The same menu item
    // then restores the line with the colour 3 given in the window, not the 7 it was added with.
    s.menu(kMyEditMenu, "undo");
    s.then([&] { EXPECT_EQ(number_of_objects, n); });
    s.menu(kMyEditMenu, "undo");
    s.then([&] {
        EXPECT_EQ(number_of_objects, n + 1);
        const ObjectRec r = record_at(n);
        EXPECT_TRUE(is_live_object(r));
        EXPECT_EQ(obj_colour(r), 3);
    });
    quit_unchanged(s);
    s.run();
}

TEST(Choosers, TheStyleChooserLeavesTheOutputSettingsDashScaleBehind) {
    {
        // Writes a style file of 70 lines into the data folder before openlinstk reads it. Each
        // line holds a number, a d entry from 0.1 to 0.9 and an m0.05 entry. The inner braces
        // close the stream first so the file is complete.
        std::ofstream out(drav::test::use_data_folder() / line_styles_file, std::ios::binary);
        for (int k = 1; k <= 70; ++k) out << k << " d0." << (k % 9 + 1) << " m0.05\n";
    }
    openlinstk();
    ASSERT_EQ(patopen, 1);
    EXPECT_EQ(GetlsTsize(), swnumstyles + 1);
    Session s;
    std::int16_t n = 0;
    OutputRec saved{};
    s.then([&] {
        saved = output_defs;
        // Dashes are given on paper, at plot scale 0.25 with dash length 0.375.
        output_defs.flags = static_cast<std::uint16_t>(output_defs.flags | of_style_on_paper);
        output_defs.plot_scale = 0.25;
        output_defs.style_length = 0.375;
        n = add(slanted_line());
        indx = n;
        setidle(1);
    });
    s.menu(kMyEditMenu, "OBpp");
    s.then([] {
        // These values are ones the chooser must overwrite, so the checks after it show that it
        // recomputed them from the output settings.
        scrnfactor = 7;
        lpatlen = 9;
        plat::post_command(plat::front_dialog(), code_of("Opsc"));
    });
    // Opened without a held press, the list stays open until Escape.
    s.key(27);
    s.then([] {
        // Dashes given on paper are four times as long in the drawing at 0.25.
        EXPECT_EQ(scrnfactor, 4);
        EXPECT_EQ(lpatlen, 0.375);
        plat::post_command(plat::front_dialog(), code_of("not!"));
    });
    // Restores output_defs, the dash length and the scale, which the chooser left set from the
    // paper settings.
    s.then([&] {
        output_defs = saved;
        setlpatlen(output_defs.style_length);
        setlpatscale(1);
    });
    quit_unchanged(s);
    s.run();
    // The style file is closed before it is removed.
    closelinstk();
    std::filesystem::remove(drav::test::use_data_folder() / line_styles_file);
}

// Posting the geometry command with colour 3 typed writes the colour at once, marks the drawing
// changed and leaves a modal window up, which item 2 then closes.
TEST(PropsWindows, GeometryButtonsWriteTheChangeMarkTheDrawingAndOpenTheGeometry) {
    struct Case {
        bool group;
        const char* command;
    };
    // "Opge" comes from the object window for a lone line, and "Gpge" from the group window when
    // both objects are grouped.
    for (const Case c : {Case{false, "Opge"}, Case{true, "Gpge"}}) {
        SCOPED_TRACE(c.command);
        Session s;
        std::vector<std::int16_t> members;
        s.then([&] {
            for (ObjectRec (*make)() : {slanted_line, point_rec}) members.push_back(add(make()));
            if (c.group) {
                macgroup = 1;
                for (std::int16_t n : members) put_in_group(n, 1);
                set_group_limits();
            }
            indx = members[0];
            test::judge_unchanged_now();
            setidle(1);
        });
        s.menu(kMyEditMenu, "OBpp");
        s.then([&] {
            ASSERT_NE(plat::front_dialog(), nullptr);
            put(4, "3");
            plat::post_command(plat::front_dialog(), code_of(c.command));
        });
        // The geometry window of the same object or group is up.
        s.then([&] {
            ASSERT_TRUE(plat::modal_running());
            EXPECT_EQ(obj_colour(record_at(members[0])), 3);
            // Outside a group the point keeps object()'s 7.
            EXPECT_EQ(obj_colour(record_at(members[1])), c.group ? 3 : 7);
            EXPECT_TRUE(drawing_changed());
            plat::post_item_hit(plat::front_dialog(), 2);
        });
        s.then([&] {
            EXPECT_FALSE(plat::modal_running());
            if (c.group) {
                macgroup = 0;
                for (std::int16_t n : members) put_in_group(n, 0);
                set_group_limits();
            }
        });
        quit_unchanged(s);
        s.run();
    }
}

TEST(PropsWindows, APlainDoubleClickOnALineOpensItsPropertiesAndOkRecolours) {
    Session s;
    std::int16_t n = 0;
    s.then([&] {
        // The line starts a quarter of the way across the window at mid height and runs a quarter
        // of its width, so x plus a width over 8 is its midpoint.
        const double x = (cur_win.xl * 3 + cur_win.xr) / 4, y = (cur_win.yb + cur_win.yt) / 2;
        ObjectRec r = object(ok_line, x, y);
        set_rec_f64(r, line::dx, (cur_win.xr - cur_win.xl) / 4);
        set_rec_f64(r, line::dy, 0);
        n = add(r);
        indx = n;
        test::judge_unchanged_now();
        setidle(1);
        const plat::Point p = drav::test::local_under(x + (cur_win.xr - cur_win.xl) / 8, y);
        // Two clicks at one spot make the double click.
        drav::test::post_click(p);
        drav::test::post_click(p);
    });
    s.then([&] {
        ASSERT_TRUE(plat::modal_running());
        // The colour field shows object()'s 7.
        EXPECT_EQ(text_of(4), "7");
        put(4, "12");
        plat::post_command(plat::front_dialog(), code_of("ok  "));
    });
    s.then([&] {
        EXPECT_FALSE(plat::modal_running());
        EXPECT_EQ(obj_colour(record_at(n)), 12);
        EXPECT_EQ(didsomething, 1);
    });
    quit_unchanged(s);
    s.run();
}

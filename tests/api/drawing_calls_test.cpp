/*
 * Tests the drawing-state calls a module makes through the api_ functions, each run inside a
 * broadcast by in_module. The DrawingCalls fixture saves the global defaults, window, grid, snap
 * and number format in SetUp and restores them in TearDown. It also installs spies for the palette
 * refresh, restraint click, group toggle and window redraw, which count or log what each call
 * triggers. The tests check both the values read back through the getters and the globals the
 * setters wrote.
 */
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

#include "base/restraint_hook.h"
#include "shell/startup.h"
#include "display/graphics_unit.h"
#include "api/props_refresh.h"
#include "api/view_redraw.h"
#include "store/levels.h"
#include "store/number_text.h"
#include "store/object_snap.h"
#include "store/object_walk.h"
#include "tests/api/api_fixture.h"

using namespace drav;
using drav::test::Api;
using probe::Command;

namespace {

// Stores f as the probe's job and broadcasts the probe menu event with the call_job command. Tests
// read f's results right after this returns and capture locals by reference, so f runs during the
// broadcast.
void in_module(std::function<void()> f) {
    probe::job() = std::move(f);
    custom_event(1, probe::probe_menu, Command::call_job, 0, "", nullptr);
}

// Builds a length-prefixed byte string: the first byte is the size, then the bytes follow. For
// example, "DOORS" gives 5, 'D', 'O', 'O', 'R', 'S'.
std::basic_string<unsigned char> pstr(const std::string& s) {
    std::basic_string<unsigned char> p(1, static_cast<unsigned char>(s.size()));
    p.append(reinterpret_cast<const unsigned char*>(s.data()), s.size());
    return p;
}

int g_refreshes = 0;
void count_refresh() { ++g_refreshes; }
std::vector<int> g_clicks;
// Logs each palette item clicked. Item 11 also writes the snap mode and snap_eqn, so state read
// after a snap click has changed.
void palette_click(int item) {
    g_clicks.push_back(item);
    if (item == 11) misc_defs.snap_mode = 3, snap_eqn = 1;
}
int g_toggles = 0;
// Flips macgroup on every call, so the toggle count equals the number of mode changes that reached
// the palette; TearDown resets macgroup to 0.
void toggle_group() {
    ++g_toggles;
    macgroup = !macgroup;
}
std::vector<int> g_redraws;
void spy_redraw(std::int16_t reset) { g_redraws.push_back(reset); }

}  // namespace

class DrawingCalls : public Api {
protected:
    // Saves every global these tests write before any of them runs; TearDown restores each in
    // turn.
    void SetUp() override {
        Api::SetUp();
        props_ = props_defs;
        misc_ = misc_defs;
        grid_ = grid_data;
        cur_ = cur_win;
        bse_ = bse_win;
        swaper_ = swaper;
        eqn_ = snap_eqn;
        format_ = get_realformat();
        viewport_ = viewport;
        aspect_ = aspectratio;
        viewport = {0, 400, 0, 200, 400, 200};  // picks reach 3.5 pixels of it
        g_refreshes = g_toggles = 0;
        g_clicks.clear();
        g_redraws.clear();
        // The spies replace the real hooks for the test. TearDown clears the refresh and redraw
        // hooks, and install_floor_hooks restores the rest.
        set_props_refresh(count_refresh);
        set_restraint_click(palette_click);
        set_group_toggle(toggle_group);
        set_window_redraw(spy_redraw);
    }
    void TearDown() override {
        set_props_refresh(nullptr);
        set_window_redraw(nullptr);
        install_floor_hooks();  // the palettes' click, toggle and changer back
        props_defs = props_;
        misc_defs = misc_;
        grid_data = grid_;
        cur_win = cur_;
        bse_win = bse_;
        swaper = swaper_;
        snap_eqn = eqn_;
        set_realformat(format_);
        viewport = viewport_;
        aspectratio = aspect_;
        macgroup = 0;
        Api::TearDown();
    }
    // A view off the origin with unequal sides.
    static void view(double xl, double xr, double yb, double yt) {
        // Passes the height-to-width ratio of the world window rather than yt. For example,
        // view(-3.5, 16.5, -2, 10.5) passes 12.5 / 20 = 0.625.
        change_window(xl, xr, yb, (yt - yb) / (xr - xl), 0);
    }

    PropsRec props_{};
    MiscRec misc_{};
    GridRec grid_{};
    WindowRec cur_{}, bse_{};
    std::uint16_t swaper_ = 0, eqn_ = 0;
    int format_ = 1;
    ViewportRec viewport_{};
    double aspect_ = 1;
};

// ---- Default properties ----

TEST_F(DrawingCalls, DefaultColourAndZRefuseWhatTheReaderWouldDrop) {
    // 1e39 is beyond the float range, and ztop is expected to stay at 2.5.
    const double big = 1e39;
    std::int16_t c[3] = {};
    double z = 0;
    in_module([&] {
        api_set_color(0);
        api_get_color(&c[0]);
        api_set_color(300);
        api_get_color(&c[1]);
        api_set_color(255);
        api_get_color(&c[2]);
        api_set_ztop(&big);
        api_get_ztop(&z);
    });
    // Colours 0 and 300 are both refused and leave the colour at 9; 255 is accepted.
    EXPECT_EQ(c[0], 9);
    EXPECT_EQ(c[1], 9);
    EXPECT_EQ(c[2], 255);
    EXPECT_EQ(z, 2.5);
    EXPECT_EQ(g_refreshes, 4);  // refused values refresh too
}

TEST_F(DrawingCalls, DefaultLevelMustBeEditable) {
    // Level 7 is visible but locked, level 8 is hidden, and level 9 is visible and unlocked. Only
    // level 9 is accepted; the other two leave the default level at 1.
    set_LevelVisible(7, 1);
    set_LevelLocked(7, 1);
    set_LevelVisible(8, 0);
    set_LevelVisible(9, 1);
    std::int16_t l[3] = {};
    in_module([&] {
        api_set_level(7);
        api_get_level(&l[0]);
        api_set_level(8);
        api_get_level(&l[1]);
        api_set_level(9);
        api_get_level(&l[2]);
    });
    EXPECT_EQ(l[0], 1);
    EXPECT_EQ(l[1], 1);
    EXPECT_EQ(l[2], 9);
}

// Each word keeps its own value; zero is below every word's range. A new
// object takes the defaults, so each is checked where it is kept and as read.
TEST_F(DrawingCalls, EachDefaultKeepsItsOwnValueAndRefusesZero) {
    using Get = void (*)(std::int16_t*);
    using Set = void (*)(std::int16_t);
    // One row per default word. kept points to its PropsRec field, or is null for the words that
    // objopts holds.
    const struct {
        const char* what;
        Set set;
        Get get;
        std::uint16_t PropsRec::*kept;  // null: a drawing command's choice
        std::int16_t value;
    } words[] = {
        {"colour", api_set_color, api_get_color, &PropsRec::colour, 200},
        {"pen", api_set_pen, api_get_pen, &PropsRec::pen, 3},
        {"density", api_set_linedensity, api_get_linedensity, &PropsRec::density, 4},
        {"width", api_set_linewidth, api_get_linewidth, &PropsRec::width, 5},
        {"style", api_set_linestyle, api_get_linestyle, &PropsRec::style, 6},
        {"font", api_set_textfont, api_get_textfont, &PropsRec::font, 7},
        {"arrow", api_set_arrow, api_get_arrow, nullptr, 2},
        {"marker", api_set_marker, api_get_marker, nullptr, 8},
        {"template", api_set_template, api_get_template, nullptr, 11},
    };
    in_module([&] {
        for (const auto& w : words) w.set(w.value);
        // The second pass sets zero only on the words kept in props_defs, and each is expected to
        // keep its first value.
        for (const auto& w : words)
            if (w.kept) w.set(0);
    });
    for (const auto& w : words) {
        std::int16_t v = -1;
        w.get(&v);
        EXPECT_EQ(v, w.value) << w.what;
        if (w.kept) {
            EXPECT_EQ(props_defs.*w.kept, w.value) << w.what;
        }
    }
    // The three words with no PropsRec field are checked where objopts keeps them.
    EXPECT_EQ(objopts->new_arrow, 2);
    EXPECT_EQ(objopts->new_marker, 8);
    EXPECT_EQ(objopts->new_template, 11);
    // A z range whose top and bottom differ.
    const double top = 3.25, bottom = -1.5;
    double z[2] = {};
    in_module([&] {
        api_set_ztop(&top);
        api_set_zbot(&bottom);
        api_get_ztop(&z[0]);
        api_get_zbot(&z[1]);
    });
    // Compared as float values. 3.25 and -1.5 are exactly representable, so no tolerance is
    // needed.
    EXPECT_EQ(props_defs.z_top, 3.25f);
    EXPECT_EQ(props_defs.z_bottom, -1.5f);
    EXPECT_EQ(z[0], 3.25);
    EXPECT_EQ(z[1], -1.5);
}

TEST_F(DrawingCalls, TextSizesAndNames) {
    double w = 0, h = 0;
    unsigned char name[16] = {};
    const struct {
        std::string in;
        const char* kept;
    } names[] = {{"", "PROPS"}, {"ABCDEFGH", "PROPS"}, {"WALLS_7", "WALLS_7"}};
    // The height is preset to 0.8, so a refused -0.5 shows as no change; the width accepts -0.5.
    props_defs.text_height = 0.8;
    in_module([&] {
        api_set_textwidth(-0.5);
        api_set_textheight(-0.5);
        api_get_textwidth(&w);
        api_get_textheight(&h);
    });
    EXPECT_EQ(w, -0.5);
    EXPECT_EQ(h, 0.8);
    EXPECT_EQ(g_refreshes, 0);  // text sizes leave the palette alone
    // An empty name and "ABCDEFGH" are both expected to leave "PROPS" in place, while "WALLS_7" is
    // stored.
    for (const auto& c : names) {
        const auto p = pstr(c.in);
        in_module([&] {
            api_set_name(p.c_str());
            api_get_name(name);
        });
        EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), c.kept) << c.in;
    }
    // Every name call refreshes the palette, whether the name is refused or stored, giving three
    // refreshes.
    EXPECT_EQ(g_refreshes, 3);
}

TEST_F(DrawingCalls, ANewLineTakesTheDefaultPen) {
    std::int16_t n = 0, pen = 0;
    in_module([&] {
        api_set_pen(5);
        n = api_addline1(1.5, -2, 4, 3.25);
        api_getobj_pen(n, &pen);
    });
    // 36 is the index the first placed object gets in these tests; the walk below also starts
    // there.
    EXPECT_EQ(n, 36);
    EXPECT_EQ(pen, 5);
}

// ---- Levels and the group ----

TEST_F(DrawingCalls, TheDefaultLevelStaysShownAndNamesKeepFifteen) {
    std::int16_t r[3] = {-1, -1, -1};
    const auto long_name = pstr("ABCDEFGHIJKLMNOPQRST");
    unsigned char out[32] = {};
    in_module([&] {
        // Hiding level 1 is refused, and so is level 251. The 20-character name is kept and cut to
        // its first 15 characters.
        r[0] = api_setlevel(1, 0);
        r[1] = api_setlevel(251, 1);
        r[2] = api_setlevelname(5, long_name.c_str());
        api_getlevelname(5, out);
    });
    EXPECT_EQ(r[0], 0);
    EXPECT_EQ(r[1], 0);
    EXPECT_EQ(r[2], 1);
    EXPECT_EQ(get_LevelVisible(1), 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out + 1), out[0]), "ABCDEFGHIJKLMNO");
}

TEST_F(DrawingCalls, GroupListsKeepOnlyObjectSlots) {
    for (int i = 0; i < 6; ++i) place(line(i * 1.5, -i, 2, 1));
    // Primed with a non-null value, so the test can see the getter write null for an empty group.
    std::int16_t* empty = reinterpret_cast<std::int16_t*>(1);
    std::int16_t r = -1;
    in_module([&] { r = api_get_group(&empty); });
    EXPECT_EQ(r, 1);
    EXPECT_EQ(empty, nullptr);
    const struct {
        std::vector<std::int16_t> list;
        std::vector<std::int16_t> members;
    } cases[] = {{{2, 40, 41}, {2, 40, 41}}, {{3, 40, 9000, -2}, {1, 40}}, {{2, 3, 41}, {1, 41}}, {{0, 38}, {}}};
    for (const auto& c : cases) {
        std::vector<std::int16_t> got;
        in_module([&] {
            api_set_group(c.list.data());
            std::int16_t* list = nullptr;
            api_get_group(&list);
            // The returned list also starts with its count, so list[0] + 1 words are copied.
            if (list) got.assign(list, list + list[0] + 1);
            // Called whether or not a list came back.
            api_free_memory(list);
        });
        EXPECT_EQ(got, c.members);
        EXPECT_EQ(get_in_group(3), 0);  // a settings record is never a member
    }
}

TEST_F(DrawingCalls, GroupModeTogglesOnlyWhenItChanges) {
    std::int16_t on = -1;
    in_module([&] {
        // The second call asks for the mode already set, so only one toggle runs.
        api_set_groupmode(1);
        api_set_groupmode(1);
        api_get_groupmode(&on);
    });
    EXPECT_EQ(g_toggles, 1);
    EXPECT_EQ(on, 1);
}

TEST_F(DrawingCalls, WalkForwardAndBack) {
    for (int i = 0; i < 4; ++i) place(line(0.5 + i, 2, 1, -3));
    std::vector<int> seen;
    std::int16_t back = -1, i = 0;
    in_module([&] {
        // Walks forward by index until the getter returns 0. Stepping back from 36 then finds
        // nothing, and stepping back from 39 finds 38.
        for (std::int16_t r = api_get_firstobj(&i); r; r = api_get_nextobj(&i)) seen.push_back(i);
        std::int16_t j = 36;
        back = api_get_prevobj(&j);
        std::int16_t k = 39;
        if (api_get_prevobj(&k)) seen.push_back(k);
    });
    EXPECT_EQ(seen, (std::vector<int>{36, 37, 38, 39, 38}));
    EXPECT_EQ(back, 0);
}

TEST_F(DrawingCalls, FenceAnswersAndLeavesTheViewBitForBit) {
    // 20 x 12.5 units on 400 x 200 pixels: 20 pixels a unit across, 16 up.
    view(-3.5, 16.5, -2, 10.5);
    const int out = place(line(40, 40, 2, 3));
    const int in = place(line(1, 1, 2, 0.5));
    const WindowRec before = cur_win;
    const struct {
        int index;
        double xl, xr, yb, yt;
        std::int16_t answer;
    } fences[] = {{out, 0, 10, 0, 5, 0}, {in, 0, 10, 0, 5, 1}, {in, 0, 10, 0, 0, 0}, {in, 2, 2, 0, 5, 0}};
    for (const auto& f : fences) {
        std::int16_t r = -1;
        in_module([&] { r = api_fenceobj(static_cast<std::int16_t>(f.index), f.xl, f.xr, f.yb, f.yt); });
        EXPECT_EQ(r, f.answer) << f.index << " " << f.yt;
        // fenceobj must leave cur_win unchanged byte for byte, and the mapping below must still
        // match the view set above.
        EXPECT_EQ(std::memcmp(&cur_win, &before, sizeof before), 0);
        // (6.5, 3) lies 10 units right of the left edge and 5 up from the bottom.
        double x = 6.5, y = 3;
        world_screen(&x, &y);
        // 10 units x 20 pixels = 200 across; 5 units x 16 pixels = 80 up.
        EXPECT_EQ(x, 200);
        EXPECT_EQ(y, 80);
        screen_world(&x, &y);
        EXPECT_NEAR(x, 6.5, 1e-12);
        EXPECT_NEAR(y, 3, 1e-12);
    }
}

// ---- View, restraints and units ----

TEST_F(DrawingCalls, WindowsRedrawWithResetOnlyWhenGrowing) {
    view(-3.5, 16.5, -2, 8);
    const WindowRec before = cur_win;
    // The tiny window, 0.00001 wide, is refused and leaves cur_win as it was. The smaller window
    // redraws without reset, and the larger one redraws with reset.
    const double tiny[4] = {1, 1.00001, 0, 5}, in[4] = {0, 4, 0, 1}, out[4] = {-10, 30, -5, 20};
    std::int16_t r[3] = {};
    in_module([&] { r[0] = api_set_window(&tiny[0], &tiny[1], &tiny[2], &tiny[3]); });
    EXPECT_EQ(std::memcmp(&cur_win, &before, sizeof before), 0);
    in_module([&] {
        r[1] = api_set_window(&in[0], &in[1], &in[2], &in[3]);
        r[2] = api_set_window(&out[0], &out[1], &out[2], &out[3]);
    });
    EXPECT_EQ(r[0], 0);
    EXPECT_EQ(r[1], 1);
    EXPECT_EQ(r[2], 1);
    // Only the two accepted windows redraw: 0 for the shrink and 1 for the grow.
    EXPECT_EQ(g_redraws, (std::vector<int>{0, 1}));
    EXPECT_EQ(cur_win.xl, -10);
    EXPECT_EQ(cur_win.xr, 30);
}

TEST_F(DrawingCalls, UnitsChangeOnlyWithinTheirFamilyOnceThereAreObjects) {
    std::int16_t r[3] = {}, last = 0, past = 1;
    // Code 2 is set directly. 11 is accepted as the last code and 12 is refused.
    units_defs.units_code = 2;
    // Codes run to 11.
    in_module([&] {
        last = api_set_drawingunits(11);
        past = api_set_drawingunits(12);
    });
    EXPECT_EQ(last, 1);
    EXPECT_EQ(past, 0);
    EXPECT_EQ(units_defs.units_code, 11);
    units_defs.units_code = 2;
    in_module([&] { r[0] = api_set_drawingunits(5); });
    units_defs.units_code = 2;
    // Once an object exists, changing 2 to 5 is refused but 2 to 3 is accepted.
    place(line(1, 2, 3, 4));
    in_module([&] {
        r[1] = api_set_drawingunits(5);
        r[2] = api_set_drawingunits(3);
    });
    EXPECT_EQ(r[0], 1);
    EXPECT_EQ(r[1], 0);
    EXPECT_EQ(r[2], 1);
    EXPECT_EQ(units_defs.units_code, 3);
}

TEST_F(DrawingCalls, RestraintsGoThroughThePalette) {
    std::int16_t r[4] = {}, snap = -1;
    in_module([&] {
        // Accepted calls reach the palette as clicks: snap 5 as item 11 and lock 1 as item 3. The
        // refused values 6 and 4 click nothing.
        r[0] = api_set_snap(5);
        api_get_snap(&snap);
        r[1] = api_set_snap(6);
        r[2] = api_set_lock(1);
        r[3] = api_set_lock(4);
    });
    EXPECT_EQ(r[0], 1);
    EXPECT_EQ(snap, 5);
    EXPECT_EQ(r[1], 0);
    EXPECT_EQ(r[2], 1);
    EXPECT_EQ(r[3], 0);
    EXPECT_EQ(g_clicks, (std::vector<int>{11, 3}));
}

TEST_F(DrawingCalls, IncrementsAreRangeCheckedAndNormalised) {
    // -pi/4 is accepted and reads back as -pi/4 + 2pi = 5.4978. A zero increment is refused and
    // 0.125 is kept.
    const double quarter = -0.7853981633974483, zero = 0, step = 0.125;
    std::int16_t r[3] = {};
    double a = 0, inc = 0;
    in_module([&] {
        r[0] = api_set_incrotation(&quarter);
        api_get_incrotation(&a);
        r[1] = api_set_smallestincrement(&zero);
        r[2] = api_set_smallestincrement(&step);
        api_get_smallestincrement(&inc);
    });
    EXPECT_EQ(r[0], 1);
    EXPECT_NEAR(a, 5.4977871437821380, 1e-12);
    EXPECT_EQ(r[1], 0);
    EXPECT_EQ(r[2], 1);
    EXPECT_EQ(inc, 0.125);
}

TEST_F(DrawingCalls, PickingCyclesThroughTheObjectsUnderThePoint) {
    view(-3.5, 16.5, -2, 8);
    // a and b are both expected under the point (5, 3); far is not.
    const int a = place(line(2, 0, 6, 6));
    const int b = place(line(2, 6, 6, -6));
    const int far = place(line(12, 6, 1, 1));
    for (int n : {a, b, far}) put_on_screen(n, 1);
    std::int16_t r[4] = {}, found[4] = {0, 0, 0, 0};
    in_module([&] {
        // Each pick starts from the last object found, so repeats alternate between a and b and
        // then come back to the first. A miss leaves found at the 7 it was given.
        r[0] = api_findobj(5, 3, &found[0]);
        found[1] = found[0];
        r[1] = api_findobj(5, 3, &found[1]);
        found[2] = found[1];
        r[2] = api_findobj(5, 3, &found[2]);
        found[3] = 7;
        r[3] = api_findobj(-3, 7.5, &found[3]);
    });
    EXPECT_EQ(r[0], 1);
    EXPECT_EQ(r[1], 1);
    EXPECT_EQ(r[2], 1);
    EXPECT_EQ(r[3], 0);
    EXPECT_TRUE((found[0] == a && found[1] == b) || (found[0] == b && found[1] == a)) << found[0] << " " << found[1];
    EXPECT_EQ(found[2], found[0]);
    EXPECT_EQ(found[3], 7);
}

TEST_F(DrawingCalls, PickingInAnEmptyViewFindsNothing) {
    view(-3.5, 16.5, -2, 8);
    // Placed but never put on screen, so the pick at (5, 3) is expected to find nothing.
    place(line(2, 0, 6, 6));  // not on screen
    std::int16_t r = -1, found = 0;
    in_module([&] { r = api_findobj(5, 3, &found); });
    EXPECT_EQ(r, 0);
    EXPECT_EQ(found, 0);
}

TEST_F(DrawingCalls, EverySetterButTextOnesRefreshesThePalette) {
    const double z = 1.75;
    const auto name = pstr("DOORS");
    const struct {
        const char* what;
        std::function<void()> call;
        int refreshes;
    } cases[] = {
        {"level", [] { api_set_level(251); }, 1},
        {"color", [] { api_set_color(12); }, 1},
        {"pen", [] { api_set_pen(0); }, 1},
        {"density", [] { api_set_linedensity(3); }, 1},
        {"width", [] { api_set_linewidth(2); }, 1},
        {"style", [] { api_set_linestyle(6); }, 1},
        {"ztop", [&] { api_set_ztop(&z); }, 1},
        {"zbot", [&] { api_set_zbot(&z); }, 1},
        {"name", [&] { api_set_name(name.c_str()); }, 1},
        {"arrow", [] { api_set_arrow(1); }, 1},
        {"marker", [] { api_set_marker(1); }, 1},
        {"template", [] { api_set_template(1); }, 1},
        {"font", [] { api_set_textfont(3); }, 0},
        {"textwidth", [] { api_set_textwidth(0.3); }, 0},
        {"textheight", [] { api_set_textheight(0.3); }, 0},
        {"xspacing", [] { api_set_textxspacing(1.2); }, 0},
        {"yspacing", [] { api_set_textyspacing(1.4); }, 0},
    };
    for (const auto& c : cases) {
        g_refreshes = 0;
        // The count is reset before each setter runs alone, so one case's refresh cannot carry
        // into the next.
        in_module(c.call);
        EXPECT_EQ(g_refreshes, c.refreshes) << c.what;
    }
    // Read outside in_module after all cases; the last arrow, font and zbot setters are expected
    // to have stored their values.
    std::int16_t arrow = 0, font = 0;
    double zb = 0;
    api_get_arrow(&arrow);
    api_get_textfont(&font);
    api_get_zbot(&zb);
    EXPECT_EQ(arrow, 1);
    EXPECT_EQ(font, 3);
    EXPECT_EQ(zb, 1.75);
}

TEST_F(DrawingCalls, OwnerStringsTravelWithTheDrawingState) {
    const auto in = pstr("MECHANICAL-7");
    in_module([&] { api_set_relateptr_cidstg(in.c_str()); });
    // The string is saved with the drawing state and the cached records are dropped before it is
    // read back. It returns cut to its first ten characters.
    write_sav_rec();
    nomore_info();
    forget_cached_records();
    unsigned char out[32] = {};
    in_module([&] { api_get_relateptr_cidstg(out); });
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out + 1), out[0]), "MECHANICAL");
}

namespace {
std::vector<double> g_moves;
// Records the four differences handed to the changer, dropping the last argument.
void spy_changer(double hdx, double hdy, double pdx, double pdy, int) { g_moves = {hdx, hdy, pdx, pdy}; }
}  // namespace

TEST_F(DrawingCalls, HandleAndPivotMoveByTheirDifference) {
    // The handle starts at (1.5, -2) and the pivot at (4, 0.25). Moving the handle to (3, 3)
    // passes (1.5, 5) with no pivot change, and moving the pivot to (-1, 0.75) passes (-5, 0.5).
    ohandx = 1.5, ohandy = -2;
    pivotx = 4, pivoty = 0.25;
    set_hp_changer(spy_changer);
    std::vector<double> handle_move, pivot_move;
    double hx = 0, hy = 0;
    in_module([&] {
        api_getobj_handlepoint(0, &hx, &hy);
        api_setobj_handlepoint(0, 3, 3);
        handle_move = g_moves;
        api_setobj_pivotpoint(0, -1, 0.75);
        pivot_move = g_moves;
    });
    EXPECT_EQ(hx, 1.5);
    EXPECT_EQ(hy, -2);
    EXPECT_EQ(handle_move, (std::vector<double>{1.5, 5, 0, 0}));
    EXPECT_EQ(pivot_move, (std::vector<double>{0, 0, -5, 0.5}));
}

TEST_F(DrawingCalls, TheDefaultLevelCannotBeLocked) {
    std::int16_t r[3] = {-1, -1, -1}, locked = -1;
    in_module([&] {
        // Locking level 1 is refused, while level 6 locks and reads back as locked.
        r[0] = api_setlevellock(1, 1);
        r[1] = api_setlevellock(6, 1);
        r[2] = api_getlevellock(6, &locked);
    });
    EXPECT_EQ(r[0], 0);
    EXPECT_EQ(r[1], 1);
    EXPECT_EQ(r[2], 1);
    EXPECT_EQ(locked, 1);
    EXPECT_EQ(get_LevelLocked(1), 0);
}

TEST_F(DrawingCalls, GridAndBaseWindowAreStoredAsGiven) {
    // The directions are preset to other values, so the test sees set_grid rewrite them.
    grid_data.x_direction = 0.3, grid_data.y_direction = 1.1;
    const double xs = 0.625, ys = 2.5, bw[4] = {-12, 40, -6.5, 20}, bad[4] = {0, 1e8, 0, 1};
    std::int16_t r[3] = {}, on = -1, xd = 0, yd = 0;
    double gx = 0, gy = 0;
    in_module([&] {
        r[0] = api_set_grid(&xs, &ys, 4, 5);
        api_get_grid(&gx, &gy, &xd, &yd);
        // A visibility of 3 reads back as 1 and sets the sw_grid bit in swaper.
        api_set_gridvisible(3);
        api_get_gridvisible(&on);
        r[1] = api_set_basewindow(&bw[0], &bw[1], &bw[2], &bw[3]);
        // A window 1e8 wide is refused, and the earlier base window stays.
        r[2] = api_set_basewindow(&bad[0], &bad[1], &bad[2], &bad[3]);
    });
    EXPECT_EQ(r[0], 1);
    EXPECT_EQ(gx, 0.625);
    EXPECT_EQ(gy, 2.5);
    EXPECT_EQ(xd, 4);
    EXPECT_EQ(yd, 5);
    EXPECT_DOUBLE_EQ(grid_data.x_direction, 1.5707963267948966);
    EXPECT_EQ(grid_data.y_direction, 0);
    EXPECT_EQ(on, 1);
    EXPECT_NE(swaper & sw_grid, 0);
    EXPECT_EQ(r[1], 1);
    EXPECT_EQ(r[2], 0);
    EXPECT_EQ(bse_win.xr, 40);
    EXPECT_EQ(bse_win.yt, 20);
}

TEST_F(DrawingCalls, CurrentObjectAndNumberFormat) {
    place(line(0.5, 2, 1, -3));
    const int n = place(line(1.5, 2, 1, -3));
    indx = first_object_slot;
    // The precision for format 2 lies outside the fixture's saved state, so it is kept here and
    // restored at the end.
    const int keep = get_realprecision(2);
    std::int16_t got = 0, fmt = 0, prec = 0;
    in_module([&] {
        api_set_selobj(static_cast<std::int16_t>(n));
        api_get_selobj(&got);
        api_set_decimalformat(2);
        fmt = api_get_decimalformat();
        api_set_decimalprecision(2, 9);
        prec = api_get_decimalprecision(2);
    });
    EXPECT_EQ(got, n);
    EXPECT_EQ(fmt, 2);
    EXPECT_EQ(prec, 9);
    set_realprecision(2, keep);
}

// With nothing drawn in the window, a module's live object outside the view
// still becomes the current object with its own handle, while an object that
// is gone is refused and the handle stays where it was.
TEST_F(DrawingCalls, TheCurrentObjectNeedsNoObjectOnScreenButMustBeLive) {
    struct Case {
        bool live;
        std::int16_t current;
        double hx, hy;
    };
    // Handle offset (0.5, -1.25) turned a quarter: (1.25, 0.5) from (1.5, 2).
    const Case cases[] = {{true, -1, 2.75, 2.5}, {false, 0, 7, -4}};
    for (const Case& c : cases) {
        view(-3.5, 16.5, -2, 8);
        ObjectRec r = line(1.5, 2, 1, -3);
        set_rec_f64(r, obj::handle_x, 0.5);
        set_rec_f64(r, obj::handle_y, -1.25);
        set_rec_f64(r, obj::rotation, std::numbers::pi / 2);
        const int n = place(r);
        // In the dead case, the record's first word is rewritten to rk_object through the info
        // buffer before it is released.
        if (!c.live) {
            get_info(static_cast<std::int16_t>(n));
            set_rec_u16(info, o_word0, rk_object);
            nomore_info();
        }
        // In both cases no objects are on screen in the view.
        ASSERT_EQ(there_are_objects(), 0);
        currentitem = 0;
        // The handle is preset to (7, -4) and currentitem to 0, so a refused selection shows as no
        // change.
        ohandx = 7, ohandy = -4;
        in_module([&] { api_set_selobj(static_cast<std::int16_t>(n)); });
        EXPECT_EQ(currentitem, c.current < 0 ? n : c.current) << c.live;
        EXPECT_NEAR(ohandx, c.hx, 1e-12) << c.live;
        EXPECT_NEAR(ohandy, c.hy, 1e-12) << c.live;
    }
}

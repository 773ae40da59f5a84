// Building the selection group: the engine's passes, inverse, the kind and
// property tests, and the selection window's corners.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>

#include "base/command_loop.h"
#include "base/idle.h"
#include "base/loop_services.h"
#include "commands/edit/selection_group.h"
#include "platform/core/text.h"
#include "store/group_build.h"
#include "store/levels.h"
#include "store/object_walk.h"
#include "store/settings.h"
#include "tests/store/drawing_fixture.h"
#include "tests/support/comma_locale.h"

using namespace drav;

namespace {

struct Poll {
    double x, y;
    int key;
    bool click;
};
std::deque<Poll>& polls() {
    static std::deque<Poll> p;
    return p;
}

// What the by-kind dialog would have set, for the next build.
void (*kind_choice)() = nullptr;

// Fixture for building the selection group from scripted input: point requests are answered from
// polls(), and the by-kind dialog is replaced by kind_choice followed by set_objects.
class SelectionGroup : public drav::test::Drawing {
protected:
    // The replacements are installed before any test step runs, because build_group asks for
    // points and dialogs through these services.
    void SetUp() override {
        Drawing::SetUp();
        polls().clear();
        LoopServices s;
        // The lambda cannot capture, so it reaches the queue through the static in polls(). An
        // empty queue sets quit and returns key 0, which ends the tool's loop instead of leaving
        // it waiting for input.
        s.get_point = [](double* x, double* y, int) {
            if (polls().empty()) {
                quit = 1;
                return 0;
            }
            const Poll p = polls().front();
            polls().pop_front();
            *x = p.x;
            *y = p.y;
            // A poll with click false still hands over its point and key, but accepted stays 0, so
            // the point counts as a pointer move or a key press rather than a click.
            accepted = p.click ? 1 : 0;
            return p.key;
        };
        set_loop_services(s);
        GroupDialogs g;
        // Sets adding to 1, so the kind pass adds matches rather than removing them, then runs the
        // test's choice before set_objects reads the criteria.
        g.by_kind = [] {
            adding = 1;
            if (kind_choice) kind_choice();
            set_objects();
        };
        set_group_dialogs(g);
        setidle(1);
        macgroup = 1;
    }
    // Puts empty services and dialogs back, so later tests never reach lambdas that read this
    // fixture's queue or kind_choice.
    void TearDown() override {
        set_loop_services(LoopServices{});
        set_group_dialogs(GroupDialogs{});
        clear_group();
        macgroup = 0;
        Drawing::TearDown();
    }
    // Walks slots in ascending order from first_object_slot, so tests compare against indices
    // listed in storing order.
    static std::vector<int> members() {
        std::vector<int> m;
        for (int i = first_object_slot; i < number_of_objects; ++i)
            if (get_in_group(i)) m.push_back(i);
        return m;
    }
    static ObjectRec hatch_line(std::int16_t hatch) {
        ObjectRec r = line(0, 0, 1, 1);
        set_rec_i16(r, line::hatch, hatch);
        return r;
    }
    // Storing stamps the current properties: what a test sets comes after.
    static int named(const char* name) {
        // The whole name field is zeroed first, so a shorter name leaves no bytes of an older one;
        // the name must fit in obj::name_size.
        const int n = store(line(0, 0, 1, 1));
        get_info(static_cast<std::int16_t>(n));
        std::memset(info.b + obj::name, 0, obj::name_size);
        std::memcpy(info.b + obj::name, name, std::strlen(name));
        modified = 1;
        return n;
    }
    // Overwrites the pen byte after storing, since storing stamps the current properties' pen (3
    // for a plain line here).
    static int with_pen(std::uint8_t pen) {
        const int n = store(line(0, 0, 1, 1));
        get_info(static_cast<std::int16_t>(n));
        info.b[obj::pen] = pen;
        modified = 1;
        return n;
    }
};

}  // namespace

// Two live lines on level 2 are left out once that level is locked, and the deleted object never
// joins. Passes 1 then 2 give exactly a, b, c; a second pass 2 gives the empty group with
// objs_in_grp back at 0.
TEST_F(SelectionGroup, InverseTakesEveryLiveObjectOnEditableLevelsAndTwiceGivesTheEmptyGroup) {
    const int a = store(line(0, 0, 1, 0));
    const int b = store(line(0, 1, 1, 0));
    const int c = store(line(0, 2, 1, 0));
    ObjectRec locked = line(0, 3, 1, 0);
    locked.b[obj::level] = 2;
    const int d = store(locked);
    const int e = store(locked);
    const int gone = store(line(0, 4, 1, 0));
    // The object is read into info before delete_object is called on it.
    get_info(static_cast<std::int16_t>(gone));
    delete_object(static_cast<std::int16_t>(gone), 0);
    set_LevelLocked(2, 1);
    (void)d;
    (void)e;
    build_group(1);
    build_group(2);
    EXPECT_EQ(members(), (std::vector<int>{a, b, c}));
    EXPECT_EQ(objs_in_grp, 3);
    build_group(2);
    EXPECT_TRUE(members().empty());
    EXPECT_EQ(objs_in_grp, 0);
}

// The text needs a second, continuation record at t + 1, checked by the assert; the group must
// hold both records next to the line.
TEST_F(SelectionGroup, ALongTextJoinsTheGroupWithItsContinuation) {
    const int a = store(line(0, 0, 1, 0));
    const int t = store(text_object(0, 5), "a text far longer than an inline record holds");
    ASSERT_EQ(number_of_objects, t + 2) << "a continuation record";
    build_group(2);
    EXPECT_EQ(members(), (std::vector<int>{a, t, t + 1}));
}

// Line type 4 takes every line, 5 only the unhatched one, 6 only hatched ones, 7 with number 3
// only hatch 3, and 9 none. The rectangle never joins.
TEST_F(SelectionGroup, TheLineKindChoosesAmongPlainAndHatchLines) {
    const int plain = store(hatch_line(0));
    const int h1 = store(hatch_line(1));
    const int h3 = store(hatch_line(3));
    ObjectRec box = object(ok_rect, 0, 0);
    set_rec_f64(box, rect::width, 2);
    set_rec_f64(box, rect::height, 1);
    const int rect = store(box);
    struct {
        std::int16_t type, number;
        std::vector<int> want;
    } const cases[] = {{4, 0, {plain, h1, h3}}, {5, 0, {plain}}, {6, 0, {h1, h3}}, {7, 3, {h3}}, {9, 0, {}}};
    (void)rect;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        clear_group();
        // Statics, because kind_choice must be a captureless lambda to convert to a function
        // pointer.
        static std::int16_t type, number;
        type = c.type;
        number = c.number;
        kind_choice = [] {
            byline = 1;
            byrect = 0;
            linetype = type;
            hatchnum = number;
        };
        build_group(5);
        EXPECT_EQ(members(), c.want);
    }
}

// A stored char width of 0.12 against a chosen 0.125 matches under units codes 5 and 1 but not
// under 8 or 0.
TEST_F(SelectionGroup, TextSizesMatchWithinAFractionInFeetAndInchesOnly) {
    ObjectRec t = text_object(0, 0);
    set_rec_f32(t, text::char_width, 0.12f);
    const int n = store(t, "ab");
    kind_choice = [] {
        bytext = 1;
        texttype = 6;
        textwidth = 0.125;
    };
    struct {
        std::int16_t units;
        bool matched;
    } const cases[] = {{5, true}, {8, false}, {1, true}, {0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.units);
        clear_group();
        units_defs.units_code = c.units;
        build_group(5);
        EXPECT_EQ(get_in_group(n) != 0, c.matched);
    }
}

// A regular polygon is stored as a circle with its sides: circles only
// leave it out and polygons only find it; a text of another height stays
// out of texts of one width and height.
TEST_F(SelectionGroup, EachKindTakesItsOwnCurvesAndTextSizes) {
    ObjectRec c = object(ok_ellipse, 3.5, -2.25);
    set_rec_f64(c, ell::radius1, 1.25);
    set_rec_f64(c, ell::radius2, 1.25);
    const int circle = store(c);
    // Starts as a copy of the circle with the same radii, moved to (7.75, 1.5) and flagged as a
    // 5-sided polygon, so only the polygon flag sets the two apart.
    ObjectRec p = c;
    set_init(7.75, 1.5, p);
    set_rec_u16(p, ell::flags, ell::polygon);
    set_rec_i16(p, ell::sides, 5);
    const int pentagon = store(p);
    ObjectRec t = text_object(-4.5, 6);
    set_rec_f32(t, text::char_width, 0.15f);
    set_rec_f32(t, text::char_height, 0.225f);
    const int door = store(t, "Door");
    // Same width, different height: texttype 8 must compare the height as well, or this text would
    // join too.
    set_rec_f32(t, text::char_height, 0.3f);
    const int tall = store(t, "Door");
    struct {
        const char* what;
        void (*choose)();
        std::vector<int> want;
    } const cases[] = {
        {"circles only", [] { bycircle = 1; }, {circle}},
        {"polygons only", [] { bypoly = 1; }, {pentagon}},
        {"texts of one width and height",
         [] {
             bytext = 1;
             texttype = 8;
             textwidth = 0.15;
             textheight = 0.225;
         },
         {door}},
    };
    (void)tall;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        clear_group();
        static void (*chosen)();
        chosen = k.choose;
        kind_choice = [] {
            // Clears every by-kind flag first, so only the case's own criterion is on, whatever an
            // earlier row set.
            byline = byrect = bypoly = bycircle = byellipse = byarc = bytext = 0;
            chosen();
        };
        build_group(5);
        EXPECT_EQ(members(), k.want);
    }
    // Reset, so later tests that build by kind run no leftover choice.
    kind_choice = nullptr;
}

// The ellipsis makes the chosen name a prefix: Wall12, walls and WALL begin with "wall" in any
// case, while xwall does not. Without it, "Walls" matches the whole name and takes only walls.
TEST_F(SelectionGroup, ANameEndingInAnEllipsisMatchesItsBeginningWhateverTheCase) {
    const int wall12 = named("Wall12");
    const int walls = named("walls");
    const int xwall = named("xwall");
    const int wall = named("WALL");
    adding = 1;
    bygroupname = 1;
    std::snprintf(groupname, groupname_size, "wall\xC9");
    set_props();
    EXPECT_EQ(members(), (std::vector<int>{wall12, walls, wall}));
    (void)xwall;
    clear_group();
    std::snprintf(groupname, groupname_size, "Walls");
    set_props();
    EXPECT_EQ(members(), (std::vector<int>{walls}));
    bygroupname = 0;
}

// Names fold their letters a-z alone, whatever the desktop's locale: a
// Turkish one keeps I apart from i, a Latin-1 one would turn Mac Roman
// bytes such as the ellipsis into others.
TEST_F(SelectionGroup, NamesAndLibrariesFoldOnlyTheLettersAToZInEveryLocale) {
    // Picks how a row stores its object: as a line's name, or as a symbol's library name.
    enum By { name, library, library_and_number };
    struct {
        const char* locale;
        By by;
        const char* stored;  // UTF-8, stored in Mac Roman as the program does
        const char* chosen;  // as the criteria dialogs keep it
        bool matched;
    } const cases[] = {
        {"tr_TR.UTF-8", name, "ISLAK", "islak", true},
        {"tr_TR.UTF-8", name, "KAPI", "kap\u0131", false},
        {"tr_TR.UTF-8", name, "\u00D6L\u00C7\u00DC", "\u00F6l\u00E7\u00FC", false},
        {"tr_TR.UTF-8", library_and_number, "ARCHLIB1", "archlib1", true},
        {"tr_TR.UTF-8", library, "ARCHLIB", "archlib", true},
        {"de_DE.ISO-8859-1", name, "WALL12", "wall\u2026", true},
        // A placed symbol keeps 8 characters of its library's name: the
        // name chosen in full is cut the same, by characters as stored.
        {"tr_TR.UTF-8", library, "Koufomat", "koufomata", true},
        {"tr_TR.UTF-8", library_and_number, "Koufomat", "koufomat", true},
        {"tr_TR.UTF-8", library, "Koufomat", "koufoma", false},
        {"de_DE.ISO-8859-1", library, "Fen\u00EAtres", "fen\u00EAtres-2", true},
    };
    // Adding, so a row that matches puts its one object in the group.
    adding = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.stored + " " + c.chosen);
        std::string stored, chosen;
        // Both strings go to the stored encoding, so the comparison runs on the bytes the program
        // actually keeps.
        ASSERT_TRUE(plat::utf8_to_macroman(c.stored, stored));
        ASSERT_TRUE(plat::utf8_to_macroman(c.chosen, chosen));
        int n = -1;
        if (c.by == name) {
            n = named(stored.c_str());
        } else {
            ObjectRec r = object(ok_symbol, 2.5, -1.75);
            set_rec_f64(r, sym::scale_x, 1);
            set_rec_f64(r, sym::scale_y, 1);
            set_rec_f64(r, sym::width, 3);
            set_rec_f64(r, sym::height, 2);
            // The library name is copied without a terminator, at its converted length, and the
            // symbol number is 11, while the criteria below ask for 12.
            std::memcpy(r.b + sym::library, stored.data(), stored.size());
            set_sym_number(r, 11);
            n = store(r);
            ASSERT_GE(n, 0);
        }
        clear_group();
        bygroupname = 0;
        bysymbol = 0;
        // The locale is set only after storing, so it bears on the matching alone; it lasts until
        // this row's iteration ends.
        const test::DesktopLocale desktop(c.locale);
        ASSERT_TRUE(desktop.ok());
        if (c.by == name) {
            bygroupname = 1;
            std::snprintf(groupname, groupname_size, "%s", chosen.c_str());
            set_props();
        } else {
            bysymbol = 1;
            // Symbol type 5 for library-only rows and 6 for library-and-number rows.
            symbtype = c.by == library ? 5 : 6;
            std::snprintf(libname, libname_size, "%s", chosen.c_str());
            symbnum = 12;
            set_objects();
        }
        EXPECT_EQ(members(), c.matched ? std::vector<int>{n} : std::vector<int>{});
        // Emptied: the next row may store the same name.
        get_info(static_cast<std::int16_t>(n));
        set_rec_kind(info, rk_empty);
        modified = 1;
    }
    // Clears the criteria and sets symbtype to 4, so no later test inherits them.
    bygroupname = 0;
    bysymbol = 0;
    symbtype = 4;
}

// a and c carry pen 7 and b carries pen 3; only a and b are members at the start.
TEST_F(SelectionGroup, RemovingTestsOnlyMembersAndAddingOnlyOthers) {
    const int a = with_pen(7);
    const int b = store(line(1, 0, 1, 0));  // the properties' pen 3
    const int c = with_pen(7);
    put_in_group(a, 1);
    put_in_group(b, 1);
    std::memset(penarray, 0, sizeof penarray);
    // Pens are counted from 1, so pen 7 is bit 6 of penarray.
    put_boolean(penarray, 7 - 1, 1);
    bypen = 1;
    // Removing by pen 7 drops a only: c matches too, but it was never a member.
    adding = 0;
    set_props();
    EXPECT_EQ(members(), (std::vector<int>{b})) << "c was no member to remove";
    adding = 1;
    // Adding by pen 7 brings c in and takes a back; b stays from before.
    set_props();
    EXPECT_EQ(members(), (std::vector<int>{a, b, c}));
    // Nothing ticked: a pass changes nothing.
    bypen = 0;
    adding = 0;
    set_props();
    EXPECT_EQ(members(), (std::vector<int>{a, b, c}));
}

namespace {
// What the window build handed on; count 0 when it handed nothing.
struct Handed {
    int count = 0;
    double x = 0, y = 0, width = 0, height = 0;
};
Handed handed;
}  // namespace

// Corners given in either order give the same lower-left and size; for example (-2, 7) and (3,
// -1.5) give (-2, -1.5) with width 5 and height 8.5. Two equal points, a zero width, ESC on the
// first corner or 'Q' on the second hand nothing.
TEST_F(SelectionGroup, TheWindowIsTheSameWhicheverWayItIsDrawnAndAClickAloneIsNone) {
    GroupDialogs g;
    g.by_window = [](double x, double y, double w, double h) { handed = {handed.count + 1, x, y, w, h}; };
    set_group_dialogs(g);
    struct {
        Poll first, second;
        Handed want;
    } const cases[] = {
        {{10, 10, 0, true}, {0, 0, 0, true}, {1, 0, 0, 10, 10}},
        {{0, 0, 0, true}, {10, 10, 0, true}, {1, 0, 0, 10, 10}},
        {{-2, 7, 0, true}, {3, -1.5, 0, true}, {1, -2, -1.5, 5, 8.5}},
        {{4, 4, 0, true}, {4, 4, 0, true}, {}},
        {{4, 4, 0, true}, {4, 9, 0, true}, {}},
        {{4, 4, 27, false}, {}, {}},
        {{4, 4, 0, true}, {6, 6, 'Q', false}, {}},
    };
    for (const auto& c : cases) {
        // Reset on each row, so a row that hands nothing must still show count 0.
        handed = {};
        polls() = {c.first, c.second};
        build_group(4);
        EXPECT_EQ(handed.count, c.want.count);
        EXPECT_DOUBLE_EQ(handed.x, c.want.x);
        EXPECT_DOUBLE_EQ(handed.y, c.want.y);
        EXPECT_DOUBLE_EQ(handed.width, c.want.width);
        EXPECT_DOUBLE_EQ(handed.height, c.want.height);
    }
}

// After the click at (0, 0), 'H' makes the first corner follow the pointer to (5, 5), and 'S' goes
// back to sizing from there. The click at (8, 9) then gives width 3 and height 4.
TEST_F(SelectionGroup, TheWindowCanBeMovedBySItsFirstCornerAfterH) {
    GroupDialogs g;
    g.by_window = [](double x, double y, double w, double h) { handed = {handed.count + 1, x, y, w, h}; };
    set_group_dialogs(g);
    handed = {};
    // H: the first corner follows the pointer; S: sizing again from there.
    polls() = {{0, 0, 0, true}, {2, 2, 'H', false}, {5, 5, 0, false}, {6, 6, 'S', false}, {8, 9, 0, true}};
    build_group(4);
    ASSERT_EQ(handed.count, 1);
    EXPECT_DOUBLE_EQ(handed.x, 5);
    EXPECT_DOUBLE_EQ(handed.y, 5);
    EXPECT_DOUBLE_EQ(handed.width, 3);
    EXPECT_DOUBLE_EQ(handed.height, 4);
}

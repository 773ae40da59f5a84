// The properties palette in the running program: what each field reads
// back into the defaults, when, and what its buttons load.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/idle.h"
#include "base/menu_items.h"
#include "base/preferences.h"
#include "base/tool_options.h"
#include "commands/draw/draw_frame.h"
#include "dialogs/common/choosers.h"
#include "dialogs/common/modeless_windows.h"
#include "platform/core/clock.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/windows.h"
#include "platform/ui/windows_qt.h"
#include "shell/properties_palette.h"
#include "shell/tool_palette.h"
#include "store/files.h"
#include "store/levels.h"
#include "store/object_walk.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/records.h"
#include "store/selection_state.h"
#include "store/settings.h"
#include "store/undo.h"
#include "tests/support/drawing_file.h"
#include "tests/support/harness.h"
#include "tests/support/prop_rows.h"
#include "tests/support/session.h"

using namespace drav;
using drav::test::Session;

namespace {

plat::DItem* control(int id) { return plat::find_control(properties_palette(), 0, id); }
void put(int id, const char* text) { plat::set_item_text(control(id), text); }
void harvest() { plat::post_command(properties_palette(), four_cc("Pphv")); }

void quit_unchanged(Session& s) {
    s.then([] {
        test::judge_unchanged_now();
        needtosave = 0;
    });
}

}  // namespace

// Each case types one text into one field, harvests, then reads the PropsRec word that field
// fills. The table gives the ranges: colour 5000 becomes 255, while "" and 40000 become 0; style
// "0" and "abc" become 1; density 20 becomes 15; width 40 becomes 31; pen 0 becomes 1; level 300
// becomes 250.
TEST(PropertiesPalette, EveryControlHitReadsTheFieldsWithinTheirRanges) {
    struct Case {
        int field;
        const char* typed;
        // A pointer to a uint16 member of PropsRec, so one loop can check a different word of
        // props_defs for each case.
        std::uint16_t PropsRec::*word;
        int want;
    };
    // Cases run in this order against the same props_defs, so each expectation only holds for the
    // field its case just typed.
    const std::vector<Case> cases = {
        {4, "5000", &PropsRec::colour, 255}, {4, "", &PropsRec::colour, 0},     {4, "40000", &PropsRec::colour, 0},
        {4, "18", &PropsRec::colour, 18},    {5, "0", &PropsRec::style, 1},      {5, "abc", &PropsRec::style, 1},
        {6, "20", &PropsRec::density, 15},   {7, "40", &PropsRec::width, 31},    {8, "0", &PropsRec::pen, 1},
        {15, "300", &PropsRec::level, 250},  {15, "17", &PropsRec::level, 17},
    };
    Session s;
    // The "PLpp" menu item toggles the palette: this choice opens it, and the second choice at the
    // end of the test closes it.
    s.menu(kMyPaletteMenu, "PLpp");
    s.then([] { ASSERT_TRUE(properties_palette_visible()); });
    for (const Case& c : cases) {
        // Captured by value because the session plays these lambdas later, after the loop and its
        // loop variable are gone.
        s.then([c] {
            put(c.field, c.typed);
            harvest();
        });
        // Checked in a step of its own, after the posted harvest command has been taken.
        s.then([c] { EXPECT_EQ(props_defs.*c.word, c.want) << c.field << " " << c.typed; });
    }
    s.then([] {
        // Ten letters are typed; the check that follows expects only the first seven in
        // props_defs.name.
        put(11, "ABCDEFGHIJ");
        harvest();
    });
    s.then([] { EXPECT_STREQ(props_defs.name, "ABCDEFG"); });
    s.menu(kMyPaletteMenu, "PLpp");
    s.then([] { EXPECT_FALSE(properties_palette_visible()); });
    // Each test ends by checking the drawing is judged unchanged and clearing needtosave before
    // the session runs out.
    quit_unchanged(s);
    s.run();
}

TEST(PropertiesPalette, ATypedMinusWaitsForTheNextControlHit) {
    Session s;
    s.menu(kMyPaletteMenu, "PLpp");
    s.then([] {
        // z_top starts at 2.5 so that the 0 expected after the key command is a change, not the
        // old value.
        props_defs.z_top = 2.5f;
        put(9, "-5");
        plat::select_item_text(control(9), 0, 2);
        // Posted with the whole "-5" selected. The next step expects z_top at 0, neither 2.5 nor
        // -5. Only the harvest after it gives -5.
        plat::post_command(properties_palette(), key_applied);
    });
    s.then([] {
        EXPECT_EQ(props_defs.z_top, 0.0f);
        harvest();
    });
    s.then([] { EXPECT_EQ(props_defs.z_top, -5.0f); });
    quit_unchanged(s);
    s.run();
}

TEST(PropertiesPalette, ObjectButtonFollowsTheDrawingAndRevertGoesBackToTheLastShow) {
    Session s;
    std::int16_t n = 0;
    PropsRec shown{};
    // Snapshot taken before the palette opens; Revert must bring props_defs back to it byte for
    // byte.
    s.then([&] { shown = props_defs; });
    s.menu(kMyPaletteMenu, "PLpp");
    s.then([&] {
        // With no current object the Object button starts greyed (hilite 255).
        EXPECT_EQ(plat::item_hilite(control(1)), 255);
        // The new record is built in the slot past the last one. get_info loads that slot, info is
        // replaced, and save_object stores it as record n, returning 1.
        get_info(number_of_objects);
        ObjectRec r{};
        set_rec_u16(r, o_word0, rk_object);
        set_obj_kind_colour(r, ok_line, 44);
        r.b[obj::level] = 1;
        set_init(1.5, -2.25, r);
        set_rec_f64(r, line::dx, 2.75);
        set_rec_f64(r, line::dy, -1);
        info = r;
        n = number_of_objects;
        idle = 0;
        EXPECT_EQ(save_object(), 1);
        idle = 1;
        put_on_screen(n, 1);
        get_info(n);
        // The reloaded record gets density and marks 3, 2, 1. The checks after Object expect
        // control 12 at 2, and after the harvest new_arrow 0 and new_marker 1.
        set_obj_density_marks(info, 3, 2, 1);
        set_obj_kind_colour(info, ok_line, 44);
        modified = 1;
        get_info(number_of_objects);
        get_info(n);
        // Record n becomes the current object. The UpdatePropsWindow that follows enables the
        // Object button (hilite 0).
        indx = n;
        UpdatePropsWindow();
        EXPECT_EQ(plat::item_hilite(control(1)), 0);
        plat::post_command(properties_palette(), four_cc("Ppob"));
    });
    s.then([] {
        // Object loads the record's colour 44 into props_defs and enables control 3.
        EXPECT_EQ(props_defs.colour, 44);
        EXPECT_EQ(plat::item_value(control(12)), 2);
        EXPECT_EQ(plat::item_hilite(control(3)), 0);
        harvest();
    });
    s.then([&] {
        EXPECT_EQ(objopts->new_arrow, 0);
        EXPECT_EQ(objopts->new_marker, 1);
        plat::post_command(properties_palette(), four_cc("Pprv"));
    });
    s.then([&] {
        // The colour is checked on its own first, then the whole record against the snapshot.
        // Revert greys control 3 again.
        EXPECT_EQ(props_defs.colour, shown.colour);
        EXPECT_EQ(std::memcmp(&props_defs, &shown, sizeof shown), 0);
        EXPECT_EQ(plat::item_hilite(control(3)), 255);
    });
    quit_unchanged(s);
    s.run();
}

// Every property of the table, each with a value of its own: the palette's
// Object takes the current object's, Revert goes back to those it was
// opened with, and Defaults takes the program's own.
TEST(PropertiesPalette, EveryPropertyOfTheTableGoesThroughObjectRevertAndDefaults) {
    // Two distinct sets, from seeds 3 and 4, so each of Object, Revert and Defaults shows a change
    // from the one before.
    const PropValues opened = drav::test::distinct_prop_values(3), object = drav::test::distinct_prop_values(4);
    Session s;
    s.then([&] {
        // These become the current properties before the palette opens, so they are what Revert
        // must return to.
        take_prop_values(opened);
        get_info(number_of_objects);
        ObjectRec r{};
        set_rec_u16(r, o_word0, rk_object);
        set_obj_kind_colour(r, ok_line, 7);
        set_init(-3.5, 1.25, r);
        set_rec_f64(r, line::dx, 4.75);
        set_rec_f64(r, line::dy, 1.5);
        info = r;
        const std::int16_t n = number_of_objects;
        idle = 0;
        EXPECT_EQ(save_object(), 1);
        idle = 1;
        // Stored, it took the current properties; now its own.
        get_info(n);
        // put_props overwrites the stored record's properties with the second set, which Object
        // must then load.
        put_props(info, object);
        modified = 1;
        get_info(number_of_objects);
        indx = n;
    });
    s.menu(kMyPaletteMenu, "PLpp");
    s.then([] { plat::post_command(properties_palette(), four_cc("Ppob")); });
    s.then([&] {
        drav::test::expect_same_props(current_prop_values(), object, "Object");
        // The same set is also read back from the palette's own fields, not only from the current
        // values.
        drav::test::expect_same_props(read_prop_fields(properties_palette(), 1), object, "Object, shown");
        plat::post_command(properties_palette(), four_cc("Pprv"));
    });
    s.then([&] {
        drav::test::expect_same_props(current_prop_values(), opened, "Revert");
        plat::post_command(properties_palette(), four_cc("Ppdf"));
    });
    s.then([&] {
        // The expected defaults are default_prop_values with its colour replaced by
        // default_objcolor().
        PropValues start = default_prop_values();
        start.colour = default_objcolor();
        drav::test::expect_same_props(current_prop_values(), start, "Defaults");
    });
    quit_unchanged(s);
    s.run();
}

// Two runs: with the template box off the stored line keeps style 1. With it on, the line is
// stored with style 8 and as a template. Both runs take colour 3, width 5 and level 17 typed while
// the line is drawn.
TEST(PropertiesPalette, TheLineInHandTakesWhatIsTypedWhileItIsDrawn) {
    struct Case {
        int template_box;
        int colour, style;
    } cases[] = {{0, 3, 1}, {1, 3, 8}};
    for (const Case& c : cases) {
        Session s;
        std::int16_t n0 = 0;
        s.menu(kMyPaletteMenu, "PLpp");
        s.then([&] {
            objopts->dblclick_mode = 1;
            units_defs.increment = 0;
            n0 = number_of_objects;
            // The first case expects this style 1 on the stored line.
            props_defs.style = 1;
            plat::post_item_hit(addDPtr, tool_line);
        });
        s.click(plat::Point{500, 100});
        s.then([&] {
            // After the first click a line is in hand, shown by update_info. The fields typed now
            // are harvested while it is drawn.
            EXPECT_NE(update_info, 0);
            put(4, "3");
            put(7, "5");    // width
            put(15, "17");  // level
            plat::set_item_value(control(14), c.template_box);
            harvest();
        });
        s.click(plat::Point{430, 310});
        s.then([&] {
            ASSERT_EQ(number_of_objects, n0 + 1);
            // The record in hand is put back afterwards.
            const ObjectRec keep = info;
            const std::int16_t was = prev_index;
            get_info(n0);
            const ObjectRec r = info;
            if (was >= 0) get_info(was);
            info = keep;
            modified = 1;
            EXPECT_EQ(obj_colour(r), c.colour);
            EXPECT_EQ(r.b[obj::width], 5);
            EXPECT_EQ(r.b[obj::level], 17);
            EXPECT_EQ(r.b[obj::style], c.style);
            EXPECT_EQ(is_template(r), c.template_box == 1);
            // Cleared so the template run leaves no template flag for the quit.
            objopts->new_template = 0;
        });
        // Escape (27) is sent to the line tool; the empty step gives it a turn to be taken before
        // the quit.
        s.key(27);
        s.then([] {});
        quit_unchanged(s);
        s.run();
    }
}

namespace {

// Point's braces take v before h, as in Point{b.top, b.left}; h shifts horizontally and v
// vertically.
plat::Point offset(plat::Point p, int h, int v) {
    return plat::Point{static_cast<std::int16_t>(p.v + v), static_cast<std::int16_t>(p.h + h)};
}

// The colour pop-up is found by its size alone: any visible window of color_window_w by
// color_window_h counts.
bool colour_popup_shown() {
    for (plat::Window* w : plat::window_list()) {
        const plat::Rect b = plat::window_bounds(w);
        if (plat::window_visible(w) && b.right - b.left == color_window_w && b.bottom - b.top == color_window_h)
            return true;
    }
    return false;
}

// The held button let go at `where`, with no move reported on the way there.
void let_go_at(plat::Point where) {
    // The release carries btnState and names the palette as its dialog. It is posted with no
    // pointer move before it, so the swatch must come from the release point itself.
    plat::EventRecord up;
    up.what = plat::mouseUp;
    up.where = where;
    up.when = plat::ticks();
    up.modifiers = plat::btnState;
    up.dialog = properties_palette();
    plat::post_event(up);
}

// Palettes > Properties with colour 5, and a press held on its colour
// button: the pop-up opens at `origin`.
void press_colour_button(Session& s, plat::Point& origin) {
    s.menu(kMyPaletteMenu, "PLpp");
    s.then([&origin] {
        // Colour 5 is shown first, so the tests can see the field fall back to "5" outside the
        // pop-up.
        props_defs.colour = 5;
        UpdatePropsWindow();
        const plat::Rect b = plat::dialog_bounds(properties_palette()), r = plat::item_rect(control(16));
        // The press is 6 by 4 pixels inside control 16, in screen terms from the palette's corner.
        // chooser_origin gives where the pop-up opens for that press on this screen, and the tests
        // aim from that origin.
        const plat::Point press = offset(plat::Point{b.top, b.left}, r.left + 6, r.top + 4);
        origin = chooser_origin(press, color_window_w, color_window_h, plat::screen_bounds());
        // The button is held down before "Ppcc" is posted, so the chooser opens as a press being
        // dragged.
        plat::begin_held_press(press);
        plat::post_command(properties_palette(), four_cc("Ppcc"));
    });
}

}  // namespace

TEST(PropertiesPalette, APressOnTheColourButtonDraggedAndLetGoOverSwatch18Gives18) {
    Session s;
    plat::Point origin;
    press_colour_button(s, origin);
    // While the button is held the field shows the swatch under the pointer,
    // outside the pop-up the colour it started from.
    s.then([&] {
        EXPECT_TRUE(colour_popup_shown());
        // 45 by 17 from the origin is over swatch 18, -30 by 40 lies outside the pop-up, and 5 by
        // 3 is over the first swatch.
        plat::follow_held_pointer(offset(origin, 45, 17));
    });
    s.then([&] {
        EXPECT_EQ(plat::item_text(control(4)), "18");
        plat::follow_held_pointer(offset(origin, -30, 40));
    });
    s.then([&] {
        EXPECT_EQ(plat::item_text(control(4)), "5");
        plat::follow_held_pointer(offset(origin, 5, 3));
    });
    // Let go over swatch 18 with no move reported on the way there.
    s.then([&] {
        // Five by three from the origin shows "0".
        EXPECT_EQ(plat::item_text(control(4)), "0");
        let_go_at(offset(origin, 45, 17));
    });
    s.then([] {
        EXPECT_EQ(plat::item_text(control(4)), "18");
        EXPECT_EQ(props_defs.colour, 18);
        EXPECT_FALSE(plat::button());
        EXPECT_FALSE(colour_popup_shown());
    });
    quit_unchanged(s);
    s.run();
}

// On a screen 768 pixels tall the 63 line styles (1008 pixels in one
// column) take two columns of 32: 274 by 512, wholly on the screen, and a
// press dragged to the second column's last row lets go on style 63.
TEST(PropertiesPalette, TheLineStyleChooserStaysOnTheScreenWithItsLowestStyleInReach) {
    // The screen size is set in the environment before the session starts, and unset after it
    // runs.
    setenv("DRAVELIN_SCREEN", "1024x768", 1);
    Session s;
    plat::Point origin;
    s.menu(kMyPaletteMenu, "PLpp");
    s.then([&origin] {
        // 63 styles at 16 pixels a row are 1008 pixels, more than 768, so the chooser is two
        // columns of 32 rows: 32 times 16 is 512 tall, 274 wide.
        ASSERT_EQ(GetlsTsize(), 63);
        const plat::Rect b = plat::dialog_bounds(properties_palette()), r = plat::item_rect(control(17));
        const plat::Point press = offset(plat::Point{b.top, b.left}, r.left + 6, r.top + 4);
        origin = chooser_origin(press, 274, 512, plat::screen_bounds());
        plat::begin_held_press(press);
        plat::post_command(properties_palette(), four_cc("Ppsc"));
    });
    s.then([&] {
        bool shown = false;
        for (plat::Window* w : plat::window_list()) {
            const plat::Rect b = plat::window_bounds(w);
            // Only a visible window of exactly 274 by 512 is taken as the chooser. Its corner must
            // equal origin, and it must lie within 1024 by 768.
            if (!plat::window_visible(w) || b.right - b.left != 274 || b.bottom - b.top != 512) continue;
            shown = true;
            EXPECT_EQ(b.left, origin.h);
            EXPECT_EQ(b.top, origin.v);
            EXPECT_GE(b.top, 0);
            EXPECT_LE(b.bottom, 768);
            EXPECT_LE(b.right, 1024);
        }
        EXPECT_TRUE(shown);
        // The second column holds styles 33 to 63: 63 in its row 31 (from 1).
        plat::follow_held_pointer(offset(origin, 137 + 60, 30 * 16 + 8));
    });
    s.then([&] {
        EXPECT_EQ(plat::item_text(control(5)), "63");
        // 137 is half of 274, so 137 + 60 lies in the second column; 30 * 16 + 8 is the middle of
        // the 31st row.
        let_go_at(offset(origin, 137 + 60, 30 * 16 + 8));
    });
    s.then([] {
        EXPECT_EQ(plat::item_text(control(5)), "63");
        EXPECT_EQ(props_defs.style, 63);
    });
    quit_unchanged(s);
    s.run();
    // Unset after the run, so later tests see the screen size the harness gives by default.
    unsetenv("DRAVELIN_SCREEN");
}

TEST(PropertiesPalette, ObjectButtonGoesGreyAtTheNextFillAfterTheLastObjectIsErased) {
    Session s;
    s.menu(kMyPaletteMenu, "PLpp");
    s.then([] {
        get_info(number_of_objects);
        ObjectRec r{};
        set_rec_u16(r, o_word0, rk_object);
        set_obj_kind_colour(r, ok_line, 9);
        r.b[obj::level] = 1;
        set_init(-0.75, 1.25, r);
        set_rec_f64(r, line::dx, 3.5);
        set_rec_f64(r, line::dy, 0.5);
        info = r;
        const std::int16_t n = number_of_objects;
        idle = 0;
        EXPECT_EQ(save_object(), 1);
        idle = 1;
        put_on_screen(n, 1);
        indx = n;
        // Record n is on screen and current, so UpdatePropsWindow enables the Object button before
        // the erase.
        setidle(1);
        UpdatePropsWindow();
        EXPECT_EQ(plat::item_hilite(control(1)), 0);
    });
    // "clea" erases every object; the next step checks there_are_objects is 0.
    s.menu(kMyEditMenu, "clea");
    s.then([] {
        EXPECT_EQ(there_are_objects(), 0);
        // Revert makes the palette fill its fields again, and only after that fill is the Object
        // button back at 255.
        plat::post_command(properties_palette(), four_cc("Pprv"));
    });
    s.then([] { EXPECT_EQ(plat::item_hilite(control(1)), 255); });
    quit_unchanged(s);
    s.run();
}

// With sym_opt4 at 0 the symbol keeps its own colour 7 and level 4. At 1 it takes the typed colour
// 3 and level 12. props_defs.colour takes 3 in both cases.
TEST(PropertiesPalette, ASymbolBeingPlacedKeepsItsOwnPropertiesUnlessTheyAreToBeTaken) {
    struct Case {
        std::int16_t take;  // objopts word 104
        int colour, level;
    } cases[] = {{0, 7, 4}, {1, 3, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.take);
        Session s;
        // Holds update_info from the first step to the second, where it is put back.
        static std::uint16_t was_update;
        s.menu(kMyPaletteMenu, "PLpp");
        s.then([&] {
            ObjectRec r{};
            set_rec_u16(r, o_word0, rk_object);
            set_obj_kind_colour(r, ok_symbol, 7);
            r.b[obj::level] = 4;
            set_init(2.5, -1.5, r);
            info = r;
            was_update = update_info;
            // With update_info set, the harvest is expected to reach info as well, as it does for
            // a line in hand.
            update_info = 1;
            objopts->sym_opt4 = c.take;
            put(4, "3");
            put(15, "12");
            harvest();
        });
        s.then([&] {
            EXPECT_EQ(props_defs.colour, 3);
            EXPECT_EQ(obj_kind(info), ok_symbol);
            EXPECT_EQ(obj_colour(info), c.colour);
            EXPECT_EQ(info.b[obj::level], c.level);
            update_info = was_update;
            objopts->sym_opt4 = 0;
        });
        quit_unchanged(s);
        s.run();
    }
}

TEST(PropertiesPalette, AStyleRowPastTheLastStorableShowsInTheFieldButIsNotTaken) {
    // A 70-line style file gives 71 rows; a style is at most 63.
    Session s;
    s.menu(kMyPaletteMenu, "PLpp");
    s.then([] {
        std::uint16_t style = 3;
        put(5, "70");
        // "70" is past max_line_style and leaves style at 3 with the text as typed. "63" is taken,
        // and "0" then leaves 63.
        take_chooser_value(control(5), &style, max_line_style, 1);
        EXPECT_EQ(style, 3);
        EXPECT_EQ(plat::item_text(control(5)), "70");
        put(5, "63");
        take_chooser_value(control(5), &style, max_line_style, 1);
        EXPECT_EQ(style, 63);
        put(5, "0");
        take_chooser_value(control(5), &style, max_line_style, 1);
        EXPECT_EQ(style, 63);
    });
    quit_unchanged(s);
    s.run();
}

TEST(PropertiesPalette, ALetGoOutsideTheColourPopUpKeepsTheColourAndClosesIt) {
    Session s;
    plat::Point origin;
    press_colour_button(s, origin);
    s.then([&] { plat::follow_held_pointer(offset(origin, 45, 17)); });
    // Let go far to the left of the pop-up, where another window may stand.
    s.then([&] {
        EXPECT_EQ(plat::item_text(control(4)), "18");
        // Unlike let_go_at, this release names no dialog, as a release over another window would
        // come.
        plat::EventRecord up;
        up.what = plat::mouseUp;
        up.where = offset(origin, -200, 40);
        up.when = plat::ticks();
        up.modifiers = plat::btnState;
        plat::post_event(up);
    });
    s.then([] {
        // The field falls back from the hovered 18 to the starting 5, and props_defs keeps 5.
        EXPECT_EQ(plat::item_text(control(4)), "5");
        EXPECT_EQ(props_defs.colour, 5);
        EXPECT_FALSE(plat::button());
        EXPECT_FALSE(colour_popup_shown());
    });
    quit_unchanged(s);
    s.run();
}

// Started with a drawing named on the command line and the palette open
// from the last session, the palette names level 1 as the drawing does.
TEST(PropertiesPalette, AtAStartWithADrawingItNamesItsLevelsAsTheDrawingDoes) {
    test::DrawingFile d;
    // Default settings and one line, written to a scratch drawing that the session opens at start.
    d.default_settings(8);
    d.objects.push_back(test::line_record(120, 45, 3600, 900));
    const auto path = test::scratch_dir() / "walls.drw";
    d.write(path);
    init_levels();
    char name[] = "W\x8Ande";  // "Wände" in Mac Roman
    set_LevelName(1, name);
    ASSERT_EQ(FSRef_put_levelinfo(FSRef{path}), 1);
    // Levels are reset after the name is written into the file, so the name the palette shows has
    // to come from the drawing opened at start.
    init_levels();
    // PropVisible at 1 has the palette open at start, as a last session would leave it.
    PutIntPref("PropVisible", 1);
    Session s;
    s.then([] {
        ASSERT_NE(properties_palette(), nullptr);
        EXPECT_EQ(plat::item_text(control(15)), "1");
        EXPECT_EQ(plat::item_text(control(19)), "W\u00e4nde");
    });
    // The drawing's path is the session's command-line argument; the run must return 0.
    EXPECT_EQ(s.run({path.string()}), 0);
    // The palette's place and the names stay with this test.
    test::clear_scratch_dir();
    init_levels();
}

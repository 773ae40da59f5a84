// Keys typed while the input window or the properties palette was clicked
// last reach its field, whichever window the toolkit handed them to; a
// click in the drawing window takes them back. The pointer is an I-beam
// over that palette's fields.
#include <gtest/gtest.h>

#include <string>

#include "base/command_loop.h"
#include "base/idle.h"
#include "base/menu_items.h"
#include "base/tool_options.h"
#include "commands/draw/draw_frame.h"
#include "dialogs/common/edit_fields.h"
#include "dialogs/settings/input_window.h"
#include "display/drawing_window.h"
#include "display/screen.h"
#include "platform/core/clock.h"
#include "platform/ui/cursors.h"
#include "platform/ui/data_browser_qt.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/events.h"
#include "platform/ui/menus.h"
#include "shell/dispatch.h"
#include "shell/hatch_palette.h"
#include "shell/properties_palette.h"
#include "shell/tool_palette.h"
#include "store/files.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/records.h"
#include "store/settings.h"
#include "store/undo.h"
#include "tests/support/drawing_steps.h"
#include "tests/support/session.h"
#include "tests/support/toolkit_keys.h"

using namespace drav;
using drav::test::post_key;
using drav::test::quit_without_saving;
using drav::test::Session;

namespace {

plat::DItem* prop(int id) { return plat::find_control(properties_palette(), 0, id); }
std::string field_text(plat::DItem* it) { return plat::item_text(it); }

// A person's press and release in the middle of a control, as the toolkit delivers them.
void press(plat::DItem* it) {
    QWidget* w = plat::item_widget(it);
    ASSERT_NE(w, nullptr);
    drav::test::toolkit_click(w);
}

// The pointer brought over a control: the record that tells the program where it is.
void point_at(plat::Dialog* d, plat::DItem* it) {
    const plat::Rect b = plat::dialog_bounds(d), r = plat::item_rect(it);
    plat::EventRecord e;
    e.what = plat::mouseUp;
    e.where = plat::Point{static_cast<std::int16_t>(b.top + (r.top + r.bottom) / 2),
                          static_cast<std::int16_t>(b.left + (r.left + r.right) / 2)};
    e.modifiers = plat::btnState;
    e.when = plat::ticks();
    plat::post_event(e);
}

}  // namespace

TEST(PaletteKeys, KeysAfterAPressInThePropertiesPaletteGoToItsFocusedField) {
    Session s;
    std::int16_t n = -1;
    s.then([&] {
        // One line, the current object: Backspace would erase it were the key the drawing's.
        get_info(number_of_objects);
        ObjectRec r{};
        set_rec_u16(r, o_word0, rk_object);
        set_obj_kind_colour(r, ok_line, 1);
        r.b[obj::level] = 1;
        set_init(2.5, -1.25, r);
        set_rec_f64(r, line::dx, 3);
        set_rec_f64(r, line::dy, 4);
        info = r;
        n = number_of_objects;
        idle = 0;
        ASSERT_EQ(save_object(), 1);
        idle = 1;
        indx = n;
    });
    s.menu(kMyPaletteMenu, "PLpp");
    s.then([] {
        ASSERT_TRUE(properties_palette_visible());
        props_defs.colour = 9;
        UpdatePropsWindow();
        press(prop(4));
        plat::select_item_text(prop(4), 0, 32767);
        EXPECT_EQ(typing_palette(), properties_palette());
        post_key('3');
    });
    s.then([] { post_key('7'); });
    s.then([] {});
    s.then([] {
        EXPECT_EQ(field_text(prop(4)), "37");
        EXPECT_EQ(props_defs.colour, 37);
        post_key(8);
    });
    s.then([] {});
    s.then([&] {
        EXPECT_EQ(field_text(prop(4)), "3");
        EXPECT_EQ(props_defs.colour, 3);
        EXPECT_TRUE(is_live_object(test::stored(n))) << "Backspace erased the current line";
        // Over the colour field an I-beam, over its chooser button the arrow.
        point_at(properties_palette(), prop(4));
    });
    s.then([] {});
    s.then([] {
        EXPECT_EQ(plat::current_cursor(), plat::Cursor::ibeam);
        point_at(properties_palette(), prop(16));
    });
    s.then([] {});
    s.then([] { EXPECT_EQ(plat::current_cursor(), plat::Cursor::arrow); });
    // A click in the drawing window (on nothing) takes the keys back.
    s.click(plat::Point{600, 900});
    s.then([] {
        EXPECT_EQ(typing_palette(), nullptr);
        post_key('5');
    });
    s.then([] {});
    s.then([] {
        EXPECT_EQ(field_text(prop(4)), "3");
        EXPECT_EQ(props_defs.colour, 3);
        // The line was stored behind the program's back: nothing to save.
        test::judge_unchanged_now();
        needtosave = 0;
    });
    EXPECT_EQ(s.run(), 0);
}

TEST(PaletteKeys, ReturnAfterAPressInTheInputWindowEntersItsPoint) {
    Session s;
    std::int16_t n0 = 0;
    s.menu(kMyPaletteMenu, "PLin");
    s.then([&] {
        ASSERT_NE(windInput, nullptr);
        objopts->dblclick_mode = 1;
        units_defs.increment = 0;
        n0 = number_of_objects;
        plat::post_item_hit(addDPtr, tool_line);
    });
    s.then([] {
        plat::set_item_value(GrabCRef(windInput, 0, 3), 1);
        plat::post_command(windInput, four_cc("Immd"));
    });
    s.then([] {
        plat::set_item_text(GrabCRef(windInput, 0, 5), "10");
        plat::set_item_text(GrabCRef(windInput, 0, 7), "5");
        press(GrabCRef(windInput, 0, 7));
        EXPECT_EQ(typing_palette(), windInput);
        post_key(13);
    });
    s.then([] {});
    s.then([] {
        EXPECT_NEAR(ref_x, 10, 1e-9);
        EXPECT_NEAR(ref_y, 5, 1e-9);
    });
    // The drawing window clicked: the line from the typed point ends there,
    // and Q is the command's again.
    s.click(plat::Point{300, 476});
    s.then([] {});
    s.then([] { post_key('Q'); });
    s.then([] {});
    s.then([&] {
        EXPECT_EQ(addnum, tool_select);
        EXPECT_EQ(getidle(), 1);
        ASSERT_EQ(number_of_objects, n0 + 1);
        const ObjectRec r = test::stored(n0);
        EXPECT_EQ(obj_kind(r), ok_line);
        EXPECT_NEAR(rec_f64(r, obj::ref_x), 10, 1e-9);
        EXPECT_NEAR(rec_f64(r, obj::ref_y), 5, 1e-9);
        EXPECT_NEAR(rec_f64(r, obj::ref_x) + rec_f64(r, line::dx), 476 * 30.0 / 952.0, 1e-9);
    });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

TEST(ModelessEdits, AClickOutsideThePropertiesPaletteEndsItsEditAndTheInputWindowRefusesNone) {
    Session s;
    s.menu(kMyPaletteMenu, "PLpp");
    s.then([] {
        ASSERT_NE(properties_palette(), nullptr);
        plat::Window* drawing = whichdrawWindow();
        // A click inside the palette goes on and keeps the edit.
        modelessActive = modeless_properties;
        EXPECT_EQ(finish_modeless(plat::inContent, nullptr, properties_palette()), 1);
        EXPECT_EQ(modelessActive, modeless_properties);
        // Its close box, or any click elsewhere, ends it; the click goes on.
        EXPECT_EQ(finish_modeless(plat::inGoAway, nullptr, properties_palette()), 1);
        EXPECT_EQ(modelessActive, 0);
        modelessActive = modeless_properties;
        EXPECT_EQ(finish_modeless(plat::inContent, drawing, nullptr), 1);
        EXPECT_EQ(modelessActive, 0);
        modelessActive = modeless_input;
        EXPECT_EQ(finish_modeless(plat::inContent, drawing, nullptr), 1);
        EXPECT_EQ(finish_modeless(plat::inContent, nullptr, properties_palette()), 1);
        modelessActive = 0;
    });
    EXPECT_EQ(s.run(), 0);
}

// Ctrl+Z typed while the input window has the keys is Edit > Undo, as Ctrl+S
// is Save; copy and paste there stay the field's.
TEST(PaletteKeys, CtrlZFromTheInputWindowUndoesTheDrawingWhileCopyAndPasteStayTheFields) {
    Session s;
    std::int16_t rect = 0;
    QWidget* x = nullptr;
    QWidget* y = nullptr;
    s.menu(kMyPaletteMenu, "PLin");
    s.then([&] {
        ASSERT_NE(windInput, nullptr);
        x = plat::item_widget(GrabCRef(windInput, 0, 5));
        y = plat::item_widget(GrabCRef(windInput, 0, 7));
        objopts->dblclick_mode = 1;
        objopts->rect_opt = 1;
        objopts->lock_mode = 0;
        rect = number_of_objects;
        plat::post_item_hit(addDPtr, tool_rect);
    });
    s.click(plat::Point{210, 130});
    s.click(plat::Point{355, 470});
    s.then([] { post_key('Q'); });
    s.then([] {});
    s.then([&] {
        ASSERT_EQ(getidle(), 1);
        ASSERT_EQ(number_of_objects, rect + 1);
        ASSERT_TRUE(is_live_object(test::stored(rect)));
        press(GrabCRef(windInput, 0, 5));
        ASSERT_EQ(typing_palette(), windInput);
        drav::test::toolkit_key(x, Qt::Key_Z, Qt::ControlModifier, QStringLiteral("\x1A"));
    });
    s.then([] {});
    s.then([&] {
        EXPECT_EQ(number_of_objects, rect) << "Ctrl+Z left the rectangle";
        EXPECT_EQ(plat::menu_item_text(kMyEditMenu, four_cc("undo")).rfind("Redo", 0), 0u)
            << plat::menu_item_text(kMyEditMenu, four_cc("undo"));
        // 12.375 copied from X, Tab, pasted over Y's -4.
        plat::set_item_text(GrabCRef(windInput, 0, 5), "12.375");
        plat::set_item_text(GrabCRef(windInput, 0, 7), "-4");
        drav::test::toolkit_key(x, Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
        drav::test::toolkit_key(x, Qt::Key_C, Qt::ControlModifier, QStringLiteral("\x03"));
        drav::test::toolkit_key(x, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    });
    s.then([&] {
        ASSERT_EQ(plat::focus_item(windInput), GrabCRef(windInput, 0, 7));
        drav::test::toolkit_key(y, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    });
    s.then([&] {
        EXPECT_EQ(plat::item_text(GrabCRef(windInput, 0, 7)), "12.375");
        EXPECT_EQ(plat::item_text(GrabCRef(windInput, 0, 5)), "12.375");
        // Nor did the drawing's Copy and Paste run: nothing was added.
        EXPECT_EQ(number_of_objects, rect);
    });
    EXPECT_EQ(s.run(), 0);
}

// Points typed into Coordinate Input from the keyboard, key by key into its
// fields: lengths as drawings write them, and Return to enter the point.
#include <gtest/gtest.h>

#include <string>

#include "base/command_loop.h"
#include "base/idle.h"
#include "base/menu_items.h"
#include "base/tool_options.h"
#include "commands/draw/draw_frame.h"
#include "dialogs/common/edit_fields.h"
#include "dialogs/settings/input_window.h"
#include "platform/ui/data_browser_qt.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/events.h"
#include "shell/tool_palette.h"
#include "store/records.h"
#include "store/settings.h"
#include "store/units.h"
#include "tests/support/drawing_steps.h"
#include "tests/support/session.h"
#include "tests/support/toolkit_keys.h"

using namespace drav;
using drav::test::quit_without_saving;
using drav::test::Session;
using drav::test::toolkit_key;
using drav::test::toolkit_type;

namespace {

constexpr int x_field = 5, y_field = 7;
constexpr double tol = 1e-9;

QWidget* field(int id) { return plat::item_widget(GrabCRef(windInput, 0, id)); }

// Ctrl+A in the field that has the keys, and the text typed over what was there.
void retype(int id, const std::string& text) {
    toolkit_key(field(id), Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
    toolkit_type(field(id), text);
}

// With X having the keys: X typed, Tab, Y typed; the point is ready to be entered.
void type_point(const std::string& x, const std::string& y) {
    retype(x_field, x);
    toolkit_key(field(x_field), Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    toolkit_type(field(y_field), y);
}

void press_return(int id) { toolkit_key(field(id), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")); }

// The line tool with Coordinate Input open in absolute mode, in a drawing of unit `code`.
void start_typing(Session& s, int code, std::int16_t* n0) {
    s.then([code] {
        units_defs.units_code = static_cast<std::int16_t>(code);
        units_defs.increment = 0;
        misc_defs.input_mode = 1;
        misc_defs.user_origin_x = misc_defs.user_origin_y = 0;
    });
    s.menu(kMyPaletteMenu, "PLin");
    s.then([n0] {
        ASSERT_NE(windInput, nullptr);
        objopts->dblclick_mode = 1;
        *n0 = number_of_objects;
        plat::post_item_hit(addDPtr, tool_line);
    });
    s.then([] {});
}

void expect_line(std::int16_t n, double x, double y, double dx, double dy) {
    const ObjectRec r = test::stored(n);
    EXPECT_EQ(obj_kind(r), ok_line);
    EXPECT_NEAR(rec_f64(r, obj::ref_x), x, tol);
    EXPECT_NEAR(rec_f64(r, obj::ref_y), y, tol);
    EXPECT_NEAR(rec_f64(r, line::dx), dx, tol);
    EXPECT_NEAR(rec_f64(r, line::dy), dy, tol);
}

}  // namespace

TEST(TypedPoints, ReturnEntersLengthsWrittenWithASpaceBeforeTheFractionInAFeetDrawing) {
    // Each point typed, entered with Return, and the reference point then
    // at the feet worked out from its inches.
    const struct {
        const char *x, *y;
        double want_x, want_y;  // inches
    } points[] = {
        {"12'-6 1/2\"", "4 1/2\"", 150.5, 4.5},
        {"6 1/2", "12'6 1/4", 6.5, 150.25},
        // The fields' own example: one space after the feet mark as well.
        {"3' 4 1/2\"", "0", 40.5, 0},
    };
    Session s;
    std::int16_t n0 = 0;
    start_typing(s, uc_foot_inches, &n0);
    for (const auto& p : points) {
        s.then([p] { type_point(p.x, p.y); });
        s.then([] { press_return(y_field); });
        s.then([] {});
        s.then([p] {
            EXPECT_NEAR(ref_x, p.want_x / 12, tol) << p.x;
            EXPECT_NEAR(ref_y, p.want_y / 12, tol) << p.y;
        });
    }
    // The arrow tool ends the lines.
    s.then([] { plat::post_item_hit(addDPtr, tool_select); });
    s.then([] {});
    s.then([&] {
        EXPECT_EQ(getidle(), 1);
        ASSERT_EQ(number_of_objects, n0 + 2);
        // From (150.5", 4.5") to (6.5", 150.25") to (40.5", 0).
        expect_line(n0, 150.5 / 12, 4.5 / 12, -12, 145.75 / 12);
        expect_line(n0 + 1, 6.5 / 12, 150.25 / 12, 34.0 / 12, -150.25 / 12);
    });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

// The small windows with a number field, opened and typed into at once:
// what is typed replaces the value shown, whether the window system gives
// the window the keys as it shows it (as a window manager does) or later,
// under a decimal comma (da_DK) and a decimal point (en_US). Where a window
// refuses a value, the value typed after the refusal replaces the refused
// one.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <numbers>
#include <optional>
#include <string>

#include "base/menu_items.h"
#include "base/tool_options.h"
#include "commands/draw/draw_frame.h"
#include "dialogs/common/edit_fields.h"
#include "dialogs/levels_views/view_windows.h"
#include "dialogs/restraints/restraint_windows.h"
#include "dialogs/settings/input_window.h"
#include "dialogs/settings/units_windows.h"
#include "dialogs/tool_settings/construct_settings.h"
#include "dialogs/tool_settings/tool_setting_dialogs.h"
#include "dialogs/tool_settings/tool_setting_windows.h"
#include "platform/ui/data_browser_qt.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/windows_qt.h"
#include "shell/tool_palette.h"
#include "store/settings.h"
#include "store/units.h"
#include "tests/support/comma_locale.h"
#include "tests/support/harness.h"
#include "tests/support/session.h"
#include "tests/support/toolkit_keys.h"

using namespace drav;
using drav::test::Session;

namespace {

constexpr double pi = std::numbers::pi;

struct NumberWindow {
    const char* what;
    void (*open)();  // sets the values shown, then opens the window
    bool nib;        // its field found by id, else by item number
    int field;       // the number field that has the keys as it opens
    const char* shown;
    const char* typed;   // with a point; a comma where the desktop writes one
    double (*stored)();  // what OK stored of it
    double want;
    const char* refused = nullptr;  // a value typed first that it refuses
    const char* alert = nullptr;    // what the refusal says
};

// clang-format off
const NumberWindow windows[] = {
    {"Increment", [] { units_defs.increment = 0.25; ShowIncrementWindow(); }, true, 4, "0.2500", "0.05",
     [] { return units_defs.increment; }, 0.05, nullptr},
    {"Rotation step", [] { units_defs.rotation_step = pi / 4; ShowRotationWindow(); }, true, 4, "45.0000", "22.5",
     [] { return units_defs.rotation_step; }, pi / 8, nullptr},
    {"Grid", [] { grid_data.x_spacing = 1.25; grid_data.y_spacing = 0.5; ShowGridWindow(); }, true, 3, "1.2500",
     "0.75", [] { return grid_data.x_spacing; }, 0.75, nullptr},
    {"Arc setup", [] { objopts->arc_opt1 = 3; objopts->arc_value = 1.5; ShowArcToolSettingWindow(); }, true, 5,
     "1.5000", "2.25", [] { return objopts->arc_value; }, 2.25, nullptr},
    {"Circle setup", [] { objopts->circle_method = 3; objopts->circle_value1 = 1.5; ShowCircleToolSettingWindow(); },
     true, 4, "1.5000", "1.25", [] { return objopts->circle_value1; }, 1.25, nullptr},
    {"Base window", [] { bse_win = WindowRec{-6, 10, -4, 8}; ShowBaseWindowWindow(); }, true, 4, "-6.0000", "-3.5",
     [] { return bse_win.xl; }, -3.5, nullptr},
    {"Base window, refused", [] { bse_win = WindowRec{-6, 10, -4, 8}; ShowBaseWindowWindow(); }, true, 4, "-6.0000",
     "-3.5", [] { return bse_win.xl; }, -3.5, "900", "This value is out of range. Type"},
    {"Current window", [] { cur_win = WindowRec{-6, 10, -4, 8}; ShowCurrentWindowWindow(); }, true, 3, "-6.0000",
     "-3.5", [] { return cur_win.xl; }, -3.5, nullptr},
    {"Current window, refused", [] { cur_win = WindowRec{-6, 10, -4, 8}; ShowCurrentWindowWindow(); }, true, 3,
     "-6.0000", "-3.5", [] { return cur_win.xl; }, -3.5, "900", "This value is out of range. Type"},
    {"Units", [] { units_defs.units_code = uc_none; units_defs.unit_size = 2; CreateUnitsWindow(); }, true, 8,
     "2.0000", "2.5", [] { return units_defs.unit_size; }, 2.5, nullptr},
    {"Fillet radius", [] { users_defs.fillet_radius = 0.5; fillsetup(); }, false, 4, "0.5000", "0.75",
     [] { return users_defs.fillet_radius; }, 0.75, nullptr},
    {"Fillet radius, refused", [] { users_defs.fillet_radius = 0.5; fillsetup(); }, false, 4, "0.5000", "0.75",
     [] { return users_defs.fillet_radius; }, 0.75, "-2", "it must be more than 0."},
    {"Parallel distance", [] { users_defs.parallel_distance = 0.5; parallelsetup(); }, false, 4, "0.5000", "1.5",
     [] { return users_defs.parallel_distance; }, 1.5, nullptr},
};
// clang-format on

// The window's number field, in the window in front.
plat::DItem* number_field(const NumberWindow& w) {
    plat::Dialog* d = plat::front_dialog();
    return w.nib ? GrabCRef(d, 0, w.field) : plat::dialog_item(d, w.field);
}

std::string as_typed(const char* text, bool comma) {
    std::string s = text;
    if (comma)
        for (char& c : s)
            if (c == '.') c = ',';
    return s;
}

// Typed where the keys are, as from the keyboard.
void type_at_once(const NumberWindow& w, const std::string& text) {
    QWidget* keys = QApplication::focusWidget();
    ASSERT_NE(number_field(w), nullptr);
    ASSERT_EQ(keys, plat::item_widget(number_field(w))) << "the keys are not in the number field";
    drav::test::toolkit_type(keys, text);
}

void press_return() {
    if (QWidget* keys = QApplication::focusWidget())
        drav::test::toolkit_key(keys, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
}

struct Desktop {
    const char* locale;
    bool comma;
};

class TypedAtOnce : public testing::TestWithParam<std::tuple<NumberWindow, Desktop, bool>> {};

void PrintTo(const NumberWindow& w, std::ostream* os) { *os << w.what; }
void PrintTo(const Desktop& d, std::ostream* os) { *os << d.locale; }

}  // namespace

TEST_P(TypedAtOnce, ReplacesTheValueShownAndOKStoresIt) {
    const auto& [w, desktop, activated] = GetParam();
    static const NumberWindow* row;
    static std::string typed, refused;
    static bool opened_selected;
    static plat::Dialog* opened;
    row = &w;
    typed = as_typed(w.typed, desktop.comma);
    refused = w.refused ? as_typed(w.refused, desktop.comma) : "";
    opened_selected = false;
    drav::test::DesktopLocale locale(desktop.locale);
    ASSERT_TRUE(locale.ok());
    std::optional<drav::test::ActivatedAsShown> window_manager;
    if (activated) window_manager.emplace();
    Session s;
    s.then([] { row->open(); });
    s.then([] {
        opened = plat::front_dialog();
        plat::DItem* field = number_field(*row);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(plat::item_text(field), row->shown);
        int start = -1, end = -1;
        plat::item_selection(field, &start, &end);
        opened_selected = start == 0 && end == static_cast<int>(std::string(row->shown).size());
        type_at_once(*row, refused.empty() ? typed : refused);
    });
    if (w.refused) {
        s.then([] {
            EXPECT_EQ(plat::item_text(number_field(*row)), refused);
            drav::test::answers().expect(row->alert);
            press_return();
        });
        s.then([] {
            // The headless platform gives the window the alert leaves no keys
            // back of itself: they come back as the window system gives them.
            plat::dialog_widget(opened)->activateWindow();
            QApplication::processEvents();
            type_at_once(*row, typed);
        });
    }
    s.then([] {
        EXPECT_EQ(plat::item_text(number_field(*row)), typed);
        press_return();
    });
    s.then([] {
        EXPECT_FALSE(plat::dialog_alive(opened) && plat::dialog_visible(opened)) << "Return left the window open";
        EXPECT_NEAR(row->stored(), row->want, 1e-12);
    });
    EXPECT_EQ(s.run(), 0);
    EXPECT_TRUE(opened_selected) << "the value shown was not selected as the window opened";
    EXPECT_TRUE(drav::test::answers().done());
}

INSTANTIATE_TEST_SUITE_P(SmallNumberWindows, TypedAtOnce,
                         testing::Combine(testing::ValuesIn(windows),
                                          testing::Values(Desktop{"da_DK.UTF-8", true}, Desktop{"en_US.UTF-8", false}),
                                          testing::Bool()));

namespace {

// A number field a digit of another script is typed into, key by key.
struct ForeignDigit {
    const char* what;
    const char* locale;
    void (*open)(Session& s);  // steps that open the window, the field not yet given the keys
    plat::DItem* (*field)();
    const char* shown;  // what the field holds before the typing
    const char* typed;
    const char* named;   // the character and its code, as the word names them
    const char* point;   // the decimal point the word says numbers take
    double (*stored)();  // what OK stored; null: a window without OK
    double want;
};

// clang-format off
const ForeignDigit foreign_digits[] = {
    {"Arabic-Indic three in the circle radius", "en_US.UTF-8",
     [](Session& s) { s.then([] { objopts->circle_method = 3; objopts->circle_value1 = 1.5; ShowCircleToolSettingWindow(); }); },
     [] { return GrabCRef(plat::front_dialog(), 0, 4); }, "1.5000", "\u0663", "\"\u0663\" (U+0663)",
     "with a point as the decimal point", [] { return objopts->circle_value1; }, 1.5},
    {"Thai one in Coordinate Input's X", "en_US.UTF-8",
     [](Session& s) {
         s.then([] { misc_defs.input_mode = 1; });
         s.menu(kMyPaletteMenu, "PLin");
         s.then([] { plat::post_item_hit(addDPtr, tool_line); });
     },
     [] { return GrabCRef(windInput, 0, 5); }, nullptr, "\u0e51", "\"\u0e51\" (U+0E51)",
     "with a point as the decimal point", nullptr, 0},
    {"0, the Arabic decimal separator, 30 in the wall width", "da_DK.UTF-8",
     [](Session& s) { s.then([] { users_defs.wall_width = 0.25; mlinsetup(); }); },
     [] { return plat::dialog_item(plat::front_dialog(), 22); }, "0.2500", "0\u066b30", "\"\u066b\" (U+066B)",
     "with a point or a comma as the decimal point", [] { return users_defs.wall_width; }, 0.25},
};
// clang-format on

class ForeignDigits : public testing::TestWithParam<ForeignDigit> {};

void PrintTo(const ForeignDigit& d, std::ostream* os) { *os << d.what; }

}  // namespace

// A digit of another script, or the Arabic decimal separator, typed into a
// number field gets the word that names it and says which digits and
// decimal point numbers take, not the word for a drawing's text. The field
// goes back to what it held before the typing, all of it selected, and the
// keys typed after the digit are not taken: OK keeps the value shown, never
// the 0 typed before the separator.
TEST_P(ForeignDigits, AreNamedAndTheFieldGoesBackToItsValueSelected) {
    static const ForeignDigit* row;
    static std::string before;
    static plat::Dialog* opened;
    row = &GetParam();
    drav::test::DesktopLocale locale(row->locale);
    ASSERT_TRUE(locale.ok());
    Session s;
    row->open(s);
    s.then([] {
        plat::DItem* field = row->field();
        ASSERT_NE(field, nullptr);
        opened = plat::item_dialog(field);
        before = plat::item_text(field);
        if (row->shown) {
            EXPECT_EQ(before, row->shown);
        }
        plat::select_item_text(field, 0, 32767);
        drav::test::answers().expect("cannot be read in a number", 1, [](const plat::AlertRequest& r) {
            EXPECT_NE(r.text.find(row->named), std::string::npos) << r.text;
            EXPECT_NE(r.text.find("the digits 0 to 9, " + std::string(row->point)), std::string::npos) << r.text;
        });
        drav::test::toolkit_type(plat::item_widget(field), row->typed);
    });
    s.then([] {
        EXPECT_TRUE(drav::test::answers().done());
        plat::DItem* field = row->field();
        EXPECT_EQ(plat::item_text(field), before);
        int start = -1, end = -1;
        plat::item_selection(field, &start, &end);
        EXPECT_EQ(start, 0);
        EXPECT_EQ(end, static_cast<int>(QString::fromStdString(before).size()));
        if (!row->stored) return;
        // The headless platform gives the window the alert leaves no keys
        // back of itself: they come back as the window system gives them.
        plat::dialog_widget(opened)->activateWindow();
        QApplication::processEvents();
        press_return();
    });
    s.then([] {
        if (!row->stored) return;
        EXPECT_FALSE(plat::dialog_alive(opened) && plat::dialog_visible(opened)) << "Return left the window open";
        EXPECT_NEAR(row->stored(), row->want, 1e-12);
    });
    EXPECT_EQ(s.run(), 0);
    EXPECT_TRUE(drav::test::answers().done());
}

INSTANTIATE_TEST_SUITE_P(NumberFields, ForeignDigits, testing::ValuesIn(foreign_digits));

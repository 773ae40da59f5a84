// Points typed into Coordinate Input from the keyboard, key by key into its
// fields: lengths as drawings write them, Return to enter the point, and a
// text that cannot be read refused where it was typed, never taken as 0.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <cmath>
#include <string>
#include <string_view>

#include "base/command_loop.h"
#include "base/idle.h"
#include "base/menu_items.h"
#include "base/tool_options.h"
#include "commands/draw/draw_frame.h"
#include "dialogs/common/edit_fields.h"
#include "dialogs/settings/input_window.h"
#include "display/screen.h"
#include "platform/ui/data_browser_qt.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/events.h"
#include "platform/ui/keys.h"
#include "platform/ui/menus.h"
#include "platform/ui/windows_qt.h"
#include "shell/tool_palette.h"
#include "store/files.h"
#include "store/levels.h"
#include "store/parse.h"
#include "store/records.h"
#include "store/settings.h"
#include "store/units.h"
#include "tests/support/comma_locale.h"
#include "tests/support/drawing_file.h"
#include "tests/support/drawing_steps.h"
#include "tests/support/harness.h"
#include "tests/support/session.h"
#include "tests/support/toolkit_keys.h"
#include "tests/support/view_changes.h"

using namespace drav;
using drav::test::answers;
using drav::test::quit_without_saving;
using drav::test::Session;
using drav::test::toolkit_click;
using drav::test::toolkit_key;
using drav::test::toolkit_type;

namespace {

constexpr int x_field = 5, y_field = 7;
constexpr const char* unreadable = "This value can't be read";
constexpr double tol = 1e-9;

QWidget* field(int id) { return plat::item_widget(GrabCRef(windInput, 0, id)); }
QWidget* button(const char* name) { return plat::dialog_widget(windInput)->findChild<QPushButton*>(name); }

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

// After the refusal of a point's text: nothing entered, the reference
// point where it was, and the refused field having the keys, its text
// selected.
void expect_refused(const char* typed, int refused, double x, double y) {
    EXPECT_TRUE(answers().done()) << typed << " was not refused";
    EXPECT_NEAR(ref_x, x, tol) << typed;
    EXPECT_NEAR(ref_y, y, tol) << typed;
    auto* le = qobject_cast<QLineEdit*>(field(refused));
    ASSERT_NE(le, nullptr);
    EXPECT_EQ(plat::focus_item(windInput), GrabCRef(windInput, 0, refused)) << typed;
    EXPECT_EQ(le->selectedText(), le->text()) << typed;
    EXPECT_FALSE(le->text().isEmpty()) << typed;
}

// The window system makes w's window the active one.
void activate(QWidget* w) {
    w->window()->activateWindow();
    QApplication::processEvents();
}

void expect_line(std::int16_t n, double x, double y, double dx, double dy) {
    const ObjectRec r = test::stored(n);
    EXPECT_EQ(obj_kind(r), ok_line);
    EXPECT_NEAR(rec_f64(r, obj::ref_x), x, tol);
    EXPECT_NEAR(rec_f64(r, obj::ref_y), y, tol);
    EXPECT_NEAR(rec_f64(r, line::dx), dx, tol);
    EXPECT_NEAR(rec_f64(r, line::dy), dy, tol);
}

// Back to X with Shift+Tab, the point retyped and entered, then the
// select tool ends the line.
void retype_and_end(Session& s, const char* x, const char* y) {
    s.then([x, y] {
        toolkit_key(field(y_field), Qt::Key_Backtab, Qt::ShiftModifier, QStringLiteral("\t"));
        type_point(x, y);
    });
    s.then([] { press_return(y_field); });
    s.then([] {});
    s.then([] { plat::post_item_hit(addDPtr, tool_select); });
    s.then([] {});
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

TEST(TypedPoints, AnUnreadableValueIsRefusedByEnterReturnAndSetReference) {
    drav::test::CommaLocale comma;
    ASSERT_TRUE(comma.ok());
    enum class How { enter_button, return_key, set_reference, paste_then_return };
    const struct Case {
        const char* x;
        const char* y;
        How how;
        int refused;  // the field whose text is selected
    } cases[] = {
        {"1 000", "20", How::return_key, x_field},
        {"12  6", "20", How::enter_button, x_field},
        {"1 2 3/4", "20", How::set_reference, x_field},
        {"1/0", "20", How::return_key, x_field},
        {"1.000,5", "20", How::enter_button, x_field},
        {"3,000.5", "20", How::return_key, x_field},
        {"1\u202f000,5", "20", How::paste_then_return, x_field},
        {"1\u00a0000,5", "20", How::paste_then_return, x_field},
        {"3' 4 1/2\"", "1 000", How::return_key, y_field},
    };
    Session s;
    std::int16_t n0 = 0;
    start_typing(s, uc_millimetre, &n0);
    // A first point, so that a point wrongly entered would draw a line.
    s.then([] { type_point("1000,5", "-20"); });
    s.then([] { press_return(y_field); });
    s.then([] {});
    for (const Case& c : cases) {
        s.then([c] {
            ASSERT_NEAR(ref_x, 1000.5, tol);
            if (c.how == How::paste_then_return) {
                QApplication::clipboard()->setText(QString::fromUtf8(c.x));
                // The narrow no-break space has no place in a drawing's
                // text, so its paste is refused before the value is read.
                retype(x_field, "1 000,5");
                if (std::string_view(c.x).find("\u202f") != std::string_view::npos)
                    answers().expect("cannot store");
                else
                    retype(x_field, "");
                toolkit_key(field(x_field), Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
                toolkit_key(field(x_field), Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
                toolkit_type(field(y_field), c.y);
            } else {
                type_point(c.x, c.y);
            }
        });
        s.then([c] {
            answers().expect(unreadable);
            if (c.how == How::enter_button)
                toolkit_click(button("enter"));
            else if (c.how == How::set_reference)
                toolkit_click(button("set_reference"));
            else
                press_return(y_field);
        });
        s.then([] {});
        s.then([c] { expect_refused(c.x, c.refused, 1000.5, -20); });
    }
    // Back to X with Shift+Tab and retyped readably, the point is entered:
    // one line, from the first point.
    retype_and_end(s, "1020", "0");
    s.then([&] {
        ASSERT_EQ(number_of_objects, n0 + 1);
        expect_line(n0, 1000.5, -20, 19.5, 20);
    });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

// Under a desktop that groups thousands with an apostrophe (de_CH), an
// apostrophe between digits in a millimetre drawing may be that separator:
// 1'250.5 is refused rather than read as 1 ft 250.5 in, and so is a comma.
// Feet and inches with no digit right after the feet mark still read.
TEST(TypedPoints, UnderASwissDesktopAnApostropheBetweenDigitsIsRefusedInAMillimetreDrawing) {
    drav::test::DesktopLocale swiss("de_CH.UTF-8");
    ASSERT_TRUE(swiss.ok());
    const struct {
        const char *x, *y;
        int refused;
    } cases[] = {
        {"1'250.5", "0", x_field},
        {"1'250", "0", x_field},
        {"1,250", "0", x_field},
        {"0", "2'100", y_field},
    };
    constexpr double inch = 25.40005;  // mm
    Session s;
    std::int16_t n0 = 0;
    start_typing(s, uc_millimetre, &n0);
    // 5'-6" is 66 in: 1676.4033 mm.
    s.then([] { type_point("1250.5", "5'-6\""); });
    s.then([] { press_return(y_field); });
    s.then([] {});
    for (const auto& c : cases) {
        s.then([c] {
            ASSERT_NEAR(ref_y, 66 * inch, tol);
            type_point(c.x, c.y);
            answers().expect(unreadable);
            press_return(y_field);
        });
        s.then([] {});
        s.then([c] { expect_refused(c.refused == x_field ? c.x : c.y, c.refused, 1250.5, 66 * inch); });
    }
    // 5' is 60 in: 1524.003 mm.
    retype_and_end(s, "5'", "1250");
    s.then([&] {
        ASSERT_EQ(number_of_objects, n0 + 1);
        expect_line(n0, 1250.5, 66 * inch, 60 * inch - 1250.5, 1250 - 66 * inch);
    });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

// Keys back in the Input window by a switch of windows type over the field's
// text, as after Return; a click into the field places the caret instead.
TEST(TypedPoints, AValueTypedAfterTheInputWindowIsActivatedAgainReplacesTheOldText) {
    QWidget* drawing = nullptr;
    Session s;
    std::int16_t n0 = 0;
    start_typing(s, uc_millimetre, &n0);
    s.then([] { retype(x_field, "16"); });
    s.then([&] {
        // 16 typed, the caret after it: nothing selected.
        ASSERT_EQ(plat::item_text(GrabCRef(windInput, 0, x_field)), "16");
        ASSERT_FALSE(qobject_cast<QLineEdit*>(field(x_field))->hasSelectedText());
        drawing = plat::content_widget(whichdrawWindow());
        activate(drawing);
        ASSERT_FALSE(field(x_field)->window()->isActiveWindow());
    });
    s.then([] { activate(field(x_field)); });
    s.then([] {
        ASSERT_TRUE(field(x_field)->window()->isActiveWindow());
        toolkit_type(field(x_field), "5");
    });
    s.then([] {});
    s.then([&] {
        EXPECT_EQ(plat::item_text(GrabCRef(windInput, 0, x_field)), "5");
        // Away again, back, and a click into the field.
        activate(drawing);
    });
    s.then([] { activate(field(x_field)); });
    s.then([] { toolkit_click(field(x_field)); });
    s.then([] { toolkit_type(field(x_field), "7"); });
    s.then([] {});
    s.then([] {
        EXPECT_EQ(plat::item_text(GrabCRef(windInput, 0, x_field)), "57");
        plat::post_item_hit(addDPtr, tool_select);
    });
    s.then([] {});
    s.quit();
    EXPECT_EQ(s.run(), 0);
}

// A value typed over X, then a click into Y, all before the program reads
// them (a busy machine): the value is X's, and Y has the keys after.
TEST(TypedPoints, AValueTypedJustBeforeAClickIntoTheOtherFieldStaysInItsField) {
    Session s;
    std::int16_t n0 = 0;
    start_typing(s, uc_millimetre, &n0);
    s.then([] { activate(field(x_field)); });
    s.then([] {
        retype(x_field, "-12.5");
        toolkit_click(field(y_field));
    });
    s.then([] {});
    s.then([] {
        EXPECT_EQ(plat::item_text(GrabCRef(windInput, 0, x_field)), "-12.5");
        EXPECT_EQ(plat::focus_item(windInput), GrabCRef(windInput, 0, y_field));
        toolkit_type(field(y_field), "3");
    });
    s.then([] {});
    s.then([] {
        EXPECT_EQ(plat::item_text(GrabCRef(windInput, 0, x_field)), "-12.5");
        EXPECT_NE(plat::item_text(GrabCRef(windInput, 0, y_field)).find('3'), std::string::npos);
        plat::post_item_hit(addDPtr, tool_select);
    });
    s.then([] {});
    s.quit();
    EXPECT_EQ(s.run(), 0);
}

namespace {

// The field that has the keys in the window `top` shows.
QLineEdit* keys_field(QWidget* top) { return top ? qobject_cast<QLineEdit*>(top->window()->focusWidget()) : nullptr; }

// The name of level 3 being typed in Levels, its cell's field open.
QLineEdit* level_name_field() {
    auto* table = qobject_cast<QTableWidget*>(plat::item_widget(GrabCRef(plat::front_dialog(), 0, 4)));
    if (!table) return nullptr;
    return qobject_cast<QLineEdit*>(table->indexWidget(table->model()->index(2, 1)));
}

// "Survey grid" typed over what the field shows, the caret put after
// "Survey"; the drawing window made the active one and then the field's
// window again: nothing selected, the caret where it was, and "X" typed
// goes in there.
void away_and_back(Session& s, QLineEdit* (*field)()) {
    static QPointer<QWidget> window;
    s.then([field] {
        QLineEdit* le = field();
        ASSERT_NE(le, nullptr);
        toolkit_type(le, "Survey grid");
    });
    s.then([field] {
        QLineEdit* le = field();
        ASSERT_NE(le, nullptr);
        ASSERT_EQ(le->text().toStdString(), "Survey grid");
        le->setCursorPosition(6);
        window = le->window();
        activate(plat::content_widget(whichdrawWindow()));
        EXPECT_FALSE(window->isActiveWindow());
    });
    s.then([] {
        ASSERT_NE(window, nullptr);
        activate(window);
    });
    s.then([field] {
        QLineEdit* le = field();
        ASSERT_NE(le, nullptr) << "the field is no longer open";
        ASSERT_TRUE(le->window()->isActiveWindow());
        EXPECT_FALSE(le->hasSelectedText()) << le->selectedText().toStdString();
        EXPECT_EQ(le->cursorPosition(), 6);
        toolkit_type(le, "X");
    });
    s.then([field] {
        ASSERT_NE(field(), nullptr);
        EXPECT_EQ(field()->text().toStdString(), "SurveyX grid");
    });
}

}  // namespace

// Any other window with a field that a switch of windows brings back keeps
// the caret where it was, its text unselected: the text tool's field, and
// the name of a level being typed in Levels.
TEST(TypedPoints, OtherFieldsBroughtBackByASwitchOfWindowsKeepTheirCaret) {
    Session s;
    s.menu(kMySettingMenu, "STlv");
    s.then([] {
        auto* table = qobject_cast<QTableWidget*>(plat::item_widget(GrabCRef(plat::front_dialog(), 0, 4)));
        ASSERT_NE(table, nullptr);
        table->setCurrentCell(2, 1);
        table->editItem(table->item(2, 1));
    });
    away_and_back(s, level_name_field);
    // Return takes the name.
    s.then([] { toolkit_key(level_name_field(), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")); });
    s.then([] { EXPECT_EQ(level_name_field(), nullptr); });
    s.press("ok  ");
    s.then([] {
        char name[level_name_bytes];
        EXPECT_STREQ(get_LevelName(3, name), "SurveyX grid");
        plat::post_item_hit(addDPtr, tool_text);
    });
    s.then([] {});
    s.then([] { ASSERT_TRUE(plat::modal_running()); });
    away_and_back(s, [] { return keys_field(plat::dialog_widget(plat::front_dialog())); });
    s.hit(2);
    s.then([] {});
    s.quit();
    EXPECT_EQ(s.run(), 0);
}

namespace {

constexpr int geometry_angle = 17;

// The front dialog's field, as a number of the drawing's units.
double shown(int item) {
    double v = 0;
    EXPECT_TRUE(str_to_unit(plat::item_text(plat::dialog_item(plat::front_dialog(), item)).c_str(), &v,
                            item == geometry_angle ? unit_angle : unit_length))
        << "item " << item;
    return v;
}

// Q ends the chain in the drawing; Object Geometry on what was drawn, 180
// typed as its angle, OK. The fields show feet and inches to 1/8", within 1/16".
void turn_to_180(Session& s, std::int16_t* n0, double x, double y, double dx, double dy) {
    s.key('Q');
    s.then([] {});
    // Keypad + : the whole drawing in view, the typed points far right of it.
    s.then([] { drav::test::post_key('+', 0, plat::vk_keypad_plus); });
    s.then([] {});
    s.menu(kMyEditMenu, "OBgm");
    s.then([=] {
        ASSERT_TRUE(plat::modal_running());
        constexpr double shown_tol = 1.0 / 16 / 12;
        EXPECT_NEAR(shown(5), x, shown_tol);
        EXPECT_NEAR(shown(7), y, shown_tol);
        EXPECT_NEAR(shown(9), x + dx, shown_tol);
        EXPECT_NEAR(shown(11), y + dy, shown_tol);
        plat::post_item_hit(plat::front_dialog(), geometry_angle);
    });
    s.type(geometry_angle, "180").hit(1);
    s.then([=] {
        EXPECT_FALSE(plat::modal_running());
        ASSERT_EQ(number_of_objects, *n0 + 1);
        // The same start and length, at 180 degrees.
        expect_line(*n0, x, y, -std::hypot(dx, dy), 0);
    });
}

}  // namespace

TEST(TypedPoints, ObjectGeometryAfterATypedChainShowsAndTurnsTheStoredLine) {
    Session s;
    std::int16_t n0 = 0;
    // Nothing drawn: nothing to show.
    s.then([] { EXPECT_FALSE(plat::choose_menu_item(kMyEditMenu, four_cc("OBgm"))); });
    start_typing(s, uc_foot_inches, &n0);
    s.then([] { type_point("40'", "5'"); });
    s.then([] { press_return(y_field); });
    s.then([] {});
    s.then([] { type_point("35'", "8'"); });
    s.then([] { press_return(y_field); });
    s.then([] {});
    // Feet: from (40, 5) to (35, 8): dx -5, dy 3, of length sqrt(34) = 5.830952.
    turn_to_180(s, &n0, 40, 5, -5, 3);
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

TEST(TypedPoints, ObjectGeometryAfterAClickedChainShowsAndTurnsTheStoredLine) {
    Session s;
    std::int16_t n0 = 0;
    start_typing(s, uc_foot_inches, &n0);
    // The drawing area is 952 x 675 pixels showing x 0..30 from y 0 upward:
    // pixel (h 100, v 500) is (100, 175) x 30/952, pixel (h 300, v 200) is (300, 475) x 30/952.
    constexpr double unit = 30.0 / 952.0;
    s.click(plat::Point{500, 100});
    s.click(plat::Point{200, 300});
    s.then([] {});
    turn_to_180(s, &n0, 100 * unit, 175 * unit, 200 * unit, 300 * unit);
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

namespace {

class ViewInATypedChain : public testing::TestWithParam<test::ViewChangeCase> {};

}  // namespace

// The view changes between the first typed point and the second: the line
// in hand goes on from the first, at the record it is to go to, and Object
// Geometry shows and turns it; the line drawn before, which a full view
// reads last, stays as it was.
TEST_P(ViewInATypedChain, TheLineGoesOnFromItsFirstPoint) {
    static test::ViewChange change;
    change = GetParam().change;
    static WindowRec before;
    Session s;
    std::int16_t n0 = 0;
    // A slanted line drawn before: the whole drawing is more than the view.
    s.then([] {
        dir_put_info(number_of_objects++, test::line_record(-20, 30, 7.25, -3.5));
        nomore_info();
    });
    start_typing(s, uc_foot_inches, &n0);
    s.then([] { type_point("40'3 1/2\"", "-5'1\""); });
    s.then([] { press_return(y_field); });
    s.then([] {});
    s.then([] {
        before = cur_win;
        test::change_view(change);
    });
    s.then([] {});
    s.then([&n0] {
        EXPECT_NE(cur_win.xl, before.xl);
        EXPECT_EQ(number_of_objects, n0);
        EXPECT_EQ(prev_index, n0);
        type_point("35'", "8'6\"");
    });
    s.then([] { press_return(y_field); });
    s.then([] {});
    // Feet: from (40.291667, -5.083333) to (35, 8.5).
    turn_to_180(s, &n0, 40 + 3.5 / 12, -5 - 1.0 / 12, 35 - 40 - 3.5 / 12, 8.5 + 5 + 1.0 / 12);
    s.then([&n0] { expect_line(static_cast<std::int16_t>(n0 - 1), -20, 30, 7.25, -3.5); });
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

INSTANTIATE_TEST_SUITE_P(FeetOffTheOrigin, ViewInATypedChain, testing::ValuesIn(test::view_changes),
                         [](const auto& i) { return std::string(i.param.name); });

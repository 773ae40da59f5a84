// Every field of the Output Units window: each record field shown in its own
// field, each field typed and stored back into its own record field, and the
// settings record written with them.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <cstring>
#include <string>

#include "dialogs/common/edit_fields.h"
#include "store/record_changes.h"
#include "platform/ui/data_browser_qt.h"
#include "platform/ui/dialogs.h"
#include "store/files.h"
#include "store/record_store.h"
#include "store/settings.h"
#include "store/settings_changes.h"
#include "store/undo.h"
#include "store/units.h"
#include "tests/support/comma_locale.h"
#include "tests/support/drawing_steps.h"
#include "tests/support/harness.h"
#include "tests/support/session.h"
#include "tests/support/toolkit_keys.h"

using namespace drav;
using namespace drav::test;

namespace {

ControlRef otun(int id) { return GrabCRef(plat::front_dialog(), four_cc("Otun"), id); }
double shown(int id) { return std::stod(plat::item_text(otun(id))); }

constexpr double deg = 3.14159265358979323846 / 180;

// One size: its field, the record field, and the factor between them (the
// window shows whole marks and angles where the record keeps halves).
struct Size {
    int item;
    double OutputRec::*field;
    double shown_per_stored;
    double before, typed;
};
const Size sizes[] = {
    {1, &OutputRec::arrow_length, 1, 0.35, 0.4},
    {2, &OutputRec::arrow_half_angle, 2 / deg, 20 * deg, 35},
    {10, &OutputRec::marker_half_size, 2, 0.05, 0.7},
    {20, &OutputRec::dim_mark_half_size, 2, 0.15, 0.9},
    {21, &OutputRec::outside_marker_length, 1, 0.45, 1.1},
    {22, &OutputRec::ext_line_gap, 1, 0.55, 1.3},
    {23, &OutputRec::dim_size_84, 1, 0.65, 1.7},
    {30, &OutputRec::width_size, 1, 0.25, 1.9},
    {31, &OutputRec::width_factor, 1, 1.5, 2.3},
    {40, &OutputRec::style_length, 1, 2.75, 3.5},
};

// One on-paper choice: its radio group (1 on paper, 2 in drawing units) and bit.
struct Choice {
    int item;
    std::uint16_t bit;
};
const Choice choices[] = {{4, of_arrow_on_paper},  {11, of_marker_on_paper}, {24, of_dim_sizes_on_paper},
                          {32, of_widths_on_paper}, {41, of_style_on_paper},  {50, of_text_on_paper}};

}  // namespace

TEST(OutputUnitsFields, EveryFieldShowsItsOwnValueAndStoresBackIntoItsOwnField) {
    // Each bit alone in turn, so that a choice shown or taken from another
    // group's bit shows.
    for (const Choice& on : choices) {
        SCOPED_TRACE(on.item);
        Session s;
        s.then([&] {
            for (const Size& z : sizes) output_defs.*z.field = z.before;
            output_defs.flags = on.bit;
            set_arrow_style(output_defs, 1);
        });
        s.menu(5, "STou");
        s.then([&] {
            for (const Size& z : sizes) EXPECT_NEAR(shown(z.item), z.before * z.shown_per_stored, 1e-9) << z.item;
            for (const Choice& c : choices)
                EXPECT_EQ(plat::item_value(otun(c.item)), c.item == on.item ? 1 : 2) << c.item;
            EXPECT_EQ(plat::item_value(otun(3)), 2);  // closed arrows
            for (const Size& z : sizes) plat::set_item_text(otun(z.item), std::to_string(z.typed));
            // Every group turned over: the one on paper to drawing units, the others to paper.
            for (const Choice& c : choices) plat::set_item_value(otun(c.item), c.item == on.item ? 2 : 1);
            plat::set_item_value(otun(3), 1);
        });
        s.press("ok  ");
        s.then([&] {
            const std::uint16_t all = of_arrow_on_paper | of_marker_on_paper | of_dim_sizes_on_paper |
                                      of_widths_on_paper | of_style_on_paper | of_text_on_paper;
            auto check = [&](const char* where) {
                SCOPED_TRACE(where);
                for (const Size& z : sizes)
                    EXPECT_NEAR(output_defs.*z.field, z.typed / z.shown_per_stored, 1e-9) << z.item;
                EXPECT_EQ(output_defs.flags & all, all & ~on.bit);
                EXPECT_EQ(arrow_style(output_defs), 0);
            };
            check("after OK");
            // What OK wrote is what the drawing's settings record now holds.
            const OutputRec written = output_defs;
            output_defs = OutputRec{};
            read_sav_rec();
            check("read back from the settings record");
            output_defs = written;
            judge_unchanged_now();
            needtosave = 0;
        });
        s.run();
    }
}

namespace {

constexpr const char* unreadable = "This value can't be read";

QLineEdit* line_edit(int id) { return qobject_cast<QLineEdit*>(plat::item_widget(otun(id))); }

ControlRef tab_control() { return GrabCRef(plat::front_dialog(), four_cc("tabc"), 100); }
bool pane_shown(int tab) { return plat::item_visible(GrabCRef(plat::front_dialog(), four_cc("tabc"), 100 + tab)); }

// The field taken, its whole text selected, and the text typed over it key
// by key as the toolkit delivers them.
void retype(int id, const std::string& text) {
    plat::select_item_text(otun(id), 0, 32767);
    toolkit_type(plat::item_widget(otun(id)), text);
}

// The settings record that holds the output sizes, as the workfile keeps it.
constexpr int output_record = 3;

}  // namespace

// A size typed that cannot be read, or lies outside 0..9999999, is refused
// at OK: its alert, its pane in front with the text selected, the window
// open, and nothing stored.
TEST(OutputUnitsFields, ABadSizeIsRefusedWithTheWindowOpenAndNothingStored) {
    // The bounds written in the unit the field is read in: paper inches for
    // the arrow length and the width size (on paper here), else millimetres.
    constexpr const char* paper = "between 0\" and 9999999\"";
    constexpr const char* drawing = "between 0 and 9999999.";
    struct Field {
        int id, tab;
        const char* range_alert;
    };
    const Field fields[] = {{1, 1, paper},     {2, 1, drawing},  {10, 2, drawing}, {20, 3, drawing}, {21, 3, drawing},
                            {22, 3, drawing},  {23, 3, drawing}, {30, 4, paper},   {31, 4, drawing}, {40, 5, drawing}};
    const struct {
        const char* text;
        const char* alert;  // none: the range alert of the field
    } texts[] = {{"-3", nullptr}, {"1.000,5", unreadable}, {"1/0", unreadable}, {"12 5", unreadable}};
    Session s;
    OutputRec before{};
    ObjectRec before_record{};
    plat::Dialog* window = nullptr;
    std::string shown_before;
    s.then([&] {
        // Millimetres in the drawing, inches on paper, arrows and widths on paper.
        units_defs.units_code = uc_millimetre;
        output_defs.paper_units = 1;
        output_defs.flags = of_arrow_on_paper | of_widths_on_paper;
        for (const Size& z : sizes) output_defs.*z.field = z.before;
        write_sav_rec();
        drawing_unchanged();
        before = output_defs;
        before_record = stored(output_record);
    });
    s.menu(5, "STou");
    s.then([&] { window = plat::front_dialog(); });
    for (const Field& f : fields) {
        for (const auto& t : texts) {
            s.then([f] { plat::post_choice(tab_control(), f.tab); });
            s.then([&, f, t] {
                shown_before = plat::item_text(otun(f.id));
                retype(f.id, t.text);
            });
            s.then([f, t] {
                ASSERT_EQ(plat::item_text(otun(f.id)), t.text);
                // The person turns to the last page before OK.
                plat::post_choice(tab_control(), 6);
            });
            s.then([f, t] { answers().expect(t.alert ? t.alert : f.range_alert); });
            s.press("ok  ");
            s.then([&, f, t] {
                SCOPED_TRACE(testing::Message() << "field " << f.id << " typed " << t.text);
                EXPECT_TRUE(answers().done());
                ASSERT_TRUE(plat::dialog_alive(window));
                EXPECT_EQ(plat::front_dialog(), window);
                EXPECT_TRUE(pane_shown(f.tab));
                EXPECT_FALSE(pane_shown(6));
                EXPECT_EQ(plat::focus_item(window), otun(f.id));
                EXPECT_EQ(line_edit(f.id)->selectedText(), line_edit(f.id)->text());
                EXPECT_EQ(plat::item_text(otun(f.id)), t.text);
                EXPECT_EQ(std::memcmp(&output_defs, &before, sizeof before), 0);
                EXPECT_EQ(std::memcmp(stored(output_record).b, before_record.b, sizeof before_record.b), 0);
                EXPECT_EQ(didsomething, 0);
            });
            // Typed again as it was, for the next case.
            s.then([&, f] { retype(f.id, shown_before); });
        }
    }
    s.press("not!");
    s.then([&] {
        EXPECT_FALSE(plat::dialog_alive(window));
        EXPECT_EQ(std::memcmp(&output_defs, &before, sizeof before), 0);
        EXPECT_EQ(std::memcmp(stored(output_record).b, before_record.b, sizeof before_record.b), 0);
        judge_unchanged_now();
        needtosave = 0;
    });
    s.run();
}

// A comma typed into a size by the desktop's locale: refused where the
// locale writes a point and groups thousands (en_US with a comma, de_CH
// with an apostrophe), the decimal point elsewhere. Under de_CH an
// apostrophe between digits may group thousands too, so it is refused in
// this millimetre drawing, while 5' stays five feet (60 in at 25.40005 mm).
// The tail in drawing units.
TEST(OutputUnitsFields, ACommaTypedIsReadByTheDesktopsLocale) {
    constexpr double refused = -1;
    const struct {
        const char* locale;
        const char* typed;
        double stored;
    } cases[] = {
        {"en_US.UTF-8", "1,250", refused}, {"en_US.UTF-8", "12,5", refused}, {"en_US.UTF-8", "1250", 1250},
        {"en_US.UTF-8", "12.5", 12.5},     {"de_DE.UTF-8", "1,250", 1.25},   {"fr_FR.UTF-8", "12,5", 12.5},
        {"C", "1,250", 1.25},              {"de_CH.UTF-8", "1,250", refused}, {"de_CH.UTF-8", "1'250.5", refused},
        {"de_CH.UTF-8", "2'100", refused}, {"de_CH.UTF-8", "5'", 1524.003}, {"de_CH.UTF-8", "1250.5", 1250.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.locale << " typed " << c.typed);
        DesktopLocale locale(c.locale);
        ASSERT_TRUE(locale.ok());
        Session s;
        OutputRec before{};
        plat::Dialog* window = nullptr;
        s.then([&] {
            units_defs.units_code = uc_millimetre;
            output_defs.flags = 0;
            output_defs.outside_marker_length = 0.45;
            before = output_defs;
        });
        s.menu(5, "STou");
        s.then([&] {
            window = plat::front_dialog();
            plat::post_choice(tab_control(), 3);
        });
        s.then([&] { retype(21, c.typed); });
        s.then([&] {
            ASSERT_EQ(plat::item_text(otun(21)), c.typed);
            if (c.stored == refused) answers().expect(unreadable);
        });
        s.press("ok  ");
        s.then([&] {
            EXPECT_TRUE(answers().done());
            if (c.stored == refused) {
                ASSERT_TRUE(plat::dialog_alive(window));
                EXPECT_EQ(plat::focus_item(window), otun(21));
                EXPECT_EQ(line_edit(21)->selectedText(), line_edit(21)->text());
                EXPECT_EQ(std::memcmp(&output_defs, &before, sizeof before), 0);
            } else {
                EXPECT_FALSE(plat::dialog_alive(window));
                EXPECT_NEAR(output_defs.outside_marker_length, c.stored, 1e-12);
            }
        });
        s.then([&] {
            if (plat::dialog_alive(window)) plat::post_command(window, four_cc("not!"));
        });
        s.then([] {
            judge_unchanged_now();
            needtosave = 0;
        });
        s.run();
    }
}

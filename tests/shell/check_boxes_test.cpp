// The check boxes of the palettes and settings windows, each clicked twice
// with the mouse on the real widget: the box changes each time and the
// setting it stands for follows, at once in a palette, at OK in a window.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <cstdint>
#include <functional>

#include "base/menu_items.h"
#include "base/tool_options.h"
#include "dialogs/common/settings_window.h"
#include "dialogs/properties/props_windows.h"
#include "dialogs/restraints/restraint_windows.h"
#include "platform/ui/data_browser_qt.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/windows_qt.h"
#include "shell/hatch_palette.h"
#include "shell/properties_palette.h"
#include "store/record_store.h"
#include "store/settings.h"
#include "store/undo.h"
#include "tests/support/harness.h"
#include "tests/support/session.h"
#include "tests/support/toolkit_keys.h"

using namespace drav;
using drav::test::Session;

namespace {

struct Box {
    const char* name;
    std::function<void(Session&)> open;
    std::function<plat::Dialog*()> window;
    int id;
    std::uint32_t take;  // the command that takes the window's values; 0: the click does
    std::function<bool()> setting;
};

std::function<bool()> swaper_bit(std::uint16_t mask) {
    return [mask] { return (swaper & mask) != 0; };
}

// A palette shown as its menu item shows it, whether or not an earlier run
// left it open.
void show_hatch_palette() {
    if (!windHatch || !hatchWindVisible) SettingsHatch();
}
void show_properties() {
    if (!properties_palette_visible()) SettingsProperties();
}

QCheckBox* widget(const Box& b) {
    plat::Dialog* w = b.window();
    if (!w) return nullptr;
    return qobject_cast<QCheckBox*>(plat::item_widget(plat::find_control(w, 0, b.id)));
}

}  // namespace

TEST(CheckBoxes, EachChangesAtAClickAndItsSettingFollows) {
    const auto options = [](Session& s) { s.menu(5, "STdo"); };
    const auto front = [] { return plat::front_dialog(); };
    const Box boxes[] = {
        {"Show lines", [](Session& s) { s.then(show_hatch_palette); }, [] { return windHatch; }, 7, 0,
         swaper_bit(sw_hatch_lines)},
        {"End markers", [](Session& s) { s.then(show_properties); }, [] { return properties_palette(); }, 12, 0,
         [] { return objopts->new_arrow != 0; }},
        {"Middle markers", [](Session& s) { s.then(show_properties); }, [] { return properties_palette(); }, 13, 0,
         [] { return objopts->new_marker != 0; }},
        {"Template", [](Session& s) { s.then(show_properties); }, [] { return properties_palette(); }, 14, 0,
         [] { return objopts->new_template != 0; }},
        {"Grid shown", [](Session& s) { s.then([] { ShowGridWindow(); }); }, [] { return windGrid; }, 7, cmd_ok,
         swaper_bit(sw_grid)},
        {"Middle marks", options, front, 3, cmd_ok, swaper_bit(sw_midmarks)},
        {"Templates", options, front, 4, cmd_ok, swaper_bit(sw_templates)},
        {"Symbols expanded", options, front, 5, cmd_ok, swaper_bit(sw_symbols_expanded)},
        {"Marked pieces", options, front, 6, cmd_ok, swaper_bit(sw_marked_pieces)},
        {"Blink", options, front, 7, cmd_ok, swaper_bit(sw_blink)},
        {"Wide strokes", options, front, 8, cmd_ok, swaper_bit(sw_wide_strokes)},
    };
    for (const Box& b : boxes) {
        SCOPED_TRACE(b.name);
        Session s;
        s.then([] {
            // Some settings on, some off.
            swaper = sw_hatch_lines | sw_templates | sw_blink | sw_grid;
            objopts->new_arrow = 1;
            objopts->new_marker = 0;
            objopts->new_template = 0;
            // A Properties palette an earlier test left alive shows what it
            // was given then; the settings of its boxes, the property
            // table's, start from what it shows, as the program's own never
            // differ from it.
            if (plat::Dialog* p = properties_palette()) {
                PropValues v = current_prop_values();
                for (const PropRow& row : prop_rows())
                    if (row.field == PropField::box) read_prop_field(p, row, 1, v);
                take_prop_values(v);
            }
        });
        bool was = false;
        for (int round = 0; round < 2; ++round) {
            if (round == 0 || b.take) b.open(s);
            s.then([&b, &was] {
                QCheckBox* box = widget(b);
                ASSERT_NE(box, nullptr);
                was = box->isChecked();
                EXPECT_EQ(was, b.setting());
                drav::test::click_check_box(box);
            });
            s.then([&b, &was] {
                QCheckBox* box = widget(b);
                ASSERT_NE(box, nullptr);
                EXPECT_EQ(box->isChecked(), !was);
                if (b.take) plat::post_command(b.window(), b.take);
            });
            s.then([&b, &was] { EXPECT_EQ(b.setting(), !was); });
        }
        // Nothing of the drawing's own to save.
        s.then([] {
            test::judge_unchanged_now();
            needtosave = 0;
        });
        EXPECT_EQ(s.run(), 0);
    }
}

// The module undo items: titled, enabled and disabled as item 1 of the
// module menus 501 and 502, and chosen as such.
#include <gtest/gtest.h>

#include <vector>

#include "api/custom_event.h"
#include "modules/lib/module_menus.h"
#include "modules/lib/undo_file.h"
#include "platform/ui/menus.h"
#include "store/files.h"
#include "tests/support/session.h"

using namespace drav;
using drav::test::Session;

namespace {

constexpr int arch = 6, mech = 7;
const std::uint32_t ar_un = four_cc("ARun"), mc_un = four_cc("MCun");

struct Heard {
    std::int16_t a, b;
};
std::vector<Heard> g_heard;

void listener(CustomEventRec* e) {
    if (e->code == 1) g_heard.push_back({e->a, e->b});
}

const unsigned char undo_align[] = "\x0aUndo Align";
const unsigned char none[] = "";
const unsigned char cant[] = "\x0a" "Can't Undo";

TEST(ModuleMenus, TheUndoItemsAnswerAsItemOneOfTheModuleMenus) {
    Session s;
    s.then([] {
        EXPECT_FALSE(plat::menu_item_enabled(arch, ar_un));  // nothing to take back at start
        EXPECT_FALSE(plat::menu_item_enabled(mech, mc_un));
        enableMenuItem(arch_module_menu, module_undo_item, undo_align);
        EXPECT_TRUE(plat::menu_item_enabled(arch, ar_un));
        EXPECT_EQ(plat::menu_item_text(arch, ar_un), "Undo Align");
        EXPECT_FALSE(plat::menu_item_enabled(mech, mc_un));
        // An item without a title offers nothing.
        enableMenuItem(mech_module_menu, module_undo_item, none);
        EXPECT_FALSE(plat::menu_item_enabled(mech, mc_un));
        disableMenuItem(mech_module_menu, module_undo_item, cant);
        EXPECT_EQ(plat::menu_item_text(mech, mc_un), "Can't Undo");
        // No menu has these ids: nothing changes, nothing breaks.
        enableMenuItem(518, 3, undo_align);
        disableMenuItem(520, 3, cant);
        checkMenuItem(600, 1, 1);
        EXPECT_TRUE(plat::menu_item_enabled(arch, ar_un));
        module_table[0] = listener;
        g_heard.clear();
    });
    s.menu(arch, "ARun");
    s.then([] {
        ASSERT_FALSE(g_heard.empty());
        EXPECT_EQ(g_heard[0].a, arch_module_menu);
        EXPECT_EQ(g_heard[0].b, module_undo_item);
        disableMenuItem(arch_module_menu, module_undo_item, cant);
        EXPECT_FALSE(plat::menu_item_enabled(arch, ar_un));
        EXPECT_EQ(plat::menu_item_text(arch, ar_un), "Can't Undo");
        module_table[0] = nullptr;
    });
    EXPECT_EQ(s.run(), 0);
}

TEST(ModuleMenus, TheUndoItemIsWithdrawnWhenItsRecordsNoLongerFit) {
    Session s;
    s.then([] {
        std::int16_t ref = -1;
        ASSERT_EQ(createUndoFile(&ref), 0);
        saveChanges(1, 40, 1, 2, 0, 0, 0, 0, nullptr, ref);
        closeUndoFile(&ref);
        struct Case {
            std::int16_t code, a;
            bool stays;
        };
        // An object added past the slots the file names leaves the undo;
        // one added in such a slot, an opened drawing or a new one withdraw it.
        const Case cases[] = {{2, 41, true}, {2, 40, false}, {2, 12, false}, {10, 0, false}, {16, 0, false}};
        for (const Case& c : cases) {
            enableMenuItem(arch_module_menu, module_undo_item, undo_align);
            ASSERT_TRUE(plat::menu_item_enabled(arch, ar_un));
            custom_event(c.code, c.a, 0, 0, "", nullptr);
            EXPECT_EQ(plat::menu_item_enabled(arch, ar_un), c.stays) << c.code << " " << c.a;
        }
    });
    EXPECT_EQ(s.run(), 0);
}

}  // namespace

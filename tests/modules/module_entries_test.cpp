// The architectural and the two mechanical module entries: what they title
// at start-up, which menu choices each acts on, and the events they ignore.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "api/api_calls.h"
#include "api/custom_event.h"
#include "modules/modules.h"
#include "platform/ui/menus.h"
#include "store/files.h"
#include "tests/modules/module_steps.h"
#include "tests/support/harness.h"
#include "tests/support/session.h"

using namespace drav;
using namespace drav::test;

namespace {

constexpr int arch = 6, mech = 7;

CustomEventRec event(std::int16_t code, std::int16_t a, std::int16_t b) {
    CustomEventRec e{};
    e.code = code;
    e.a = a;
    e.b = b;
    return e;
}

TEST(ModuleEntries, StartUpTitlesBothUndoItemsDisabled) {
    Session s;
    s.then([] {
        EXPECT_EQ(plat::menu_item_text(arch, four_cc("ARun")), GetMyLocalCFString(5000, 1));
        EXPECT_EQ(plat::menu_item_text(mech, four_cc("MCun")), GetMyLocalCFString(5511, 1));
        EXPECT_FALSE(plat::menu_item_enabled(arch, four_cc("ARun")));
        EXPECT_FALSE(plat::menu_item_enabled(mech, four_cc("MCun")));
        // The commands, text notes and tolerancing among them, can be chosen.
        for (std::uint32_t c : {four_cc("ARls"), four_cc("ARbl"), four_cc("ARts"), four_cc("ARtn")})
            EXPECT_TRUE(plat::menu_item_enabled(arch, c)) << c;
        for (std::uint32_t c : {four_cc("MCls"), four_cc("MCbl"), four_cc("MCts"), four_cc("MCsy"), four_cc("MCcl"),
                                four_cc("MCtn"), four_cc("MCgt")})
            EXPECT_TRUE(plat::menu_item_enabled(mech, c)) << c;
    });
    EXPECT_EQ(s.run(), 0);
}

TEST(ModuleEntries, EachMechanicalEntryActsOnlyOnItsOwnItems) {
    Session s;
    static std::int16_t circle = 0;
    s.then([] {
        circle = api_addcircle1(2, 3, 4);
        api_set_selobj(circle);
        const std::string title = plat::menu_item_text(mech, four_cc("MCun"));
        // Items of the other entry, of the other menu, and events that are no menu choice.
        for (std::int16_t item : {6, 10}) {
            CustomEventRec e = event(1, 501, item);
            MechMain(&e);
        }
        for (std::int16_t item : {3, 4, 8}) {
            CustomEventRec e = event(1, 501, item);
            Mech2Main(&e);
        }
        for (std::int16_t item : {3, 4, 6, 8, 10}) {
            CustomEventRec e = event(1, 502, item);
            MechMain(&e);
            Mech2Main(&e);
            e = event(1, 501, item);
            ArchMain(&e);
        }
        for (std::int16_t code = 2; code <= 18; ++code) {
            if (code == 6) continue;
            for (std::int16_t item : {3, 4, 6, 8, 10}) {
                CustomEventRec e = event(code, 501, item);
                MechMain(&e);
                Mech2Main(&e);
                e = event(code, 502, item);
                ArchMain(&e);
            }
        }
        // None opened a dialog or touched the drawing.
        EXPECT_FALSE(plat::modal_running());
        EXPECT_EQ(last_object(), circle);
        EXPECT_FALSE(plat::menu_item_enabled(mech, four_cc("MCun")));
        EXPECT_EQ(plat::menu_item_text(mech, four_cc("MCun")), title);
    });
    // Item 10 of menu 501 reaches the centre line through the broadcast.
    s.then([] {
        CustomEventRec e = event(1, 501, 10);
        Mech2Main(&e);
        EXPECT_EQ(last_object(), circle + 6);
    });
    s.type(3, "1").hit(1);
    // And each entry opens its own command's dialog for its own items.
    struct Own {
        ModuleEntry entry;
        std::int16_t menu, item;
        int shown;  // an item of the dialog and its text
        const char* text;
    };
    static const Own own[] = {{MechMain, 501, 8, 17, "Choose a symbol, then drag it into place:"},
                              {MechMain, 501, 3, 3, "Visible"},
                              {MechMain, 501, 4, 3, "Long break"},
                              {Mech2Main, 501, 6, 8, "Notes"},
                              {ArchMain, 502, 3, 3, "Wall"},
                              {ArchMain, 502, 4, 3, "Long break"},
                              {ArchMain, 502, 6, 8, "1/16 in"}};
    for (const Own& o : own) {
        s.then([&o] {
            CustomEventRec e = event(1, o.menu, o.item);
            o.entry(&e);
        });
        s.then([&o] { EXPECT_EQ(front_text(o.shown), o.text) << o.menu << " " << o.item; });
        s.hit(2);
    }
    quit_without_saving(s);
    EXPECT_EQ(s.run(), 0);
}

}  // namespace

/*
 * Resolves a module's (menu id, item number) address to one of the program's menus and a command
 * code, then marks, retitles, enables or disables that item through the platform menu calls. The
 * undo item of the two module menus is sent to a fixed command in the program's own menus. Any
 * other id is looked up as a program menu directly. An address that resolves to no existing item
 * is ignored.
 */
#include "modules/lib/module_menus.h"

#include <string>

#include "base/messages.h"
#include "platform/core/text.h"
#include "platform/ui/menus.h"
#include "store/files.h"

namespace drav {

namespace {

constexpr int arch_menu = 6, mech_menu = 7;

// A menu of 0 means the address resolved to nothing.
struct Place {
    int menu = 0;
    std::uint32_t code = 0;
};

// The program's own menu and command behind a module's (menu, item).
Place place_of(std::int16_t menu, std::int16_t item) {
    if (menu == arch_module_menu && item == module_undo_item) return {arch_menu, four_cc("ARun")};
    if (menu == mech_module_menu && item == module_undo_item) return {mech_menu, four_cc("MCun")};
    if (!plat::menu_exists(menu)) return {};
    // The item is the command whose position number in the menu equals item.
    for (std::uint32_t code : plat::menu_commands(menu))
        if (plat::menu_item_number(menu, code) == item) return {menu, code};
    return {};
}

void set_item(std::int16_t menu, std::int16_t item, const unsigned char* text, bool enable) {
    const Place p = place_of(menu, item);
    if (!p.menu || !plat::menu_item_exists(p.menu, p.code)) return;
    // The first byte is the length and the characters follow it. A null text gives an empty title.
    const std::string title = text ? std::string(reinterpret_cast<const char*>(text + 1), text[0]) : std::string();
    // An empty title keeps the item's current text, since the retitle is skipped.
    if (!title.empty()) plat::set_menu_item_text(p.menu, p.code, plat::macroman_to_utf8(title));
    plat::enable_menu_item(p.menu, p.code, enable && !title.empty());
}

}  // namespace

void checkMenuItem(std::int16_t menu, std::int16_t item, std::int16_t on) {
    const Place p = place_of(menu, item);
    if (!p.menu) return;
    plat::set_menu_item_mark(p.menu, p.code, on ? plat::checkMark : plat::noMark);
}

void enableMenuItem(std::int16_t menu, std::int16_t item, const unsigned char* text) {
    set_item(menu, item, text, true);
}

void disableMenuItem(std::int16_t menu, std::int16_t item, const unsigned char* text) {
    set_item(menu, item, text, false);
}

void offer_undo(std::int16_t menu, std::int16_t table, std::int16_t index) {
    unsigned char text[256];
    GetMyLocalPascalString(text, table, index);
    enableMenuItem(menu, module_undo_item, text);
}

}  // namespace drav

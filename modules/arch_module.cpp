// The architectural module: Styles, Break Lines and Text Setup of the
// Architectural menu.
#include "base/messages.h"
#include "api/api_calls.h"
#include "modules/lib/break_lines.h"
#include "modules/lib/module_event.h"
#include "modules/lib/module_menus.h"
#include "modules/lib/style_presets.h"
#include "modules/lib/text_setup.h"
#include "modules/modules.h"

namespace drav {

namespace {

// Bundles the resource, dialog and item numbers that the shared set_styles, break_lines and
// text_setup routines read, so all three menu commands work from this one table.
constexpr ModuleTable arch_table{
    .menu = arch_module_menu,
    .alert_table = 5002,
    .style_table = 1550,
    .styles_dialog = 5006,
    .styles_second_page = 752,
    .last_preset_button = 12,
    // Items 11 and 12 are presets themselves: the highlights lie beyond them.
    .preset_frame = 10,
    .second_page_offset = 6,
    .page_item = 28,
    .custom_item = 29,
    .custom_dialog = 753,
    .ok_clears_marks = false,
    .custom_cancel_shows_level = false,
    .break_dialog = 5005,
    .long_preset = 17,
    .short_preset = 18,
    .long_undo = {5000, 2},
    .short_undo = {5000, 3},
    .text_dialog = 5004,
    .text_table = 1555,
    .width_field = 2,
    .height_field = 3,
    .text_presets_style = false,
};

// Menu item numbers that doMenus routes; any other item of this menu does nothing.
constexpr std::int16_t styles_item = 3, break_item = 4, text_item = 6;

// Always returns 1, so doOpen never takes its early return.
std::int16_t checkVersion() { return 1; }

void doOpen() {
    if (!checkVersion()) return;
    unsigned char text[256];
    // The 256-byte buffer holds the largest Pascal string, a length byte plus 255 characters;
    // string 1 of resource 5000 becomes the undo item's text as it is disabled at startup.
    GetMyLocalPascalString(text, 5000, 1);
    disableMenuItem(arch_module_menu, module_undo_item, text);
}

void doMenus(std::int16_t menu, std::int16_t item) {
    // Events for any other menu are ignored.
    if (menu != arch_module_menu) return;
    if (item == styles_item) ArchSetStyles();
    if (item == break_item) ArchBreakLines();
    if (item == text_item) ArchTextSetup();
}

}  // namespace

void ArchSetStyles() { set_styles(arch_table); }
void ArchBreakLines() { break_lines(arch_table); }
void ArchTextSetup() { text_setup(arch_table); }

// The raw event is read once; startup and menu codes are handled and every other code is ignored.
void ArchMain(CustomEventRec* event) {
    const ModuleEvent e = read_module_event(event);
    if (e.code == ev_startup) doOpen();
    if (e.code == ev_menu) doMenus(e.a, e.b);
}

}  // namespace drav

// "Drawing Options": what the drawing shows, as bits of `swaper`. Bits the
// window has no box for (grid, cursor style, hatch lines, ...) pass through.
#include <cstdint>

#include "commands/interaction/blink.h"
#include "dialogs/common/edit_fields.h"
#include "dialogs/common/settings_window.h"
#include "dialogs/levels_views/view_windows.h"
#include "display/graphics_unit.h"
#include "platform/ui/dialogs.h"
#include "store/settings.h"

namespace drav {

namespace {

// Pairs a checkbox item id with the bit of swaper that it shows.
struct OptionBox {
    int id;
    std::uint16_t mask;
};
constexpr OptionBox option_boxes[] = {
    {3, sw_midmarks},         {4, sw_templates},     {5, sw_symbols_expanded},
    {6, sw_marked_pieces},    {7, sw_blink},         {8, sw_wide_strokes},
};

void SetInitialValues(DialogPtr window) {
    // A box is checked when its bit is set in swaper.
    for (const OptionBox& b : option_boxes) plat::set_item_value(control0(window, b.id), (swaper & b.mask) ? 1 : 0);
}

void HarvestValues(DialogPtr window) {
    // Starting from the current swaper keeps every bit that has no box. Only the six masked bits
    // can change.
    std::uint16_t word = swaper;
    for (const OptionBox& b : option_boxes) {
        std::int16_t on = 0;
        GetValueFromCheckBoxControl(control0(window, b.id), &on);
        // Only a value of exactly 1 sets the bit. Any other value clears it; for example, box 7
        // left unchecked clears sw_blink.
        word = static_cast<std::uint16_t>(on == 1 ? (word | b.mask) : (word & ~b.mask));
    }
    swaper = word;
}

bool OptionsEventHandlerProc(DialogPtr window, std::uint32_t command) {
    return close_on_ok_cancel(
        window, command,
        [](DialogPtr w) {
            HarvestValues(w);
            return true;
        },
        SketchWindow);
}

}  // namespace

int DrawingOptionsWindow() {
    blink_off();
    return run_settings_window("drav", "Drawing Options", SetInitialValues, OptionsEventHandlerProc, false);
}

}  // namespace drav

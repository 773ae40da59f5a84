/*
 * Edits the symbol placement options held in objopts, and the marked-pieces bit of swaper, in a
 * modal dialog. The check boxes are loaded first. The fixed-scale fields are shown only while
 * their box is checked. The loop runs until item 1 (OK) or item 2 (Cancel), and only OK copies the
 * values back. The clean-up item calls library(3) at once, so Cancel does not undo it.
 */
#include "files/symbol_placement_dialog.h"

#include "base/command_loop.h"
#include "base/idle.h"
#include "base/loop_services.h"
#include "base/tool_options.h"
#include "dialogs/tool_settings/tool_setting_frame.h"
#include "display/screen.h"
#include "files/library_command.h"
#include "platform/ui/dialogs.h"
#include "store/geometry.h"
#include "store/record_store.h"
#include "store/settings.h"

namespace drav {

namespace {

// Item numbers in dialog 634; x_field to last_scale_item are shown and hidden as one range.
constexpr int mirror_box = 3, handle_box = 4, break_box = 5, marked_box = 6, props_box = 7, fixed_box = 8,
              x_field = 9, y_field = 10, last_scale_item = 12, clean_up = 14;

// Showing the scale fields also selects x_field, so typing goes to it.
void show_scales(SettingsDialog& frame, bool on) {
    DialogPtr d = frame.dialog();
    if (on) {
        show_ditem_range(d, x_field, last_scale_item);
        frame.select(x_field);
    } else {
        hide_ditem_range(d, x_field, last_scale_item);
    }
}

}  // namespace

void psymbolsetup() {
    loop_blink_off();
    // info and the idle state are kept here and put back after the dialog, whichever way it ends.
    const ObjectRec kept = info;
    const std::uint16_t was_idle = getidle();
    setidle(0);
    {
        // The inner block closes the frame before the port is reset below; both fields take values
        // from tinyrnum to bigrnum.
        SettingsDialog frame(634, {{x_field, FieldKind::plain, tinyrnum, bigrnum, true},
                                   {y_field, FieldKind::plain, tinyrnum, bigrnum, true}},
                             true);
        if (DialogPtr d = frame.dialog()) {
            setvalue(d, mirror_box, objopts->sym_opt1 ? 1 : 0);
            setvalue(d, handle_box, objopts->sym_opt2 ? 1 : 0);
            setvalue(d, break_box, objopts->sym_opt3 ? 1 : 0);
            setvalue(d, marked_box, (swaper & sw_marked_pieces) ? 1 : 0);
            setvalue(d, props_box, objopts->sym_opt4 ? 1 : 0);
            setvalue(d, fixed_box, objopts->sym_values_on ? 1 : 0);
            frame.put(x_field, objopts->sym_value1);
            frame.put(y_field, objopts->sym_value2);
            frame.show(x_field);
            show_scales(frame, objopts->sym_values_on != 0);
            int item;
            while ((item = frame.next()) != 1 && item != 2) {
                switch (item) {
                case mirror_box:
                case handle_box:
                case break_box:
                case marked_box:
                // These boxes only toggle; nothing is stored until OK.
                case props_box: markbox(d, item); break;
                case fixed_box:
                    markbox(d, fixed_box);
                    show_scales(frame, getvalue(d, fixed_box) != 0);
                    break;
                case clean_up: library(3); break;
                default: break;
                }
            }
            if (item == 1) {
                objopts->sym_opt1 = static_cast<std::int16_t>(getvalue(d, mirror_box));
                objopts->sym_opt2 = static_cast<std::int16_t>(getvalue(d, handle_box));
                objopts->sym_opt3 = static_cast<std::int16_t>(getvalue(d, break_box));
                // Sets or clears the one swaper bit, leaving its other bits as they were.
                if (getvalue(d, marked_box))
                    swaper |= sw_marked_pieces;
                else
                    swaper &= static_cast<std::uint16_t>(~sw_marked_pieces);
                objopts->sym_opt4 = static_cast<std::int16_t>(getvalue(d, props_box));
                objopts->sym_values_on = static_cast<std::int16_t>(getvalue(d, fixed_box));
                objopts->sym_value1 = frame.value(x_field);
                objopts->sym_value2 = frame.value(y_field);
            }
        }
    }
    plat::set_port(whichdrawPort());
    info = kept;
    loop_setup();
    setidle(was_idle);
}

}  // namespace drav

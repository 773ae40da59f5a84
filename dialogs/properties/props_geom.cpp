#include "dialogs/properties/props_geom.h"

#include "base/command_loop.h"
#include "base/idle.h"
#include "dialogs/info/info_dialogs.h"
#include "dialogs/properties/props_windows.h"
#include "display/selection_display.h"
#include "store/object_walk.h"
#include "store/record_ops.h"
#include "store/selection_state.h"

namespace drav {

void modify_props_geom(int mode) {
    const std::uint16_t was = getidle();
    setidle(0);
    props_geom_mode = static_cast<std::uint16_t>(mode);
    auto selection = [] { return macgroup ? objs_in_grp > 0 : there_are_objects() != 0; };
    while (props_geom_mode != 0 && selection()) {
        if (props_geom_mode == 2) {
            // The object information, as its menu item shows it.
            quit = aborted = 0;
            show_info();
        } else {
            // A window that cannot open leaves 0, so the loop ends.
            props_geom_mode = 0;
            if (macgroup)
                GroupPropertiesWindow();
            else
                ObjectPropertiesWindow();
        }
    }
    setidle(was);
    if (!macgroup && okindx(&indx)) showonoff(indx, 1);
}

}  // namespace drav

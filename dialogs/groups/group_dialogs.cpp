/*
 * Runs the add/remove dialog for a selection window and lends the three group-building dialogs to
 * the group builder.
 */
#include "dialogs/groups/group_dialogs.h"

#include "commands/edit/selection_group.h"
#include "dialogs/common/dialog_helpers.h"
#include "dialogs/groups/selection_criteria.h"
#include "dialogs/tool_settings/tool_setting_frame.h"
#include "display/list_replay.h"
#include "store/group_build.h"

namespace drav {

void buildbyfence(double x, double y, double width, double height) {
    // Item numbers of dialog 630; 5 and 6 form the radio pair.
    constexpr int add = 1, remove = 2, cancel = 3, touched = 5, others = 6;
    SettingsDialog frame(630, {}, true);
    DialogPtr d = frame.dialog();
    if (!d) return;
    int choice = touched;
    markbutton(d, touched, others, choice);
    frame.show(0);
    // Only Add, Remove, Cancel or the radio pair do anything; other hits are ignored.
    for (;;) {
        const int item = frame.next();
        if (item == touched || item == others) {
            choice = item;
            markbutton(d, touched, others, choice);
        } else if (item == add || item == remove) {
            // `adding` must be set before setfindfence runs. The window's corners are (x, y) and
            // (x + width, y + height), and choice 5 or 6 is passed on.
            adding = item == add ? 1 : 0;
            setfindfence(x, y, x + width, y + height, static_cast<std::int16_t>(choice));
            return;
        } else if (item == cancel) {
            return;
        }
    }
}

void install_group_dialogs() {
    GroupDialogs g;
    g.by_window = buildbyfence;
    g.by_properties = buildbyprop;
    g.by_kind = buildbyobject;
    set_group_dialogs(g);
}

}  // namespace drav

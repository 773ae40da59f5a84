/*
 * Holds the fillet command's two radius dialogs, handed to it by install_fillet_radius_dialogs.
 * Both show the current fillet radius in a length field and pass the confirmed value to a
 * try_radius callback. The line-and-arc dialog returns the callback's answer after a single OK.
 * The two-arc dialog stays up, refreshing its info texts, until the callback succeeds or Cancel is
 * pressed.
 */
#include "dialogs/command_dialogs/fillet_radius_dialogs.h"

#include <algorithm>

#include "commands/edit/fillet.h"
#include "dialogs/tool_settings/tool_setting_frame.h"
#include "store/geometry.h"
#include "store/number_text.h"
#include "store/settings.h"

namespace drav {

namespace {

// The info texts fill dialog items 5 through 12.
constexpr int first_info = 5, info_items = 8;

void show_texts(DialogPtr d, void (*texts)(std::string* t, int again), int again) {
    std::string t[info_items];
    // again is 0 on the first showing and 1 after a radius that gave no fillet.
    texts(t, again);
    for (int i = 0; i < info_items; ++i) set_item(d, first_info + i, t[i].c_str());
}

}  // namespace

int line_arc_radius_dialog(double minimum, int (*try_radius)(double)) {
    constexpr int smallest = 5, field = 7;
    // An arc without size could not be stored: the field's range starts
    // above 0 even where the line cuts the circle.
    SettingsDialog frame(448, {{field, FieldKind::length, std::max(minimum, tinyrnum), bigrnum, true}}, true);
    DialogPtr d = frame.dialog();
    if (!d) return 0;
    char text[number_text_size];
    real_to_string(minimum, text, 1);
    set_item(d, smallest, text);
    frame.put(field, users_defs.fillet_radius);
    frame.show(field);
    int item;
    // Only OK (1) or Cancel (2) ends the loop.
    while ((item = frame.next()) != 1 && item != 2) {
    }
    if (item != 1) return 0;
    return try_radius(frame.value(field));
}

int arcs_radius_dialog(int (*try_radius)(double), void (*texts)(std::string* t, int again)) {
    constexpr int field = 4;
    SettingsDialog frame(449, {{field, FieldKind::length, tinyrnum, bigrnum, true}}, true);
    DialogPtr d = frame.dialog();
    if (!d) return 0;
    show_texts(d, texts, 0);
    frame.put(field, users_defs.fillet_radius);
    frame.show(field);
    for (;;) {
        const int item = frame.next();
        if (item == 2) return 0;
        if (item != 1) continue;
        if (try_radius(frame.value(field))) return 1;
        show_texts(d, texts, 1);
        // The field is selected again so a new radius can be typed straight away.
        frame.select(field);
    }
}

void install_fillet_radius_dialogs() { set_fillet_radius_dialogs(line_arc_radius_dialog, arcs_radius_dialog); }

}  // namespace drav

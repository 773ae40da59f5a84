// The option dialogs of the construct palette's commands.
#include <algorithm>

#include "dialogs/tool_settings/construct_settings.h"

#include "base/tool_options.h"
#include "dialogs/tool_settings/tool_setting_frame.h"
#include "platform/ui/dialogs.h"
#include "store/geometry.h"
#include "store/settings.h"

namespace drav {

// When breaksetup finds this nonzero, it disables whichever of the command buttons 3 to 5 are not
// marked.
std::uint16_t inconbreak = 0;

namespace {

// Marks the button of `value` in the radio group first..last (value + base);
// a stored value outside the group shows as its nearest button.
void mark_value(DialogPtr d, int first, int last, int base, int value) {
    // Example: mark_value(d, 3, 5, 2, 1) marks item 3, while a stored 7 gives 9, which is clamped
    // to item 5.
    markbutton(d, first, last, std::clamp(value + base, first, last));
}

// Narrows dialog values to the 16-bit option fields.
std::int16_t i16(int v) { return static_cast<std::int16_t>(v); }

// The break dialog's items that follow the command chosen in items 3-5.
void break_command_chosen(DialogPtr d, int item) {
    // Item 3 shows items 6 to 9 and hides 10 to 15. Item 4 shows 12 and 13, and 14 and 15 only
    // while 13 is set. Item 5 shows 10 and 11 alone.
    if (item == 3) {
        hide_ditem_range(d, 10, 15);
        markbutton(d, 3, 5, 3);
        show_ditem_range(d, 6, 9);
        return;
    }
    hide_ditem_range(d, 6, 9);
    markbutton(d, 3, 5, item);
    if (item == 4) {
        hide_ditem_range(d, 10, 11);
        show_ditem_range(d, 12, 13);
        if (getvalue(d, 13))
            show_ditem_range(d, 14, 15);
        else
            hide_ditem_range(d, 14, 15);
    } else {
        hide_ditem_range(d, 12, 13);
        show_ditem_range(d, 10, 11);
        hide_ditem_range(d, 14, 15);
    }
}

// Item 5 of the parallel dialog: several copies show the count instead of
// the arc direction.
void parallel_copies_shown(DialogPtr d) {
    if (getvalue(d, 5)) {
        hide_ditem_range(d, 6, 6);
        show_ditem_range(d, 7, 8);
    } else {
        show_ditem_range(d, 6, 6);
        hide_ditem_range(d, 7, 8);
    }
}

}  // namespace

int extsetup() {
    SettingsDialog frame(487, {}, true);
    DialogPtr d = frame.dialog();
    // A dialog that cannot be made answers 0, as a Cancel does.
    if (!d) return 0;
    mark_value(d, 3, 4, 3, objopts->extend_opt1);
    mark_value(d, 5, 6, 5, objopts->extend_opt2);
    // The second pair, items 5 and 6, is shown only while the first choice is item 3, that is, a
    // stored extend_opt1 of 0.
    if (objopts->extend_opt1 != 0) hide_ditem_range(d, 5, 6);
    frame.show(0);
    int item;
    // The loop ends only on item 1 (OK) or 2 (Cancel); every other item just updates the marks and
    // what is shown.
    while ((item = frame.next()) != 1 && item != 2) {
        if (item == 3) {
            markbutton(d, 3, 4, 3);
            show_ditem_range(d, 5, 6);
        } else if (item == 4) {
            markbutton(d, 3, 4, 4);
            hide_ditem_range(d, 5, 6);
        } else if (item == 5 || item == 6) {
            markbutton(d, 5, 6, item);
        }
    }
    if (item == 1) {
        // Read back with the same bases the marks were set with.
        objopts->extend_opt1 = whichmarked(d, 3, 4, 3);
        objopts->extend_opt2 = whichmarked(d, 5, 6, 5);
    }
    return item == 1;
}

int breaksetup() {
    SettingsDialog frame(488, {}, true);
    DialogPtr d = frame.dialog();
    if (!d) return 0;
    // Base 2 puts break_opt1 values 1 to 3 on items 3 to 5, and base 5 puts break_opt2 values 1 to
    // 3 on items 6 to 8.
    mark_value(d, 3, 5, 2, objopts->break_opt1);
    mark_value(d, 6, 8, 5, objopts->break_opt2);
    setvalue(d, 9, objopts->break_opt3 ? 1 : 0);
    mark_value(d, 10, 11, 10, objopts->break_opt4);
    mark_value(d, 12, 13, 12, objopts->break_opt5);
    mark_value(d, 14, 15, 14, objopts->break_opt6);
    // The starting visibility matches what break_command_chosen gives for the marked command. With
    // command 3, item 9 is also hidden while item 6 is marked, as a click on item 6 does.
    if (getvalue(d, 3)) {
        hide_ditem_range(d, 10, 15);
        if (getvalue(d, 6)) hide_ditem_range(d, 9, 9);
    } else if (getvalue(d, 4)) {
        hide_ditem_range(d, 6, 11);
        if (!getvalue(d, 13)) hide_ditem_range(d, 14, 15);
    } else {
        hide_ditem_range(d, 6, 9);
        hide_ditem_range(d, 12, 15);
    }
    // The running break command keeps its kind.
    if (inconbreak)
        for (int i = 3; i <= 5; ++i)
            if (!getvalue(d, i)) buttonOff(d, i);
    frame.show(0);
    int item;
    while ((item = frame.next()) != 1 && item != 2) {
        switch (item) {
        case 3:
        case 4:
        case 5: break_command_chosen(d, item); break;
        case 6:
            // Item 6 hides the box of item 9; items 7 and 8 bring it back.
            hide_ditem_range(d, 9, 9);
            markbutton(d, 6, 8, 6);
            break;
        case 7:
        case 8:
            show_ditem_range(d, 9, 9);
            markbutton(d, 6, 8, item);
            break;
        case 9: markbox(d, 9); break;
        case 10:
        case 11: markbutton(d, 10, 11, item); break;
        case 12:
        case 13:
            // Item 13 marked brings items 14 and 15 in, and item 12 hides them again.
            markbutton(d, 12, 13, item);
            if (getvalue(d, 13))
                show_ditem_range(d, 14, 15);
            else
                hide_ditem_range(d, 14, 15);
            break;
        case 14:
        case 15: markbutton(d, 14, 15, item); break;
        default: break;
        }
    }
    if (item == 1) {
        objopts->break_opt1 = whichmarked(d, 3, 5, 2);
        objopts->break_opt2 = whichmarked(d, 6, 8, 5);
        // Item 9 is a check box, stored as 0 or 1.
        objopts->break_opt3 = i16(getvalue(d, 9) ? 1 : 0);
        objopts->break_opt4 = whichmarked(d, 10, 11, 10);
        objopts->break_opt5 = whichmarked(d, 12, 13, 12);
        objopts->break_opt6 = whichmarked(d, 14, 15, 14);
    }
    return item == 1;
}

int fillsetup() {
    constexpr int radius_field = 4;
    // The fillet radius lives in users_defs, and the two radio groups live in objopts.
    SettingsDialog frame(489, {{radius_field, FieldKind::length, tinyrnum, bigrnum, true}}, true);
    DialogPtr d = frame.dialog();
    if (!d) return 0;
    frame.put(radius_field, users_defs.fillet_radius);
    mark_value(d, 5, 6, 5, objopts->fillet_opt2);
    // fillet_opt2 sits on items 5 and 6 and fillet_opt1 on items 7 to 9, each with its first item
    // as base.
    mark_value(d, 7, 9, 7, objopts->fillet_opt1);
    frame.show(radius_field);
    int item;
    while ((item = frame.next()) != 1 && item != 2) {
        if (item == 5 || item == 6) markbutton(d, 5, 6, item);
        if (item >= 7 && item <= 9) markbutton(d, 7, 9, item);
    }
    if (item == 1) {
        users_defs.fillet_radius = frame.value(radius_field);
        objopts->fillet_opt2 = whichmarked(d, 5, 6, 5);
        objopts->fillet_opt1 = whichmarked(d, 7, 9, 7);
    }
    return item == 1;
}

int chamsetup() {
    constexpr int angle_field = 4, distance_field = 6;
    SettingsDialog frame(491,
                         {{angle_field, FieldKind::angle, -bigrnum, bigrnum},
                          {distance_field, FieldKind::length, tinyrnum, bigrnum, true}},
                         true);
    if (!frame.dialog()) return 0;
    // The chamfer angle is kept in radians and edited in degrees; adjust_rotation is applied to it
    // on the way back.
    frame.put(angle_field, raddeg(objopts->chamfer_value1));
    frame.put(distance_field, objopts->chamfer_value2);
    frame.show(angle_field);
    int item;
    // With no buttons to mark, the loop only waits for item 1 or 2.
    while ((item = frame.next()) != 1 && item != 2) {
    }
    if (item == 1) {
        objopts->chamfer_value1 = adjust_rotation(degrad(frame.value(angle_field)));
        objopts->chamfer_value2 = frame.value(distance_field);
    }
    return item == 1;
}

int normalsetup() {
    constexpr int length_field = 4;
    // Its lower bound is r_zero, not the tinyrnum used for the fillet and chamfer distances.
    SettingsDialog frame(490, {{length_field, FieldKind::length, r_zero, bigrnum}}, true);
    if (!frame.dialog()) return 0;
    frame.put(length_field, objopts->normal_value);
    frame.show(length_field);
    int item;
    while ((item = frame.next()) != 1 && item != 2) {
    }
    if (item == 1) objopts->normal_value = frame.value(length_field);
    return item == 1;
}

int parallelsetup() {
    constexpr int distance_field = 4, count_field = 8;
    // The count field is limited to 1 to 32767, so i16 stores it without wrapping.
    SettingsDialog frame(450,
                         {{distance_field, FieldKind::length, r_zero, bigrnum},
                          {count_field, FieldKind::integer, 1, 32767}},
                         true);
    DialogPtr d = frame.dialog();
    if (!d) return 0;
    frame.put(distance_field, users_defs.parallel_distance);
    setvalue(d, 5, objopts->par_opt1 ? 1 : 0);
    setvalue(d, 6, objopts->par_opt3 ? 1 : 0);
    frame.put(count_field, objopts->par_opt4);
    // Called before show, so the first view already hides the unused row.
    parallel_copies_shown(d);
    frame.show(distance_field);
    int item;
    while ((item = frame.next()) != 1 && item != 2) {
        if (item == 5) {
            markbox(d, 5);
            parallel_copies_shown(d);
        } else if (item == 6) {
            markbox(d, 6);
        }
    }
    if (item == 1) {
        users_defs.parallel_distance = frame.value(distance_field);
        objopts->par_opt1 = i16(getvalue(d, 5) ? 1 : 0);
        objopts->par_opt3 = i16(getvalue(d, 6) ? 1 : 0);
        // The copy count is stored even while its field, item 8, is hidden by a cleared item 5.
        objopts->par_opt4 = i16(frame.value(count_field));
    }
    return item == 1;
}

int isosetup() {
    constexpr int angle_field = 9;
    // The isometric angle is edited in degrees between r_five and 85.0, and stored in radians.
    SettingsDialog frame(493, {{angle_field, FieldKind::angle, r_five, 85.0}}, true);
    DialogPtr d = frame.dialog();
    if (!d) return 0;
    frame.keep_typed_text();
    // Base 2 maps iso_opt1 values 1 to 3 onto items 3 to 5.
    mark_value(d, 3, 5, 2, objopts->iso_opt1);
    mark_value(d, 6, 7, 6, objopts->iso_opt2);
    frame.put(angle_field, raddeg(users_defs.iso_angle));
    mark_value(d, 10, 11, 10, objopts->iso_opt3);
    frame.show(angle_field);
    int item;
    while ((item = frame.next()) != 1 && item != 2) {
        if (item >= 3 && item <= 5) markbutton(d, 3, 5, item);
        if (item == 6 || item == 7) markbutton(d, 6, 7, item);
        if (item == 10 || item == 11) markbutton(d, 10, 11, item);
    }
    if (item == 1) {
        objopts->iso_opt1 = whichmarked(d, 3, 5, 2);
        objopts->iso_opt2 = whichmarked(d, 6, 7, 6);
        users_defs.iso_angle = degrad(frame.value(angle_field));
        objopts->iso_opt3 = whichmarked(d, 10, 11, 10);
    }
    return item == 1;
}

}  // namespace drav

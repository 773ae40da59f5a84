// The copy, scale and explode settings.
#include "base/tool_options.h"
#include "dialogs/tool_settings/tool_setting_dialogs.h"
#include "dialogs/tool_settings/tool_setting_frame.h"
#include "platform/ui/dialogs.h"

namespace drav {

// While nonzero, showcopy turns off mode buttons 4 to 7.
std::uint16_t inmodcopy = 0;

namespace {

// Item numbers in resource 480: the count belongs to mode 2's items 8-9, columns and rows to mode
// 3's items 10-13, and the circle angle, count and rotation to mode 4's items 14-19.
constexpr int count_field = 9, cols_field = 12, rows_field = 13, angle_field = 17, circ_count_field = 18,
              rotation_field = 19;

}  // namespace

// Mode 1 hides every item 8-19; modes 2, 3 and 4 show only their own group and select its first
// field. Any other mode leaves visibility as it is. Hidden fields are skipped by the frame's check
// on OK.
void showcopy(DialogPtr dialog, int mode) {
    switch (mode) {
    case 1: hide_ditem_range(dialog, 8, 19); break;
    case 2:
        hide_ditem_range(dialog, 10, 19);
        show_ditem_range(dialog, 8, 9);
        select_text(dialog, count_field);
        break;
    case 3:
        hide_ditem_range(dialog, 8, 9);
        hide_ditem_range(dialog, 14, 19);
        show_ditem_range(dialog, 10, 13);
        select_text(dialog, cols_field);
        break;
    case 4:
        hide_ditem_range(dialog, 8, 13);
        show_ditem_range(dialog, 14, 19);
        select_text(dialog, angle_field);
        break;
    default: break;
    }
    // The mode cannot change under a running copy.
    if (inmodcopy)
        for (int i = 4; i <= 7; ++i) buttonOff(dialog, i);
}

int copysetup() {
    SettingsDialog frame(480,
                         {{count_field, FieldKind::integer, 1, 32767},
                          {cols_field, FieldKind::integer, 1, 32767},
                          {rows_field, FieldKind::integer, 1, 32767},
                          {angle_field, FieldKind::angle, 0.0, 360.0},
                          {circ_count_field, FieldKind::integer, 1, 32767},
                          {rotation_field, FieldKind::angle, 0.0, 360.0}},
                         true);
    DialogPtr d = frame.dialog();
    if (!d) return 0;
    // A stored mode outside 1..4 falls back to 1, so 0 or 5 shows as button 4; button ids are the
    // mode plus 3.
    const int mode = objopts->copy_mode >= 1 && objopts->copy_mode <= 4 ? objopts->copy_mode : 1;
    markbutton(d, 4, 7, mode + 3);
    frame.put(count_field, objopts->copy_count);
    frame.put(cols_field, objopts->copy2_count1);
    frame.put(rows_field, objopts->copy2_count2);
    frame.put(circ_count_field, objopts->circ_count);
    frame.put(angle_field, objopts->circ_value1);
    frame.put(rotation_field, objopts->circ_value2);
    // show selects the count field first; showcopy then hides the groups of other modes and
    // selects the chosen mode's first field.
    frame.show(count_field);
    showcopy(d, mode);
    int item;
    while ((item = frame.next()) != 1 && item != 2) {
        if (item >= 4 && item <= 7) {
            markbutton(d, 4, 7, item);
            showcopy(d, item - 3);
            // Indexed by item minus 4: button 5 gives the count, 6 the columns and 7 the angle.
            // Button 4 (mode 1) has no field, so its 0 entry is never used. frame.select also
            // moves the frame's current field, which the select_text inside showcopy does not.
            const int first[] = {0, count_field, cols_field, angle_field};
            if (item > 4) frame.select(first[item - 4]);
        }
    }
    // Values come from the frame, so a field the user never typed into still yields the number put
    // from objopts. The integer ranges stop at 32767, so the casts to int16 keep the value.
    if (item == 1) {
        objopts->copy_mode = whichmarked(d, 4, 7, 3);
        objopts->copy_count = static_cast<std::int16_t>(frame.value(count_field));
        objopts->copy2_count1 = static_cast<std::int16_t>(frame.value(cols_field));
        objopts->copy2_count2 = static_cast<std::int16_t>(frame.value(rows_field));
        objopts->circ_count = static_cast<std::int16_t>(frame.value(circ_count_field));
        objopts->circ_value1 = frame.value(angle_field);
        objopts->circ_value2 = frame.value(rotation_field);
    }
    return item == 1;
}

int sclsetup(int group) {
    // Resource 483 serves a group and adds items 15-17; 482 does not.
    constexpr int factor_field = 10, fx_field = 13, fy_field = 14;
    // Undoing a scale divides by its factors: a factor must be above 0.
    constexpr double least_factor = 1e-10;
    SettingsDialog frame(group ? 483 : 482,
                         {{factor_field, FieldKind::plain, least_factor, 1e200, true},
                          {fx_field, FieldKind::plain, least_factor, 1e200, true},
                          {fy_field, FieldKind::plain, least_factor, 1e200, true}},
                         true);
    DialogPtr d = frame.dialog();
    if (!d) return 0;
    // Stored codes to buttons: scale_opt1 of 2 marks 4, else 3; scale_opt2 of 1 marks 5, else 6;
    // scale_opt3 of 1 marks 7, else 8.
    markbutton(d, 3, 4, objopts->scale_opt1 == 2 ? 4 : 3);
    markbutton(d, 5, 6, objopts->scale_opt2 == 1 ? 5 : 6);
    markbutton(d, 7, 8, objopts->scale_opt3 == 1 ? 7 : 8);
    frame.put(factor_field, objopts->scale_value1);
    frame.put(fx_field, objopts->scale_value2);
    frame.put(fy_field, objopts->scale_value3);
    if (group) {
        // Both flags set marks item 17; otherwise 15 and 16 take the two flags one by one.
        if (objopts->scale_opt5 && objopts->scale_opt4) {
            markbutton(d, 15, 17, 17);
        } else {
            markbutton(d, 15, 17, 0);
            setvalue(d, 15, objopts->scale_opt5 ? 1 : 0);
            setvalue(d, 16, objopts->scale_opt4 ? 1 : 0);
        }
    }
    // Button 3 hides items 7-14, leaving 5-6. Otherwise 5-6 are hidden and button 7 keeps only the
    // factor field (9-10) while button 8 keeps the two separate factors (11-14), which then take
    // the first selection.
    int first = factor_field;
    if (getvalue(d, 3)) {
        hide_ditem_range(d, 7, 14);
    } else {
        hide_ditem_range(d, 5, 6);
        if (getvalue(d, 7)) {
            hide_ditem_range(d, 11, 14);
        } else {
            hide_ditem_range(d, 9, 10);
            first = fx_field;
        }
    }
    frame.show(first);
    int item;
    while ((item = frame.next()) != 1 && item != 2) {
        // A hit on an item already on is skipped, so pressing the marked button again neither
        // re-shows items nor moves the selection.
        if (getvalue(d, item) != 0 && item >= 3 && item <= 17) continue;  // already chosen
        switch (item) {
        case 3:
            hide_ditem_range(d, 7, 14);
            show_ditem_range(d, 5, 6);
            markbutton(d, 3, 4, 3);
            break;
        case 4:
            hide_ditem_range(d, 5, 6);
            show_ditem_range(d, 7, 8);
            if (getvalue(d, 7)) {
                show_ditem_range(d, 9, 10);
                frame.select(factor_field);
            } else {
                show_ditem_range(d, 11, 14);
                frame.select(fx_field);
            }
            markbutton(d, 3, 4, 4);
            break;
        case 5:
        case 6: markbutton(d, 5, 6, item); break;
        case 7:
            hide_ditem_range(d, 11, 14);
            show_ditem_range(d, 9, 10);
            markbutton(d, 7, 8, 7);
            frame.select(factor_field);
            break;
        case 8:
            hide_ditem_range(d, 9, 10);
            show_ditem_range(d, 11, 14);
            markbutton(d, 7, 8, 8);
            frame.select(fx_field);
            break;
        case 15:
        case 16:
        case 17:
            // Without a group the dialog has no items 15-17 to mark, so hits there are ignored.
            if (group) markbutton(d, 15, 17, item);
            break;
        default: break;
        }
    }
    if (item == 1) {
        objopts->scale_opt1 = static_cast<std::int16_t>(getvalue(d, 4) ? 2 : 1);
        objopts->scale_opt2 = static_cast<std::int16_t>(getvalue(d, 5) ? 1 : 0);
        objopts->scale_opt3 = static_cast<std::int16_t>(getvalue(d, 7) ? 1 : 0);
        objopts->scale_value1 = frame.value(factor_field);
        objopts->scale_value2 = frame.value(fx_field);
        objopts->scale_value3 = frame.value(fy_field);
        if (group) {
            // Item 17 stores both flags as 1; otherwise each comes from its own box.
            if (getvalue(d, 17)) {
                objopts->scale_opt5 = 1;
                objopts->scale_opt4 = 1;
            } else {
                objopts->scale_opt5 = static_cast<std::int16_t>(getvalue(d, 15) ? 1 : 0);
                objopts->scale_opt4 = static_cast<std::int16_t>(getvalue(d, 16) ? 1 : 0);
            }
        }
    }
    return item == 1;
}

int explsetup() {
    constexpr int parts_field = 4;
    // Resource 481 with one integer field from 2 to 1000.
    SettingsDialog frame(481, {{parts_field, FieldKind::integer, 2, 1000}}, true);
    DialogPtr d = frame.dialog();
    if (!d) return 0;
    frame.put(parts_field, objopts->explode_opt);
    frame.show(parts_field);
    // The value just put from objopts, kept for the comparison after OK.
    const double shown = frame.value(parts_field);
    int item;
    // Only OK and Cancel end the loop; next checks the field whenever the user leaves it or
    // presses OK.
    while ((item = frame.next()) != 1 && item != 2) {
    }
    // The frame checked the field only when it was typed into; untouched, it
    // still holds the value shown, and nothing is stored.
    if (item == 1 && frame.value(parts_field) != shown)
        objopts->explode_opt = static_cast<std::int16_t>(frame.value(parts_field));
    return item == 1;
}

}  // namespace drav

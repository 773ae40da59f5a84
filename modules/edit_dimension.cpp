/*
 * Edits linear dimensions through a dialog of picture buttons and, in group mode, sets the end
 * marker of each linear or angular dimension in the group. EditDimension picks the path from the
 * group mode. editDim decodes the record's mode bits into four highlighted Choice groups and runs
 * the dialog through run_modal. It then writes the new bits back, converts the offset when the
 * orientation changed and hands the text to updateDimText. editDimGroup rewrites only the marker
 * bits of each record. Both paths dispose the dialog before writing and write nothing unless OK
 * was hit.
 */
#include <cstdint>
#include <cstring>

#include "base/messages.h"
#include "dialogs/common/dialog_helpers.h"
#include "api/api_calls.h"
#include "modules/lib/dialog_fields.h"
#include "modules/lib/dim_text.h"
#include "modules/lib/module_dialogs.h"
#include "modules/lib/record_fields.h"
#include "modules/modules.h"
#include "platform/ui/dialogs.h"

namespace drav {

namespace {

// Dialog 901 edits one dimension; dialog 902 picks a marker for a whole group.
constexpr int one_dialog_id = 901, group_dialog_id = 902;
constexpr int text_item = 3, text_label = 18, ext_first = 4, ext_last = 7, marker_first = 8, marker_last = 13,
              place_first = 14, place_last = 16, orient_first = 22, orient_last = 24;
// In dialog 902 the markers sit at items 3..8, so a hit minus 3 gives the same marker value as a
// dialog 901 item minus 8.
constexpr int group_marker_first = 3, group_marker_last = 8;
// Pictures: 90100 + the item of dialog 901; the group dialog shows the same markers.
constexpr int picture_base = 90100;
constexpr int selected_chars = 25;
// Vertical text rotation, π/2 to six decimals; editDim compares a text's rotation with it exactly.
constexpr double upright = 1.570796;
// The marker field is bits 6–9 of a linear dimension's mode and bits 4–6 of an angular one's;
// ext_mask holds the extension choice in bits 2–3.
constexpr std::uint16_t marker_mask = 0x03C0, angdim_marker_mask = 0x0070, ext_mask = 0x000C;

enum Orientation { aligned = 0, horizontal = 1, vertical = 2 };

// Vertical wins when both direction bits are set; with neither set the dimension is aligned.
int orientation_of(std::uint16_t bits) {
    if (bits & dim_vertical) return vertical;
    if (bits & dim_horizontal) return horizontal;
    return aligned;
}

// One group of picture buttons, one of them highlighted.
struct Choice {
    int first, last, current;
    // Returns false for an item outside the group, so callers can try the groups in turn.
    // Inverting the old item and then the new one moves the highlight; a hit on the lit item
    // inverts it twice and leaves it lit.
    bool take(DialogPtr dialog, int item) {
        if (item < first || item > last) return false;
        api_invert_item(dialog, static_cast<std::int16_t>(current));
        api_invert_item(dialog, static_cast<std::int16_t>(item));
        current = item;
        return true;
    }
};

void show_pictures(DialogPtr dialog, int first, int last, int picture_first) {
    for (int i = first; i <= last; ++i) set_picture_item(dialog, i, picture_first + i - first);
}

// Every hit reaches on_hit, including the final OK (1) or Cancel (2), so handlers must ignore
// those two. A dialog closed under the loop counts as Cancel.
std::int16_t run_modal(DialogPtr dialog, const auto& on_hit) {
    std::int16_t item = 0;
    while (item != 1 && item != 2) {
        plat::modal_dialog(dialog, apiDlgFilter, &item);
        if (!plat::dialog_alive(dialog)) return 2;
        on_hit(item);
    }
    return item;
}

}  // namespace

// Recomputes the offset o for a turn from one orientation to another, choosing the branch by the
// signs of a, b and o. Vertical to horizontal with a and b of equal sign gives b − o: b = 3, o = 1
// yields 2. Horizontal to aligned with a = 4, b = 3 turns o = 1 into o − b = −2, but keeps o = −1.
// Equal orientations match no branch and return o unchanged.
double convert_dim_offset(int from, int to, double a, double b, double o) {
    const bool an = a < 0, bn = b < 0;
    if (from == horizontal && to == aligned) {
        if (an) return (bn ? o > 0 : o < 0) ? -o : b - o;
        return (bn ? o >= 0 : o <= 0) ? o : o - b;
    }
    if (from == vertical && to == aligned) {
        if (bn) return (an ? o >= 0 : o <= 0) ? o : o - a;
        return (an ? o < 0 : o > 0) ? a - o : -o;
    }
    if (from == aligned && to == horizontal) {
        if (an) return o < 0 ? (bn ? -o : b - o) : (bn ? b - o : -o);
        return (bn ? o >= 0 : o <= 0) ? o : o + b;
    }
    if (from == vertical && to == horizontal) return an == bn ? b - o : o + b;
    if (from == aligned && to == vertical) {
        if (bn) return (an ? o >= 0 : o <= 0) ? o : o + a;
        if (an) return o < 0 ? -o : a - o;
        return o < 0 ? a - o : -o;
    }
    if (from == horizontal && to == vertical) return an == bn ? a - o : o + a;
    return o;
}

// group[0] holds the count and group[1..count] the object indices. Other object types and
// unreadable records are skipped; each rewritten object is selected, then the group is handed back
// through api_set_group.
void editDimGroup(std::int16_t* group) {
    DialogPtr dialog = open_dialog(group_dialog_id);
    if (!dialog) return;
    api_center_dialog(dialog);
    show_pictures(dialog, group_marker_first, group_marker_last, picture_base + marker_first);
    plat::show_dialog(dialog);
    // Stays 0 until a marker is hit; OK with nothing picked changes nothing.
    int choice = 0;
    const std::int16_t item = run_modal(dialog, [&](std::int16_t hit) {
        if (hit < group_marker_first || hit > group_marker_last) return;
        if (choice) api_invert_item(dialog, static_cast<std::int16_t>(choice));
        api_invert_item(dialog, hit);
        choice = hit;
    });
    if (plat::dialog_alive(dialog)) ourdisposdialog1(dialog);
    if (item != 1 || !choice || !group) return;
    // Marker value 0..5. Item 5 gives style 2, which turns linear mode bits 0x0345 into (0x0345 &
    // ~0x03C0) | 0x80 = 0x0085; an angular record gets 2 << 4 in bits 4–6 instead.
    const auto style = static_cast<std::uint16_t>(choice - group_marker_first);
    for (int i = 1; i <= group[0]; ++i) {
        const std::int16_t index = group[i];
        std::int16_t type = 0;
        unsigned char r[module_record_bytes];
        if (!api_getobj_type(index, &type) || !api_get_objrecord(index, r)) continue;
        if (type == api_type_lindim) {
            const std::uint16_t bits = get_u16(r, mrec::dim_mode);
            put_u16(r, mrec::dim_mode, static_cast<std::uint16_t>((bits & ~marker_mask) | style << 6));
        } else if (type == api_type_angdim) {
            const std::uint16_t bits = get_u16(r, mrec::angdim_mode);
            put_u16(r, mrec::angdim_mode, static_cast<std::uint16_t>((bits & ~angdim_marker_mask) | style << 4));
        } else {
            continue;
        }
        rewrite_object(index, r);
        api_set_selobj(index);
    }
    api_set_group(group);
}

void editDim() {
    std::int16_t dim = 0, live = 0, type = 0;
    if (!api_get_selobj(&dim) || !api_getobj_valid(dim, &live) || !live) return;
    api_getobj_type(dim, &type);
    std::int16_t before = 0;
    // A selected dimension text stands for the linear dimension just before it.
    if (type == api_type_text && api_getobj_type(static_cast<std::int16_t>(dim - 1), &before) &&
        before == api_type_lindim) {
        --dim;
        type = api_type_lindim;
    }
    if (type != api_type_lindim) {
        errorMsg(5402, 1);
        return;
    }
    unsigned char r[module_record_bytes];
    if (!api_get_objrecord(dim, r)) return;
    const std::uint16_t bits = get_u16(r, mrec::dim_mode);
    const int old_orientation = orientation_of(bits);
    // Mode bits 0x0048, for example, give ext (0x08 >> 2) = 2 and marker (0x40 >> 6) = 1. Outside
    // placement wins over broken when both bits are set.
    const int ext = (bits & ext_mask) >> 2;
    const int placement = (bits & dim_outside) ? 2 : (bits & dim_broken) ? 1 : 0;
    const int marker = (bits & marker_mask) >> 6;
    const auto text_index = static_cast<std::int16_t>(dim + 1);
    std::int16_t next = 0;
    // A dimension's text, when it has one, is the object right after it.
    const bool has_text = api_getobj_type(text_index, &next) && next == api_type_text;
    // Limits stand in place of the number: measuring again would write the
    // length over the upper one, so an orientation hit lays them out as
    // they are.
    const bool limits = has_text && dim_has_limits(dim);
    char text[256] = {}, shown[256] = {};
    if (has_text) api_gettext_string(text_index, shown);
    // shown keeps the text as read, so the untouched test can tell whether it was edited.
    std::memcpy(text, shown, sizeof text);

    api_clear_message();
    api_cursoroff();
    DialogPtr dialog = open_dialog(one_dialog_id);
    if (!dialog) return;
    api_center_dialog(dialog);
    if (has_text) {
        api_set_item(dialog, text_item, text);
        plat::select_item_text(plat::dialog_item(dialog, text_item), 0, selected_chars);
    } else {
        // Without a text, the field and its label are hidden, and has_text keeps both the
        // read-back and updateDimText from running.
        hide_ditem_range(dialog, text_item, text_item);
        hide_ditem_range(dialog, text_label, text_label);
    }
    show_pictures(dialog, ext_first, ext_last, picture_base + ext_first);
    show_pictures(dialog, marker_first, marker_last, picture_base + marker_first);
    show_pictures(dialog, place_first, place_last, picture_base + place_first);
    show_pictures(dialog, orient_first, orient_last, picture_base + orient_first);
    plat::show_dialog(dialog);
    plat::draw_dialog(dialog);
    // Each group starts on the record's current value; the loop below lights those items.
    Choice orient{orient_first, orient_last, orient_first + old_orientation};
    Choice exts{ext_first, ext_last, ext_first + ext};
    Choice markers{marker_first, marker_last, marker_first + marker};
    Choice places{place_first, place_last, place_first + placement};
    for (const Choice* c : {&orient, &exts, &markers, &places})
        api_invert_item(dialog, static_cast<std::int16_t>(c->current));
    std::int16_t reformat = 0;
    bool touched = false;
    const std::int16_t item = run_modal(dialog, [&](std::int16_t hit) {
        // A turn asks for the text to be laid out again. A later click in the text field drops
        // that request, but touched stays set, so the offset is still converted.
        if (orient.take(dialog, hit)) {
            reformat = 1;
            touched = true;
        } else if (hit == text_item) {
            reformat = 0;
        } else if (!exts.take(dialog, hit) && !markers.take(dialog, hit)) {
            places.take(dialog, hit);
        }
    });
    if (plat::dialog_alive(dialog)) {
        // The field is read before the dialog is disposed, because the item goes with it.
        if (has_text) api_get_item(dialog, text_item, text);
        ourdisposdialog1(dialog);
    }
    if (item != 1) return;

    // The record's field holds 29 characters; a longer text would spill.
    text[mrec::text_field_chars] = 0;
    // Nothing chosen anew writes nothing: laid out again, the texts would
    // leave the places the dimension command gave them.
    const bool untouched = !touched && std::strcmp(text, shown) == 0 && exts.current == ext_first + ext &&
                           markers.current == marker_first + marker && places.current == place_first + placement;
    if (untouched) {
        api_set_selobj(dim);
        return;
    }
    const int orientation = orient.current - orient_first;
    // The new text and turn go in with the layout: written before it, they
    // would hide which texts beside the number are its tolerances.
    double rot = 0;
    if (has_text) {
        unsigned char t[module_record_bytes];
        if (api_get_objrecord(text_index, t)) rot = get_f64(t, mrec::rotation);
        // A horizontal turn lays the text flat and a vertical one sets it upright; aligned keeps
        // the text's own rotation.
        if (orientation == horizontal && rot != 0) rot = 0;
        if (orientation == vertical && rot != upright) rot = upright;
    }
    std::uint16_t mode = get_u16(r, mrec::dim_mode);
    // The marker bits are replaced. The placement, ext and direction bits are cleared and set anew
    // from the chosen items, and every other bit stays as read. Items 15 and 6, for example, add
    // dim_broken and 2 << 2 = 0x08.
    mode = static_cast<std::uint16_t>((mode & ~marker_mask) | (markers.current - marker_first) << 6);
    mode &= static_cast<std::uint16_t>(~(dim_broken | dim_outside | ext_mask | dim_horizontal | dim_vertical));
    if (places.current - place_first == 1) mode |= dim_broken;
    if (places.current - place_first == 2) mode |= dim_outside;
    mode |= static_cast<std::uint16_t>((exts.current - ext_first) << 2);
    if (orientation == horizontal) mode |= dim_horizontal;
    if (orientation == vertical) mode |= dim_vertical;
    put_u16(r, mrec::dim_mode, mode);
    // The offset is converted only after an orientation hit. A hit on the current orientation
    // passes two equal orientations, which leaves the offset as it was.
    if (touched) {
        const double o = get_f64(r, mrec::dim_offset);
        put_f64(r, mrec::dim_offset,
                convert_dim_offset(old_orientation, orientation, get_f64(r, mrec::dim_a), get_f64(r, mrec::dim_b), o));
    }
    rewrite_object(dim, r);
    // With limits and a requested layout, the text is written without reformatting and the user is
    // told that the limits were kept.
    const bool kept = limits && reformat;
    if (has_text) updateDimText(dim, kept ? 0 : reformat, 0, -1, text, &rot);
    api_set_selobj(dim);
    api_sketch_window();
    if (kept) say_limits_kept(1);
}

// In group mode the array from api_get_group is freed here after editDimGroup; a null group does
// nothing.
void EditDimension() {
    std::int16_t on = 0;
    api_get_groupmode(&on);
    if (!on) {
        editDim();
        return;
    }
    std::int16_t* group = nullptr;
    api_get_group(&group);
    if (!group) return;
    editDimGroup(group);
    api_free_memory(group);
}

}  // namespace drav

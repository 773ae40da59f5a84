/*
 * Keeps the names read from the hatch pattern file and offers them in dialog 458, along with the
 * pattern scale, rotation and hatch number. sett_hpat fills or clears the name list and hpatavail.
 * get_hpattern shows the list and, on OK, stores the values into objopts and users_defs. It then
 * opens the chosen pattern by its name prefixed with '*'. The chosen row is kept between showings
 * in g_row.
 */
#include "dialogs/command_dialogs/hatch_pattern_dialog.h"

#include "annotation/hatch_pattern.h"
#include "base/idle.h"
#include "base/messages.h"
#include "base/tool_options.h"
#include "dialogs/tool_settings/tool_setting_frame.h"
#include "platform/ui/dialogs.h"
#include "store/geometry.h"
#include "store/settings.h"
#include "store/units.h"

namespace drav {

namespace {

constexpr int item_list = 7, item_scale = 8, item_rotation = 9, item_number = 10, item_scale_note = 11;
constexpr int tbl_pattern_notes = 432, note_inches = 1, note_millimetres = 2, note_drawing = 3;
constexpr double biggest = 1e200;

std::vector<std::string> g_names;
int g_row = 1;  // the row chosen last, kept from one showing to the next

// Pattern lengths are paper lengths exactly when line-style dashes are.
int scale_note() {
    // The note says drawing units unless dashes are measured on paper, and then it names the paper
    // unit.
    if (!(output_defs.flags & of_style_on_paper)) return note_drawing;
    return output_defs.paper_units == uc_millimetre ? note_millimetres : note_inches;
}

}  // namespace

void sett_hpat(int create) {
    g_names.clear();
    g_row = 1;
    hpatavail = 0;
    // Either way the list is cleared first; a failed read leaves hpatavail 0 and no names.
    if (!create) return;
    std::string text;
    if (!pattern_file_text(&text)) return;
    hpatavail = 1;
    g_names = pattern_names(text);
}

const std::vector<std::string>& hatch_pattern_names() { return g_names; }

int get_hpattern() {
    SettingsDialog frame(458,
                         {{item_scale, FieldKind::plain, 0, biggest},
                          {item_rotation, FieldKind::plain, -360, 360},
                          {item_number, FieldKind::integer, 1, 32767}},
                         true);
    if (!frame.dialog()) return 0;
    frame.put(item_scale, objopts->hatch_value2);
    char note[256];
    GetMyLocalCString(note, tbl_pattern_notes, scale_note());
    set_item(frame.dialog(), item_scale_note, note);
    frame.put(item_rotation, raddeg(objopts->hatch_value3));
    patnum = users_defs.hatch_number;
    frame.put(item_number, patnum);
    plat::DItem* list = plat::dialog_item(frame.dialog(), item_list);
    plat::set_entries(list, g_names);
    // A remembered row beyond a shorter list falls back to 1, and an empty list shows no selection
    // (0).
    if (g_row > static_cast<int>(g_names.size())) g_row = 1;
    plat::set_item_value(list, g_names.empty() ? 0 : g_row);
    watch_off();
    frame.show(item_scale);
    int item;
    while ((item = frame.next()) != 1 && item != 2) {
        // A double click on a name is OK, once the fields have passed.
        if (item == item_list && plat::list_double_clicked(list)) plat::post_item_hit(frame.dialog(), 1);
    }
    plat::hide_dialog(frame.dialog());
    int result = 0;
    // With no names, OK changes nothing and the result stays 0.
    if (item == 1 && !g_names.empty()) {
        watch_on();
        const int row = plat::item_value(list);
        // A row outside 1 to the list size, such as 0, is taken as row 1.
        g_row = row >= 1 && row <= static_cast<int>(g_names.size()) ? row : 1;
        objopts->hatch_value3 = degrad(frame.value(item_rotation));
        objopts->hatch_value2 = frame.value(item_scale);
        patnum = static_cast<std::int16_t>(frame.value(item_number));
        users_defs.hatch_number = patnum;
        // Rows count from 1, so row 1 names g_names[0].
        result = open_hpattern("*" + g_names[static_cast<std::size_t>(g_row - 1)]);
        watch_off();
    }
    mess_clear();
    return result;
}

}  // namespace drav

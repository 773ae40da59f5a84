// The named plot specifications: the names the drawing keeps, stored,
// replaced, recalled into the plot style dialog and deleted.
#include <cstring>
#include <string>
#include <vector>

#include "base/messages.h"
#include "base/questions.h"
#include "dialogs/common/dialog_filters.h"
#include "dialogs/plotting/plot_style_dialog.h"
#include "platform/core/text.h"
#include "platform/ui/dialogs.h"
#include "plot/plot_sheets.h"

namespace drav {

namespace {

namespace item {
constexpr int store = 1, cancel = 2, recall = 3, list = 4, remove = 5, name = 8;
}
// The longest specification name the name field accepts.
constexpr int max_name = 7;
constexpr int question_replace_spec = 38;

// Set while the dialog is open.
DialogPtr specDPtr = nullptr;
// The 0-based row last taken; -1 until a row is clicked, so Remove then deletes no list row.
std::int16_t specnum = -1;

// no covers an empty name, a declined replacement or a failed replacement; no_room is a failed
// store under a new name.
enum class Stored { yes, no, no_room };

void take_name_field(DialogPtr d) { get_item(d, item::name, specname); }

// The rows' texts from 0.
std::string row_text(plat::DItem* list, int row) {
    std::string roman;
    plat::utf8_to_macroman(plat::entry_text(list, row + 1), roman);
    return roman;
}

void take_row(plat::DItem* list, int row) {
    specnum = static_cast<std::int16_t>(row);
    std::snprintf(specname, specname_size, "%s", row_text(list, row).c_str());
}

// 1 for a double click on a row.
int dospeclist(plat::DItem* list) {
    // Takes the first selected row, numbering it from 0 for specnum.
    const bool twice = plat::list_double_clicked(list);
    for (int row = 0; row < plat::entry_count(list); ++row) {
        if (!plat::list_row_selected(list, row + 1)) continue;
        take_row(list, row);
        return twice ? 1 : 0;
    }
    return 0;
}

// Stores under the typed name: a name already stored only after the person agrees to replace it,
// with save_spec(0); a new name with save_spec(1).
Stored save_the_spec(DialogPtr d) {
    take_name_field(d);
    if (!specname[0]) return Stored::no;
    if (find_window(specname)) {
        if (ask_yes_cancel(tbl_alerts, question_replace_spec) != reply_yes) return Stored::no;
        return save_spec(0) ? Stored::yes : Stored::no;
    }
    return save_spec(1) ? Stored::yes : Stored::no_room;
}

// A name no set-up has is said, so the window stays for another.
bool stored_or_said() {
    if (find_window(specname)) return true;
    show_insert_error(err_no_such_spec, 0, specname, "", "", "");
    return false;
}

// Deletes through delete_spec_in_info, then rebuilds the list without row specnum when it is in
// range; specnum is reset either way.
void delete_plot_spec(plat::DItem* list) {
    delete_spec_in_info();
    if (specnum >= 0 && specnum < plat::entry_count(list)) {
        std::vector<std::string> rows;
        for (int i = 1; i <= plat::entry_count(list); ++i)
            if (i != specnum + 1) rows.push_back(plat::entry_text(list, i));
        plat::set_entries(list, rows);
    }
    specnum = -1;
}

}  // namespace

void specdialog() {
    DialogPtr d = open_dialog(621);
    if (!d) return;
    // Cancel leaves the name in force as it was, whatever was picked or typed.
    std::string in_force = specname;
    specDPtr = d;
    plat::set_default_item(d, item::store);
    plat::set_cancel_item(d, item::cancel);
    const std::vector<std::string> names = spec_names();
    plat::DItem* list = plat::dialog_item(d, item::list);
    std::vector<std::string> rows;
    for (const std::string& n : names) rows.push_back(plat::macroman_to_utf8(n));
    plat::set_entries(list, rows);
    // The first name becomes specname and its row is selected, but specnum stays -1 until a row is
    // clicked.
    if (!names.empty()) {
        plat::set_list_row_selected(list, 1, true);
        plat::scroll_list_to(list, 1);
        std::snprintf(specname, specname_size, "%s", names[0].c_str());
    }
    specnum = -1;
    // Store starts off and is turned on once the name field holds text.
    buttonOff(d, item::store);
    if (names.empty()) {
        buttonOff(d, item::recall);
        buttonOff(d, item::remove);
    }
    setup_dialog(d);
    plat::show_dialog(d);
    // Typing goes to the name at once.
    select_text(d, item::name);

    bool recall = false, show = false, cancelled = false;
    for (bool done = false; !done;) {
        const std::int16_t hit = ModalDialog(d, fieldKeyFilter);
        switch (hit) {
        case item::store: {
            take_name_field(d);
            // An empty or over-long name turns Store off and leaves the dialog open.
            if (!specname[0] || !check_string_length(d, item::name, max_name)) {
                buttonOff(d, item::store);
                break;
            }
            const Stored s = save_the_spec(d);
            // With no room the name is kept for another try; nothing was stored.
            if (s == Stored::no_room) break;
            // A declined or failed replacement closes the dialog with the fields hidden.
            show = s == Stored::yes;
            done = true;
            break;
        }
        case item::cancel:
            cancelled = true;
            done = true;
            break;
        case item::recall:
            if (!stored_or_said()) break;
            recall = true;
            done = true;
            break;
        case item::list:
            // A single click takes the row's name; a double click recalls it at once.
            if (dospeclist(list)) {
                recall = true;
                done = true;
            }
            break;
        case item::remove:
            if (!stored_or_said()) break;
            delete_plot_spec(list);
            hide_spec_fields();
            done = true;
            break;
        case item::name:
            // Each hit on the name field rereads it, and Store is on only while it holds text.
            take_name_field(d);
            if (specname[0])
                buttonOn(d, item::store);
            else
                buttonOff(d, item::store);
            break;
        default:
            break;
        }
    }
    ourdisposdialog1(d);
    specDPtr = nullptr;
    if (cancelled) {
        std::snprintf(specname, specname_size, "%s", in_force.c_str());
        return;
    }
    // get_spec returns 0 when the name is not found, which hides the fields.
    if (recall) show = get_spec() != 0;
    // A name that was not stored or recalled is not the one in force.
    if (show)
        show_spec_fields();
    else
        hide_spec_fields();
}

}  // namespace drav

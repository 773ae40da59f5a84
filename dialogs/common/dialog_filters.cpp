/*
 * Filters that ModalDialog runs on each event of an old-style modal dialog before the platform's
 * standard filter. Each one copies the event into myEvent and either reports an item through *item
 * or lets the event go on. dlgFilter sets the cursor shape, presses item 1 for Return and Enter,
 * suppresses Escape and carries out the clipboard shortcuts; fieldKeyFilter adds on to it by
 * applying each typed key to the focused field. yncFilter and ycFilter turn answer keys into items
 * 1 to 3, using the letters y, Y, n and N until init_answer_chars reads them from the startup
 * table.
 */
#include "dialogs/common/dialog_filters.h"

#include "base/loop_state.h"
#include "base/messages.h"
#include "platform/ui/cursors.h"

namespace drav {

char yes_char = 'y', yes_Char = 'Y', no_char = 'n', no_Char = 'N';
std::uint16_t wasDown = 0;

namespace {

constexpr std::uint8_t key_return = 13, key_enter = 3, key_escape = 27;

bool is_key(const plat::EventRecord* e) { return e->what == plat::keyDown || e->what == plat::autoKey; }

// The first character of entry `index` in the startup table.
char first_char(int index) {
    char text[256];
    GetMyLocalCString(text, tbl_startup, index);
    return text[0];
}

// Shared by yncFilter and ycFilter. Command-period maps to item 2, a yes letter or Return/Enter to
// 1, and a no letter to 3 only when with_no is set. Any mapped key returns true even when
// press_by_key refuses, so the key is swallowed.
bool answer_keys(DialogPtr dialog, plat::EventRecord* event, std::int16_t* item, bool with_no) {
    *item = 0;
    myEvent = *event;
    if (!is_key(event)) return false;
    const char ch = static_cast<char>(event->message & 0xFF);
    int answer = 0;
    if (event->modifiers & plat::cmdKey) {
        if (ch == '.') answer = 2;
    } else if (ch == yes_Char || ch == yes_char || ch == key_return || ch == key_enter) {
        answer = 1;
    } else if (with_no && (ch == no_Char || ch == no_char)) {
        answer = 3;
    }
    if (!answer) return false;
    // A greyed answer takes the key and does nothing.
    if (plat::press_by_key(dialog, answer)) *item = static_cast<std::int16_t>(answer);
    return true;
}

}  // namespace

void init_answer_chars() {
    yes_char = first_char(6);
    yes_Char = first_char(7);
    no_char = first_char(8);
    no_Char = first_char(9);
}

bool dlgFilter(DialogPtr dialog, plat::EventRecord* event, std::int16_t* item) {
    *item = 0;
    myEvent = *event;
    switch (event->what) {
    case plat::nullEvent:
    case plat::updateEvt:
        field_cursor(dialog);
        break;
    case plat::mouseDown: {
        plat::DItem* it = plat::dialog_item(dialog, event->item);
        // The flag is cleared by the next keystroke, which hides the cursor.
        if (it && plat::item_kind(it) == plat::ItemKind::edit_text) wasDown = 1;
        break;
    }
    case plat::keyDown:
    case plat::autoKey: {
        if (wasDown) {
            plat::obscure_cursor();  // until the mouse moves
            wasDown = 0;
        }
        const char ch = static_cast<char>(event->message & 0xFF);
        if (!(event->modifiers & plat::cmdKey)) {
            if (ch == key_return || ch == key_enter) {
                // A greyed item 1 takes the key and does nothing.
                if (plat::press_by_key(dialog, 1)) *item = 1;
                return true;
            }
            // Escape becomes a null event before the standard filter sees it, so it does nothing.
            if (ch == key_escape) event->what = plat::nullEvent;
            break;
        }
        // Command keys edit only when some item has focus; otherwise they fall through to the
        // standard filter.
        if (!plat::focus_item(dialog)) break;
        bool edited = false;
        if (ch == 'C' || ch == 'c') edited = plat::edit_focused(dialog, plat::EditCommand::copy);
        if (ch == 'X' || ch == 'x') edited = plat::edit_focused(dialog, plat::EditCommand::cut);
        if (ch == 'V' || ch == 'v') edited = plat::edit_focused(dialog, plat::EditCommand::paste);
        // A clipboard command that was carried out is neutralised, so the standard filter does not
        // act on the same key again.
        if (edited) event->what = plat::nullEvent;
        break;
    }
    default:
        break;
    }
    // Every event not answered above still reaches the standard filter, including the rewritten
    // ones, and its answer is returned.
    return plat::standard_filter(dialog, event, item);
}

bool fieldKeyFilter(DialogPtr dialog, plat::EventRecord* event, std::int16_t* item) {
    if (dlgFilter(dialog, event, item)) return true;
    // dlgFilter has already dealt with Return and Enter; command keys and non-key events stay with
    // the dialog.
    if (!is_key(event) || (event->modifiers & plat::cmdKey)) return false;
    plat::DItem* field = plat::focus_item(dialog);
    if (!field || plat::item_kind(field) != plat::ItemKind::edit_text) return false;
    // The key is applied here, and the field is reported as hit so that the caller can react to
    // every keystroke.
    plat::apply_key(dialog, *event);
    *item = static_cast<std::int16_t>(plat::item_number(field));
    return true;
}

bool yncFilter(DialogPtr dialog, plat::EventRecord* event, std::int16_t* item) {
    return answer_keys(dialog, event, item, true);
}

bool ycFilter(DialogPtr dialog, plat::EventRecord* event, std::int16_t* item) {
    return answer_keys(dialog, event, item, false);
}

std::int16_t ModalDialog(DialogPtr dialog, bool (*filter)(DialogPtr, plat::EventRecord*, std::int16_t*)) {
    std::int16_t item = 0;
    // A null dialog reports item 0 and runs no loop.
    if (!dialog) return 0;
    plat::ModalFilter f;
    // Adapts the plain function pointer to the platform's filter type; with no filter, f stays
    // default-constructed.
    if (filter) f = [filter](plat::Dialog* d, plat::EventRecord* e, std::int16_t* it) { return filter(d, e, it); };
    plat::modal_dialog(dialog, f, &item);
    return item;
}

}  // namespace drav

/*
 * Runs the modules' modal dialogs on the platform layer: a question with an answer field, a
 * message, and the key filter they share. Each event loop calls plat::modal_dialog with
 * apiDlgFilter and checks plat::dialog_alive after every event. ourdisposdialog1 is called only on
 * a dialog that still lives. counted_text fills a localized template, and the debug views show a
 * number in the question dialog.
 */
#include "modules/lib/module_dialogs.h"

#include <cstring>

#include "base/messages.h"
#include "api/api_calls.h"
#include "modules/lib/text_fields.h"
#include "platform/ui/dialogs.h"

namespace drav {

namespace {

constexpr std::uint8_t key_return = 13, key_enter = 3, key_escape = 27;
constexpr int answer_item = 3;
// ask selects characters 0 to 25 of the initial answer, so typing replaces a short default.
constexpr int selected_chars = 25;

// Loops until OK (1) or Cancel (2). If the dialog dies first, the last item hit is returned, which
// may be neither.
std::int16_t run_until_item_1_or_2(DialogPtr dialog) {
    std::int16_t item = 0;
    while (item != 1 && item != 2) {
        plat::modal_dialog(dialog, apiDlgFilter, &item);
        if (!plat::dialog_alive(dialog)) break;
    }
    return item;
}

void message(std::int16_t table, std::int16_t index, bool centre) {
    DialogPtr dialog = open_dialog(message_dialog_id);
    if (!dialog) return;
    if (centre) api_center_dialog(dialog);
    char text[256];
    GetMyLocalCString(text, table, index);
    // The localized message fills the first parameter; the other three are emptied.
    const char* params[4] = {text, "", "", ""};
    fill_param_text(dialog, params);
    plat::show_dialog(dialog);
    std::int16_t item = 0;
    while (item != 1) {
        plat::modal_dialog(dialog, apiDlgFilter, &item);
        // A quit cancels the dialog; there is no cancel item to wait for.
        if (item == 0 || !plat::dialog_alive(dialog)) break;
    }
    if (plat::dialog_alive(dialog)) ourdisposdialog1(dialog);
}

}  // namespace

std::int16_t ask(const char* prompt, char* text) { return ask_at_most(prompt, text, 0); }

std::int16_t ask_at_most(const char* prompt, char* text, int max) {
    DialogPtr dialog = open_dialog(ask_dialog_id);
    if (!dialog) return 0;
    api_center_dialog(dialog);
    const char* params[4] = {prompt, "", "", ""};
    fill_param_text(dialog, params);
    set_item(dialog, answer_item, text);
    plat::select_item_text(plat::dialog_item(dialog, answer_item), 0, selected_chars);
    plat::show_dialog(dialog);
    std::int16_t item = run_until_item_1_or_2(dialog);
    // With a limit, OK is refused while check_string_length fails and the dialog runs again.
    // Cancel or a vanished dialog ends the loop.
    while (item == 1 && max > 0 && plat::dialog_alive(dialog) && !check_string_length(dialog, answer_item, max))
        item = run_until_item_1_or_2(dialog);
    // The answer is copied back only from a live dialog; otherwise text keeps what the caller
    // passed in.
    if (plat::dialog_alive(dialog)) {
        get_item(dialog, answer_item, text);
        ourdisposdialog1(dialog);
    }
    // Every item but 1, including whatever a dead dialog left, counts as cancel.
    return item == 1 ? 1 : 0;
}

DialogPtr open_module_dialog(int id) {
    DialogPtr dialog = open_dialog(id);
    if (!dialog) return nullptr;
    api_center_dialog(dialog);
    plat::show_dialog(dialog);
    return dialog;
}

std::int16_t next_item(DialogPtr dialog) {
    std::int16_t item = 0;
    plat::modal_dialog(dialog, apiDlgFilter, &item);
    // A dialog gone during the event reports Cancel, so the callers' loops end as they would on
    // Cancel.
    return plat::dialog_alive(dialog) ? item : std::int16_t{2};
}

void redraw_dialog(DialogPtr dialog) {
    if (!dialog || !plat::dialog_alive(dialog)) return;
    const plat::Rect b = plat::dialog_bounds(dialog);
    // The whole dialog in its own coordinates, from (0, 0). For example, bounds from top 100 to
    // bottom 300 give a height of 200.
    const plat::Rect all{0, 0, static_cast<std::int16_t>(b.bottom - b.top), static_cast<std::int16_t>(b.right - b.left)};
    {
        // Scoped so the saved port is restored before the rect is invalidated and the dialog is
        // drawn.
        plat::PortSaver saver(plat::dialog_port(dialog));
        plat::dialog_port(dialog)->erase_rect(all);
    }
    plat::invalidate_dialog_rect(dialog, all);
    plat::draw_dialog(dialog);
}

void errorMsg(std::int16_t table, std::int16_t index) { message(table, index, true); }

void errorMsg1(std::int16_t table, std::int16_t index) { message(table, index, false); }

std::string counted_text(std::int16_t table, std::int16_t index, int n) {
    char text[256] = {};
    std::string s = GetMyLocalCString(text, table, index);
    // Only the first ^0 is replaced; a template without one is returned unchanged.
    if (const auto at = s.find("^0"); at != std::string::npos) s.replace(at, 2, std::to_string(n));
    return s;
}

void debugInt(const char* prompt, std::int32_t value) {
    char text[256];
    api_int2str(value, text);
    ask(prompt, text);
}

void debugReal(const char* prompt, double value) {
    char text[256];
    api_real2str(value, text, 0);
    ask(prompt, text);
}

bool apiDlgFilter(DialogPtr dialog, plat::EventRecord* event, std::int16_t* item) {
    *item = 0;
    switch (event->what) {
    case plat::nullEvent:
    case plat::updateEvt:
        field_cursor(dialog);
        return false;
    case plat::keyDown:
    case plat::autoKey:
        break;
    default:
        return false;
    }
    // The low byte of the message is the character code.
    const std::uint8_t ch = static_cast<std::uint8_t>(event->message & 0xFF);
    if (event->modifiers & plat::cmdKey) {
        // The clipboard keys are the dialog's own: its text field acts on
        // them, once, so the key goes no further.
        bool edited = false;
        if (ch == 'C' || ch == 'c') edited = plat::edit_focused(dialog, plat::EditCommand::copy);
        if (ch == 'X' || ch == 'x') edited = plat::edit_focused(dialog, plat::EditCommand::cut);
        if (ch == 'V' || ch == 'v') edited = plat::edit_focused(dialog, plat::EditCommand::paste);
        // The handled key becomes a null event so the dialog does not act on it a second time.
        if (edited) event->what = plat::nullEvent;
        return false;
    }
    if (ch == key_return || ch == key_enter) {
        // The key is taken even when press_by_key fails; item then stays 0.
        if (plat::press_by_key(dialog, 1)) *item = 1;
        return true;
    }
    // Escape is swallowed as a null event instead of cancelling.
    if (ch == key_escape) event->what = plat::nullEvent;
    return false;
}

}  // namespace drav

/*
 * Keeps a list of modeless nib windows with their command handlers and routes the event pump's
 * events to them. install_window_handler appends an entry. modeless_window_event first drops
 * entries whose dialogs are no longer alive, lets the data browser take the event, then looks up
 * the event's window and sends app1Evt commands to its handler. Keys with the command key go to
 * the menus unless they are field editing keys; Escape posts a close-box click, and Return or
 * Enter may press the default button. Any other key reaches modeless_window_key, which applies it
 * to the focused field and can then tell the handler with key_applied.
 */
#include "dialogs/common/modeless_windows.h"

#include <algorithm>
#include <vector>

#include "platform/ui/data_browser.h"

namespace drav {

namespace {

// One registration. Nothing stops a window being installed twice, and both lookups use find_if, so
// only the earlier entry is ever reached.
struct Installed {
    DialogPtr first;
    WindowHandler second;
    bool after_keys;
};

// A function-local static, so the list exists on first use whatever order other statics are built
// in.
std::vector<Installed>& handlers() {
    static std::vector<Installed> h;
    return h;
}

}  // namespace

void install_window_handler(DialogPtr window, WindowHandler handler, bool after_keys) {
    // Null windows or handlers are ignored, so every entry has both.
    if (!window || !handler) return;
    handlers().push_back(Installed{window, handler, after_keys});
}

bool modeless_window_event(const plat::EventRecord& event) {
    auto& h = handlers();
    // Windows disposed of since are forgotten.
    h.erase(std::remove_if(h.begin(), h.end(), [](const auto& p) { return !plat::dialog_alive(p.first); }), h.end());
    // Pruning runs before this test, so even an event with no dialog clears out dead entries.
    if (!event.dialog) return false;
    // Browser events are taken first, for registered windows and others alike.
    if (plat::browser_event(event)) return true;
    const auto found = std::find_if(h.begin(), h.end(), [&](const auto& p) { return p.first == event.dialog; });
    if (found == h.end()) return false;
    // The handler's return value is ignored: a command for a registered window is reported as
    // handled either way.
    if (event.what == plat::app1Evt) {
        const WindowHandler handler = found->second;
        handler(event.dialog, event.message);
        return true;
    }
    // Clicks and any other event kinds of a registered window are left to the caller.
    if (event.what != plat::keyDown && event.what != plat::autoKey) return false;
    // The menus' keys go on to the menus.
    if ((event.modifiers & plat::cmdKey) && !field_editing_key(event.dialog, event)) return false;
    if ((event.message & 0xFF) == 27 && !(event.modifiers & plat::cmdKey)) {
        // Escape in the window that has the keys closes it, as its close box does.
        plat::EventRecord close = event;
        // The close happens later, when the posted click is processed, not during this call.
        close.what = plat::mouseDown;
        close.item = plat::close_box_item;
        plat::post_event(close);
        return true;
    }
    if (const int ch = event.message & 0xFF; (ch == 13 || ch == 3) && !(event.modifiers & plat::cmdKey)) {
        // Return and Enter press a nib window's default button, as in a modal one.
        plat::EventRecord pressed = event;
        std::int16_t item = 0;
        // standard_filter may turn the copy into an app1Evt carrying the default button's command;
        // `item` is not read afterwards.
        plat::standard_filter(event.dialog, &pressed, &item);
        // If no command came of it, Return or Enter falls through to the field like any other key.
        if (pressed.what == plat::app1Evt) {
            const WindowHandler handler = found->second;
            handler(event.dialog, pressed.message);
            return true;
        }
    }
    return modeless_window_key(event.dialog, event);
}

bool field_editing_key(DialogPtr window, const plat::EventRecord& key) {
    if (!(key.modifiers & plat::cmdKey) || !window || !plat::dialog_alive(window)) return false;
    const plat::DItem* field = plat::focus_item(window);
    if (!field || plat::item_kind(field) != plat::ItemKind::edit_text) return false;
    // OR-ing 0x20 folds upper case onto lower case, so a shifted key still matches: 'C' (0x43)
    // becomes 'c' (0x63).
    switch ((key.message & 0xFF) | 0x20) {
    case 'a':
    case 'c':
    case 'x':
    case 'v': return true;
    default: return false;
    }
}

bool modeless_window_key(DialogPtr window, const plat::EventRecord& key) {
    auto& h = handlers();
    const auto found = std::find_if(h.begin(), h.end(), [&](const auto& p) { return p.first == window; });
    // A dead window is refused here but left in the list; modeless_window_event prunes it.
    if (found == h.end() || !plat::dialog_alive(window)) return false;
    plat::apply_key(window, key);
    // The handler may install others: the vector may move.
    const Installed which = *found;
    // The handler's return value is ignored; the key counts as handled once applied.
    if (which.after_keys) which.second(window, key_applied);
    return true;
}

}  // namespace drav

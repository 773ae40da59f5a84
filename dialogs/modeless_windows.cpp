/*
 * Keeps a list of modeless windows with their handlers and routes events to them.
 * install_window_handler appends an entry. modeless_window_event drops entries for disposed
 * windows, lets the data browser take the event first, then passes an application event's message
 * to the window's handler as a command and hands key events to modeless_window_key. That function
 * applies the key to the window and, for entries installed with after_keys, then tells the handler
 * with key_applied.
 */
#include "dialogs/modeless_windows.h"

#include <algorithm>
#include <vector>

#include "platform/ui/data_browser.h"

namespace drav {

namespace {

struct Installed {
    DialogPtr first;
    WindowHandler second;
    bool after_keys;
};

// The list is a function-local static, so it exists before any window installs a handler.
std::vector<Installed>& handlers() {
    static std::vector<Installed> h;
    return h;
}

}  // namespace

void install_window_handler(DialogPtr window, WindowHandler handler, bool after_keys) {
    if (!window || !handler) return;
    // Nothing stops a window from being installed twice; lookups take the first match.
    handlers().push_back(Installed{window, handler, after_keys});
}

bool modeless_window_event(const plat::EventRecord& event) {
    auto& h = handlers();
    // Windows disposed of since are forgotten.
    h.erase(std::remove_if(h.begin(), h.end(), [](const auto& p) { return !plat::dialog_alive(p.first); }), h.end());
    if (!event.dialog) return false;
    if (plat::browser_event(event)) return true;
    const auto found = std::find_if(h.begin(), h.end(), [&](const auto& p) { return p.first == event.dialog; });
    if (found == h.end()) return false;
    if (event.what == plat::app1Evt) {
        // The handler is copied out first, because a call that installs other handlers may move
        // the vector.
        const WindowHandler handler = found->second;
        handler(event.dialog, event.message);
        return true;
    }
    if (event.what == plat::keyDown || event.what == plat::autoKey) return modeless_window_key(event.dialog, event);
    return false;
}

bool modeless_window_key(DialogPtr window, const plat::EventRecord& key) {
    auto& h = handlers();
    const auto found = std::find_if(h.begin(), h.end(), [&](const auto& p) { return p.first == window; });
    // Checks again that the window is alive, because this function can be called directly without
    // the pruning above.
    if (found == h.end() || !plat::dialog_alive(window)) return false;
    plat::apply_key(window, key);
    // The handler may install others: the vector may move.
    const Installed which = *found;
    if (which.after_keys) which.second(window, key_applied);
    return true;
}

}  // namespace drav

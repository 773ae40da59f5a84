// Nib windows that stay open while the program goes on (the grid window):
// the event pump hands them their commands and keys.
#pragma once

#include <cstdint>

#include "dialogs/common/dialog_helpers.h"
#include "platform/ui/events.h"

namespace drav {

using WindowHandler = bool (*)(DialogPtr window, std::uint32_t command);

// From now until the window is disposed of, its commands go to `handler`;
// with `after_keys` it also hears `key_applied` once a key is in a field.
void install_window_handler(DialogPtr window, WindowHandler handler, bool after_keys = false);
constexpr std::uint32_t key_applied = 0x6B657921;  // 'key!'
// True when the event belonged to such a window and was handled: a command
// goes to its handler, a key to the window's focused field.
bool modeless_window_event(const plat::EventRecord& event);
// A key typed while `window` stood in front, delivered to its focused field
// as if typed there; false when no handler is installed for it.
bool modeless_window_key(DialogPtr window, const plat::EventRecord& key);
// Whether a key with the command key is one of the standard editing keys
// (select all, copy, cut, paste) of a field of `window` that has the keys:
// those are the field's, every other one the menus' (undo too: it takes
// back what was drawn, as from the drawing window).
bool field_editing_key(DialogPtr window, const plat::EventRecord& key);

}  // namespace drav

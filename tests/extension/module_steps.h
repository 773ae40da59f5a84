// What the tests of the tool modules' dialogs read off the screen: the
// front dialog's texts and whether one of its items shows its highlight.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "base/messages.h"
#include "platform/core/raster.h"
#include "platform/ui/dialogs.h"

namespace drav::test {

inline std::string front_text(int item) {
    plat::Dialog* d = plat::front_dialog();
    if (!d) return "<no dialog>";
    return plat::item_text(plat::dialog_item(d, item));
}

// The highlight inverts the item's area of the dialog's own port: its
// corner, which no widget covers, then differs from the dialog's corner.
inline bool lit(int item) {
    plat::Dialog* d = plat::front_dialog();
    if (!d) return false;
    const plat::DItem* it = plat::dialog_item(d, item);
    if (!it) return false;
    const plat::Rect r = plat::item_rect(it);
    const plat::Port& port = *plat::dialog_port(d);
    return (port.pixel(r.left + 1, r.top + 1) & 0xFFFFFF) != (port.pixel(0, 0) & 0xFFFFFF);
}

// The module message dialog on screen with this localized text.
inline bool message_shows(int table, int index) { return front_text(2) == GetMyLocalCFString(table, index); }

}  // namespace drav::test

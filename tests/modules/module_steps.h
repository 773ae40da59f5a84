// What the tests of the tool modules' dialogs read off the screen: the
// front dialog's texts and whether one of its items shows its highlight.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "base/messages.h"
#include "api/api_calls.h"
#include "platform/core/raster.h"
#include "platform/ui/dialogs.h"
#include "tests/support/session.h"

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

// Keys typed one by one through the event pump, as a person types them.
inline void type_keys(Session& s, const char* keys) {
    for (const char* k = keys; *k; ++k) s.key(*k);
}

// The module message dialog on screen with this localized text.
inline bool message_shows(int table, int index) { return front_text(2) == GetMyLocalCFString(table, index); }

inline bool live(std::int16_t i) {
    std::int16_t l = 0;
    return api_getobj_valid(i, &l) && l;
}

// The last object slot; 35 while there is none.
inline std::int16_t last_object() {
    std::int16_t last = 35;
    api_get_lastobj(&last);
    return last;
}

// A style of new objects that no preset gives, its level shown: level 20,
// pen 4, colour 9, density 2, width 5, line style 3.
inline void set_odd_style() {
    api_setlevel(20, 1);
    api_set_level(20);
    api_set_pen(4);
    api_set_color(9);
    api_set_linedensity(2);
    api_set_linewidth(5);
    api_set_linestyle(3);
}

}  // namespace drav::test

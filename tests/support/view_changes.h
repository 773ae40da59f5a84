// A view changed as a person changes it while a command waits for a point:
// a view key, a button of the drawing window's strip, an arrow of a
// scroll bar. Each is one step posted to the drawing window; the program
// acts on it at its next wait. The keypad's plus and the full view button
// read every record for the drawing's limits before the view is drawn
// again; the zoom out button and the arrow replay the display list.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "display/screen.h"
#include "platform/ui/keys.h"
#include "platform/ui/windows.h"
#include "tests/support/session.h"

namespace drav::test {

enum class ViewChange { full_view_key, full_view_button, zoom_out_button, pan_arrow };

struct ViewChangeCase {
    const char* name;
    ViewChange change;
};

inline const ViewChangeCase view_changes[] = {{"keypad_plus_shows_the_whole_drawing", ViewChange::full_view_key},
                                              {"the_full_view_button", ViewChange::full_view_button},
                                              {"the_zoom_out_button", ViewChange::zoom_out_button},
                                              {"the_right_scroll_arrow", ViewChange::pan_arrow}};

// A click on button n of the strip, 15 pixels a button from the window's left edge.
inline void click_strip_button(plat::Window* w, int n) {
    const std::int16_t bottom = plat::window_port(w)->port_rect().bottom;
    post_click(plat::Point{static_cast<std::int16_t>(bottom - 5), static_cast<std::int16_t>(15 * n - 7)});
}

inline void change_view(ViewChange c) {
    plat::Window* w = whichdrawWindow();
    ASSERT_NE(w, nullptr);
    switch (c) {
    case ViewChange::full_view_key: post_key('+', 0, plat::vk_keypad_plus); break;
    case ViewChange::full_view_button: click_strip_button(w, 4); break;
    case ViewChange::zoom_out_button: click_strip_button(w, 3); break;
    case ViewChange::pan_arrow: {
        const plat::Rect r = plat::control_rect(horizHdl);
        const plat::Point p{static_cast<std::int16_t>((r.top + r.bottom) / 2), static_cast<std::int16_t>(r.right - 4)};
        plat::Control* hit = nullptr;
        ASSERT_EQ(plat::find_control(w, p, &hit), plat::inDownButton);
        ASSERT_EQ(hit, horizHdl);
        post_click(p);
        break;
    }
    }
}

}  // namespace drav::test

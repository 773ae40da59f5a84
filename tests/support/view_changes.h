// A view changed as a person changes it while a command waits for a point:
// a view key, a button of the drawing window's strip, an arrow of a
// scroll bar. Each is one step posted to the drawing window; the program
// acts on it at its next wait.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "display/screen.h"
#include "platform/ui/keys.h"
#include "platform/ui/windows.h"
#include "tests/support/session.h"

namespace drav::test {

enum class ViewChange { full_view_key, zoom_out_button, pan_arrow };

struct ViewChangeCase {
    const char* name;
    ViewChange change;
};

inline const ViewChangeCase view_changes[] = {{"keypad_plus_shows_the_whole_drawing", ViewChange::full_view_key},
                                              {"the_zoom_out_button", ViewChange::zoom_out_button},
                                              {"the_right_scroll_arrow", ViewChange::pan_arrow}};

inline void change_view(ViewChange c) {
    plat::Window* w = whichdrawWindow();
    ASSERT_NE(w, nullptr);
    switch (c) {
    case ViewChange::full_view_key: post_key('+', 0, plat::vk_keypad_plus); break;
    case ViewChange::zoom_out_button: {
        // The strip's third button, 15 pixels a button from the window's left edge.
        const std::int16_t bottom = plat::window_port(w)->port_rect().bottom;
        post_click(plat::Point{static_cast<std::int16_t>(bottom - 5), 38});
        break;
    }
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

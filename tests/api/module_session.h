// The probe module in all ten slots of the real program, and what tests of
// its view and tracking calls read off the screen: the pixel of a world
// point, and the window's own pixels next to the offscreen copy's.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>

#include "display/graphics_unit.h"
#include "display/screen.h"
#include "api/custom_event.h"
#include "platform/core/raster.h"
#include "platform/ui/windows.h"
#include "tests/api/probe_module.h"

namespace drav::test {

class ModuleSession : public testing::Test {
protected:
    void SetUp() override {
        probe::clear();
        for (int i = 0; i < module_count; ++i) module_table[i] = probe::entry(i);
        probe::commander() = 4;
    }
    void TearDown() override {
        for (ModuleEntry& m : module_table) m = nullptr;
        probe::clear();
    }
};

// Runs f as the commander's command, chosen from its menu.
inline void in_module(std::function<void()> f) {
    probe::job() = std::move(f);
    custom_event(1, probe::probe_menu, probe::Command::call_job, 0, "", nullptr);
    probe::job() = nullptr;
}

// The offscreen pixel (drawing-area local) a world point falls in.
inline plat::Point pixel_under(double x, double y) {
    world_screen(&x, &y);
    return plat::Point{static_cast<std::int16_t>(std::lround(viewport.yt - y)),
                       static_cast<std::int16_t>(std::lround(x - viewport.xl))};
}

// The window pixel of a world point, for clicks; an increment that the
// point lies on makes the click snap to the point itself.
inline plat::Point window_point(double x, double y) {
    const plat::Point p = pixel_under(x, y);
    return plat::Point{static_cast<std::int16_t>(p.v + drawRect.top), static_cast<std::int16_t>(p.h + drawRect.left)};
}

// The offscreen copy's pixel at drawing-area point p: not the background.
inline bool offscreen_ink(plat::Point p) {
    const plat::Port& port = *myCGrafPtr;
    const std::uint32_t back = plat::pixel_of(port.back_color()) & 0xFFFFFF;
    return (port.pixel(p.h, p.v) & 0xFFFFFF) != back;
}

// The window shows something else at p than the offscreen copy: an XOR
// image drawn straight into it.
inline bool window_differs(plat::Point p) {
    const plat::Port& window = *plat::window_port(whichdrawWindow());
    const plat::Port& copy = *myCGrafPtr;
    return (window.pixel(p.h + drawRect.left, p.v + drawRect.top) & 0xFFFFFF) != (copy.pixel(p.h, p.v) & 0xFFFFFF);
}

}  // namespace drav::test

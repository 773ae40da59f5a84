// A drawing tablet as the window system reports it over the program's
// windows. The window system maps the tablet onto the screen, so a position
// is a screen position: in hundredths of a pixel, x rightward and y upward
// (minus the global y), so that a mapping that only turns and scales cannot
// trace the paper mirrored.
#pragma once

#include <cstdint>

namespace plat {

struct TabletReport {
    std::int32_t x = 0, y = 0;  // hundredths of a screen pixel, y upward
    int button = 0;             // 1: the tip or a barrel button is down, or was pressed since the last take
    bool pressed = false;       // it was pressed since the last take
    std::uint32_t when = 0;     // ticks of the last report; 0 before the first
};

// A stylus or puck is known to the window system (or a test plugged in its
// scripted tablet).
bool tablet_known();
// The latest report; a press that was let go before it was taken still
// counts once, and taking it forgets it. False when no tablet is known.
bool take_tablet_report(TabletReport* out);

// While set, tablet events are the program's alone: none is also turned into
// a mouse event. Otherwise they are noted and then act as the mouse.
void take_tablet_events(bool take);
bool tablet_events_taken();

// Tests: a scripted tablet stands in for a device; its reports are what the
// window system's events would have given.
void script_tablet(bool plugged);
void script_tablet_report(std::int32_t x, std::int32_t y, int button);

}  // namespace plat

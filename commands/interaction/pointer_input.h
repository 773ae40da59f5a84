// The pointer position the event pump records for the running command, the
// drawing tablet that can replace it, and the reference point of relative
// input.
#pragma once

#include <cstdint>

namespace drav {

extern double mselx, msely;          // last recorded pointer, drawing port pixels (y down)
extern std::uint16_t mselz;          // pending button of a recorded click; 0 a plain position
extern std::int16_t digitizer_mode;  // points come from the tablet

// The tablet mapping: a tablet point t becomes the world point
// rotate(t - pivot, dig_rotation) * scale + world.
extern std::int32_t dig_xpivot, dig_ypivot;  // tablet counts of the first reference point
extern double dig_rotation;                  // radians
extern double dig_xscale, dig_yscale;        // drawing units per tablet count
extern double dig_xworld, dig_yworld;        // world point of the first reference point
extern std::int16_t ADBIndex;                // the tablet, as the driver numbers it

// A pointer position (button 0) or a click (button non-zero); ignored while
// a click is pending, so the first click wins.
void update_mouse(double h, double v, int button);
// The recorded position (or, in digitizer mode, the tablet's) in world
// units and the pending button, which is cleared.
void read_mouse(double* x, double* y, std::uint16_t* button);
// Forgets a pending click; in digitizer mode first waits for the pen to be
// lifted, but never on a tablet that has gone silent.
void reset_input();

// Switches digitizer mode: the program then takes the tablet's events.
void set_digitizer_mode(int on);

// The tablet driver. Counts are hundredths of a screen pixel, y upward; the
// button is 1 while the tip or a barrel button is down (or was pressed since
// the last reading). openTablet answers 0 when no stylus or puck is known,
// getTabletCoordinates 0 when the tablet is gone.
int openTablet(std::int16_t* index);
int getTabletCoordinates(std::int16_t index, std::int32_t* x, std::int32_t* y, std::uint8_t* button);
int closeTablet(std::int16_t index);
// The pointer hides over the drawing window while the tablet gives the points.
int disableSystemCursor(std::int16_t index);
int enableSystemCursor(std::int16_t index);

}  // namespace drav

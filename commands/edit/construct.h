// The one entry of the construction commands, with the set-up and clean-up
// every one of them shares, and the small picking routines they share.
#pragma once

#include <cstdint>

#include "store/records.h"

namespace drav {

extern std::int16_t csave_indx;      // the record count when the running command began
extern std::uint16_t save_center;    // bit 0 of `swaper` as it was then
extern std::uint16_t erase_previous; // 'U': the command takes back its last piece
extern double pick_x, pick_y;        // the last pick point

// n 1 extend, 2 break, 3 fillet, 4 chamfer, 5 perpendicular, 6 parallel,
// 7 tangent, 8 isometric projection of the group.
void construct(int n);
// `info` becomes a fresh line with the current properties in the next free slot.
void con_next_line();
// 1 when a point was accepted (left in *x, *y).
int con_point_entered(double* x, double* y, int prompt);
void con_key_options(int key);
// 1 when an object on an unlocked level was clicked; its record goes to out.
int con_object_picked(int prompt, ObjectRec& out);
// 1 when an object lies at (x, y), locked or not.
int conxy_object_picked(double x, double y, ObjectRec& out);

// The store's undo reaches the cutting commands through hooks set here.
void install_construction();

}  // namespace drav

// The fence cut: a rectangle laid over the drawing cuts every editable
// object it crosses along its edges; what lies inside is removed, or sliced
// off and moved, or copied and moved. The placed symbol uses the same cut
// to clear the lines under it.
#pragma once

#include <cstdint>

#include "base/tool_options.h"

namespace drav {

// The fence being laid: corner, sizes along its own axes, rotation.
struct FenceRect {
    double x = 0, y = 0, width = 0, height = 0, rotation = 0;
};
extern FenceRect fence_rect;
extern double savedrot;        // the rotation handed from link_fence to the worker
extern double fncepnts[10];    // the running cut's outline, closed
extern std::uint16_t fgroup;   // the moved part becomes the selection

// Sets the fence action's flags and lets the user lay a fence from (x, y)
// into `fence_rect`; 1 when one of non-zero size was laid.
int fence_bound(double x, double y, ObjOptsRec& opts);
int blinkrect();
void wind_key_options(int key);
// Runs the cut at once while a single symbol is placed, else as operation 23. 1.
int link_fence(double x, double y, double width, double height, double rotation, int exclude_last, int remove);
// Operation 23's worker; 0 when it stopped.
int fnce_breakit(double x, double y, double width, double height, int exclude_last, int remove);
void setup_fence_rect();
// 1 when `need` more records leave the fence cut its margin; else error
// 406/13 (once per cut) and 0: the object stays whole and the cut stops.
int fence_room(int need);
void cut_move_group();
void init_move(double* dx, double* dy);
int grp_pt_entered(double* x, double* y, int prompt);
int cut_get_and_check(std::int16_t i);
void getthergn();

}  // namespace drav

// The break command: a fence laid over the drawing, or one object broken
// between two points on it, each break one undoable operation.
#pragma once

#include <cstdint>

#include "base/tool_options.h"

namespace drav {

extern double c1x, c1y, c2x, c2y;  // the break points

void break_obj(ObjOptsRec& opts);
// 1 when an object and two points on it were chosen (`ind1`, c1, c2).
int two_points(double x, double y);
void two_key_options(int key, std::int16_t* index, int cycle);
void obj_break(double x, double y);
// Breaks object index between two points on it as one undoable operation.
void break_between(std::int16_t index, double x1, double y1, double x2, double y2);
// Operation 24's worker: breaks the object last chosen between the points.
int obj_breakit(double x1, double y1, double x2, double y2);

}  // namespace drav

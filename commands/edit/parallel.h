// Parallels and perpendiculars of a picked object, and offsets of closed
// shapes and of whole chains of touching lines and arcs.
#pragma once

#include <cstdint>

#include "base/tool_options.h"
#include "store/records.h"

namespace drav {

// mode 9 parallel, 10 perpendicular (also the pick prompt); base_angle 0 or
// a quarter turn. Runs until 'Q', ESC or a palette click ends it.
void parallel(int mode, double base_angle, ObjOptsRec& opts);

// What the command and the chain offsets share while one result is made.
namespace par {

extern std::uint16_t paralleltype;  // 1 parallel, 0 perpendicular
extern ObjectRec tpick1;            // the picked object
extern std::int16_t pindx;          // its record
extern double pickx, picky;         // the side point
extern double dist_off;             // signed offset distance
extern std::int16_t sgn1;           // +1 left of the picked object's travel, -1 right
extern std::uint16_t findfirstpoint;  // 1 while the side point is chosen
extern std::uint16_t useaaxis;      // 1 when the distance is measured against radius 1
extern std::uint16_t too_deep;      // the last offset would turn the object inside out

int objisarc(const ObjectRec& r);
int objispoly(const ObjectRec& r);
int objisellipse(const ObjectRec& r);
int objiscircle(const ObjectRec& r);
// Begin and end point of an arc or ellipse, rotation applied.
void arcendpts(const ObjectRec& r, double* bx, double* by, double* ex, double* ey);
// `info` becomes a fresh record of the kind in the next free slot.
void par_next_obj(int kind);
// The offset of `tpick1` for the side point, into `info`.
void setup_parallel();
// The offset of the whole chain that `tpick1` lies in, or of the closed
// shape `tpick1`, stored.
void findparallels();
// The closed shapes, offset and stored (error 67 when too deep).
void autocircle();
void autorect();

}  // namespace par
}  // namespace drav

// The linear dimension command: the distance between two points or picked
// lines, rectangles and polygons, horizontal, vertical, aligned or across a
// turned direction, single, baseline or chain, stored as one dimension
// object followed by its text records; then the text placed with the
// pointer, in a gap of the dimension line or beside it.
#pragma once

#include <cstdint>

#include "base/tool_options.h"
#include "store/records.h"

namespace drav {

void dim_lin(ObjOptsRec& opts);

// The measured length of a linear dimension object, without the half
// unit of the last place added for the text.
double dim_lngth(const ObjectRec& rec);

// Shared by the command and its text placement.
extern std::int16_t dimrec;  // index of the dimension object being made
extern double dimrot;        // angle of its (dx, dy)

// The text placement of the dimension object at `dimrec`; sets `accepted`,
// `aborted`, `quit` or the take-back flag like the other prompts. 1 when
// 'U' took it back.
int dim_text();

// The two points a pair of picked objects gives (lines, rectangles,
// polygons); *valid 0 when the pair cannot be dimensioned.
void dim_objs(double* x1, double* y1, double* x2, double* y2, double* vx, double* vy, std::int16_t* valid,
              std::int16_t obj1, std::int16_t obj2, int angular);
// (px, py) becomes the nearer end of the segment from (x, y) by (dx, dy).
void get_pnts(double x, double y, double dx, double dy, double* px, double* py);

}  // namespace drav

// Mirroring the current object or the group about an axis placed with
// guide lines across the view, in place or as added copies (operation 18).
#pragma once

#include <cstdint>

#include "base/tool_options.h"

namespace drav {

void image_group();
// Reads an axis through (*x, *y) at *angle; ends with `accepted`, `quit` or
// `aborted` set. A non-zero flag adds a perpendicular guide and leaves the
// guides drawn dotted after acceptance; *keep receives the keep option.
void get_line(int flag, int* keep, double* angle, double* x, double* y, int prompt, const ObjOptsRec* opts);
// The worker of operation 18 for record i, loaded in `info`: with keep a
// mirrored copy is appended, else the record is mirrored in place.
// 1 when something changed.
int image_it(int keep, double angle, double x, double y, std::int16_t i);

}  // namespace drav

// Copying the current object or the selection group: single copies one drag
// at a time, a row, a rectangular array, copies around a centre, and the
// Edit menu's duplicate. Each copy run is one operation 15 whose worker
// appends the copies at the end of the workfile.
#pragma once

#include <cstdint>

namespace drav {

void copy_group();
// The worker of operation 15 for record i (loaded in `info`); mode is the
// copy mode the run was made with. 1 when a copy was appended.
int copyit(double a1, double a2, double a3, double a4, std::int16_t i, int mode);
// The Edit menu's Duplicate.
void objDuplicate();

// The drag that gives a copy its displacement (the group outline's drag
// by default); replaceable so that the command can be driven without a window.
using CopyDrag = int (*)(double* dx, double* dy, int prompt, int lock, int held);
CopyDrag set_copy_drag(CopyDrag f);

}  // namespace drav

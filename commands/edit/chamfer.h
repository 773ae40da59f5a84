// The chamfer command: two lines picked, both trimmed back from their
// crossing and joined by a bevel set by a distance along the first line and
// an angle from it. Each chamfer is one undoable operation; the command
// keeps its own list of the lines each one replaced.
#pragma once

#include <cstdint>

namespace drav {

constexpr int chamfer_list_size = 21;  // pair 0 unused: 20 chamfers a run

extern std::int16_t chamfer_chges[chamfer_list_size][2];
extern std::int16_t chamfer_chge_cnt;  // the next free pair; 1 when empty

void add_chamfer();
// Operation 27's worker; flag is 0.
void grind_out_chamfer(double x1, double y1, double x2, double y2, int flag);
// 1 when a chamfer was taken back, 0 when the list was empty.
int one_chamfer_erase();
void cham_erase_many();
int found_chamfer_line(std::int16_t* idx, double* x, double* y, int prompt);
void chamfer_point(double* x, double* y, int prompt);

}  // namespace drav

// The extend command: two objects picked, and both lengthened or cut back to
// where they cross. Records change in place, so each extension keeps both
// records as they were in a change list of the command.
#pragma once

#include <cstdint>

#include "store/records.h"

namespace drav {

constexpr int extend_list_size = 41;  // entry 0 unused: 40 extensions a run

struct ExtendChange {
    std::int16_t index1, index2;
    ObjectRec rec1, rec2;
};

extern ExtendChange* extend_chges;  // `extend_list_size` entries; null when not allocated
extern std::int16_t extend_chge_cnt;  // the next free entry; 1 when empty

void cextend();
// Operation 22's worker; flag is 0.
void extendit(double x1, double y1, double x2, double y2, int flag);
// 1 when nothing was left to undo, 0 after undoing the last extension.
int erase_extend();
// 1 when the change list was allocated (error 406/82 otherwise).
int init_extend();
void extend_release();

// The crossings of the infinite line (x, y)+(dx, dy) with the full curve rec,
// in world coordinates; 0 when they miss.
int arc_line_intrsect(const ObjectRec& curve, double x, double y, double dx, double dy, double* x1, double* y1,
                      double* x2, double* y2);

}  // namespace drav

// Breaking two objects at the points where they cross, then letting the user
// throw away pieces of either; each break is one undoable operation.
#pragma once

#include "store/records.h"

namespace drav {

// After the break loop accepted (x, y): the two objects are found and, when
// the break can cut them, broken as one operation.
void cut_objects(double x, double y);
// 1 when two objects were found: the first at (x, y), the second at the same
// point or, with option, at a second point the user gives.
int two_objs(double x, double y, int option, ObjectRec& rec1, ObjectRec& rec2);
// Operation 25's worker.
int intr_breakit(double x1, double y1, double x2, double y2);
void grind_out_intersect(ObjectRec& rec1, ObjectRec& rec2);
void intr_lines(const ObjectRec& l1, const ObjectRec& l2);
void intr_arcs(const ObjectRec& a1, const ObjectRec& a2);
void int_line_arc(ObjectRec& o1, ObjectRec& o2);

}  // namespace drav

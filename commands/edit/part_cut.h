// Cutting objects into pieces: a line at two points, an arc or ellipse at
// the points of `objintr`, a rectangle or polygon (exploded into its edges)
// at pairs of crossings; the fence's inside test and what becomes of pieces
// and whole objects inside it; and the step in which the user throws away
// pieces. Every piece is a copy of its source with only its geometry
// changed, appended to the newest undo group; every source is deleted
// through `del_obj`, so the group's undo brings it back.
#pragma once

#include <cstdint>

#include "store/records.h"

namespace drav {

// The fence of the running cut: corner, sizes along its own axes, rotation.
extern double fncex, fncey, fncedx, fncedy, fncerot;

// k 0: start to (x1, y1); 1: (x1, y1) to (x2, y2); 2: (x2, y2) to the end.
void line_part(int k, const ObjectRec& rec, double x1, double y1, double x2, double y2);
void arc_part(const ObjectRec& rec, double a, double b);
// Cuts the curve rec at the n points of `objintr` (in order along it); 0 when n < 1.
int set_arc(const ObjectRec& rec, int n);
// The eccentric angle of (x, y) on the curve rec, in [0, 2 pi).
double curve_angle(const ObjectRec& rec, double x, double y);
// The middle angle of a piece from b to e in the direction of `clockwise`.
double middle_angle(double b, double e, bool clockwise);

// 0 when the source could not be linked and cutting stopped.
int cut_line(std::int16_t index, double x1, double y1, double x2, double y2);
int cut_arc(std::int16_t index, int n);
int cut_rectangle(std::int16_t index, int n, const double* pts, int count);

int fnce_boundries(double x, double y);
void set_obj(std::int16_t i);
// 0 when the object could not be linked.
int set_ind1(std::int16_t index, const ObjectRec& rec);

// The user deletes pieces: those of src1 are first .. first + count1 - 1,
// those of src2 the next count2.
void part_delete(std::int16_t src1, std::int16_t src2, std::int16_t first, std::int16_t count1,
                 std::int16_t count2);
int findBlinkObj(std::int16_t i);

}  // namespace drav

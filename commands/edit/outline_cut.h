// Cutting an object along a closed outline: the fence's, or a rectangle's
// or polygon's that it was picked with. The routine follows the kind of the
// object being cut; whole objects inside a fence count as inside.
#pragma once

#include "store/records.h"

namespace drav {

// Cuts rec1 (record `ind1`) along rec2 (record `ind2`) or, in a fence cut, along the fence.
void outline_intr_rect(ObjectRec& rec1, ObjectRec& rec2);
void outline_lin_recintr(const ObjectRec& line, const ObjectRec& outline_rec);
void outline_arc_recintr(const ObjectRec& curve, const ObjectRec& outline_rec);
void outline_poly_recintr(const ObjectRec& outline_rec, const ObjectRec& poly);
void other_recintr(const ObjectRec& rec);
// The point of a curve at its end angle.
void end_angle(const ObjectRec& rec, double* x, double* y);

}  // namespace drav

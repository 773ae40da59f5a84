// The one entry of the dimension palette and the bookkeeping its commands
// share while they run: the work area of the tolerance texts, the lists of
// picked objects and of finished dimensions' record counts, taking
// dimensions back from the end of the drawing, and appending records.
#pragma once

#include <cstdint>

#include "store/records.h"

namespace drav {

// Runs the dimension command of palette item kind (2 linear, 3 angular,
// 4 radial and diameter, 5 datum) with its work area, then selects the lock
// of the start again.
void dim_objects(int kind);

// The lock of the restraints palette becomes mode, the palette showing it.
void set_dim_lock(int mode);

// The list of picked objects' record indexes (linear and angular commands).
void dim_link(std::int16_t value);
void dim_free();     // the last node goes
void dim_release();  // every node goes
// Value of the last node; 0 when the list is empty.
std::int16_t dim_current();
int dim_count();

// The list of record counts of finished dimensions (radial and datum).
int mo_dim_link(std::int16_t count);
void mo_dim_free();
void mo_dim_release();
int mo_dim_count();

// Deletes for good the records above stop down to and including the last
// linear or angular dimension object; 1 when one was deleted. Every record
// above stop is the running command's own, whatever its level's state.
int erase_dimension(std::int16_t stop);
int many_dim_erase(std::int16_t stop);
// Deletes the records of the last dimension counted in the second list and
// drops its node; 1 when a dimension was taken back.
int mo_erase_dimension(std::int16_t stop);
int mo_many_dim_erase(std::int16_t stop);

// Moves (x, y) onto the nearest snap point of record index other than its
// last one (a line's midpoint, a rectangle's centre).
void adjust_dimixy(double* x, double* y, std::int16_t index);
// The last live object of the kind from `first` on, loaded into `info`;
// -1 when there is none.
std::int16_t last_dimension_since(std::int16_t first, int kind);
// Appends a copy of record; what save_object answers.
int save_segs(const ObjectRec& record);

}  // namespace drav

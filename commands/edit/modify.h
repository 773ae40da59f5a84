// The Modify command: one editing action on the current object (the Group
// dispatcher runs the group versions), turning an object end for end, and
// the two Undelete commands.
#pragma once

#include <cstdint>

#include "store/records.h"

namespace drav {

// Choices: 1 move, 2 copy, 3 rotate, 4 scale, 5 mirror, 6 explode,
// 7 delete, 8 undelete, 10 handle edit, 12 previous, 13 next object.
void modify_objects(int n);
// Commits the transformed object in `info` (record `indx`) on screen.
void mod_save();
// The former far end becomes the reference point.
void swap_object(ObjectRec& rec);
// Walks the deleted objects in view and undeletes those clicked; not an operation.
void undelete_object();
// The handle edit: the handle and pivot go to the point clicked after the
// wait, as operation 34.
void object_handle(int which);
void group_undelete();
// Loads record i; 1 when it is a deleted drawing object in the group.
int get_not_check(std::int16_t i);

// The deleted object the undelete walk offers now; -1 while none is.
extern std::int16_t undelete_offered;

// Gives the Group dispatcher below its move, undelete, rotate, scale and
// mirror, and the executor the move and mirror workers.
void install_modify_commands();

}  // namespace drav

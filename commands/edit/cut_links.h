// How the construction commands that cut objects keep their work undoable:
// pieces are appended, sources deleted so they can come back, and two lists
// say which run of records each cut appended (its group) and which records
// it deleted. The lists outlive the command, so Undo from the Edit menu
// still finds the last cut.
#pragma once

#include <cstdint>

namespace drav {

extern std::uint16_t fslice;      // fence: the source goes, every piece stays, the inside ones move
extern std::uint16_t fcopy;       // fence: the source stays, copies of the inside parts move
extern std::uint16_t fence;       // a fence cut runs
extern std::uint16_t* cut_group;  // records a fence cut put aside to be moved; `in_size` bytes
extern std::int16_t grpindx;      // number of the newest group; 0 when none

// Allocates `cut_group` and empties the lists; fremove = 1, the other flags
// 0. On failure error 406/12, `quit`, 0.
int link_init();
// Frees both lists and `cut_group`.
void cut_release();
// Opens a group at `number_of_objects`; 0 (error 406/11) without memory.
int cut_grp_link();
// Records that the newest group deleted record rec; 0 (error 406/11)
// without memory.
int brk_link(std::int16_t rec);
// Deletes source record rec (erased first when erase): linked for undo,
// or for good with nolink. 0 when its link could not be made: then the
// record stays as it was (error 406/122).
int del_obj(std::int16_t rec, int nolink, int erase);
// Takes back the newest group: its records go for good, the count falls
// to its first record, the records it deleted come back.
void link_undo();
// Appends `info` as it is (no current properties, no event) to the newest
// group; draw 0 only test-draws it.
void con_save_object(int draw);
// The record one past the newest group's last; its first record. -1 when none.
std::int16_t newest_group_first();

}  // namespace drav

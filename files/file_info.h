// File > Drawing Information and Workfile Information: what the open
// drawing's file and the workfile hold, and the dispatch of the three
// information commands.
#pragma once

#include <cstdint>

#include "dialogs/common/dialog_helpers.h"

namespace drav {

// 1 file, 2 workfile, 3 object information, with the program marked busy.
void inquire(int n);
void file_info();
// Fills dialog 454 from the open drawing file `refnum`; `pc` when its
// records are in the PC byte order.
void do_saved_file(DialogPtr dialog, std::int16_t refnum, bool pc);
void workfileinfo();

}  // namespace drav

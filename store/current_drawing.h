// The open drawing file.
#pragma once

#include <cstdint>
#include <string>

#include "store/files.h"

namespace drav {

extern std::int16_t currentdrawingRefNum;  // 0 when no drawing file is open

// A file the program keeps by name: the open drawing and the current symbol library.
struct FileRefRec {
    std::int16_t vref = 0;
    std::int32_t dirid = 0;
    char name[32] = {};
    FSRef ref;
};
extern FileRefRec current_drawing;
extern FileRefRec current_lib;
extern std::int16_t current_lib_version;

// The drawing's file name as the file system spells it (the window's
// title): a file name is no drawing text, so it is never narrowed to Mac
// Roman. Without a file, the drawing's own name (the untitled name).
std::string drawing_file_name();

}  // namespace drav

/*
 * Holds the globals of the open drawing and the current library, and names the drawing by its file
 * or, without one, by its stored name.
 */
#include "store/current_drawing.h"

#include <cstring>

#include "platform/core/text.h"

namespace drav {

std::int16_t currentdrawingRefNum = 0;
FileRefRec current_drawing;
FileRefRec current_lib;
std::int16_t current_lib_version = 0;

std::string drawing_file_name() {
    if (current_drawing.ref.valid() && !current_drawing.ref.path.filename().empty())
        return current_drawing.ref.path.filename().string();
    // The name array need not end in a zero byte, so strnlen bounds it to the array.
    return plat::macroman_to_utf8(
        std::string(current_drawing.name, strnlen(current_drawing.name, sizeof current_drawing.name)));
}

}  // namespace drav

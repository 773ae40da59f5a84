// The architectural symbols module: doors and windows of the two
// architectural libraries set into walls drawn as pairs of parallel lines,
// and placed symbols exchanged for another library symbol.
#pragma once

#include <cstdint>

#include "dialogs/common/dialog_helpers.h"
#include "api/api_calls.h"

namespace drav {

void ArchSymbMain(CustomEventRec* event);
// Architectural > Insert Symbol in Wall… and Replace Symbols….
void ArchAddSymbol();
void ArchSymbolReplace();

// One side of an opening, across the wall from one line to the other.
struct JambRec {
    double x1 = 0, y1 = 0;  // end 1
    double x2 = 0, y2 = 0;  // end 2
};

// One insertion: symbol `number` of the first library added, two wall lines
// picked, the opening `width` (drawing units) cut and closed, the symbol
// placed and turned in a dialog. centred for the kinds set on the wall's
// centre line. 1 when confirmed; 0 when given up, refused or cancelled.
std::int16_t breakWall(std::int16_t number, std::int16_t centred, double width, std::int16_t mirror,
                       std::int16_t current);
// The symbol moved so that its handle lies on end 1 (anchor 0), end 2 (1) or
// the middle (2) of jamb 1 or 2.
void updateSymbol(std::int16_t jamb, std::int16_t anchor, const JambRec& j1, const JambRec& j2, std::int16_t symbol);
// A new line given every property of the wall line's record except its own
// geometry.
void updateLineProps(std::int16_t line, const unsigned char* wall);
void showWallLines(std::int16_t symbol);

// Every live reference to symbol `number` (from 1) of the library named
// `library` exchanged for symbol n of lib, named `name` in the drawing.
void replace_all_like(const char* library, std::int16_t number, const plat::FileRef& lib, const char* name,
                      std::int16_t n);

// Size field s of kind k in drawing units, also shown in item 20; 0 when the
// field is not a number.
double showSize(DialogPtr dialog, std::int16_t k, std::int16_t s);
// A length in feet in the drawing's units, in place.
void adjustSize(double* size);

}  // namespace drav

// The tool modules' entries, each receiving every broadcast event, and the
// commands the program's own menus start directly.
#pragma once

#include <cstdint>

#include "extension/api/api_calls.h"

namespace drav {

void UndoMain(CustomEventRec* event);
void AlignObjMain(CustomEventRec* event);
void ArchMain(CustomEventRec* event);
void MechMain(CustomEventRec* event);
void Mech2Main(CustomEventRec* event);

// The Architectural menu's Styles, Break Lines and Text Setup.
void ArchSetStyles();
void ArchBreakLines();
void ArchTextSetup();
// The Mechanical menu's Styles, Break Lines, Text Setup, Symbols and Centre Line.
void MechSetStyles();
void MechBreakLines();
void MechTextSetup();
void MechSymbols();
void MechCenterLine();
// The reference group: an opening symbol dragged into place, a typed text
// and a closing symbol after it.
void doReference();

// Lines up the selection group on a picked point. 1 when objects moved;
// undoText (length-prefixed, passed empty) then names the undo item, or
// stays empty when the undo records could not be written.
std::int16_t DoAlign(unsigned char* undoText);
// One object for one mode, its undo record written to ref.
void calcOffset(std::int16_t index, std::int16_t mode, double x, double y, std::int16_t ref);
void getBezierLimits(std::int16_t index, double* xmin, double* xmax, double* ymin, double* ymax);

}  // namespace drav

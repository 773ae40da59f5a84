// The tool modules' entries, each receiving every broadcast event, and the
// commands the program's own menus start directly.
#pragma once

#include <cstdint>

#include "api/api_calls.h"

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
void AssocMain(CustomEventRec* event);
void DualDimMain(CustomEventRec* event);

// Lines up the selection group on a picked point. 1 when objects moved;
// undoText (length-prefixed, passed empty) then names the undo item, or
// stays empty when the undo records could not be written.
std::int16_t DoAlign(unsigned char* undoText);
// One object for one mode, its undo record written to ref.
void calcOffset(std::int16_t index, std::int16_t mode, double x, double y, std::int16_t ref);
// Aligns the members of a group list (count first): a dimension with its
// texts and a feature control frame with its pieces each move as one.
void align_members(const std::int16_t* list, std::int16_t mode, double x, double y, std::int16_t ref);
void getBezierLimits(std::int16_t index, double* xmin, double* xmax, double* ymin, double* ymax);

// The associative dimensions: a fence stretched by a picked displacement,
// or by the length a picked dimension shall have. undoText (passed empty)
// names the undo item once the undo records are written.
void AssociativeStretch(unsigned char* undoText);
void AssociativeEdit(unsigned char* undoText);
// One selected linear dimension's text and look, or the markers of every
// dimension of the selection group in group mode.
void EditDimension();
void editDim();
void editDimGroup(std::int16_t* group);
// The dimension line's offset kept on the same side when the orientation
// changes from `from` to `to` (0 aligned, 1 horizontal, 2 vertical).
double convert_dim_offset(int from, int to, double a, double b, double o);

// Every linear dimension's text with a second unit, or its length alone.
// undoText is not touched: the command cannot be undone.
void DualDim(unsigned char* undoText);
void DualDimOff();
// Dual dimensions on once the dialog is answered: the second unit's code,
// brackets or a slash, the labels after each value (empty for none).
void dual_dim_texts(std::int16_t second_unit, bool brackets, const char* label1, const char* label2);
// value from units code `from` to `to`, through inches; code 0 and codes
// above 11 count as inches.
void convertUnits(std::int16_t from, std::int16_t to, double* value);

// Text notes, one after another until Cancel or an empty text. undoText
// (length-prefixed, passed empty) names the undo item once a note's undo
// records are written.
void TextNotesMain(CustomEventRec* event);
void TextNotes(unsigned char* undoText);
void textBubble(unsigned char* undoText, std::int32_t track);
// The bubble of shape item 3-9: its radius from the text width, and for the
// polygons their sides and rotation (left alone otherwise).
void getRadius(std::int16_t item, std::int16_t* sides, double* rotation, double* radius);
// Geometric tolerancing: the chooser, then one builder, its objects then
// undoable from the Mechanical menu.
void GeoTolMain(CustomEventRec* event);
void DoGeoTol();
// A feature control frame of characteristic kind 1-13: tolerance text only,
// or with options (datum 1 appends a datum reference compartment).
void geoTolerance(std::int16_t kind);
void geoSpecial(std::int16_t kind, std::int16_t datum);
// A datum reference compartment at a picked point (pick 1) or at (x, y);
// kind 7, 8 or 14 chooses the prompt.
void doSecondModifier(std::int16_t kind, std::int16_t pick, double x, double y);
// The frame's lines after the head compartment at (x, y); the out point is
// where a further compartment starts.
void frameBox(std::int16_t two_rows, double x, double y, double cw, double th, std::int16_t upper, std::int16_t lower,
              double* out_x, double* out_y, std::int16_t extra);
void datumFeature();
void datumTarget();
void projTolZone();
// A box round the selected text, turned with it.
void basicDim();

// Field 2 of a "label,value" list of defaults as a choice; lo when it is
// not one of lo..hi.
std::int16_t note_choice(const char* list, std::int16_t lo, std::int16_t hi);

}  // namespace drav

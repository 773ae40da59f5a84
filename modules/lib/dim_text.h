// The text of a linear dimension as the dimension modules write it: the
// length in the drawing's dimension number format, and the text object
// after the dimension measured again and put back in the middle of the
// dimension line, with the gap and the marker side following it.
#pragma once

#include <cstdint>

#include "base/dimension_texts.h"

namespace drav {

// Mode word bits of a linear dimension (the word at 120).
constexpr std::uint16_t dim_horizontal = 1, dim_vertical = 2, dim_broken = 16, dim_outside = 32;

// Estimated drawn length of n characters of width w.
inline double dim_text_length(double w, int n) { return w * (1.5 * n - 0.5); }

// value (drawing units) into out (256 bytes) as the drawing writes a
// dimension: its number format and precision, in its own units family.
// The drawing's units code and length precision are as before afterwards.
void my_real2str(double value, char* out);
// The number format (feet and inches reported as 4) and precision of
// dimensions, from the drawing's settings record.
void getDimUnits(std::int16_t* format, std::int16_t* precision);
// dim: a linear dimension whose next record is its text object. reformat
// writes the newly measured length in place of the text; adjust sets or
// clears the markers-outside bit by the text's fit. Both records are
// written and drawn again. With value_chars 0 or more the tolerances stand
// after that many characters of the text, which holds the room for them;
// otherwise they follow the whole text. A `text` given is written in place
// of the number's, and a `rotation` given taken as the number's, its
// tolerances found by the number as it stood.
void updateDimText(std::int16_t dim, std::int16_t reformat, std::int16_t adjust, int value_chars = -1,
                   const char* text = nullptr, const double* rotation = nullptr);
// The cells the tolerance texts beside the number of dimension dim take
// up: one and the widest of them; 0 when none stands beside it.
int dim_tolerance_cells(std::int16_t dim);
// The tolerances after dimension dim's number, by their kind.
DimTolerance dim_tolerance(std::int16_t dim);
// 1 when the texts after dimension dim are an upper limit over a lower one,
// stored in place of its number: no length may be written over them.
bool dim_has_limits(std::int16_t dim);
// How many text records after dimension dim are its own: its number and
// the tolerances the commands set beside it; 0 when no text follows it.
int dim_own_texts(std::int16_t dim);
// The linear dimension whose own text (its number or a tolerance) record
// `text` is; 0 when it is no dimension's.
std::int16_t dim_owning(std::int16_t text);

// The message line says that `count` dimensions measured again kept their
// limits as they are, to be checked.
void say_limits_kept(int count);

// Object index erased with its pivot and handle marks hidden, its record
// replaced by r, and drawn again.
void rewrite_object(std::int16_t index, const unsigned char* r);

// The length a linear dimension measures, by its orientation; from its
// record.
double dim_measured_length(const unsigned char* rec);
// 1 when index is a live linear dimension followed by a live text object.
bool dim_with_text(std::int16_t index);

}  // namespace drav

// The texts a dimension command stores after a dimension's number: by the
// tolerance mode, a "+" text over a "-" text (after the value when both
// are equal, the signs then alone), or, in place of the number, an upper
// limit over a lower one. What is a dimension's own is known from these
// kinds and this order, and from where the command sets them about the
// number: a note typed after it stands elsewhere.
#pragma once

#include <string>

namespace drav {

struct DimText {
    bool text = false;  // a live text object
    std::string s;
    double x = 0, y = 0, rot = 0, h = 0;  // reference point, rotation, character height
    double w = 0;                         // character width
};

// The plus and the minus tolerance texts of `number`, in that order, where
// the commands set them: turned as the number, the minus straight under
// the plus, the plus above the number's line and the minus below it, each
// within a character height of it, and the two beside the number, from
// its start to one cell past its end (Dual Dimensions sets them after its
// first value).
bool dim_signs(const DimText& number, const DimText& plus, const DimText& minus);
// The signs alone, set before the one value of equal tolerances.
bool dim_bare_signs(const DimText& number, const DimText& plus, const DimText& minus);
// An upper and a lower limit: numbers of one height, turned alike, the
// lower a row and a half straight under, whatever either's length (the
// command pads the shorter, a limit typed later is not).
bool dim_limits(const DimText& up, const DimText& low);
// Which tolerances follow `number` among the `count` texts after it: the
// one answer every reader of a dimension's texts goes by.
enum class DimTolerance { none, signs, bare_signs, limits };
DimTolerance dim_tolerance_kind(const DimText& number, const DimText* next, int count);
// How many texts after the number those are: the signs (2), a value and
// its signs (3), the lower limit under an upper one (1), or none.
int dim_tolerance_texts(DimTolerance kind);
// dim_tolerance_texts of dim_tolerance_kind.
int dim_tolerances_after(const DimText& number, const DimText* next, int count);

}  // namespace drav

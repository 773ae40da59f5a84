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
// one answer every reader goes by to know a dimension's texts again.
enum class DimTolerance { none, signs, bare_signs, limits };

// One kind of tolerance texts, as the dimension commands write it and as
// every reader knows it again. A kind added here is known again from this
// table alone; what the commands write, and the gap about the number
// (`dim_block_height`), still go by the mode's number.
struct DimTolText {
    int slot;            // which of the command's three tolerance records holds it
    double past_number;  // 1: starts after the number's cells (1.5 widths each); 0: under its start
    double u, v;         // then along in character widths, across in character heights
    double size;         // of the number's character size
    const char* fixed;   // its text when it is always the same, else null
};
struct DimToleranceKind {
    DimTolerance kind;
    int mode;            // the tolerance mode setting that writes it
    bool equal;          // mode 1 with equal plus and minus values
    int place_slot;      // -1: the number stands in its place; else the
                         // tolerance record that stands there instead
    int texts;           // stored after the number's place
    DimTolText text[3];  // in the order they are stored
    double rows;         // height of the block laid out, in character heights
    double off_line;     // an unbroken block's middle that far off the line, in
                         // character heights; 0: it stays on the line
    double first_row;    // the number's place above the block's foot, in heights
    bool (*known)(const DimText& number, const DimText* next, int count);
};
extern const DimToleranceKind dim_tolerance_kinds[4];
const DimToleranceKind& dim_tolerance_row(DimTolerance kind);
// The row that tolerance mode `mode` writes (`equal`: mode 1 with equal values).
const DimToleranceKind& dim_tolerance_written(int mode, bool equal);
// Where the number's place stands across the dimension line, in character
// heights of its text: its baseline from the line. A block that does not
// fit an unbroken line is not set off it: it stands where the command's
// pointer puts it, on the line, with its foot there.
double dim_number_across(const DimToleranceKind& row, bool broken, bool fits = true);

// The box the dimension command measures a text block of `cells` character
// cells of w by h by: half a width past each end, and two rows high, three
// where a second text stands under the first (tolerance mode 1 with unequal
// values, mode 2).
double dim_block_length(double w, double cells);
double dim_block_height(int tol_mode, bool equal, double h);
// Half the gap a dimension line breaks for that box, the line turned `turn`
// from the text: half the line's run across the box through its middle.
double dim_gap_half(double length, double height, double turn);
// The block is set on the line's middle when its gap leaves `slack` of the
// line of `length` at each end.
bool dim_block_fits(double gap_half, double length, double slack);

DimTolerance dim_tolerance_kind(const DimText& number, const DimText* next, int count);
// How many texts after the number those are: the signs (2), a value and
// its signs (3), the lower limit under an upper one (1), or none.
int dim_tolerance_texts(DimTolerance kind);
// dim_tolerance_texts of dim_tolerance_kind.
int dim_tolerances_after(const DimText& number, const DimText* next, int count);

}  // namespace drav

// Numbers in the program's own data files, string tables, records and
// output: always written and read with a point, whatever locale the
// desktop has set for the C library.
// And what that locale says of the numbers a person types.
#pragma once

#include <string>
#include <string_view>

namespace plat {

// Reads the number that starts at p after any blanks (an optional sign,
// digits, a point, an exponent); the first character after it, or null
// when no finite number starts there (*v unchanged then).
const char* read_number(const char* p, double* v);
// True when the whole text is one finite number.
bool whole_number(std::string_view text, double* v);
// v written with exactly `decimals` digits after the point.
std::string fixed_number(double v, int decimals);
// v in the shortest form that reads back to the same double.
std::string exact_number(double v);

// Whether the desktop's locale (the C library's numeric one) writes a point
// before the decimals and groups thousands, with a comma (en_US), an
// apostrophe (de_CH) or anything else: a comma a person types into a number
// may then be either separator, so it is no decimal point.
bool typed_comma_refused();
// Whether that locale groups thousands with an apostrophe (' or U+2019, as
// de_CH, fr_CH and it_CH do): 1'250 typed there may mean 1250.
bool apostrophe_separates_thousands();

}  // namespace plat

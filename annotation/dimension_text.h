// The number and tolerance texts of the dimension commands: the measured
// value as decimals, inch fractions, feet and inches or degrees, the plus and
// minus or limit texts in the three tolerance records, the size of the whole
// text block and where its pieces go. Each call names the command by a kind:
// 0 linear, 1 angular, 2 radial and diameter, 3 datum.
#pragma once

#include <cstdint>

#include "store/records.h"

namespace drav {

constexpr int dim_text_size = 64;  // room for any number text with its NUL

// The three tolerance records of the running dimension command, one after
// the other in one 384-byte block; null while none runs.
extern ObjectRec* td;
extern double dimlen;            // the measured length, or angle in degrees
extern std::uint16_t equaltol;   // tolerance mode 1 with equal plus and minus values
extern double tol_textrot;       // rotation of the tolerance records
extern std::int16_t dim_item;    // palette item of the running dimension command (2-5), else 0

// The whole string of tolerance record i (0-2); the record itself holds at
// most what fits its inline field.
const char* td_string(int i);
// Sets that string and the record's inline text and length.
void set_td_string(int i, const char* s);

// Tolerance record i drawn or stored by f with its own string in
// `textline`, which is put back afterwards.
void with_tol_string(int i, void (*f)(int));
// The number text in `info` and the tolerance records that tolerance mode
// tm shows, drawn in mode 3 (the blink).
void blink_dim_texts(int tm);
// Stores them after the dimension object, as tolerance mode tm has them.
void store_dim_texts(int tm);

// The text record in hand takes the text size, font, colour and level of
// the current properties.
void dim_text_look(ObjectRec& rec);
// Free slot n loaded into `info` as an empty horizontal text record.
void new_dim_text(std::int16_t n);
// In a tolerance mode of kind, the tolerance records made afresh (a small
// plus over a small minus beside the value when both values are equal)
// with their strings, and `equaltol` set.
void dim_tol_texts(int kind);
// s appended to the number text in `textline`, the record in `info` counting it.
void append_dim_text(const char* s);
// s becomes the whole string of text record rec, which holds it inline.
void set_dim_string(ObjectRec& rec, const char* s);

// Settings that choose the text, by kind (a kind outside 0-3 reads as none).
int dim_number_style(int kind);
int dim_decimal_places(int kind);
int dim_tol_mode(int kind);
double dim_tol_lower(int kind);
double dim_tol_upper(int kind);

// The number text of `dimlen` into `textline` and the length of the text
// record in `info`; the tolerance strings into `td`.
void select_dimension(int kind);
void auto_decimal(double value, int kind);
void auto_feet_and_inches(int style, double factor, int kind);
void auto_conv_angle(double value, int kind);
// value with the decimal places of kind (clamped to 0-7); the length written.
int xdecimal(double value, char* out, int kind);
void conv_dimangle(double degrees, char* out);
// Trims trailing zeros of a decimal text and a leading "0" before the point.
void cleanstr(char* str);
// Pads the shorter of two texts on the left with blanks.
void rjustify(char* a, char* b);

// Character cells of the whole text block into *n; an unknown tolerance
// mode leaves *n alone.
void tol_textchars(double* n, int kind);
// The box of the text block of `info`: corner P (in both p0 and p1), U along
// the text, V across it.
void setup_toltext(double* p0x, double* p0y, double* p1x, double* p1y, double* ux, double* uy, double* vx,
                   double* vy, int kind);
// Places the main text (mode 1) and the tolerance records for a main text at
// (x, y) turned by rot.
void calc_tol_text(double x, double y, double rot, int kind);
void update_toltext(int kind);
void set_tol_rot(double rot);
// Makes rec an empty text record at factor times the current text size.
void tol_text(ObjectRec& rec, double factor);
double txtwidth(const char* str);

}  // namespace drav

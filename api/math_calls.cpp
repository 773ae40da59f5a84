// Plain mathematics and number text for the modules: the library's
// elementary functions, the system's own angle and vector routines, the
// crossing of two lines, and numbers and angles written and read as the user
// sees them. Nothing here touches the drawing.
#include <cmath>
#include <cstring>

#include "api/api_calls.h"
#include "store/coordinate_format.h"
#include "store/geometry.h"
#include "store/number_text.h"
#include "store/parse.h"

namespace drav {

// These four take and give the value itself, so there is no pointer to test and nothing is
// skipped; the results are the C++ library's, for example api_get_fabs(-2.5) gives 2.5.
double api_get_sin(double x) { return std::sin(x); }
double api_get_cos(double x) { return std::cos(x); }
double api_get_atan(double x) { return std::atan(x); }
double api_get_fabs(double x) { return std::fabs(x); }

namespace {

// Writes *out only when both pointers are non-null; otherwise the caller's result keeps whatever
// it held, and nothing reports the skip.
template <class F>
void unary(const double* in, double* out, F f) {
    if (in && out) *out = f(*in);
}

// Like unary but needs all three pointers; a null in any of them leaves *out untouched.
template <class F>
void binary(const double* a, const double* b, double* out, F f) {
    if (a && b && out) *out = f(*a, *b);
}

}  // namespace

// Each wrapper passes its value through unary, so a null pointer means no result. Out-of-domain
// input follows the library under IEEE arithmetic: api_get_sqrt of -1 writes NaN and api_get_log
// of 0 writes negative infinity.
void api_get_tan(const double* in, double* out) { unary(in, out, [](double v) { return std::tan(v); }); }
void api_get_asin(const double* in, double* out) { unary(in, out, [](double v) { return std::asin(v); }); }
void api_get_acos(const double* in, double* out) { unary(in, out, [](double v) { return std::acos(v); }); }
void api_get_sinh(const double* in, double* out) { unary(in, out, [](double v) { return std::sinh(v); }); }
void api_get_cosh(const double* in, double* out) { unary(in, out, [](double v) { return std::cosh(v); }); }
void api_get_tanh(const double* in, double* out) { unary(in, out, [](double v) { return std::tanh(v); }); }
void api_get_exp(const double* in, double* out) { unary(in, out, [](double v) { return std::exp(v); }); }
void api_get_log(const double* in, double* out) { unary(in, out, [](double v) { return std::log(v); }); }
void api_get_log10(const double* in, double* out) { unary(in, out, [](double v) { return std::log10(v); }); }
void api_get_sqrt(const double* in, double* out) { unary(in, out, [](double v) { return std::sqrt(v); }); }
void api_get_floor(const double* in, double* out) { unary(in, out, [](double v) { return std::floor(v); }); }
void api_get_ceil(const double* in, double* out) { unary(in, out, [](double v) { return std::ceil(v); }); }

// The first argument is y, as in std::atan2; y = 1, x = -1 gives three quarters of pi.
void api_get_atan2(const double* y, const double* x, double* out) {
    binary(y, x, out, [](double a, double b) { return std::atan2(a, b); });
}
void api_get_pow(const double* x, const double* y, double* out) {
    binary(x, y, out, [](double a, double b) { return std::pow(a, b); });
}
// The result takes the sign of x: fmod(-7, 3) gives -1, not 2.
void api_get_fmod(const double* x, const double* y, double* out) {
    binary(x, y, out, [](double a, double b) { return std::fmod(a, b); });
}

// Writes the program's constant pie, and only when out is non-null.
void api_get_pi(double* out) {
    if (out) *out = pie;
}

// ---- Angles and vectors ----

void api_rad2deg(const double* in, double* out) { unary(in, out, raddeg); }
double api_deg2rad(double deg) { return degrad(deg); }
double api_getangle(double dx, double dy) { return get_radangle(dx, dy); }
double api_adjrot(double angle) { return adjust_rotation(angle); }
// distance is handed the offset from the first point to the second, not the points themselves;
// (1,1) to (4,5) passes (3,4).
double api_dist(double x1, double y1, double x2, double y2) { return distance(x2 - x1, y2 - y1); }

// rotate_cr writes into locals, so either output pointer may be null and the other is still
// filled.
void api_rotcoor(double x, double y, double angle, double* xo, double* yo) {
    double nx = 0, ny = 0;
    rotate_cr(x, y, &nx, &ny, angle);
    if (xo) *xo = nx;
    if (yo) *yo = ny;
}

std::int16_t api_intersection(std::int16_t mode, double x1, double y1, double x2, double y2, double x3, double y3,
                              double x4, double y4, double* xi, double* yi) {
    // Mode 1 passes 1 as both of intersect's last two flags and mode 2 passes 0; any other mode
    // returns 0 without calling intersect.
    if (mode != 1 && mode != 2) return 0;
    const std::int16_t segments = mode == 1 ? 1 : 0;
    // The crossing is worked out before the segment tests refuse it: only an
    // accepted one reaches the caller.
    double x = 0, y = 0;
    // Each line goes in as a start point and a direction, so the line (0,0) to (2,2) is passed as
    // 0, 0, 2, 2. A refused crossing returns 0 and leaves xi and yi as they were.
    if (!intersect(x1, y1, x2 - x1, y2 - y1, x3, y3, x4 - x3, y4 - y3, &x, &y, segments, segments)) return 0;
    if (xi) *xi = x;
    if (yi) *yi = y;
    return 1;
}

// ---- Numbers as text ----

void api_int2str(std::int32_t value, char* text) {
    // A null text pointer writes nothing; otherwise ltoa fills the caller's buffer.
    if (text) ltoa(value, text);
}

// kind is handed on unchanged to real_to_string, which chooses the form.
void api_real2str(double value, char* text, std::int16_t kind) {
    if (text) real_to_string(value, text, kind);
}

// Null pointers return 0 without parsing; otherwise str_to_int's result is narrowed to 16 bits and
// returned.
std::int16_t api_str2int(const char* text, std::int16_t* value) {
    if (!text || !value) return 0;
    return static_cast<std::int16_t>(str_to_int(text, value));
}

// Same as api_str2int, but with kind handed to str_to_unit to choose how the text is read.
std::int16_t api_str2real(const char* text, double* value, std::int16_t kind) {
    if (!text || !value) return 0;
    return static_cast<std::int16_t>(str_to_unit(text, value, kind));
}

std::int16_t api_angle2str(const double* angle, unsigned char* out, std::int16_t kind) {
    // kind must be 0, 1 or 2; a null pointer or any other kind returns at once and writes nothing
    // to out.
    if (!angle || !out || kind < 0 || kind > 2) return 1;
    // The buffer starts zeroed and its last byte is forced to NUL, so strlen stops inside it even
    // when conv_angle fills every byte.
    char field[coord_field_size] = {};
    conv_angle(field, *angle, kind);
    field[coord_field_size - 1] = '\0';
    // Leading and trailing spaces are dropped: a field "  45.00 " leaves begin at '4' and n at 5.
    const char* begin = field;
    while (*begin == ' ') ++begin;
    std::size_t n = std::strlen(begin);
    while (n > 0 && begin[n - 1] == ' ') --n;
    // out is written as a length-prefixed string: byte 0 holds n and the characters follow with no
    // NUL.
    out[0] = static_cast<unsigned char>(n);
    std::memcpy(out + 1, begin, n);
    return 1;
}

// A null pointer returns silently. The value is narrowed twice: if trunc_i32 gives 70000, the low
// 16 bits give 4464, and -1 becomes 0xFFFF, which reads back as -1.
void api_rtoi(const double* value, std::int16_t* out) {
    if (!value || !out) return;
    // Held in 32 bits first, NaN as 0, so the low 16 bits are always defined.
    *out = static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(trunc_i32(*value))));
}

// The bits are kept and only the sign reading changes: 65535 becomes -1 and 32768 becomes -32768.
void api_utoi(std::uint16_t value, std::int16_t* out) {
    if (out) *out = static_cast<std::int16_t>(value);
}

}  // namespace drav

/*
 * Formats lengths and angles for the coordinate palette by copying a fixed template and
 * overwriting digit groups at fixed columns, so each field keeps its width. make_coordinates
 * chooses absolute, relative or polar values. coord_length chooses the length format from the unit
 * code, and conv_angle chooses the angle format by kind. Mostly only nonzero parts are written,
 * and zero parts keep the template's characters.
 */
#include "store/coordinate_format.h"

#include <cmath>
#include <cstring>

#include "base/command_loop.h"
#include "store/geometry.h"
#include "store/settings.h"
#include "store/units.h"

namespace drav {

namespace {

// The integer part ends at column 7 and the four decimals end at column 12.
constexpr char decimal_template[] = "       0.0000";
// Whole inches end at column 8; the fraction's numerator ends at column 11 and its denominator at
// column 14.
constexpr char inches_template[] = "         .  /  \"";
// Feet end at column 7, inches at 11, the numerator at 14 and the denominator at 17.
constexpr char feet_template[] = "        '-  .  /  \"";
// Degrees end at column 4 and the four decimals at column 9.
constexpr char angle_template[] = "    0.0000      ";
// The degree sign is 0xA1 in Mac Roman.
constexpr char dms_template[] = "    0\xA1" "00'00.00\" ";

// Every template has a blank column 0, which takes the minus sign; the rest of the value is then
// written as a magnitude.
void put_template(char* buf, const char* tmpl, double v) {
    std::memcpy(buf, tmpl, std::strlen(tmpl) + 1);
    if (v < 0) buf[0] = '-';
}

// Values beyond any drawing coordinate (or not numbers) give 0, never a wild cast.
long trunc_long(double v) { return std::fabs(v) < 1e15 ? static_cast<long>(v) : 0; }

// A fraction of 64ths reduced: numerator ending in `num_col`, denominator in `den_col`.
void put_fraction(char* buf, long s, int num_col, int den_col) {
    // s must be 1 to 63, because 0 never turns odd. Example: 24/64 halves three times to 3/8.
    long d = 64;
    while (s % 2 == 0) {
        s /= 2;
        d /= 2;
    }
    fastltoa(s, num_col, buf);
    fastltoa(d, den_col, buf);
}

}  // namespace

void coord_length(char* buf, double v) {
    switch (units_defs.units_code) {
    case 1: conv_inches(buf, v); break;
    case 5: conv_inches(buf, v * 12); break;
    case 2: conv_feet(buf, v / 12); break;
    case 4: conv_feet(buf, v); break;
    default: conv_decimal(buf, v); break;
    }
}

// Example: fastltoa(305, 7, buf) writes 5 at column 7, 0 at 6 and 3 at 5. Digits that would fall
// left of column 0 are dropped, so the highest digits are the ones lost.
void fastltoa(long n, int column, char* buf) {
    if (n == 0 && column >= 0) {
        buf[column] = '0';
        return;
    }
    while (n > 0 && column >= 0) {
        buf[column] = static_cast<char>('0' + n % 10);
        n /= 10;
        --column;
    }
}

// Example: 3.14159 gives i 3 and f 1416, so '3' goes to column 7 and '1416' to columns 9 to 12. A
// fraction of 5 writes only column 12, and the template's zeros make it .0005. 0.99996 rounds f to
// 10000, which carries into i as 1.0000.
void conv_decimal(char* buf, double v) {
    put_template(buf, decimal_template, v);
    const double a = std::fabs(v);
    long i = trunc_long(a);
    long f = iround((a - static_cast<double>(i)) * 10000);
    if (f == 10000) {
        ++i;
        f = 0;
    }
    if (i != 0) fastltoa(i, 7, buf);
    if (f != 0) fastltoa(f, 12, buf);
}

void conv_inches(char* buf, double v) {
    put_template(buf, inches_template, v);
    const double a = std::fabs(v);
    long i = trunc_long(a);
    // Rounding to 64ths can reach 64, which is carried into the whole inches. Example: 2.375 gives
    // i 2 and s 24, shown as 3/8 after the point; 2.999 gives s 64, carried to 3 with no fraction.
    long s = iround((a - static_cast<double>(i)) * 64);
    if (s > 63) {
        ++i;
        s -= 64;
    }
    fastltoa(i, 8, buf);
    // A whole number of inches puts the inch mark at column 9 and ends the text there, dropping
    // the template's fraction part.
    if (s == 0) {
        buf[9] = '"';
        buf[10] = '\0';
        return;
    }
    put_fraction(buf, s, 11, 14);
}

void conv_feet(char* buf, double v) {
    put_template(buf, feet_template, v);
    const double a = std::fabs(v);
    long ft = trunc_long(a);
    // Example: 3.5 feet gives ft 3, r 6, in 6 and s 0, so the text ends with the inch mark at
    // column 12, after the 6 at column 11.
    const double r = (a - static_cast<double>(ft)) * 12;
    long in = trunc_long(r);
    long s = iround((r - static_cast<double>(in)) * 64);
    // A fraction that rounds to 64 carries into the inches, and 12 inches carry into the feet.
    if (s > 63) {
        ++in;
        s -= 64;
        if (in > 11) {
            in -= 12;
            ++ft;
        }
    }
    fastltoa(ft, 7, buf);
    fastltoa(in, 11, buf);
    if (s == 0) {
        buf[12] = '"';
        buf[13] = '\0';
        return;
    }
    put_fraction(buf, s, 14, 17);
}

// Each part is truncated, never rounded; 10.5 gives 10 degrees and 30 minutes. Zero parts are not
// written and keep the template's zeros, and a one-digit part such as 5 minutes keeps the
// template's leading zero, reading 05.
void calcangparts(char* buf, double a) {
    const long d = trunc_long(a);
    const double minutes = (a - static_cast<double>(d)) * 60;
    const long m = trunc_long(minutes);
    const double seconds = (minutes - static_cast<double>(m)) * 60;
    const long s = trunc_long(seconds);
    const long t = trunc_long((seconds - static_cast<double>(s)) * 60);
    if (d) fastltoa(d, 4, buf);
    if (m) fastltoa(m, 7, buf);
    if (s) fastltoa(s, 10, buf);
    if (t) fastltoa(t, 13, buf);
}

void conv_angle(char* buf, double a, int kind) {
    switch (kind) {
    case 0: {
        put_template(buf, angle_template, a);
        const double abs_a = std::fabs(a);
        long i = trunc_long(abs_a);
        long f = iround((abs_a - static_cast<double>(i)) * 10000);
        if (f == 10000) {
            ++i;
            f = 0;
        }
        if (i != 0) fastltoa(i, 4, buf);
        if (f != 0) fastltoa(f, 9, buf);
        break;
    }
    case 1:
        put_template(buf, dms_template, a);
        calcangparts(buf, std::fabs(a));
        break;
    case 2: {
        // Bearings never carry a minus sign: the template gets 0, and the quadrant letters take
        // columns 0 and 15. Example: 30 falls in the first range, giving N, E and 60; 135 gives N,
        // W and 45. A boundary value takes the first range that matches, so 90 gives N, E and 0.
        // Angles outside 0 to 360 get no letters.
        put_template(buf, dms_template, 0);
        double shown = a;
        char ns = 0, ew = 0;
        if (a >= 0 && a <= 90) {
            ns = 'N', ew = 'E', shown = 90 - a;
        } else if (a >= 90 && a <= 180) {
            ns = 'N', ew = 'W', shown = a - 90;
        } else if (a >= 180 && a <= 270) {
            ns = 'S', ew = 'W', shown = 270 - a;
        } else if (a >= 270 && a <= 360) {
            ns = 'S', ew = 'E', shown = a - 270;
        }
        if (ns) {
            buf[0] = ns;
            buf[15] = ew;
        }
        calcangparts(buf, shown);
        break;
    }
    default:
        // An unknown kind leaves an empty text.
        buf[0] = '\0';
        break;
    }
}

void make_coordinates(double x, double y, char* first, char* second) {
    const int mode = units_defs.coord_display;
    // Only the absolute mode subtracts the user origin; modes 1 and 2 measure from zpos_x and
    // zpos_y.
    if (mode == 0) {
        x -= misc_defs.user_origin_x;
        y -= misc_defs.user_origin_y;
    }
    const double dx = x - zpos_x, dy = y - zpos_y;
    switch (mode) {
    case 0:
        coord_length(first, x);
        coord_length(second, y);
        break;
    case 1:
        coord_length(first, dx);
        coord_length(second, dy);
        break;
    case 2: {
        // atan gives -90 to 90 degrees, and the branches below move that into 0 to 360. Example:
        // dx -1 and dy 1 give -45 + 180 = 135; dx 1 and dy -1 give -45 + 360 = 315. With dx 0 the
        // angle starts at 90, giving 90 above the point and 270 below it; the point itself gives
        // 90 and a distance of 0.
        double a = dx == 0 ? 90.0 : raddeg(std::atan(dy / dx));
        if (x >= zpos_x && y >= zpos_y) {
        } else if (x <= zpos_x && y >= zpos_y) {
            a += 180;
        } else if (x <= zpos_x && y <= zpos_y) {
            a += 180;
        } else {
            a += 360;
        }
        conv_angle(first, a, units_defs.angle_format);
        coord_length(second, std::sqrt(dx * dx + dy * dy));
        break;
    }
    // Any other mode leaves both buffers as they were.
    default:
        break;
    }
}

}  // namespace drav

/*
 * Formats a dimension's number into the shared textline and the current info record, and its
 * tolerance strings into the three records td points to, then places, sizes, shows and stores
 * them. Kind selects the settings: 0 reads the lindim values, 1 angdim, 2 rdim, 3 ddim.
 * select_dimension picks a formatter from dim_item, the units code and the number style, and
 * format_all writes the number and, by tolerance mode, the tolerance strings. dim_tol_texts has to
 * run first, since it sets equaltol and rebuilds the tolerance records before it formats.
 * calc_tol_text, update_toltext and setup_toltext then read the same textline, info and td.
 */
#include "annotation/dimension_text.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "annotation/dimension_chains.h"
#include "base/dimension_texts.h"
#include "base/command_loop.h"
#include "base/tool_options.h"
#include "display/object_renderer.h"
#include "display/line_styles.h"
#include "store/geometry.h"
#include "store/number_text.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/settings.h"
#include "store/strings.h"
#include "store/units.h"

namespace drav {

// Points at the three tolerance records, slots 0 to 2; while null, every tolerance step returns
// early or skips its td part.
ObjectRec* td = nullptr;
// The value select_dimension formats; auto_feet_and_inches formats it directly and takes no value
// of its own.
double dimlen = 0;
// Nonzero in mode 1 when upper and lower are equal; it selects the single text in slot 2 instead
// of slots 0 and 1.
std::uint16_t equaltol = 0;
// Rotation tol_text gives each record it resets.
double tol_textrot = 0;
// At item_angular, select_dimension uses an angle format whatever the units are.
std::int16_t dim_item = 0;

namespace {

// xdecimal clamps places to 0..7, so its scale is at most 10^7.
constexpr int max_places = 7;
constexpr int item_angular = 3;

// The whole strings of the tolerance records; a record holds only what
// fits its own field.
char g_tol[3][textline_size];

// Truncation after a push of 1e-7 away from zero, in 64 bits: ten to the
// seventh times a length stays far inside the range.
std::int64_t ltrunc64(double v) {
    // Only NaN differs from itself; it becomes 0.
    if (v != v) return 0;
    // The push keeps binary error from dropping a digit: 0.29*100 is 28.999999999999996, and
    // truncation without the push would give 28 instead of 29.
    v = v >= 0 ? v + 1e-7 : v - 1e-7;
    // Clamped just under the int64 limit of about 9.22e18, so the cast stays in range.
    if (v >= 9.2e18) return INT64_C(9200000000000000000);
    if (v <= -9.2e18) return -INT64_C(9200000000000000000);
    return static_cast<std::int64_t>(v);
}

// Appends the digits of n to out (of `dim_text_size` bytes).
void fastltoa(std::int64_t n, char* out) {
    // out must already be a terminated string shorter than dim_text_size; the append is cut at
    // that size.
    const std::size_t used = std::strlen(out);
    std::snprintf(out + used, dim_text_size - used, "%lld", static_cast<long long>(n));
}

void append(char* out, const char* s) {
    const std::size_t used = std::strlen(out);
    std::snprintf(out + used, dim_text_size - used, "%s", s);
}

void set_count(ObjectRec& r, const char* s) {
    // The count keeps the record's font and continued flag and takes only the low seven bits of
    // the string's length, 0 to 127.
    set_text_info(r, text_font(r), chr_len(s) & 0x7F, text_continued(r));
}

// The whole string is kept in g_tol while the record's field holds only what fits, and td_string
// returns the whole one.
void put_tol(int i, const char* s) {
    if (!td) return;
    std::snprintf(g_tol[i], sizeof g_tol[i], "%s", s);
    set_dim_string(td[i], g_tol[i]);
}

// The general real format, trimmed.
void plain_real(double v, char* out) {
    char text[number_text_size];
    ftoa(v, text);
    cleanstr(text);
    std::snprintf(out, dim_text_size, "%s", text);
}

using Formatter = void (*)(double value, char* out, int kind);

// The pattern the three formatters share: the number into `textline`, then
// by the tolerance mode the strings of the tolerance records.
void format_all(double value, int kind, Formatter main, Formatter tol) {
    // The number goes through out into textline, and info's count follows textline's length.
    char out[dim_text_size];
    main(value, out, kind);
    std::snprintf(textline, textline_size, "%s", out);
    set_count(info, textline);
    const int tm = dim_tol_mode(kind);
    const double up = dim_tol_upper(kind), low = dim_tol_lower(kind);
    char a[dim_text_size], b[dim_text_size];
    // Mode 1 with equal bounds: slot 2 gets the upper value, with no sign added here.
    if (tm == 1 && equaltol) {
        tol(up, a, kind);
        put_tol(2, a);
    } else if (tm == 1) {
        std::snprintf(a, sizeof a, "+");
        tol(up, b, kind);
        append(a, b);
        put_tol(0, a);
        std::snprintf(a, sizeof a, "-");
        tol(low, b, kind);
        append(a, b);
        put_tol(1, a);
    } else if (tm == 2) {
        main(value + up, a, kind);
        main(value - low, b, kind);
        rjustify(a, b);
        put_tol(0, a);
        put_tol(1, b);
    }
}

// Adapters giving each formatter one signature, so format_all can take any of them; the tolerance
// values use the trimmed real format.
void decimal_main(double v, char* out, int kind) { xdecimal(v, out, kind); }
void angle_main(double v, char* out, int) { conv_dimangle(v, out); }
void plain_tol(double v, char* out, int) { plain_real(v, out); }

// The feet-and-inches formatter works on value times a factor of its own.
int g_style = 0;
// Set by auto_feet_and_inches before format_all; the number and its tolerance values are both
// multiplied by it.
double g_factor = 1;
// Style 2 uses feet_and_inches, style 1 inches_and_fraction, and any other style the plain ftoa
// format.
void feet_main(double v, char* out, int) {
    char text[number_text_size];
    const double x = v * g_factor;
    if (g_style == 2)
        feet_and_inches(x, text);
    else if (g_style == 1)
        inches_and_fraction(x, text);
    else
        ftoa(x, text);
    std::snprintf(out, dim_text_size, "%s", text);
}

}  // namespace

void set_dim_string(ObjectRec& rec, const char* s) {
    set_rec_str(rec, text::chars, text::chars_size, s);
    set_count(rec, s);
}

// Adds to the number already in textline, and info's count follows the new length.
void append_dim_text(const char* s) {
    const std::size_t used = std::strlen(textline);
    std::snprintf(textline + used, textline_size - used, "%s", s);
    set_count(info, textline);
}

// Takes colour, character size and font from the current defaults and keeps the record's count.
void dim_text_look(ObjectRec& rec) {
    stamp_level_colour(rec, ok_text);
    set_rec_f32(rec, text::char_width, static_cast<float>(props_defs.text_width));
    set_rec_f32(rec, text::char_height, static_cast<float>(props_defs.text_height));
    set_text_info(rec, props_defs.font & 0xFF, text_count(rec), false);
}

// Loads record n into info, clears it and stamps it as a solid text part of a dimension.
void new_dim_text(std::int16_t n) {
    get_info(n);
    zero_info(info);
    stamp_dimension_part(info, ok_text, solidstyle);
}

// Order matters: equaltol is set first because it chooses the row; each record in the row is
// reset, which empties its g_tol string; fixed strings are written; select_dimension then formats
// and can overwrite slots. Mode 0 or a null td returns before select_dimension, so nothing is
// formatted.
void dim_tol_texts(int kind) {
    const int tm = dim_tol_mode(kind);
    if (tm == 0 || !td) return;
    equaltol = tm == 1 && dim_tol_upper(kind) == dim_tol_lower(kind);
    const DimToleranceKind& row = dim_tolerance_written(tm, equaltol != 0);
    if (row.place_slot >= 0) tol_text(td[row.place_slot], 1.0);
    for (int i = 0; i < row.texts; ++i) {
        const DimTolText& t = row.text[i];
        tol_text(td[t.slot], t.size);
        if (t.fixed) set_td_string(t.slot, t.fixed);
    }
    select_dimension(kind);
}

const char* td_string(int i) { return i >= 0 && i < 3 ? g_tol[i] : ""; }

void set_td_string(int i, const char* s) {
    if (i >= 0 && i < 3) put_tol(i, s);
}

// Kinds 2 and 3 read objopts and give 0 while it is null, as do unknown kinds; the four functions
// below follow the same pattern.
int dim_number_style(int kind) {
    switch (kind) {
    case 0: return users_defs.lindim_format;
    case 1: return users_defs.angdim_format;
    case 2: return objopts ? objopts->rdim_opt : 0;
    case 3: return objopts ? objopts->ddim_opt : 0;
    default: return 0;
    }
}

int dim_decimal_places(int kind) {
    switch (kind) {
    case 0: return fraction_code(users_defs);
    case 1: return angdim_precision(users_defs);
    case 2: return objopts ? objopts->rdim_decimals : 0;
    case 3: return objopts ? objopts->ddim_decimals : 0;
    default: return 0;
    }
}

int dim_tol_mode(int kind) {
    switch (kind) {
    case 0: return lindim_tol_mode(users_defs);
    case 1: return angdim_tol_mode(users_defs);
    case 2: return rdim_tol_mode(users_defs);
    case 3: return ddim_tol_mode(users_defs);
    default: return 0;
    }
}

double dim_tol_lower(int kind) {
    switch (kind) {
    case 0: return users_defs.lindim_tol_lower;
    case 1: return users_defs.angdim_tol_lower;
    case 2: return objopts ? objopts->rdim_value1 : 0;
    case 3: return objopts ? objopts->ddim_value1 : 0;
    default: return 0;
    }
}

double dim_tol_upper(int kind) {
    switch (kind) {
    case 0: return users_defs.lindim_tol_upper;
    case 1: return users_defs.angdim_tol_upper;
    case 2: return objopts ? objopts->rdim_value2 : 0;
    case 3: return objopts ? objopts->ddim_value2 : 0;
    default: return 0;
    }
}

// Styles apply only to kinds 0 to 3; for any other kind the style is 0, which means decimal.
void select_dimension(int kind) {
    const int style = kind >= 0 && kind <= 3 ? dim_number_style(kind) : 0;
    if (dim_item == item_angular) {
        if (users_defs.angdim_format == 0)
            auto_decimal(dimlen, kind);
        else
            auto_conv_angle(dimlen, kind);
        return;
    }
    const int code = units_defs.units_code;
    // Foot and inch units are told apart by ranges of units_code; the factor turns dimlen into
    // what each formatter reads: foot units at style 1 give 2.5*12 = 30 to inches_and_fraction,
    // and inch units at style 2 give 30/12 = 2.5 to feet_and_inches.
    const bool feet = code >= uc_foot_inches && code <= uc_foot_decimal;
    const bool inches = code >= uc_inch_fraction && code <= uc_inch_decimal;
    if (feet || inches) {
        switch (style) {
        case 0: auto_decimal(dimlen, kind); break;
        case 1: auto_feet_and_inches(1, feet ? 12.0 : 1.0, kind); break;
        case 2: auto_feet_and_inches(2, feet ? 1.0 : 1.0 / 12.0, kind); break;
        // Any other style formats nothing and leaves textline as it was.
        default: break;
        }
        return;
    }
    auto_decimal(dimlen, kind);
}

void auto_decimal(double value, int kind) { format_all(value, kind, decimal_main, plain_tol); }

void auto_conv_angle(double value, int kind) { format_all(value, kind, angle_main, plain_tol); }

void auto_feet_and_inches(int style, double factor, int kind) {
    g_style = style;
    g_factor = factor;
    format_all(dimlen, kind, feet_main, feet_main);
}

// Rounds by adding half of the last place and then truncating: -2.346 at 2 places gives r=.005,
// v=2.351, w=2 and f=35, so "-2.35"; the fraction is zero-padded to p digits, and the length of
// out is returned.
int xdecimal(double value, char* out, int kind) {
    int p = kind >= 0 && kind <= 3 ? dim_decimal_places(kind) : 0;
    if (p < 0) p = 0;
    if (p > max_places) p = max_places;
    std::int64_t scale = 1;
    for (int i = 0; i < p; ++i) scale *= 10;
    const double r = 0.5 / static_cast<double>(scale);
    const double v = std::fabs(value) + r;
    const std::int64_t w = ltrunc64(v);
    out[0] = '\0';
    if (value < 0) append(out, "-");
    fastltoa(w, out);
    if (p > 0) {
        std::int64_t f = ltrunc64((v - static_cast<double>(w)) * static_cast<double>(scale));
        if (f < 0) f = 0;
        // The 1e-7 push in ltrunc64 can lift a fraction such as 99.99999999 to 100, which would
        // need p+1 digits.
        if (f >= scale) f = scale - 1;
        char digits[dim_text_size];
        std::snprintf(digits, sizeof digits, ".%0*lld", p, static_cast<long long>(f));
        append(out, digits);
    }
    return static_cast<int>(std::strlen(out));
}

// Degrees, minutes, seconds and sixtieths of a second, shown as far as the precision q allows:
// 30.5125 gives d=30, m=30, s=45, t=0, so q=2 writes 30.30'45" and q=1 writes 30.30'. Zero degrees
// write nothing, and zero minutes or q=0 stop after the degrees.
void conv_dimangle(double degrees, char* out) {
    const int q = angdim_precision(users_defs);
    const std::int64_t d = ltrunc64(degrees);
    const double mm = (degrees - static_cast<double>(d)) * 60;
    const std::int64_t m = ltrunc64(mm);
    const double ss = (mm - static_cast<double>(m)) * 60;
    const std::int64_t s = ltrunc64(ss);
    std::int64_t t = ltrunc64((ss - static_cast<double>(s)) * 60);
    out[0] = '\0';
    if (d != 0) fastltoa(d, out);
    if (m == 0 || q == 0) return;
    append(out, ".");
    fastltoa(m, out);
    if (s == 0 || q <= 1) {
        append(out, "'");
        return;
    }
    append(out, "'");
    fastltoa(s, out);
    if (t != 0 && q > 2) {
        // At q=3 the sixtieths 0 to 59 are cut to 0 to 6, e.g. 27 gives 3.
        if (q == 3) t = ltrunc64(static_cast<double>(t) / 10 + 0.5);
        append(out, ".");
        fastltoa(t, out);
    }
    append(out, "\"");
}

// Drops trailing zeros but keeps one digit after the point, then a leading "0": "3.000" becomes
// "3.0" and "0.2500" becomes ".25".
void cleanstr(char* str) {
    // Only a plain decimal with a point is trimmed: a whole number or an
    // exponent would change its value.
    if (!std::strchr(str, '.') || std::strpbrk(str, "eE")) return;
    int last = static_cast<int>(std::strlen(str)) - 1;
    while (last > 1 && str[last] == '0' && str[last - 1] != '.') str[last--] = '\0';
    if (str[0] == '0' && str[1] == '.') std::memmove(str, str + 1, std::strlen(str));
}

// Left-pads the shorter string with spaces to the longer one's length; both must be buffers of
// dim_text_size, and nothing happens when the lengths are equal or the longer one is not shorter
// than that size.
void rjustify(char* a, char* b) {
    const int la = static_cast<int>(std::strlen(a)), lb = static_cast<int>(std::strlen(b));
    char* shorter = la < lb ? a : b;
    const int want = la < lb ? lb : la, have = la < lb ? la : lb;
    if (want == have || want >= dim_text_size) return;
    std::memmove(shorter + (want - have), shorter, static_cast<std::size_t>(have) + 1);
    std::memset(shorter, ' ', static_cast<std::size_t>(want - have));
}

// The block's width in characters: mode 1 unequal with "25", "+.1" and "-.05" gives 2+1+4 = 7;
// mode 2 counts only the longer limit; an unknown mode leaves *n unchanged.
void tol_textchars(double* n, int kind) {
    const int tm = dim_tol_mode(kind);
    const int l = text_count(info);
    auto len = [](int i) { return td ? text_count(td[i]) : 0; };
    switch (tm) {
    case 0: *n = l; break;
    case 1: *n = equaltol ? l + len(2) + 1 : l + 1 + std::max(len(0), len(1)); break;
    case 2: *n = std::max(len(0), len(1)); break;
    default: break;
    }
}

// p0 and p1 both start at info's reference point, moved back by half a rotated character cell; u
// runs along the block's length and v across its height, both rotated by info's angle.
void setup_toltext(double* p0x, double* p0y, double* p1x, double* p1y, double* ux, double* uy, double* vx,
                   double* vy, int kind) {
    double n = 0;
    tol_textchars(&n, kind);
    const double w = rec_f32(info, text::char_width), h = rec_f32(info, text::char_height);
    const double a = rec_f64(info, obj::rotation);
    const double length = dim_block_length(w, n);
    const double height = dim_block_height(dim_tol_mode(kind), equaltol != 0, h);
    double cx = 0, cy = 0;
    rotate_cr(w / 2, h / 2, &cx, &cy, a);
    *p0x = *p1x = rec_f64(info, obj::ref_x) - cx;
    *p0y = *p1y = rec_f64(info, obj::ref_y) - cy;
    rotate_cr(length, 0, ux, uy, a);
    rotate_cr(0, height, vx, vy, a);
}

// Needs the number in textline, because the tolerance texts start past its width; the offsets from
// the row are in default character widths and heights, rotated by rot around (x,y). Without a
// place slot the number itself is placed at (x,y).
void calc_tol_text(double x, double y, double rot, int kind) {
    if (kind < 0 || kind > 3 || !td) return;
    const double W = props_defs.text_width, H = props_defs.text_height;
    auto place = [&](ObjectRec& r, double along, double across) {
        double dx = 0, dy = 0;
        rotate_cr(along, across, &dx, &dy, rot);
        set_rec_f64(r, obj::ref_x, x + dx);
        set_rec_f64(r, obj::ref_y, y + dy);
    };
    const int tm = dim_tol_mode(kind);
    if (tm != 1 && tm != 2) return;
    const DimToleranceKind& row = dim_tolerance_written(tm, equaltol != 0);
    const double first = row.first_row * H;
    if (row.place_slot >= 0) {
        place(td[row.place_slot], 0, first);
    } else {
        set_rec_f64(info, obj::ref_x, x);
        set_rec_f64(info, obj::ref_y, y);
    }
    // 1.5 default widths per character: "25.40" at width 2 gives 15.
    const double cells = txtwidth(textline);
    for (int i = 0; i < row.texts; ++i) {
        const DimTolText& t = row.text[i];
        place(td[t.slot], t.past_number * cells + t.u * W, first + t.v * H);
    }
}

// Slots 0 and 1 take info's colour and size, scaled by their row size (1 if the row does not list
// them); slot 2 is restyled only in mode 2, at full size.
void update_toltext(int kind) {
    if (!td) return;
    const int colour = obj_colour(info);
    const DimToleranceKind& row = dim_tolerance_written(dim_tol_mode(kind), equaltol != 0);
    const float w = rec_f32(info, text::char_width), h = rec_f32(info, text::char_height);
    for (int i = 0; i < 2; ++i) {
        double f = 1.0;
        for (int k = 0; k < row.texts; ++k)
            if (row.text[k].slot == i) f = row.text[k].size;
        set_obj_kind_colour(td[i], ok_text, colour);
        set_rec_f32(td[i], text::char_width, static_cast<float>(w * f));
        set_rec_f32(td[i], text::char_height, static_cast<float>(h * f));
    }
    if (dim_tol_mode(kind) == 2) {
        set_obj_kind_colour(td[2], ok_text, colour);
        set_rec_f32(td[2], text::char_width, w);
        set_rec_f32(td[2], text::char_height, h);
    }
}

void set_tol_rot(double rot) {
    if (!td)
        return;
    for (int i = 0; i < 3; ++i) set_rec_f64(td[i], obj::rotation, rot);
}

// Resets one record to a blank tolerance text; when the record is a td slot, its g_tol string is
// emptied too, so td_string agrees with it.
void tol_text(ObjectRec& rec, double factor) {
    zero_info(rec);
    stamp_dimension_part(rec, ok_text, solidstyle);
    set_rec_f64(rec, obj::rotation, tol_textrot);
    set_rec_f32(rec, text::char_width, static_cast<float>(factor * props_defs.text_width));
    set_rec_f32(rec, text::char_height, static_cast<float>(factor * props_defs.text_height));
    set_text_info(rec, props_defs.font & 0xFF, 0, false);
    for (int i = 0; i < 3; ++i)
        if (td && &rec == &td[i]) g_tol[i][0] = '\0';
}

double txtwidth(const char* str) { return 1.5 * props_defs.text_width * static_cast<double>(std::strlen(str)); }

// Puts slot i's whole string into textline while f runs, then restores textline's previous
// contents.
void with_tol_string(int i, void (*f)(int)) {
    char saved[textline_size];
    std::memcpy(saved, textline, sizeof saved);
    std::snprintf(textline, textline_size, "%s", td_string(i));
    f(i);
    std::memcpy(textline, saved, sizeof saved);
}

// Mode 2 shows only the two limits, not the number record; mode 1 also shows slot 2 when the
// bounds are equal.
void blink_dim_texts(int tm) {
    const auto tol = [](int i) { with_tol_string(i, [](int k) { show(3, &td[k]); }); };
    if (!td && tm != 0) return;
    switch (tm) {
    case 0: show(3, &info); break;
    case 1:
        show(3, &info);
        tol(0);
        tol(1);
        if (equaltol) tol(2);
        break;
    case 2:
        tol(0);
        tol(1);
        break;
    default: break;
    }
}

// Mode 2 saves only the limits; in the other modes, if save_object fails, no tolerance record is
// saved, and a set quit skips each remaining save_tol.
void store_dim_texts(int tm) {
    if (tm != 0 && tm != 1 && tm != 2) return;
    const ObjectRec text = info;
    const auto save_tol = [](int i) {
        if (quit) return;
        with_tol_string(i, [](int k) { save_segs(td[k]); });
    };
    if (tm != 2) {
        info = text;
        modified = 1;
        if (!save_object()) return;
    }
    if (tm == 0 || !td) return;
    if (tm == 1 && equaltol) save_tol(2);
    save_tol(0);
    save_tol(1);
}

}  // namespace drav

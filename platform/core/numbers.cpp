/*
 * Converts numbers with from_chars and to_chars, which never consult the C locale, so data files
 * read the same under any desktop setting. Two further functions query localeconv about how the
 * user's locale writes numbers.
 */
#include "platform/core/numbers.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstring>
#include <system_error>

namespace plat {

const char* read_number(const char* p, double* v) {
    if (!p) return nullptr;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v') ++p;
    // from_chars takes no plus sign; a second sign after it is still refused.
    const char* start = *p == '+' && p[1] != '-' ? p + 1 : p;
    // The end is found by scanning to the terminator, so from_chars may read as far as the number
    // goes.
    const char* end = start;
    while (*end) ++end;
    double d = 0;
    const auto res = std::from_chars(start, end, d);
    // from_chars accepts "inf" and "nan", and isfinite refuses them here, like out-of-range text.
    if (res.ec != std::errc() || !std::isfinite(d)) return nullptr;
    *v = d;
    return res.ptr;
}

bool whole_number(std::string_view text, double* v) {
    const char* first = text.data();
    const char* last = first + text.size();
    // No blanks are skipped and res.ptr must reach the end of the text, so " 1" and "1.5x" both
    // fail.
    if (first != last && *first == '+') ++first;
    double d = 0;
    const auto res = std::from_chars(first, last, d);
    if (res.ec != std::errc() || res.ptr != last || !std::isfinite(d)) return false;
    *v = d;
    return true;
}

std::string fixed_number(double v, int decimals) {
    // The longest fixed form of a finite double has 309 integer digits, so 400 bytes leave room
    // for a modest decimals count; if to_chars runs out of room, "0" is returned.
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    return res.ec == std::errc() ? std::string(buf, res.ptr) : std::string("0");
}

std::string exact_number(double v) {
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    return res.ec == std::errc() ? std::string(buf, res.ptr) : std::string("0");
}

bool typed_comma_refused() {
    const std::lconv* c = std::localeconv();
    // en_US gives "." and ",", so true; the C locale's thousands separator is empty, so false.
    return c && std::strcmp(c->decimal_point, ".") == 0 && c->thousands_sep && *c->thousands_sep;
}

bool apostrophe_separates_thousands() {
    const std::lconv* c = std::localeconv();
    if (!c || !c->thousands_sep) return false;
    return std::strcmp(c->thousands_sep, "'") == 0 || std::strcmp(c->thousands_sep, "\u2019") == 0;
}

}  // namespace plat

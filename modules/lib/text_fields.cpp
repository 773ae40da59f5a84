/*
 * String helpers that work in place on caller buffers of 256 bytes. Results that can grow go
 * through put, which cuts them at 255 and writes the NUL. Search underlies the rest: string_item
 * walks commas with api_strloc2, and api_strreplace is a delete followed by an insert at the found
 * position.
 */
#include "modules/lib/text_fields.h"

#include <cstring>
#include <string>

namespace drav {

namespace {

int length_of(const char* s) { return static_cast<int>(std::strlen(s)); }

void put(char* dest, const std::string& text) {
    const std::size_t n = text.size() > module_text_max ? module_text_max : text.size();
    std::memcpy(dest, text.data(), n);
    dest[n] = '\0';
}

}  // namespace

// memmove is used because the regions overlap. The length byte overwrites s[0] and the NUL is not
// kept, so "abc" becomes the bytes 3,'a','b','c'.
std::int16_t api_CtoPString(char* s) {
    int n = length_of(s);
    if (n > module_text_max) n = module_text_max;
    std::memmove(s + 1, s, static_cast<std::size_t>(n));
    s[0] = static_cast<char>(static_cast<unsigned char>(n));
    return static_cast<std::int16_t>(n);
}

// The characters shift left and a NUL goes at n, which needs n + 1 bytes.
void api_PtoCString(unsigned char* s) {
    const int n = s[0];
    std::memmove(s, s + 1, static_cast<std::size_t>(n));
    s[n] = '\0';
}

std::int16_t api_strloc(const char* s, const char* sub) { return api_strloc2(s, sub, 0); }

std::int16_t api_strloc2(const char* s, const char* sub, std::int16_t start) {
    const int ls = length_of(s), lsub = length_of(sub);
    // For example, s = "abc", sub = "bc" and start 2 gives -1, since 2 > 3 - 2.
    if (lsub == 0 || start < 0 || start > ls - lsub) return -1;
    for (int i = start; i <= ls - lsub; ++i)
        if (std::memcmp(s + i, sub, static_cast<std::size_t>(lsub)) == 0) return static_cast<std::int16_t>(i);
    return -1;
}

char* api_strinsert(const char* src, char* dest, std::int16_t pos) {
    const int n = length_of(dest);
    // pos equal to the length appends src.
    if (pos < 0 || pos > n) return dest;
    std::string text(dest, static_cast<std::size_t>(pos));
    text += src;
    text += dest + pos;
    put(dest, text);
    return dest;
}

char* api_strdelete(char* s, std::int16_t pos, std::int16_t count) {
    const int n = length_of(s);
    if (pos < 0 || count < 0 || pos + count > n) return s;
    // The + 1 moves the NUL along too. "hello" with pos 1 and count 3 becomes "ho".
    std::memmove(s + pos, s + pos + count, static_cast<std::size_t>(n - pos - count + 1));
    return s;
}

void api_strtrunc(char* s, std::int16_t n) {
    if (n >= 0) s[n] = '\0';
}

char* api_strextract(char* dest, const char* src, std::int16_t pos, std::int16_t count) {
    const int n = length_of(src);
    if (count <= 0 || pos < 0 || pos >= n) {
        dest[0] = '\0';
        return dest;
    }
    // The count is limited to what remains, so "hello" from 3 for 10 gives "lo".
    const int take = count < n - pos ? count : n - pos;
    put(dest, std::string(src + pos, static_cast<std::size_t>(take)));
    return dest;
}

char* api_strexch(char* dest, const char* src, std::int16_t pos) {
    const int ls = length_of(src);
    if (ls == 0 || pos < 0 || pos + ls > length_of(dest)) return dest;
    // No NUL is copied, so dest keeps its length.
    std::memcpy(dest + pos, src, static_cast<std::size_t>(ls));
    return dest;
}

char* api_strreplace(char* s, const char* old_text, const char* new_text) {
    // Only the first occurrence is replaced.
    const std::int16_t p = api_strloc(s, old_text);
    if (p < 0) return s;
    api_strdelete(s, p, static_cast<std::int16_t>(length_of(old_text)));
    api_strinsert(new_text, s, p);
    return s;
}

char* api_strtolc(char* s) {
    // Only ASCII A-Z is changed; bytes outside that range, such as Mac Roman accented letters,
    // stay as they are.
    for (char* c = s; *c; ++c)
        if (*c >= 'A' && *c <= 'Z') *c = static_cast<char>(*c - 'A' + 'a');
    return s;
}

char* api_strtouc(char* s) {
    for (char* c = s; *c; ++c)
        if (*c >= 'a' && *c <= 'z') *c = static_cast<char>(*c - 'a' + 'A');
    return s;
}

std::int16_t string_item(const char* list, char* out, std::int16_t n) {
    const int len = length_of(list);
    int pos = -1;
    // Each pass finds the comma after the previous one. Once they run out, pos becomes -1 and the
    // next search restarts at 0, so field 4 of "a,b,c" is "a".
    for (int i = 1; i < n; ++i) pos = api_strloc2(list, ",", static_cast<std::int16_t>(pos + 1));
    const int start = pos + 1;
    int end = api_strloc2(list, ",", static_cast<std::int16_t>(start));
    // The last field runs to the end of the list.
    if (end < 0) end = len + 1;
    int k = 0;
    while (k < end - start && start + k < len && k < module_text_max) {
        out[k] = list[start + k];
        ++k;
    }
    out[k] = '\0';
    // This is the whole list's length, not the field's.
    return static_cast<std::int16_t>(len);
}

std::int16_t numItems(const char* list) {
    const int len = length_of(list);
    int count = 1;
    // Commas are counted from index 1, so "" and "a" each give 1, and a comma at index 0 is not
    // counted.
    for (int i = 1; i < len; ++i)
        if (list[i] == ',') ++count;
    return static_cast<std::int16_t>(count);
}

}  // namespace drav

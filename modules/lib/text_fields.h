// The texts module commands juggle: NUL-terminated strings changed in place
// (positions from 0), length-prefixed strings, and the comma-separated
// lists their presets and defaults are kept in. Buffers hold 256 bytes, so
// nothing here grows a text beyond 255 characters.
#pragma once

#include <cstdint>

namespace drav {

constexpr int module_text_max = 255;

// In place; returns the length, cut to 255.
std::int16_t api_CtoPString(char* s);
void api_PtoCString(unsigned char* s);

std::int16_t api_strloc(const char* s, const char* sub);
// -1 when sub is empty, absent from start on, or start lies past the last
// place it could begin.
std::int16_t api_strloc2(const char* s, const char* sub, std::int16_t start);
// The result is cut to 255 characters.
char* api_strinsert(const char* src, char* dest, std::int16_t pos);
// A range running past the end leaves s as it was.
char* api_strdelete(char* s, std::int16_t pos, std::int16_t count);
void api_strtrunc(char* s, std::int16_t n);
char* api_strextract(char* dest, const char* src, std::int16_t pos, std::int16_t count);
// Overwrites without growing dest; a src that does not fit changes nothing.
char* api_strexch(char* dest, const char* src, std::int16_t pos);
char* api_strreplace(char* s, const char* old_text, const char* new_text);
char* api_strtolc(char* s);
char* api_strtouc(char* s);

// Field n of list into out (cut to 255); fields repeat past the last one
// and n <= 1 gives the first. Returns the list's length.
std::int16_t string_item(const char* list, char* out, std::int16_t n);
std::int16_t numItems(const char* list);

}  // namespace drav

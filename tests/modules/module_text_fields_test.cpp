/*
 * Checks the module text helpers through tables of cases: picking fields out of comma lists,
 * counting them, substring search, in-place editing, case change, truncation, and the conversion
 * between C strings and length-prefixed strings with its 255-character cap. Each table loop tags a
 * failure with its input, so the failing row can be found. The editing test chains calls on one
 * buffer without resetting it each time, so some expectations start from the text the previous
 * call left.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "modules/lib/text_fields.h"

using namespace drav;

namespace {

TEST(ModuleTextFields, StringItemCopiesFieldNAndRepeatsPastTheEnd) {
    struct Case {
        const char* list;
        int n;
        const char* field;
    };
    const Case cases[] = {
        {"10,20,30", 2, "20"}, {"10,20,30", 0, "10"}, {"10,20,30", 1, "10"}, {"10,20,30", 3, "30"},
        {"10,20,30", 4, "10"}, {"10,20,30", 5, "20"}, {"a,,c", 2, ""},       {"single", 3, "single"},
        {"", 1, ""},
    };
    for (const Case& c : cases) {
        char out[256];
        // Filling with 'x' means a result written without its terminator fails the string
        // comparison instead of passing on leftover zeros.
        std::memset(out, 'x', sizeof out);
        // The return is always the whole list's length (8 for "10,20,30"), whatever field is
        // asked. Fields count from 1, n 0 acts as 1, and n past the count wraps round: with three
        // fields, 4 gives field 1 and 5 gives field 2.
        EXPECT_EQ(string_item(c.list, out, static_cast<std::int16_t>(c.n)), static_cast<int>(std::strlen(c.list)));
        EXPECT_STREQ(out, c.field) << c.list << " n " << c.n;
    }
}

TEST(ModuleTextFields, NumItemsSkipsALeadingComma) {
    struct Case {
        const char* list;
        int count;
    };
    const Case cases[] = {{"", 1}, {"a,b", 2}, {",b", 1}, {"a,b,", 3}, {"10,20,30", 3}};
    // The count is the commas plus one, except that a leading comma is not counted: "a,b," is 3
    // with an empty last field, ",b" is 1, and even "" is 1.
    for (const Case& c : cases) EXPECT_EQ(numItems(c.list), c.count) << c.list;
}

TEST(ModuleTextFields, StrlocFindsFromStartOrAnswersMinusOne) {
    struct Case {
        const char* s;
        const char* sub;
        int start, at;
    };
    const Case cases[] = {
        {"abcabc", "bc", 2, 4}, {"abcabc", "bc", 0, 1}, {"abcabc", "bc", 5, -1}, {"abcabc", "", 0, -1},
        {"abc", "abcd", 0, -1}, {"abcabc", "bc", -1, -1}, {"abcabc", "c", 5, 5},
    };
    // Positions are zero-based and the search begins at start, so "bc" searched from 2 in "abcabc"
    // is found at 4. An empty needle, a negative start or a needle longer than the text all answer
    // -1.
    for (const Case& c : cases)
        EXPECT_EQ(api_strloc2(c.s, c.sub, static_cast<std::int16_t>(c.start)), c.at) << c.sub << " from " << c.start;
    // The two-argument form searches from position 0 and keeps the same rule for an empty needle.
    EXPECT_EQ(api_strloc("abcabc", ""), -1);
    EXPECT_EQ(api_strloc("abcabc", "ca"), 2);
}

TEST(ModuleTextFields, EditingRoutinesLeaveTheTextWhenTheRangeDoesNotFit) {
    char s[256];
    std::strcpy(s, "abcdef");
    // Delete takes a zero-based position and a count: 2, 2 removes "cd".
    EXPECT_STREQ(api_strdelete(s, 2, 2), "abef");
    std::strcpy(s, "abcdef");
    // 4 + 3 reaches past the six characters, so nothing is removed; 4, 2 ends exactly at the end
    // and leaves "abcd".
    EXPECT_STREQ(api_strdelete(s, 4, 3), "abcdef");
    EXPECT_STREQ(api_strdelete(s, 4, 2), "abcd");

    std::strcpy(s, "abcdef");
    // Exchange overwrites in place without changing the length: "XY" at 4 ends exactly at 6, at 5
    // it would run past the end and the text is left alone, and an empty replacement changes
    // nothing.
    EXPECT_STREQ(api_strexch(s, "XY", 4), "abcdXY");
    std::strcpy(s, "abcdef");
    EXPECT_STREQ(api_strexch(s, "XY", 5), "abcdef");
    EXPECT_STREQ(api_strexch(s, "", 0), "abcdef");

    char out[256] = "junk";
    // Extract copies up to count characters, cut at the end: 4, 10 gives "ef". A start equal to
    // the length gives "", and a zero count empties the output even when it held "junk".
    EXPECT_STREQ(api_strextract(out, "abcdef", 4, 10), "ef");
    EXPECT_STREQ(api_strextract(out, "abcdef", 1, 3), "bcd");
    EXPECT_STREQ(api_strextract(out, "abcdef", 6, 1), "");
    std::strcpy(out, "junk");
    EXPECT_STREQ(api_strextract(out, "abcdef", 0, 0), "");

    std::strcpy(s, "abcdef");
    // Insert puts the first string before the given position; position 8, the length of
    // "abXYcdef", appends.
    EXPECT_STREQ(api_strinsert("XY", s, 2), "abXYcdef");
    EXPECT_STREQ(api_strinsert("!", s, 8), "abXYcdef!");

    std::strcpy(s, "one two two");
    // Only the first occurrence is replaced; a pattern that is not there leaves the text as it
    // was.
    EXPECT_STREQ(api_strreplace(s, "two", "2"), "one 2 two");
    EXPECT_STREQ(api_strreplace(s, "six", "6"), "one 2 two");

    std::strcpy(s, "Ab9-zZ\xe9");
    // Only ASCII letters change case; the final non-ASCII byte stays as it is both ways.
    EXPECT_STREQ(api_strtolc(s), "ab9-zz\xe9");
    EXPECT_STREQ(api_strtouc(s), "AB9-ZZ\xe9");
    api_strtrunc(s, 3);
    EXPECT_STREQ(s, "AB9");
}

TEST(ModuleTextFields, TextsNeverGrowPast255Characters) {
    char s[256];
    std::string long_text(250, 'a');
    std::strcpy(s, long_text.c_str());
    // 250 + 10 = 260 characters would pass the cap, so the text is cut to 255 from its end while
    // the inserted digits stay whole at position 5.
    api_strinsert("0123456789", s, 5);
    EXPECT_EQ(std::strlen(s), 255u);
    EXPECT_EQ(std::string(s, 16), "aaaaa0123456789a");

    char big[400];
    std::memset(big, 'b', 300);
    big[300] = '\0';
    // A 300-character text is cut to 255, and its length byte, read unsigned, holds 255.
    EXPECT_EQ(api_CtoPString(big), 255);
    EXPECT_EQ(static_cast<unsigned char>(big[0]), 255);
    EXPECT_EQ(big[1], 'b');
}

TEST(ModuleTextFields, LengthPrefixedRoundTrip) {
    char s[256] = "Undo Align";
    // The conversion works in place: the length goes into byte 0 and the text moves one byte
    // right; api_PtoCString undoes it.
    EXPECT_EQ(api_CtoPString(s), 10);
    EXPECT_EQ(s[0], 10);
    EXPECT_EQ(std::string(s + 1, 10), "Undo Align");
    api_PtoCString(reinterpret_cast<unsigned char*>(s));
    EXPECT_STREQ(s, "Undo Align");
}

}  // namespace

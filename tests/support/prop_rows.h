// Values for every row of the properties table, so that a test walks the
// properties the windows walk and a row added there is tested with the rest.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "dialogs/properties/props_windows.h"

namespace drav::test {

// Each property a value of its own, inside its range and set apart by k:
// whole numbers k above their least (and the row's place), lengths k and a
// quarter (less the row's place) and boxes on for an odd k.
inline PropValues distinct_prop_values(int k) {
    PropValues v;
    int place = 0;
    for (const PropRow& row : prop_rows()) {
        switch (row.field) {
        case PropField::whole: v.*row.whole = row.least + k + place; break;
        case PropField::length: v.*row.length = static_cast<float>(k) + 0.25f - static_cast<float>(place); break;
        case PropField::name: std::snprintf(v.name, sizeof v.name, "Vane%d", k); break;
        case PropField::box: v.*row.whole = k % 2; break;
        }
        ++place;
    }
    return v;
}

inline void expect_same_props(const PropValues& got, const PropValues& want, const char* where) {
    for (const PropRow& row : prop_rows()) {
        SCOPED_TRACE(testing::Message() << where << ", field " << row.id);
        switch (row.field) {
        case PropField::whole:
        case PropField::box: EXPECT_EQ(got.*row.whole, want.*row.whole); break;
        case PropField::length: EXPECT_EQ(got.*row.length, want.*row.length); break;
        case PropField::name: EXPECT_STREQ(got.name, want.name); break;
        }
    }
}

}  // namespace drav::test

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/app_pictures.h"

using namespace drav;

TEST(AppPictures, PlainBitmapsReadAsWrittenAndAnythingElseReadsEmpty) {
    struct Case {
        const char* text;
        int width, height;
        std::vector<std::uint8_t> bits;  // empty: refused
    };
    const Case cases[] = {
        {"P1\n3 2\n1 0 1\n0 1 0\n", 3, 2, {1, 0, 1, 0, 1, 0}},
        // Comments anywhere, digits together, tabs and CR, text after the last pixel.
        {"# made by hand\nP1 # a 3x2\n3\t2\r\n101\n01# last row\n0 trailing", 3, 2, {1, 0, 1, 0, 1, 0}},
        {"P1 1 1 1", 1, 1, {1}},
        {"P1\n3 2\n1 0 1\n0 1\n", 3, 2, {}},      // a pixel short
        {"P1\n3 2\n1 0 1\n0 2 0\n", 3, 2, {}},    // not a bit
        {"P1\n2 2\n1 0 1 0\n", 3, 2, {}},         // another size than asked
        {"P4\n3 2\n1 0 1\n0 1 0\n", 3, 2, {}},    // not the plain form
        {"P12\n3 2\n1 0 1\n0 1 0\n", 3, 2, {}},   // nor a longer magic
        {"P1\nx 2\n1 0 1\n0 1 0\n", 3, 2, {}},    // no width
        {"P1\n99999999999 2\n1\n", 3, 2, {}},     // a width far too large
        {"", 3, 2, {}},
        {"P1 1 1 1", 0, 1, {}},                   // nothing of no size
    };
    for (const Case& c : cases) {
        const MonoImage image = parse_mono_image(c.text, c.width, c.height);
        if (c.bits.empty()) {
            EXPECT_EQ(image.width, 0) << c.text;
            EXPECT_TRUE(image.bits.empty()) << c.text;
        } else {
            EXPECT_EQ(image.width, c.width) << c.text;
            EXPECT_EQ(image.height, c.height) << c.text;
            EXPECT_EQ(image.bits, c.bits) << c.text;
        }
    }
}

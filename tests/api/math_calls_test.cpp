// A module's mathematics and number text: worked out by hand, through the
// probe module.
#include <cmath>
#include <cstring>
#include <string>

#include "store/number_text.h"
#include "store/units.h"
#include "tests/api/api_fixture.h"

using namespace drav;
using drav::test::Api;

namespace {

// Hands f to the probe as its job and sends custom event 1 naming the probe's menu and its
// call_job command, so f runs inside the module's command handler; the job stays set after the
// call returns.
void in_module(std::function<void()> f) {
    probe::job() = std::move(f);
    custom_event(1, probe::probe_menu, probe::Command::call_job, 0, "", nullptr);
}

constexpr double pi = 3.141592653589793;

class MathCalls : public Api {};

}  // namespace

TEST_F(MathCalls, AnglesVectorsAndCrossings) {
    struct Crossing {
        std::int16_t mode;
        double l[8];
        std::int16_t result;
        double x, y;  // -7 when not written
    };
    // (0,0)-(1,0) meets the upright line x = 2 at (2, 0), beyond its own end.
    const Crossing crossings[] = {
        {1, {0, 0, 1, 0, 2, -1, 2, 1}, 0, -7, -7},
        {2, {0, 0, 1, 0, 2, -1, 2, 1}, 1, 2, 0},
        {3, {0, 0, 1, 0, 2, -1, 2, 1}, 0, -7, -7},
        // Both segments hold (1.5, 0.5): the diagonals of the square 1..2 by 0..1.
        {1, {1, 0, 2, 1, 1, 1, 2, 0}, 1, 1.5, 0.5},
        {2, {0, 0, 4, 2, -1, 1, 3, 3}, 0, -7, -7},  // parallel
    };
    // Only mode 2 finds (2, 0), which lies past the first segment's end at (1, 0). Modes 1 and 3
    // refuse it and leave x and y at -7. Parallel lines are refused with nothing written.
    for (const Crossing& c : crossings) {
        // Starting at -7 makes an output the call never wrote match the table's -7, and r starts
        // at -1 so that a call that never ran fails.
        double x = -7, y = -7;
        std::int16_t r = -1;
        in_module([&] {
            r = api_intersection(c.mode, c.l[0], c.l[1], c.l[2], c.l[3], c.l[4], c.l[5], c.l[6], c.l[7], &x, &y);
        });
        EXPECT_EQ(r, c.result) << c.mode << " " << c.l[0];
        EXPECT_NEAR(x, c.x, 1e-12) << c.mode;
        EXPECT_NEAR(y, c.y, 1e-12) << c.mode;
    }
    double down = 0, back = 0, deg = 0, rad = 0, dist = 0, rx = 0, ry = 0, p = 0, pw = 0, at2 = 0;
    in_module([&] {
        // Straight down comes back as 3*pi/2 = 4.712..., not -pi/2, because angles are given
        // within one counterclockwise turn; adjrot brings -pi/2 to the same value.
        down = api_getangle(0, -1);
        back = api_adjrot(-pi / 2);
        const double r = pi / 3;
        api_rad2deg(&r, &deg);
        rad = api_deg2rad(135);
        // The legs are 3 and 4, so the distance 5 is exact and is checked with EXPECT_EQ.
        dist = api_dist(-1.5, 2, 1.5, 6);
        // Turning (2, 1) a quarter turn counterclockwise about the origin gives (-1, 2).
        api_rotcoor(2, 1, pi / 2, &rx, &ry);
        api_get_pi(&p);
        const double two = 2, ten = 10, one = 1, minus = -1;
        api_get_pow(&two, &ten, &pw);
        // The first argument is y: atan2(1, -1) is 3*pi/4 = 2.356..., the angle of (-1, 1).
        api_get_atan2(&one, &minus, &at2);
    });
    EXPECT_NEAR(down, 4.7123889803846897, 1e-15);
    EXPECT_NEAR(back, 4.7123889803846897, 1e-15);
    EXPECT_NEAR(deg, 60, 1e-12);
    EXPECT_NEAR(rad, 2.3561944901923448, 1e-15);
    EXPECT_EQ(dist, 5);
    EXPECT_NEAR(rx, -1, 1e-15);
    EXPECT_NEAR(ry, 2, 1e-15);
    EXPECT_EQ(p, 3.141592653589793);
    EXPECT_EQ(pw, 1024);
    EXPECT_NEAR(at2, 2.3561944901923448, 1e-15);
}

TEST_F(MathCalls, NumbersAsTheUserSeesThem) {
    struct Rtoi {
        double in;
        std::int16_t out;
    };
    // 70000 = 65536 + 4464; 1e12 holds at 2147483647, whose low 16 bits are all ones.
    const Rtoi rtois[] = {{-2.7, -2},       {70000, 4464},    {1e12, -1},    {-70000, -4464},
                          {-1e12, 0},       {std::nan(""), 0}, {32767.9, 32767}, {HUGE_VAL, -1}};
    // -2.7 truncates toward zero to -2. -70000 keeps its low 16 bits: -70000 + 2*65536 = 61072,
    // which read as signed is -4464. -1e12 holds at -2147483648, whose low 16 bits are zero, and
    // NaN also gives 0.
    for (const Rtoi& c : rtois) {
        std::int16_t out = 99;
        in_module([&] { api_rtoi(&c.in, &out); });
        EXPECT_EQ(out, c.out) << c.in;
    }
    struct Int {
        const char* text;
        std::int16_t result, value;  // value 99: not written
    };
    // "40000" is beyond 32767; it and "-5" and "1.5" are refused, each leaving the value at 99.
    // "007" is read as 7.
    const Int ints[] = {{"40000", 0, 99}, {"-5", 0, 99}, {"32767", 1, 32767}, {"007", 1, 7}, {"1.5", 0, 99}};
    for (const Int& c : ints) {
        std::int16_t v = 99, r = -1;
        in_module([&] { r = api_str2int(c.text, &v); });
        EXPECT_EQ(r, c.result) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }
    // Lengths to the nearest eighth of an inch.
    const UsersRec users = users_defs;
    // Fraction code 3 with inch-fraction units rounds lengths to eighths; users_defs was copied
    // first so it can be put back at the end.
    set_fraction_code(users_defs, 3);
    units_defs.units_code = uc_inch_fraction;
    double length = 0, angle = 0, plain = 0;
    std::int16_t r[3] = {};
    char inches[64] = {}, eighths[64] = {}, feet[64] = {}, whole[32] = {};
    in_module([&] {
        // The third argument picks the reading: 1 reads a length in the current units, 2 an angle,
        // and 0 a plain number, which refuses "6-1/2" and writes 0.
        r[0] = api_str2real("6-1/2", &length, 1);
        r[1] = api_str2real("22.5", &angle, 2);
        r[2] = api_str2real("6-1/2", &plain, 0);
        // Whole inches and fraction are joined by a period and closed by an inch mark, so 6.5
        // gives 6.1/2 and -6.375 gives -6.3/8.
        api_real2str(6.5, inches, 1);
        api_real2str(-6.375, eighths, 1);
        api_int2str(-1234, whole);
    });
    EXPECT_EQ(r[0], 1);
    EXPECT_EQ(length, 6.5);
    EXPECT_EQ(r[1], 1);
    EXPECT_EQ(angle, 22.5);  // degrees stay degrees
    EXPECT_EQ(r[2], 0);
    EXPECT_EQ(plain, 0);
    EXPECT_STREQ(inches, "6.1/2\"");
    EXPECT_STREQ(eighths, "-6.3/8\"");
    EXPECT_STREQ(whole, "-1234");
    // Feet and inches: 66.5 inches are 5 feet 6 1/2 inches.
    units_defs.units_code = uc_inch_feet;
    // 66.5 = 5*12 + 6.5, so the feet part is 5 and the inches part 6 1/2.
    in_module([&] { api_real2str(66.5, feet, 1); });
    EXPECT_STREQ(feet, "5'-6.1/2\"");
    users_defs = users;
}

TEST_F(MathCalls, AnglesAsTextLoseTheBlanksOfTheirField) {
    struct Case {
        double degrees;
        std::int16_t kind;
        std::string text;  // "?" when out stays unwritten
    };
    // 0xA1 is the degree sign in Mac Roman; a bearing of 30 degrees lies 60 from north towards east.
    const Case cases[] = {
        {90, 0, "90.0000"},
        {90, 3, "?"},
        {-12.25, 0, "-  12.2500"},
        {90.5, 1, "90\xA1" "30'00.00\""},
        {30, 2, "N  60\xA1" "00'00.00\"E"},
        {200, 2, "S  70\xA1" "00'00.00\"W"},
    };
    // Kind 0 is decimal degrees to four places, and a negative value keeps two blanks after its
    // sign. Kind 1 is degrees, minutes and seconds. Kind 2 is a bearing: 200 lies 70 from south
    // towards west, since 270 - 200 = 70. Kind 3 returns 1 but writes nothing.
    for (const Case& c : cases) {
        unsigned char out[64];
        // out is a length-prefixed string: filling it with '?' and setting the length byte to 1
        // makes an unwritten buffer read as "?".
        std::memset(out, '?', sizeof out);
        out[0] = 1;
        std::int16_t r = -1;
        in_module([&] { r = api_angle2str(&c.degrees, out, c.kind); });
        EXPECT_EQ(r, 1) << c.degrees;
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out + 1), out[0]), c.text) << c.degrees << " kind " << c.kind;
    }
}

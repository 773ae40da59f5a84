/*
 * Checks the object property calls of the extension interface as a module makes them. Each test
 * places objects through the Api fixture, hands a lambda to in_module, and the probe module runs
 * it from its menu handler. The test then checks what the calls returned and the raw bytes of the
 * stored record, read back with stored(). Some tests also install a show watcher that counts
 * redraws in g_shows, and restore the previous watcher afterwards.
 */
#include <cmath>
#include <cstring>
#include <string>

#include "display/object_renderer.h"
#include "api/call_frame.h"
#include "tests/api/api_fixture.h"

using namespace drav;
using drav::test::Api;
using probe::Command;

namespace {

// Reads object n's record as stored, so tests can check bytes without going through the
// interface's getters. Every read runs nomore_info and sets tbuf_num to -1 before get_copy_info.
ObjectRec stored(int n) {
    nomore_info();
    ObjectRec r;
    tbuf_num = -1;
    get_copy_info(static_cast<std::int16_t>(n), r);
    return r;
}

// Stores f as the probe's job, then broadcasts event 1 with the probe menu and item call_job,
// which makes the commander module run f. The tests read what f wrote as soon as this returns. The
// job stays set until it is replaced or cleared.
void in_module(std::function<void()> f) {
    probe::job() = std::move(f);
    custom_event(1, probe::probe_menu, Command::call_job, 0, "", nullptr);
}

// Builds a length-prefixed string: a count byte, then the characters, with no terminator. For
// example, pstr("ABC") gives the bytes 3, 'A', 'B', 'C'. The count is cast to one byte, so lengths
// over 255 wrap.
std::basic_string<unsigned char> pstr(const char* s) {
    std::basic_string<unsigned char> p(1, static_cast<unsigned char>(std::strlen(s)));
    p.append(reinterpret_cast<const unsigned char*>(s), std::strlen(s));
    return p;
}

// Counts the redraws reported to count_show. Each test that uses it resets it to 0 before
// installing the watcher.
int g_shows = 0;
void count_show(std::int16_t, const ObjectRec&) { ++g_shows; }

}  // namespace

class PropertyCalls : public Api {
protected:
    // A slanted line off the origin, colour 7, kind bits of a line.
    int slanted() { return place(line(1.25, -0.5, 3, 4)); }
};

// The kind sits in the top four bits of the word and the colour below it. 245 fits, so the call
// returns 1. 0x1234 is larger than 0xFFF, so it is refused with 0 rather than masked, and the
// stored colour stays 245.
TEST_F(PropertyCalls, ColourKeepsTheKindAndRefusesWhatTheReaderWouldDrop) {
    const int n = slanted();
    std::int16_t a = -1, b = -1;
    in_module([&] {
        a = api_setobj_color(static_cast<std::int16_t>(n), 245);
        b = api_setobj_color(static_cast<std::int16_t>(n), 0x1234);
    });
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    const ObjectRec r = stored(n);
    EXPECT_EQ(rec_u16(r, obj::kind_colour), (ok_line << 12) | 245);
}

// Each value is refused: level 251, a z top of 1e39 (beyond float range, since z is stored as a
// float), and NaN for zbot, initx and rotation. The first 128 bytes of the record must match the
// copy taken before the calls.
TEST_F(PropertyCalls, UnsoundValuesAreRefusedAndLeaveTheRecord) {
    const int n = slanted();
    const ObjectRec before = stored(n);
    const double big = 1e39, nan = std::nan("");
    const std::int16_t i = static_cast<std::int16_t>(n);
    std::int16_t r[5] = {-1, -1, -1, -1, -1};
    in_module([&] {
        r[0] = api_setobj_level(i, 251);
        r[1] = api_setobj_ztop(i, &big);
        r[2] = api_setobj_zbot(i, &nan);
        r[3] = api_setobj_initx(i, nan);
        r[4] = api_setobj_rotation(i, &nan);
    });
    for (std::int16_t v : r) EXPECT_EQ(v, 0);
    EXPECT_EQ(std::memcmp(stored(n).b, before.b, 128), 0);
}

// The six setters pack their values into two places. Line density goes into the high nibble of the
// density_marks byte: 0x1B keeps 0xB, which reads back as 11. In the same byte, midmark 3 takes
// the low two bits and endmark 1 sits at bit 2. Handle location 19 goes into word 0 at bit 9,
// begmark 2 at bit 14, and template is a flag bit in word 0.
TEST_F(PropertyCalls, SmallFieldsReadBackThroughTheirMasks) {
    const int n = slanted();
    const std::int16_t i = static_cast<std::int16_t>(n);
    std::int16_t got[6] = {};
    in_module([&] {
        api_setobj_linedensity(i, 0x1B);  // four bits kept: 11
        api_setobj_handleloc(i, 19);
        api_setobj_begmark(i, 2);
        api_setobj_midmark(i, 3);
        api_setobj_endmark(i, 1);
        api_setobj_template(i, 1);
        api_getobj_linedensity(i, &got[0]);
        api_getobj_handleloc(i, &got[1]);
        api_getobj_begmark(i, &got[2]);
        api_getobj_midmark(i, &got[3]);
        api_getobj_endmark(i, &got[4]);
        api_getobj_template(i, &got[5]);
    });
    EXPECT_EQ(got[0], 11);
    EXPECT_EQ(got[1], 19);
    EXPECT_EQ(got[2], 2);
    EXPECT_EQ(got[3], 3);
    EXPECT_EQ(got[4], 1);
    EXPECT_EQ(got[5], 1);
    const ObjectRec r = stored(n);
    EXPECT_EQ(r.b[obj::density_marks], 0xB0 | (1 << 2) | 3);
    EXPECT_EQ(rec_word0(r), live_object_word | w0_template | (19 << 9) | (2 << 14));
}

// Top and bottom are stored as 32-bit floats. 2.5 and -0.75 are exact in float, so they read back
// and compare equal.
TEST_F(PropertyCalls, TheZRangeKeepsItsTopAndBottomApart) {
    const int n = slanted();
    const std::int16_t i = static_cast<std::int16_t>(n);
    const double top = 2.5, bottom = -0.75;
    double got_top = 0, got_bottom = 0;
    in_module([&] {
        api_setobj_ztop(i, &top);
        api_setobj_zbot(i, &bottom);
        api_getobj_ztop(i, &got_top);
        api_getobj_zbot(i, &got_bottom);
    });
    EXPECT_EQ(got_top, 2.5);
    EXPECT_EQ(got_bottom, -0.75);
    const ObjectRec r = stored(n);
    EXPECT_EQ(rec_f32(r, obj::ztop), 2.5f);
    EXPECT_EQ(rec_f32(r, obj::zbottom), -0.75f);
}

// The line is kept as a reference point plus an offset, so setting initx to 2 moves both ends. The
// end (3, 4) becomes (5, 4), and ref_x holds 2.
TEST_F(PropertyCalls, MovingTheReferencePointMovesTheWholeLine) {
    const int n = place(line(0, 0, 3, 4));
    std::int16_t ok = 0;
    double fin[2] = {};
    in_module([&] {
        ok = api_setobj_initx(static_cast<std::int16_t>(n), 2);
        api_getline_finx(static_cast<std::int16_t>(n), &fin[0]);
        api_getline_finy(static_cast<std::int16_t>(n), &fin[1]);
    });
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(fin[0], 5);
    EXPECT_EQ(fin[1], 4);
    EXPECT_EQ(rec_f64(stored(n), obj::ref_x), 2);
}

// The stored rotation of 0.3 is ignored for a line. The getter derives the angle from the line's
// direction: (0, 0) to (0, 2) points straight up, which gives pi/2.
TEST_F(PropertyCalls, RotationOfALineIsItsDirectionWhateverIsStored) {
    ObjectRec r = line(0, 0, 0, 2);
    set_rec_f64(r, obj::rotation, 0.3);
    const int n = place(r);
    double a = -1;
    in_module([&] { api_getobj_rotation(static_cast<std::int16_t>(n), &a); });
    EXPECT_DOUBLE_EQ(a, 1.5707963267948966);
}

// Both ends are (2.5, 7), so the line has zero length. The call returns 0, nothing is redrawn
// (g_shows stays 0), and the record bytes are unchanged.
TEST_F(PropertyCalls, ADegenerateLineIsRefusedAndNotRedrawn) {
    const int n = slanted();
    const ObjectRec before = stored(n);
    const double p = 2.5, q = 7;
    g_shows = 0;
    const ShowWatcher old = set_show_watcher(count_show);
    std::int16_t ok = -1;
    in_module([&] { ok = api_setobj_line(static_cast<std::int16_t>(n), &p, &q, &p, &q); });
    set_show_watcher(old);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(g_shows, 0);
    EXPECT_EQ(std::memcmp(stored(n).b, before.b, 128), 0);
}

// Accepting the new line gives two shows, one to erase it and one to draw it. The stored offset is
// 4 - (-3) = 7 across and -2 - 1.5 = -3.5 down.
TEST_F(PropertyCalls, ANewLineIsErasedAndDrawnAgain) {
    const int n = slanted();
    const double x1 = -3, y1 = 1.5, x2 = 4, y2 = -2;
    g_shows = 0;
    const ShowWatcher old = set_show_watcher(count_show);
    std::int16_t ok = -1;
    in_module([&] { ok = api_setobj_line(static_cast<std::int16_t>(n), &x1, &y1, &x2, &y2); });
    set_show_watcher(old);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(g_shows, 2);
    const ObjectRec r = stored(n);
    EXPECT_EQ(rec_f64(r, line::dx), 7);
    EXPECT_EQ(rec_f64(r, line::dy), -3.5);
}

// Twelve characters are cut to ten: the count byte reads 10. The header record keeps the string at
// byte 18, NUL-terminated at byte 28.
TEST_F(PropertyCalls, OwnerStringsKeepTenCharacters) {
    const auto in = pstr("ABCDEFGHIJKL");
    unsigned char out[32] = {};
    in_module([&] {
        api_set_lint1_cidstg(in.c_str());
        api_get_lint1_cidstg(out);
    });
    EXPECT_EQ(out[0], 10);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out + 1), 10), "ABCDEFGHIJ");
    const ObjectRec h = stored(header_slot);
    EXPECT_STREQ(reinterpret_cast<const char*>(h.b + 18), "ABCDEFGHIJ");
    EXPECT_EQ(h.b[29], 0);  // the next string untouched
}

// A name of ten characters is cut to seven. It reads back with count 7 and is stored
// NUL-terminated at obj::name.
TEST_F(PropertyCalls, NameKeepsSevenCharacters) {
    const int n = slanted();
    const auto in = pstr("ABCDEFGHIJ");
    unsigned char out[16] = {};
    in_module([&] {
        api_setobj_name(static_cast<std::int16_t>(n), in.c_str());
        api_getobj_name(static_cast<std::int16_t>(n), out);
    });
    EXPECT_EQ(out[0], 7);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out + 1), 7), "ABCDEFG");
    EXPECT_STREQ(reinterpret_cast<const char*>(stored(n).b + obj::name), "ABCDEFG");
}

// Record 3 can be read. Writing record 0, or a slot one past the last object, is refused, and
// reading that slot is refused too. The header bytes stay as they were.
TEST_F(PropertyCalls, WholeRecordsOutsideTheObjectSlotsAreNotWritten) {
    const int n = slanted();
    const ObjectRec header = stored(header_slot);
    unsigned char rec[128] = {};
    std::int16_t r[4] = {-1, -1, -1, -1};
    in_module([&] {
        r[0] = api_get_objrecord(3, rec);  // a settings record reads
        r[1] = api_set_objrecord(0, rec);
        r[2] = api_set_objrecord(static_cast<std::int16_t>(n + 1), rec);
        r[3] = api_get_objrecord(static_cast<std::int16_t>(n + 1), rec);
    });
    EXPECT_EQ(r[0], 1);
    EXPECT_EQ(r[1], 0);
    EXPECT_EQ(r[2], 0);
    EXPECT_EQ(r[3], 0);
    EXPECT_EQ(std::memcmp(stored(header_slot).b, header.b, 128), 0);
}

// The setter's arguments after the offset are orientation 2, extension 3, the gap centre and half
// gap, marker 5, outside 1 and broken 0. The second point is stored relative to the first: (6 - 2,
// 4 - 1) = (4, 3). The text position 0.75 is untouched. In the mode word the 0x0400 bit survives,
// while horizontal and broken are replaced: vertical, both extensions, marker 5 at bit 6, and
// arrows outside.
TEST_F(PropertyCalls, LinearDimensionModeAndGaps) {
    ObjectRec d = object(ok_lindim, 2, 1);
    set_rec_f64(d, ldim::second_x, 5);
    set_rec_f64(d, ldim::second_y, 0);
    set_rec_f64(d, ldim::offset, 1.5);
    set_rec_f64(d, ldim::text_pos, 0.75);
    set_rec_f64(d, ldim::half_gap, 0.2);
    set_rec_u16(d, ldim::mode, ldim::horizontal | ldim::broken | 0x0400);
    const int n = place(d);
    const double x1 = 2, y1 = 1, x2 = 6, y2 = 4, off = -2, centre = 0, half = 0.4;
    std::int16_t ok = -1;
    in_module([&] {
        ok = api_setobj_lindim(static_cast<std::int16_t>(n), &x1, &y1, &x2, &y2, &off, 2, 3, &centre, &half, 5, 1,
                               0);
    });
    EXPECT_EQ(ok, 1);
    const ObjectRec r = stored(n);
    EXPECT_EQ(rec_f64(r, ldim::text_pos), 0.75);
    EXPECT_EQ(rec_f64(r, ldim::half_gap), 0.4);
    EXPECT_EQ(rec_f64(r, ldim::second_x), 4);
    EXPECT_EQ(rec_f64(r, ldim::second_y), 3);
    EXPECT_EQ(rec_u16(r, ldim::mode), 0x0400 | ldim::vertical | ldim::ext1 | ldim::ext2 | (5 << 6) |
                                          ldim::arrows_outside);
}

// A turned dimension keeps its second point as a vector in its own frame:
// the drawing's difference turned back by the dimension's turn, and read
// back as the point given.
TEST_F(PropertyCalls, ATurnedDimensionKeepsItsSecondPointInItsOwnFrame) {
    // Turns include one above 2*pi (4.1) and one negative (-1.2), with ends on all sides of the
    // first point.
    const struct {
        double turn, x1, y1, x2, y2;
    } cases[] = {{0.6, -3.5, 2.25, 1.5, -0.75}, {4.1, 12, 7.5, 9.25, 11}, {-1.2, 0.5, -4, -6, -4.5}};
    for (const auto& c : cases) {
        ObjectRec d = object(ok_lindim, 2, 1);
        set_rec_f64(d, obj::rotation, c.turn);
        set_rec_f64(d, ldim::second_x, 5);
        const int n = place(d);
        const double off = 1.5, centre = 0, half = 0;
        double back[4] = {}, offset = 0, gc = 0, gh = 0;
        std::int16_t ok = 0, o = 0, e = 0, mk = 0, out = 0, br = 0;
        in_module([&] {
            const auto i = static_cast<std::int16_t>(n);
            ok = api_setobj_lindim(i, &c.x1, &c.y1, &c.x2, &c.y2, &off, 0, 3, &centre, &half, 1, 0, 0);
            // Adds the inquiry's result to the setter's, so 2 means both calls returned 1.
            ok = static_cast<std::int16_t>(ok + api_inqlindim(i, &back[0], &back[1], &back[2], &back[3], &offset, &o,
                                                              &e, &gc, &gh, &mk, &out, &br));
        });
        EXPECT_EQ(ok, 2) << c.turn;
        // Turning the drawing difference back by the turn gives (dx*cos + dy*sin, dy*cos -
        // dx*sin). With a turn of 0 the stored vector is simply (dx, dy).
        const double dx = c.x2 - c.x1, dy = c.y2 - c.y1, cs = std::cos(c.turn), sn = std::sin(c.turn);
        const ObjectRec r = stored(n);
        EXPECT_NEAR(rec_f64(r, ldim::second_x), dx * cs + dy * sn, 1e-12) << c.turn;
        EXPECT_NEAR(rec_f64(r, ldim::second_y), dy * cs - dx * sn, 1e-12) << c.turn;
        EXPECT_EQ(rec_f64(r, obj::ref_x), c.x1);
        EXPECT_EQ(rec_f64(r, obj::ref_y), c.y1);
        EXPECT_NEAR(back[2], c.x2, 1e-12) << c.turn;
        EXPECT_NEAR(back[3], c.y2, 1e-12) << c.turn;
    }
}

// The pen setter is refused for the deleted object. The pen getter is refused for slot n + 1 (past
// the last object) and for slot 2. v stays -7, which shows no getter wrote it.
TEST_F(PropertyCalls, DeletedOrMissingObjectsAreRefused) {
    const int n = slanted();
    std::int16_t r[3] = {-1, -1, -1}, v = -7;
    in_module([&] {
        api_delobj(static_cast<std::int16_t>(n));
        r[0] = api_setobj_pen(static_cast<std::int16_t>(n), 4);
        r[1] = api_getobj_pen(static_cast<std::int16_t>(n + 1), &v);
        r[2] = api_getobj_pen(2, &v);
    });
    for (std::int16_t x : r) EXPECT_EQ(x, 0);
    EXPECT_EQ(v, -7);
}

/*
 * Tests the stroke-text engine and the drawing of text records. Small stroke files are built in
 * memory in the layout the engine reads: a 256-entry big-endian index whose entry 0 is the stroke
 * count N and whose entry c is the first stroke of character c, then one x word and one y word per
 * stroke. These files are written to the data folder beside a font list that names them, and
 * loaded through loadfont. startstk and getstk decode one character's strokes, while draw_text
 * renders the record held in sinfo and textline onto a 160 by 160 port whose pixels are compared.
 * The later tests copy the bundled fonts into the data folder and check every listed font.
 */
#include "display/stroke_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "display/graphics_unit.h"
#include "display/object_renderer.h"
#include "display/screen.h"
#include "platform/core/files.h"
#include "platform/core/memory.h"
#include "platform/core/process.h"
#include "platform/core/raster.h"
#include "platform/core/text.h"
#include "store/geometry.h"
#include "store/record_ops.h"
#include "store/records.h"
#include "store/settings.h"
#include "tests/display/display_fixture.h"
#include "tests/support/pixels.h"
#include "tests/support/workfile.h"

namespace drav {
namespace {

namespace fs = std::filesystem;
using test::pixel_rows;
using test::rows;

// One decoded stroke: a relative move in cell units, with up set when the pen is lifted for it.
struct Stroke {
    int dx, dy;
    bool up;
};

// Packs dx into the engine's x word: bit 15 is the pen-up flag, bit 14 the sign and the low 14
// bits the magnitude. So {-40, 0, false} gives 0x4000 | 40 = 0x4028. Magnitudes must stay below
// 0x4000 to keep clear of the flag bits.
std::uint16_t x_word(const Stroke& s) {
    return static_cast<std::uint16_t>((s.up ? 0x8000 : 0) | (s.dx < 0 ? 0x4000 : 0) | std::abs(s.dx));
}
// The y word has no pen flag: bit 15 is the sign and the low 15 bits the magnitude, so dy = -7
// gives 0x8007.
std::uint16_t y_word(const Stroke& s) {
    return static_cast<std::uint16_t>((s.dy < 0 ? 0x8000 : 0) | std::abs(s.dy));
}

// Writes v big-endian, high byte first, at byte offset at. b must already be long enough, since
// indexing a string does not grow it.
void put16(std::string& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<char>(v >> 8);
    b[at + 1] = static_cast<char>(v);
}

// A stroke file from raw words: index entries (entry 0 = the count N) and
// stroke words, x then y.
std::string font_file(const std::map<int, int>& index, const std::vector<std::uint16_t>& words) {
    // 512 bytes hold the 256 two-byte index entries, and stroke words follow from byte 512 at four
    // bytes a stroke. Entries left out of index stay zero.
    std::string b(512 + 2 * words.size(), '\0');
    // Entry c sits at byte 2c, so 'A' (65) lands at 130. A value of -1 is stored as 0xFFFF.
    for (auto [c, v] : index) put16(b, 2 * std::size_t(c), static_cast<std::uint16_t>(v));
    for (std::size_t i = 0; i < words.size(); ++i) put16(b, 512 + 2 * i, words[i]);
    return b;
}

// A well-formed stroke file of whole glyphs; every other character is empty.
std::string glyph_font(const std::map<int, std::vector<Stroke>>& glyphs) {
    // Entry c gets the running stroke count before c's strokes, so c's range ends where entry c +
    // 1 begins. Character 255 has no following entry and therefore no end.
    std::map<int, int> index;
    std::vector<std::uint16_t> words;
    int n = 0;
    for (int c = 1; c < 256; ++c) {
        index[c] = n;
        if (auto g = glyphs.find(c); g != glyphs.end())
            for (const Stroke& s : g->second) {
                words.push_back(x_word(s));
                words.push_back(y_word(s));
                ++n;
            }
    }
    // Entry 0 gets the total. The broken-file test shows that a file whose stroke bytes are not 4
    // × this count is refused.
    index[0] = n;
    return font_file(index, words);
}

// Fonts and the font list are looked up in the user data folder, so every test writes its files
// there.
void write_data_file(const std::string& name, const std::string& bytes) {
    std::ofstream(plat::user_data_dir() / name, std::ios::binary) << bytes;
}

// Must follow a startstk. It reads count strokes with getstk, truncating the returned doubles to
// whole cell units.
void decode_all(std::int16_t count, std::vector<Stroke>& out) {
    out.clear();
    for (int k = 0; k < count; ++k) {
        double dx, dy;
        std::int16_t up;
        getstk(&dx, &dy, &up);
        out.push_back({int(dx), int(dy), up != 0});
    }
}

// Lets EXPECT_EQ compare Stroke values and vectors of them.
bool operator==(const Stroke& a, const Stroke& b) { return a.dx == b.dx && a.dy == b.dy && a.up == b.up; }

// The engine's built-in fallback glyph, a question mark of seven strokes. At a quarter pixel a
// unit it becomes the 11 by 16 picture of the missing-glyph test: its dot is 2 pixels high below a
// 1-pixel gap made by the pen-up stroke.
const std::vector<Stroke> kQuestionMark = {{20, 0, true},  {0, 8, false},  {0, 8, true},  {0, 16, false},
                                           {20, 0, false}, {0, 28, false}, {-40, 0, false}};

// A screen of 160 x 160 pixels showing world 0-160 on both axes: world
// (x, y) is port pixel (x, 160 - y). The program's folder is this test's own.
class StrokeText : public testing::Test {
protected:
    // Every test starts in draw mode with stroke text on in swaper and the font list named.
    // loadfont then reads DRAVfonts.txt from this test's data folder, which the tests overwrite
    // before loading.
    void SetUp() override {
        test::open_display("160x160");
        change_window(0, 160, 0, 1.0, 0);
        test::use_data_folder();
        openfontlist("DRAVfonts.txt", 0, 0);
        swaper = sw_stroke_text;
        setdrawmode(mode_draw);
        setscreencolor(colour_black);
    }
    // closestk drops loaded fonts so that the next test reads its own files. objopts is released
    // and nulled so the next test starts without one.
    void TearDown() override {
        closestk();
        delete objopts;
        objopts = nullptr;
    }

    // Fills the shared sinfo record and textline that draw_text reads: origin, rotation in
    // radians, character width and height, font and byte length. snprintf writes a terminating
    // zero but leaves the bytes after it from an earlier, longer text, which the two-byte test
    // relies on.
    static void set_text(double x, double y, double w, double h, double t, int font, const char* s) {
        zero_info(sinfo);
        set_rec_f64(sinfo, obj::ref_x, x);
        set_rec_f64(sinfo, obj::ref_y, y);
        set_rec_f64(sinfo, obj::rotation, t);
        set_rec_f32(sinfo, text::char_width, static_cast<float>(w));
        set_rec_f32(sinfo, text::char_height, static_cast<float>(h));
        set_text_info(sinfo, font, static_cast<int>(std::strlen(s)), false);
        std::snprintf(textline, sizeof textline, "%s", s);
    }
    static plat::Port& port() { return *myCGrafPtr; }
    // Returns rows of the port from world y_top downward. World y maps to port row 160 - y, so
    // picture(9, 14, 14, 6) covers world y from 14 down to 9.
    static std::string picture(int x, int y_top, int width, int height) {
        return pixel_rows(port(), x, 160 - y_top, width, height);
    }
    // World columns that hold ink.
    static std::set<int> ink_columns() {
        // A port column is a world x, because the view maps x one to one.
        std::set<int> out;
        for (int v = 0; v < port().height(); ++v)
            for (int h = 0; h < port().width(); ++h)
                if (port().pixel(h, v) != plat::white_pixel) out.insert(h);
        return out;
    }
};

// ---- The engine ----

TEST_F(StrokeText, DecodesStrokeWordsAndNeverReadsPastTheCharacter) {
    // These are five strokes for 'A', and entry 'B' = 5 closes its range. 0xFFFF decodes to the
    // largest magnitudes (bits 0x3FFF of x and 0x7FFF of y) with both signs negative and the pen
    // up.
    const struct {
        std::uint16_t x, y;
        Stroke expected;
    } cases[] = {
        {0x4028, 0x0000, {-40, 0, false}},
        {0x8014, 0x0000, {20, 0, true}},
        {0x0005, 0x8007, {5, -7, false}},
        {0xFFFF, 0xFFFF, {-16383, -32767, true}},
        {0x3FFF, 0x7FFF, {16383, 32767, false}},
    };
    std::vector<std::uint16_t> words;
    for (const auto& c : cases) words.insert(words.end(), {c.x, c.y});
    const auto n = static_cast<int>(std::size(cases));
    // A font-list line gives the font number, then a type letter and file for the screen, then the
    // same for the plot.
    write_data_file("DRAVfonts.txt", "1 s Words s Words\n");
    write_data_file("Words", font_file({{0, n}, {'A', 0}, {'B', n}}, words));
    ASSERT_EQ(loadfont(1, 0, nullptr, nullptr), 0);
    ASSERT_EQ(stkvalid, 1);

    std::int16_t pos = 0, count = 0;
    // startstk moves pos past the character's one byte and reports how many strokes it has.
    startstk("A", &pos, &count);
    EXPECT_EQ(pos, 1);
    ASSERT_EQ(count, n);
    for (const auto& c : cases) {
        double dx, dy;
        std::int16_t up;
        getstk(&dx, &dy, &up);
        EXPECT_EQ((Stroke{int(dx), int(dy), up != 0}), c.expected) << std::hex << c.x << " " << c.y;
    }
    // dx and dy start at 1, so the check sees getstk write a zero pen-up move once 'A''s strokes
    // are used up.
    double dx = 1, dy = 1;
    std::int16_t up = 0;
    getstk(&dx, &dy, &up);
    EXPECT_EQ((Stroke{int(dx), int(dy), up != 0}), (Stroke{0, 0, true})) << "one stroke too many";
}

// Index entries of a font with N = 120 strokes, stroke i being (i + 1, 0).
TEST_F(StrokeText, SelectsACharactersStrokesOrTheQuestionMark) {
    // Stroke i is (i + 1, 0), so a glyph's first dx names its first stroke: 'K' starting at 118
    // gives 119.
    std::vector<std::uint16_t> words;
    for (int i = 0; i < 120; ++i) words.insert(words.end(), {static_cast<std::uint16_t>(i + 1), 0});
    write_data_file("DRAVfonts.txt", "1 s Index s Index\n");
    write_data_file("Index", font_file({{0, 120},
                                        {'A', 0}, {'B', 2},        // two strokes
                                        {'C', 100}, {'D', 100},    // empty range
                                        {' ', 100}, {'!', 100},    // empty space
                                        {'E', 10}, {'F', 200},     // end beyond N
                                        {'G', -1}, {'H', 5},       // start below 0
                                        {'I', 7}, {'J', 5},        // reversed
                                        {'K', 118}, {'L', 120},    // up to the end
                                        {255, 0}},
                                       words));
    // A range is used only when it is neither reversed nor past N and does not start at -1 (stored
    // as 0xFFFF); otherwise the seven-stroke question mark comes back. An empty range gives the
    // space no strokes but gives 'C' the question mark. 255 has no entry after it, and the empty
    // string asks for character zero, whose slot holds N.
    const struct {
        const char* text;
        int count;
        int first_dx;  // of the first stroke; 20 is the question mark's
    } cases[] = {
        {"A", 2, 1}, {"C", 7, 20}, {" ", 0, 0},   {"E", 7, 20},
        {"G", 7, 20}, {"I", 7, 20}, {"K", 2, 119}, {"\xFF", 7, 20},
        {"", 7, 20},  // the terminating zero
    };
    ASSERT_EQ(loadfont(1, 0, nullptr, nullptr), 0);
    for (const auto& c : cases) {
        std::int16_t pos = 0, count = -1;
        startstk(c.text, &pos, &count);
        EXPECT_EQ(pos, 1);
        EXPECT_EQ(count, c.count) << "'" << c.text << "'";
        // A space yields no strokes, so there is no first stroke to check.
        if (c.count == 0) continue;
        std::vector<Stroke> got;
        decode_all(count, got);
        EXPECT_EQ(got[0].dx, c.first_dx) << "'" << c.text << "'";
        if (c.count == 7) {
            EXPECT_EQ(got, kQuestionMark) << "'" << c.text << "'";
        }
    }

    // With no font loaded, every character becomes the question mark.
    closestk();
    std::int16_t pos = 0, count = 0;
    startstk("A", &pos, &count);
    EXPECT_EQ(count, 7) << "no font loaded";
}

TEST_F(StrokeText, LooksFontsUpInTheFontList) {
    // The list mixes a non-numeric line, a hardware ('h') screen entry, a line without file names,
    // a repeat of font 1 and a number too large for 16 bits.
    write_data_file("DRAVfonts.txt",
                    "1 s One s OnePlot\n"
                    "name s Skipped s Skipped\n"
                    "3 h Device s Three\n"
                    "4 s\n"
                    "1 s Later s Later\n"
                    "99999 s Huge s Huge\n");
    write_data_file("One", glyph_font({{'A', {{0, 63, false}}}}));
    write_data_file("OnePlot", glyph_font({{'A', {{0, 63, false}}}}));
    // A result of 0 means the line was found, even when no strokes load. hardware is 1 only for
    // the 'h' screen font. 99999 wraps to -31073 in 16 bits, and asking for that number must not
    // match the line.
    const struct {
        std::int16_t font, plot;
        std::int16_t result, hardware, valid;
        const char* name;
    } cases[] = {
        {1, 0, 0, 0, 1, "One"},       // the first matching line wins
        {1, 1, 0, 0, 1, "OnePlot"},   // the plot columns
        {3, 0, 0, 1, 0, "Device"},    // a device font loads no strokes
        {3, 1, 0, 0, 0, "Three"},     // listed, but no such file
        {4, 0, 1, 0, 0, ""},          // no file name
        {2, 0, 1, 0, 0, ""},          // not listed
        {-31073, 0, 1, 0, 0, ""},     // 99999 is no 16-bit number
    };
    for (const auto& c : cases) {
        // hardware and name start as -1 and "junk", so every case shows loadfont writing both, and
        // an empty name when the font is not found.
        std::int16_t hardware = -1;
        char name[stk_name_size] = "junk";
        EXPECT_EQ(loadfont(c.font, c.plot, &hardware, name), c.result) << c.font << "/" << c.plot;
        EXPECT_EQ(hardware, c.hardware) << c.font << "/" << c.plot;
        EXPECT_EQ(stkvalid, c.valid) << c.font << "/" << c.plot;
        EXPECT_STREQ(name, c.name);
    }

    // getfontnames returns 1 with the screen and plot file names of a listed font, and 0 for a
    // font that is not listed.
    char screen[stk_name_size], plot[stk_name_size];
    EXPECT_EQ(getfontnames(1, screen, plot), 1);
    EXPECT_STREQ(screen, "One");
    EXPECT_STREQ(plot, "OnePlot");
    EXPECT_EQ(getfontnames(2, screen, plot), 0);
    // usenofont stays 0 because the list was found.
    EXPECT_EQ(usenofont, 0);
}

TEST_F(StrokeText, AMissingFontListIsNotLookedForAgain) {
    // Without the list, loadfont fails and sets usenofont. A list written afterwards is not looked
    // for, so the second call performs no file read at all.
    fs::remove(plat::user_data_dir() / "DRAVfonts.txt");
    EXPECT_EQ(loadfont(1, 0, nullptr, nullptr), 1);
    EXPECT_EQ(usenofont, 1);
    write_data_file("DRAVfonts.txt", "1 s One s One\n");
    write_data_file("One", glyph_font({}));
    plat::reset_io_stats();
    EXPECT_EQ(loadfont(1, 0, nullptr, nullptr), 1);
    EXPECT_EQ(plat::io_stats().reads, 0u);
}

TEST_F(StrokeText, TheSameFontAndUseLoadsOnce) {
    write_data_file("DRAVfonts.txt", "1 s One s Other\n2 s Other s Other\n");
    write_data_file("One", glyph_font({{'A', {{0, 63, false}}}}));
    write_data_file("Other", glyph_font({{'A', {{42, 0, false}}}}));
    // reads tells whether that loadfont call read a file. Repeating the same font and use reads
    // nothing, but the same file under another font or use is read again: font 1's plot and font
    // 2's plot are both Other. Returning to 1/0 and 2/1 afterwards reads nothing, so more than one
    // loaded font is kept.
    const struct {
        std::int16_t font, plot;
        bool reads;
    } steps[] = {{1, 0, true}, {1, 0, false}, {1, 1, true}, {1, 1, false}, {2, 1, true},
                 // A font in use stays loaded.
                 {1, 0, false}, {2, 1, false}};
    for (const auto& s : steps) {
        plat::reset_io_stats();
        EXPECT_EQ(loadfont(s.font, s.plot, nullptr, nullptr), 0);
        EXPECT_EQ(plat::io_stats().reads > 0, s.reads) << s.font << "/" << s.plot;
        EXPECT_EQ(stkvalid, 1);
    }

    // Drawing two texts of one font reads it once.
    set_text(10, 10, 14, 21, 0, 2, "AA");
    draw_text(mode_draw, 1);
    // The counter is reset after the first draw, so only the second draw is measured, and it must
    // read nothing.
    plat::reset_io_stats();
    set_text(10, 50, 14, 21, 0, 2, "A");
    draw_text(mode_draw, 1);
    EXPECT_EQ(plat::io_stats().reads, 0u);

    // The font list named again: its fonts are read again, from the files
    // as they now stand.
    write_data_file("DRAVfonts.txt", "1 s Other s Other\n");
    openfontlist("DRAVfonts.txt", 0, 0);
    plat::reset_io_stats();
    EXPECT_EQ(loadfont(1, 0, nullptr, nullptr), 0);
    EXPECT_GT(plat::io_stats().opens, 0u);
    std::int16_t pos = 0, count = 0;
    startstk("A", &pos, &count);
    ASSERT_EQ(count, 1);
    double dx = 0, dy = 0;
    std::int16_t up = 1;
    getstk(&dx, &dy, &up);
    EXPECT_EQ((Stroke{int(dx), int(dy), up != 0}), (Stroke{42, 0, false})) << "Other's A";
}

TEST_F(StrokeText, BrokenStrokeFilesCountAsMissing) {
    // good holds two strokes, which is 8 bytes after the 512-byte index.
    const std::string good = glyph_font({{'A', {{0, 63, false}, {42, 0, false}}}});
    std::string lying = good;
    put16(lying, 0, 10);  // promises 10 strokes, holds 2
    std::string negative = good;
    put16(negative, 0, 0xFFFE);
    // 16384 strokes need 4 × 16384 = 65536 stroke bytes, one more than 0xFFFF.
    std::string too_many(512 + 4 * 16384, '\0');
    put16(too_many, 0, 16384);
    const struct {
        const char* what;
        std::string bytes;
        int failing_allocations;
        std::int16_t valid;
    } cases[] = {
        {"good", good, 0, 1},
        {"shorter than its index", good.substr(0, 300), 0, 0},
        {"truncated strokes", good.substr(0, good.size() - 1), 0, 0},
        {"lying count", lying, 0, 0},
        {"negative count", negative, 0, 0},
        {"count beyond 16 bits of bytes", too_many, 0, 0},
        {"no memory", good, 1, 0},
    };
    write_data_file("DRAVfonts.txt", "1 s Font s Font\n");
    // closestk comes first so each case reads the file again. A broken file still makes the font
    // current (loadfont returns 0) but leaves stkvalid 0, so 'A' falls back to the seven-stroke
    // question mark instead of its two strokes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        closestk();
        write_data_file("Font", c.bytes);
        // The failure is armed only for this loadfont and cleared right after it, so the lookups
        // that follow allocate normally.
        if (c.failing_allocations) plat::fail_next_allocations(c.failing_allocations);
        EXPECT_EQ(loadfont(1, 0, nullptr, nullptr), 0) << "the font is current";
        EXPECT_EQ(stkvalid, c.valid);
        plat::fail_next_allocations(0);
        std::int16_t pos = 0, count = 0;
        startstk("A", &pos, &count);
        EXPECT_EQ(count, c.valid ? 2 : 7);
    }
}

TEST(StrokeFontSecondEngine, HasNoFonts) {
    // Runs without the fixture: these entry points need no display, font list or loaded font.
    EXPECT_EQ(jpn_stk_xsize(), 0);
    EXPECT_EQ(jpn_stk_ysize(), 0);
    EXPECT_EQ(jpn_loadfont(1, 0, nullptr, nullptr), 0);
    EXPECT_EQ(jpn_getfontnames(1, nullptr, nullptr), 0);
    for (auto f : {subr1, subr2, subr3, subr4}) EXPECT_EQ(f(), 1);
    for (auto f : {subr5, subr6, subr7, subr8}) EXPECT_EQ(f(), 0);
}

// ---- Drawing texts ----

TEST_F(StrokeText, CharactersAdvanceOneAndAHalfWidths) {
    // 'I' is a single pen-down stroke 63 units up, which is 6.3 pixels at height 6.3. Width 2
    // advances each character 3 pixels, giving columns 10, 13, 16 and 19. save_clip reads 1
    // afterwards because the text was in view.
    write_data_file("DRAVfonts.txt", "1 s Bars s Bars\n");
    write_data_file("Bars", glyph_font({{'I', {{0, 63, false}}}}));
    set_text(10, 10, 2, 6.3, 0, 1, "IIII");
    draw_text(mode_draw, 1);
    EXPECT_EQ(ink_columns(), (std::set<int>{10, 13, 16, 19}));
    EXPECT_EQ(save_clip, 1);
}

TEST_F(StrokeText, BoxModeDrawsTheTextsBox) {
    // With swaper 0 and stroke 1, only the box's top and base lines at y 13 and y 10 show. Stroke
    // 2 draws the whole outline with or without stroke text, and an empty text draws nothing. The
    // box runs from x 10 to 21, since 2 × (1.5 × 4 − 0.5) = 11.
    const struct {
        std::uint16_t swaper;
        std::int16_t stroke;
        const char* text;
        std::string expected;  // world x 9 to 22, y 14 down to 9
    } cases[] = {
        // 4 characters of width 2: 11 long.
        {0, 1, "IIII", rows({"..............", ".############.", "..............",
                             "..............", ".############.", ".............."})},
        {0, 2, "IIII", rows({"..............", ".############.", ".#..........#.",
                             ".#..........#.", ".############.", ".............."})},
        {sw_stroke_text, 2, "IIII",
         rows({"..............", ".############.", ".#..........#.",
               ".#..........#.", ".############.", ".............."})},
        {0, 2, "", rows({"..............", "..............", "..............", "..............",
                         "..............", ".............."})},
    };
    for (const auto& c : cases) {
        cleargraphics();
        swaper = c.swaper;
        set_text(10, 10, 2, 3, 0, 1, c.text);
        draw_text(mode_draw, c.stroke);
        EXPECT_EQ(picture(9, 14, 14, 6), c.expected) << "swaper " << c.swaper << " stroke " << c.stroke;
    }
}

// A text's box is as long as its characters: in a two-byte script a lead
// byte and the next are one, wherever they stand in the text; bytes left
// in the line past the text's end count for nothing.
TEST_F(StrokeText, TheBoxOfATwoByteTextCountsItsCharacters) {
    const struct {
        plat::Script script;
        const char* before;  // put in the line first
        const char* text;
        int chars;
    } cases[] = {
        {plat::Script::roman, "", "IIII", 4},
        {plat::Script::japanese, "", "\x88\x9F\x88\x9F", 2},
        {plat::Script::roman, "", "\x88\x9F\x88\x9F", 4},
        {plat::Script::japanese, "", "ABCDEFGHIJKLMNOPQ\x88\x9F", 18},
        {plat::Script::japanese, "ABCDEFG\x88\x9FJKLMNOPQRS\x88\x9F\x88\x9F", "ABCDE", 5},
    };
    // swaper 0 makes the box lines the ink, so the ink spans the text's length. The script is
    // reset to roman before checking, so a failed assertion cannot leave it changed.
    for (const auto& c : cases) {
        cleargraphics();
        swaper = 0;
        plat::set_script(c.script);
        set_text(10, 10, 2, 3, 0, 1, c.before);
        set_text(10, 10, 2, 3, 0, 1, c.text);
        draw_text(mode_draw, 1);
        plat::set_script(plat::Script::roman);
        const std::set<int> ink = ink_columns();
        ASSERT_FALSE(ink.empty()) << c.text;
        // 2 wide, 1.5 widths a character, the last one's half less.
        EXPECT_EQ(*ink.begin(), 10) << c.text;
        // For 18 characters: 10 + 2 × (27 − 0.5) = 63. The same four bytes count as 2 characters
        // in the japanese script and as 4 in roman.
        EXPECT_EQ(*ink.rbegin(), 10 + 2 * (1.5 * c.chars - 0.5)) << c.text;
    }
}

TEST_F(StrokeText, MissingGlyphsAreQuestionMarksButSpacesStayEmpty) {
    write_data_file("DRAVfonts.txt", "1 s Font s Font\n");
    // The file has one stroke, but every listed character's range runs from 0 to 0 and is empty,
    // and 255 has no entry after it.
    write_data_file("Font", font_file({{0, 1}, {'A', 0}, {'B', 0}, {' ', 0}, {'!', 0}, {255, 0}},
                                      {0x0000, 0x0001}));
    const std::string question = rows({
        "###########",
        "..........#",
        "..........#",
        "..........#",
        "..........#",
        "..........#",
        "..........#",
        ".....######",
        ".....#.....",
        ".....#.....",
        ".....#.....",
        ".....#.....",
        "...........",
        ".....#.....",
        ".....#.....",
        ".....#.....",
    });
    const struct {
        const char* text;
        int font;
        bool mark;
    } cases[] = {
        {"A", 1, true},      // an empty range
        {"\xFF", 1, true},   // no end entry
        {" ", 1, false},
        {"A", 7, true},      // no such font
        {" ", 7, true},      // nor its space
    };
    for (const auto& c : cases) {
        cleargraphics();
        // A quarter unit a cell unit.
        set_text(10, 10, 10.5, 15.75, 0, c.font, c.text);
        draw_text(mode_draw, 1);
        const std::string got = picture(10, 25, 11, 16);
        // Font 7 is not listed, so even its space becomes a question mark. In font 1 the empty
        // space stays white.
        if (c.mark)
            EXPECT_EQ(got, question) << "'" << c.text << "' font " << c.font;
        else
            EXPECT_TRUE(test::all_white(port())) << "'" << c.text << "'";
    }
}

TEST_F(StrokeText, UpsideDownTextReadsUprightFromItsFarEnd) {
    write_data_file("DRAVfonts.txt", "1 s Font s Font\n");
    // An L of 12 x 8 pixels at a third of a unit a cell unit.
    write_data_file("Font", glyph_font({{'L', {{0, 36, true}, {0, -36, false}, {24, 0, false}}}}));
    // "LL" at width 14 has a box 14 × (1.5 × 2 − 0.5) = 35 long and 21 high.
    const double len = 14 * (1.5 * 2 - 0.5), h = 21;
    // Each case draws the text twice: first from its far corner at the opposite angle, then from
    // (100, 100) at angle t, with or without the upright flag. flipped says whether the two
    // pictures must match. With the flag, pie, three_half_pie and pie + 0.5 are turned round but
    // half_pie is not; without the flag, pie is drawn as given.
    const struct {
        double t;
        bool upright;
        double t_flipped, x_flipped, y_flipped;  // the text turned round from its far corner
        bool flipped;
    } cases[] = {
        {pie, true, 0, 100 - len, 100 - h, true},
        {three_half_pie, true, half_pie, 100 + h, 100 - len, true},
        {pie + 0.5, true, 0.5, 100 - len * std::cos(0.5) + h * std::sin(0.5),
         100 - len * std::sin(0.5) - h * std::cos(0.5), true},
        {half_pie, true, three_half_pie, 100 - h, 100 + len, false},
        {pie, false, 0, 100 - len, 100 - h, false},
    };
    for (const auto& c : cases) {
        swaper = sw_stroke_text;
        cleargraphics();
        set_text(c.x_flipped, c.y_flipped, 14, 21, c.t_flipped, 1, "LL");
        draw_text(mode_draw, 1);
        const std::vector<std::uint32_t> flipped = port().pixels();
        swaper = sw_stroke_text | (c.upright ? sw_text_upright : 0);
        cleargraphics();
        set_text(100, 100, 14, 21, c.t, 1, "LL");
        draw_text(mode_draw, 1);
        EXPECT_EQ(port().pixels() == flipped, c.flipped) << c.t << (c.upright ? " upright" : "");
        EXPECT_FALSE(test::all_white(port()));
    }
}

TEST_F(StrokeText, TraceModeOnlyTellsWhetherTheTextIsInView) {
    write_data_file("DRAVfonts.txt", "1 s Font s Font\n");
    write_data_file("Font", glyph_font({{'I', {{0, 63, false}}}}));
    // save_clip is set to 7 before each draw, so its 1 or 0 shows draw_text wrote it: 1 when the
    // text is in view, 0 at x 500, past the 160-wide view. Trace mode sets it but leaves no ink.
    const struct {
        std::int16_t mode;
        double x, t;
        std::uint16_t visible;
        bool ink;
    } cases[] = {
        {mode_trace, 10, 0, 1, false},
        {mode_trace, 10, 0.3, 1, false},
        {mode_trace, 500, 0, 0, false},
        {mode_draw, 500, 0, 0, false},
        {mode_draw, 500, 0.3, 0, false},
        {mode_draw, 10, 0, 1, true},
    };
    for (const auto& c : cases) {
        cleargraphics();
        setdrawmode(c.mode);
        save_clip = 7;
        set_text(c.x, 10, 10, 20, c.t, 1, "II");
        draw_text(c.mode, 1);
        EXPECT_EQ(save_clip, c.visible) << c.mode << " at " << c.x;
        EXPECT_EQ(!test::all_white(port()), c.ink) << c.mode << " at " << c.x;
    }
}

// ---- The fonts the program ships ----

// Every printable character of every listed font, drawn a cell unit a
// pixel: ink for all but the space, and nothing past one advance from the
// origin or above the cell's top.
TEST_F(StrokeText, ShippedFontsDrawEveryPrintableCharacterInsideItsAdvance) {
    // Copies the bundled fonts and their list over the data folder, so loadfont finds the shipped
    // files.
    for (const auto& entry : fs::directory_iterator(plat::bundle_dir()))
        if (entry.is_regular_file())
            fs::copy_file(entry.path(), plat::user_data_dir() / entry.path().filename(),
                          fs::copy_options::overwrite_existing);
    std::ifstream list(plat::user_data_dir() / "DRAVfonts.txt");
    std::set<int> fonts;
    // std::stoi takes the number at each line's start, and the set keeps one entry per font.
    for (std::string line; std::getline(list, line);) fonts.insert(std::stoi(line));
    EXPECT_EQ(fonts.size(), 15u);

    constexpr int x0 = 40, y0 = 60;
    for (int font : fonts) {
        std::int16_t hardware = 1;
        char name[stk_name_size];
        ASSERT_EQ(loadfont(static_cast<std::int16_t>(font), 0, &hardware, name), 0) << font;
        ASSERT_EQ(stkvalid, 1) << name;
        ASSERT_EQ(hardware, 0) << name;
        for (int c = ' '; c <= '~'; ++c) {
            cleargraphics();
            const char s[2] = {static_cast<char>(c), 0};
            // At stk_cell_width by stk_cell_height a cell unit is one pixel, so the ink's bounds
            // are the glyph's bounds in cell units from (40, 60).
            set_text(x0, y0, stk_cell_width, stk_cell_height, 0, font, s);
            draw_text(mode_draw, 1);
            // These are world bounds of the ink, with top from world y = 160 - v. right stays
            // -1000 when nothing was drawn.
            int left = 1000, right = -1000, top = -1000;
            for (int v = 0; v < port().height(); ++v)
                for (int hpx = 0; hpx < port().width(); ++hpx)
                    if (port().pixel(hpx, v) != plat::white_pixel) {
                        left = std::min(left, hpx);
                        right = std::max(right, hpx);
                        top = std::max(top, 160 - v);
                    }
            SCOPED_TRACE(std::string(name) + " '" + s + "'");
            if (c == ' ') {
                EXPECT_EQ(right, -1000) << "a space leaves no ink";
                continue;
            }
            ASSERT_NE(right, -1000) << "no ink";
            EXPECT_GE(left, x0);
            // One advance is one and a half character widths.
            EXPECT_LE(right, x0 + 3 * stk_cell_width / 2);
            EXPECT_LE(top, y0 + stk_cell_height);
        }
    }
}

// A character's strokes go to the offscreen copy as runs of lines: turned
// text off the origin, one word running past the view's right edge, gives
// the pixels, the pen and the clip state of its strokes drawn one by one.
TEST_F(StrokeText, TextDrawnInRunsGivesThePixelsOfItsStrokesOneByOne) {
    for (const auto& entry : fs::directory_iterator(plat::bundle_dir()))
        if (entry.is_regular_file())
            fs::copy_file(entry.path(), plat::user_data_dir() / entry.path().filename(),
                          fs::copy_options::overwrite_existing);
    // Naming the list again after the copy makes the engine read the shipped list instead of the
    // one read in SetUp.
    openfontlist("DRAVfonts.txt", 0, 0);
    const struct {
        double x, y, w, h, t;
        int font;
        const char* s;
    } texts[] = {
        {13.7, 21.4, 6.3, 9.9, 0.37, 1, "Wall A-17 & 4'6\""},
        {66.2, 151.8, 7.1, 11.2, 5.1, 2, "@Qg%8$"},
        {118.4, 60.3, 7.6, 12.8, 0, 1, "beyond the edge"},
    };
    std::vector<std::uint32_t> pictures[2];
    double pens[2][2] = {};
    std::uint16_t clips[2] = {};
    // Pass 0 draws with fast lines on and pass 1 with them off. Each pass draws the same three
    // texts and keeps the pixels, the pen at cx_pos and cy_pos, and clipped.
    for (int general = 0; general < 2; ++general) {
        plat::set_fast_lines(general == 0);
        cleargraphics();
        for (const auto& t : texts) {
            set_text(t.x, t.y, t.w, t.h, t.t, t.font, t.s);
            draw_text(mode_draw, 1);
        }
        pictures[general] = port().pixels();
        pens[general][0] = cx_pos;
        pens[general][1] = cy_pos;
        clips[general] = clipped;
    }
    // Fast lines are left on for the tests that follow.
    plat::set_fast_lines(true);
    const test::PictureDiff d = test::compare_pictures(pictures[0], pictures[1]);
    // More than 350 ink pixels show the texts were really drawn, so zero differing pixels means
    // something.
    EXPECT_GT(d.ink, 350);
    EXPECT_EQ(d.differ, 0);
    EXPECT_EQ(pens[0][0], pens[1][0]);
    EXPECT_EQ(pens[0][1], pens[1][1]);
    EXPECT_EQ(clips[0], clips[1]);
}

// Every Mac Roman character of every shipped font, the non-breaking space
// included, is drawn from the font; only 255, which the index cannot end,
// still falls back to the built-in question mark.
TEST_F(StrokeText, ShippedFontsNeverFallBackToTheQuestionMarkForMacRoman) {
    for (const auto& entry : fs::directory_iterator(plat::bundle_dir()))
        if (entry.is_regular_file())
            fs::copy_file(entry.path(), plat::user_data_dir() / entry.path().filename(),
                          fs::copy_options::overwrite_existing);
    std::ifstream list(plat::user_data_dir() / "DRAVfonts.txt");
    std::set<int> fonts;
    for (std::string line; std::getline(list, line);) fonts.insert(std::stoi(line));
    ASSERT_EQ(fonts.size(), 15u);

    // The count sees a fallback: a font number that is not listed.
    std::uint32_t before = stk_question_marks();
    set_text(40, 60, stk_cell_width, stk_cell_height, 0, 99, "A");
    draw_text(mode_draw, 1);
    EXPECT_EQ(stk_question_marks(), before + 1);

    // This covers printable ASCII without the space, plus bytes 0x80 to 0xFE: 94 + 127 = 221
    // characters, drawn 40 at a time in six texts.
    std::string all;
    for (int c = 0x21; c <= 0x7E; ++c) all += static_cast<char>(c);
    for (int c = 0x80; c <= 0xFE; ++c) all += static_cast<char>(c);
    for (int font : fonts) {
        char name[stk_name_size];
        ASSERT_EQ(loadfont(static_cast<std::int16_t>(font), 0, nullptr, name), 0) << font;
        ASSERT_EQ(stkvalid, 1) << name;
        for (std::size_t at = 0; at < all.size(); at += 40) {
            before = stk_question_marks();
            const std::string part = all.substr(at, 40);
            cleargraphics();
            // At width 2 a 40-character text is 2 × (60 − 0.5) = 119 pixels long, inside the
            // 160-pixel view.
            set_text(0, 60, 2, 3, 0, font, part.c_str());
            draw_text(mode_draw, 1);
            ASSERT_FALSE(test::all_white(port())) << name << ": drawn at all";
            EXPECT_EQ(stk_question_marks(), before) << name << " in \"" << part << "\"";
        }
        cleargraphics();
        set_text(40, 60, stk_cell_width, stk_cell_height, 0, font, "\xCA");
        draw_text(mode_draw, 1);
        EXPECT_TRUE(test::all_white(port())) << name << ": the non-breaking space leaves no ink";
        before = stk_question_marks();
        // 0xFF has no index entry after it to end its range, so each font adds exactly one
        // fallback here.
        set_text(40, 60, stk_cell_width, stk_cell_height, 0, font, "\xFF");
        draw_text(mode_draw, 1);
        EXPECT_EQ(stk_question_marks(), before + 1) << name;
    }
}

// A stroke as absolute endpoints, with up for a pen-up move.
struct CellStroke {
    int x0, y0, x1, y1;  // from and to, in cell units from the origin
    bool up;
};

// A character's strokes in the shipped font `name`, as absolute moves.
std::vector<CellStroke> shipped_glyph(const char* name, int c) {
    // Reads the bundled file directly, not through the engine, and decodes the same word layout
    // that x_word and y_word build.
    std::ifstream in(plat::bundle_dir() / name, std::ios::binary);
    const std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto u16 = [&](std::size_t at) {
        return (static_cast<unsigned char>(b[at]) << 8) | static_cast<unsigned char>(b[at + 1]);
    };
    std::vector<CellStroke> out;
    // A file too short for its index, or a character without a following entry to end its range,
    // yields no strokes.
    if (b.size() < 512 || c < 1 || c > 254) return out;
    const int n = u16(0), first = u16(2 * std::size_t(c)), end = u16(2 * std::size_t(c) + 2);
    // Only a file exactly 512 + 4N bytes long with first ≤ end ≤ N is decoded; anything else gives
    // an empty list.
    if (b.size() != 512 + 4 * std::size_t(n) || first > end || end > n) return out;
    int x = 0, y = 0;
    for (int i = first; i < end; ++i) {
        const int xw = u16(512 + 4 * std::size_t(i)), yw = u16(514 + 4 * std::size_t(i));
        // Bit 15 of the x word is the pen flag, so x keeps 14 magnitude bits while y keeps 15.
        const int dx = (xw & 0x4000) ? -(xw & 0x3FFF) : (xw & 0x3FFF);
        const int dy = (yw & 0x8000) ? -(yw & 0x7FFF) : (yw & 0x7FFF);
        // Each stroke starts where the last one ended, so positions are running sums of the moves
        // from (0, 0).
        out.push_back({x, y, x + dx, y + dy, (xw & 0x8000) != 0});
        x += dx;
        y += dy;
    }
    return out;
}

struct Ink {
    // Bounds start inverted so that the first point sets all four.
    int left = 1000, right = -1000, low = 1000, high = -1000;
};

// Takes bounds over the pen-down strokes from index from onward, using both ends of each. Pen-up
// moves only place the pen and add no ink.
Ink ink_of(const std::vector<CellStroke>& strokes, std::size_t from) {
    Ink k;
    for (std::size_t i = from; i < strokes.size(); ++i) {
        if (strokes[i].up) continue;
        for (auto [x, y] : {std::pair{strokes[i].x0, strokes[i].y0}, std::pair{strokes[i].x1, strokes[i].y1}}) {
            k.left = std::min(k.left, x);
            k.right = std::max(k.right, x);
            k.low = std::min(k.low, y);
            k.high = std::max(k.high, y);
        }
    }
    return k;
}

// Simplex is rowmans at two cell units a Hershey unit: the a's ink tops out
// 14 units above the base line (28), the grave accent stands 2 units above
// it (32) and is 4 high (40) and 3.5 wide (7), centred over the a.
TEST(ShippedStrokeFont, SimplexAGraveIsTheAWithAGraveAccentAboveIt) {
    const auto a = shipped_glyph("Simplex", 'a');
    // 0x88 is the a-grave in Mac Roman.
    const auto grave = shipped_glyph("Simplex", 0x88);
    ASSERT_FALSE(a.empty());
    ASSERT_GT(grave.size(), a.size());
    // The a-grave first repeats the a's strokes end for end, then adds the accent's strokes after
    // them.
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(grave[i].x1, a[i].x1) << "stroke " << i;
        EXPECT_EQ(grave[i].y1, a[i].y1) << "stroke " << i;
        EXPECT_EQ(grave[i].up, a[i].up) << "stroke " << i;
    }
    EXPECT_TRUE(grave[a.size()].up) << "the accent starts with the pen up";
    // The accent's bounds come from its own strokes alone, from index a.size() onward.
    const Ink letter = ink_of(a, 0), accent = ink_of(grave, a.size());
    EXPECT_EQ(letter.low, 0);
    EXPECT_EQ(letter.high, 28);
    EXPECT_EQ(accent.low, 32);
    EXPECT_EQ(accent.high, 40);
    EXPECT_EQ(accent.right - accent.left, 7);
    // Comparing sums of the left and right edges keeps the check in whole units, allowing the
    // centres to differ by half a unit.
    EXPECT_LE(std::abs((accent.left + accent.right) - (letter.left + letter.right)), 1);
    // A grave falls from its upper left to its lower right.
    const CellStroke& line = grave.back();
    EXPECT_FALSE(line.up);
    // The last stroke's left end must be the accent's leftmost point and lie at its top.
    EXPECT_EQ(std::min(line.x0, line.x1), accent.left);
    EXPECT_EQ(line.x0 < line.x1 ? line.y0 : line.y1, accent.high);
}

}  // namespace
}  // namespace drav

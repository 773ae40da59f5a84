// Makes the program's fifteen stroke fonts and their font list
// "DRAVfonts.txt" from the Hershey vector fonts (Debian package
// hershey-fonts-data), at build time:
//
//   make_stroke_fonts <hershey folder> <output folder> [<depfile>]
//
// The depfile names the .jhf files read, so the build reruns this only when
// they (or this tool) change.
//
// Stroke file, big-endian: 256 i16 index entries (entry 0 = N, the number of
// strokes; entry c = the first stroke of character c, entry c + 1 its end),
// then N strokes of two u16 words: x = pen up (bit 15), sign (14), magnitude
// (13-0); y = sign (15), magnitude (14-0). Strokes are relative moves on a
// cell 42 wide and 63 high, starting at the character's origin, the cell's
// lower-left corner on the base line. Text advances 1.5 cells (63) a
// character.
//
// Faces, numbered from 1 in this order, and the Hershey font each is made of:
//    1 Simplex  rowmans           9 English  scriptc
//    2 Duplex   rowmand          10 Math     mathlow
//    3 Triplex  rowmant          11 Sign     symbolic
//    4 IDuplex  timesi           12 Stick    futural
//    5 ITriplex timesib          13 Round    futuram
//    6 Gothic   gothiceng        14 Block    timesrb (heavy roman)
//    7 SGreek   greek            15 Slant    rowmans, sheared
//    8 DGreek   greekc (its empty Y, Z, y, z from greek)
// Every face also draws every printable Mac Roman character above ASCII:
// the degree sign, plus-minus and the other mathematical signs from mathlow,
// the Greek ones (mu, pi, Omega, Delta) from greek or greekc, the section
// sign and daggers from symbolic; accented letters, ligatures, quotes, dashes
// and the remaining signs are composed of the face's own letters and
// punctuation plus a few plain strokes (Math and Sign, whose letters are
// symbols, take rowmans' letters). 0xCA, the non-breaking space, is one
// pen-up move of nothing; 0xFF (caron) cannot be stored: the index has no
// entry for the end of character 255's strokes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tools/hershey_jhf.h"

namespace fs = std::filesystem;

namespace {

struct FaceSpec {
    const char* name;     // file name and font list name
    const char* source;   // the Hershey font it is made of
    const char* fill;     // where glyphs the source leaves empty come from
    const char* letters;  // letters and punctuation of composed glyphs
    const char* latin;    // Latin letters of signs (the euro, copyright)
    double shear;         // x shift per unit of height above the base line
    double italic;        // the slant of the source's own letters
    int weight;           // lines side by side in added strokes
};

// About 12 degrees, the slant of the Hershey italics.
constexpr double kSlant = 0.2126;

constexpr FaceSpec kFaces[] = {
    {"Simplex", "rowmans", nullptr, "rowmans", "rowmans", 0, 0, 1},
    {"Duplex", "rowmand", nullptr, "rowmand", "rowmand", 0, 0, 2},
    {"Triplex", "rowmant", nullptr, "rowmant", "rowmant", 0, 0, 3},
    {"IDuplex", "timesi", nullptr, "timesi", "timesi", 0, kSlant, 2},
    {"ITriplex", "timesib", nullptr, "timesib", "timesib", 0, kSlant, 3},
    {"Gothic", "gothiceng", nullptr, "gothiceng", "gothiceng", 0, 0, 3},
    {"SGreek", "greek", nullptr, "greek", "rowmans", 0, 0, 1},
    {"DGreek", "greekc", "greek", "greekc", "rowmand", 0, 0, 2},
    {"English", "scriptc", nullptr, "scriptc", "scriptc", 0, kSlant, 2},
    {"Math", "mathlow", nullptr, "rowmans", "rowmans", 0, 0, 1},
    {"Sign", "symbolic", nullptr, "rowmans", "rowmans", 0, 0, 1},
    {"Stick", "futural", nullptr, "futural", "futural", 0, 0, 1},
    {"Round", "futuram", nullptr, "futuram", "futuram", 0, 0, 2},
    {"Block", "timesrb", nullptr, "timesrb", "timesrb", 0, 0, 3},
    {"Slant", "rowmans", nullptr, "rowmans", "rowmans", kSlant, 0, 1},
};

constexpr const char* kMathSource = "mathlow";
constexpr const char* kSymbolSource = "symbolic";
constexpr const char* kItalicSource = "timesi";  // its f, with a tail, is the florin
constexpr int kMathDegree = '`';
constexpr int kMathPlusMinus = '!';
constexpr int kDegree = 0xA1;
constexpr int kPlusMinus = 0xB1;
constexpr int kCapitalDiameter = 0xAF;
constexpr int kSmallDiameter = 0xBF;
constexpr int kNoBreakSpace = 0xCA;

// The two Greek sources do not put their letters on the same keys.
struct GreekKeys {
    const char* source;
    char mu, pi, omega, delta;
};
constexpr GreekKeys kGreekSimplex = {"greek", 'm', 'p', 'W', 'D'};
constexpr GreekKeys kGreekComplex = {"greekc", 'l', 'p', 'X', 'D'};

// The cell and the Hershey grid: caps run from y = -12 to the base line at 9.
constexpr double kCellWidth = 42;
constexpr double kAdvance = 63;
constexpr double kCellTop = 63;
constexpr double kLowest = -31;  // descenders stay within half a cell
constexpr double kHersheyBase = 9;
constexpr double kHersheyCap = 21;
constexpr double kCapHeight = kCellTop * 2 / 3;
constexpr int kMaxStrokes = 16383;  // readers size the stroke block in 16 bits

struct PointF {
    double x;
    double y;
};

struct Shape {
    double left = 0;
    double right = 0;
    std::vector<std::vector<PointF>> lines;
};

struct Box {
    double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
    bool empty() const { return x0 > x1; }
};

struct Stroke {
    int dx;
    int dy;
    bool up;
};

struct Failure {
    std::string message;
};

Shape shape_of(const drav::jhf::Glyph& g) {
    Shape s;
    s.left = g.left;
    s.right = g.right;
    for (const auto& line : g.lines) {
        if (line.size() < 2) continue;  // a lone point leaves no ink
        auto& out = s.lines.emplace_back();
        for (const auto& p : line) out.push_back({double(p.x), double(p.y)});
    }
    return s;
}

Box ink_box(const Shape& s) {
    Box b;
    for (const auto& line : s.lines)
        for (const auto& p : line) {
            b.x0 = std::min(b.x0, p.x);
            b.x1 = std::max(b.x1, p.x);
            b.y0 = std::min(b.y0, p.y);
            b.y1 = std::max(b.y1, p.y);
        }
    return b;
}

// The letter with a slash from below its lower-left to above its upper-right.
Shape slashed(Shape s, int weight) {
    const Box b = ink_box(s);
    for (int i = 0; i < weight; ++i) {
        const double off = i - (weight - 1) / 2.0;
        s.lines.push_back({{b.x0 - 1 + off, b.y1 + 2}, {b.x1 + 1 + off, b.y0 - 2}});
    }
    return s;
}

void shear(Shape& s, double k) {
    if (k == 0) return;
    for (auto& line : s.lines)
        for (auto& p : line) p.x += k * (kHersheyBase - p.y);
    // The bounds follow the slant at mid cap height.
    const double mid = k * kHersheyCap / 2;
    s.left += mid;
    s.right += mid;
}

// ---- Composing the Mac Roman characters above ASCII ----

using Line = std::vector<PointF>;
using Fonts = std::map<std::string, std::vector<drav::jhf::Glyph>>;

constexpr double kPi = 3.14159265358979323846;
// Lines of added strokes lie this far apart, a little over one cell unit
// at the usual scale, so they stay apart once rounded.
constexpr double kLineStep = 0.6;
// Between a letter's ink and its accent.
constexpr double kAccentGap = 2;

Shape moved(Shape s, double dx, double dy) {
    for (auto& line : s.lines)
        for (auto& p : line) {
            p.x += dx;
            p.y += dy;
        }
    s.left += dx;
    s.right += dx;
    return s;
}

Shape scaled(Shape s, double k, PointF about) {
    for (auto& line : s.lines)
        for (auto& p : line) {
            p.x = about.x + (p.x - about.x) * k;
            p.y = about.y + (p.y - about.y) * k;
        }
    s.left = about.x + (s.left - about.x) * k;
    s.right = about.x + (s.right - about.x) * k;
    return s;
}

// Turned half a turn about its ink's centre.
Shape turned(Shape s) {
    const Box b = ink_box(s);
    const double cx = (b.x0 + b.x1) / 2, cy = (b.y0 + b.y1) / 2;
    for (auto& line : s.lines)
        for (auto& p : line) {
            p.x = 2 * cx - p.x;
            p.y = 2 * cy - p.y;
        }
    const double left = 2 * cx - s.right;
    s.right = 2 * cx - s.left;
    s.left = left;
    return s;
}

void add(Shape& to, const Shape& from) {
    to.lines.insert(to.lines.end(), from.lines.begin(), from.lines.end());
}

// Bounds that centre the ink.
Shape centred(Shape s) {
    const Box b = ink_box(s);
    s.left = b.x0 - 2;
    s.right = b.x1 + 2;
    return s;
}

// `weight` copies of the lines side by side: across (x) for steep strokes,
// one above the other (y) for flat ones.
Shape weighted(const std::vector<Line>& lines, int weight, bool flat) {
    Shape s;
    for (int i = 0; i < weight; ++i) {
        const double off = (i - (weight - 1) / 2.0) * kLineStep;
        for (Line line : lines) {
            for (auto& p : line) (flat ? p.y : p.x) += off;
            s.lines.push_back(line);
        }
    }
    return centred(s);
}

// An arc of a circle, from angle a0 to a1 (radians, y downwards).
Line arc(PointF c, double rx, double ry, double a0, double a1, int steps = 16) {
    Line out;
    for (int i = 0; i <= steps; ++i) {
        const double a = a0 + (a1 - a0) * i / steps;
        out.push_back({c.x + rx * std::cos(a), c.y + ry * std::sin(a)});
    }
    return out;
}

// The two glyphs side by side, `gap` apart (negative: overlapping).
Shape beside(const Shape& a, const Shape& b, double gap) {
    const Box ba = ink_box(a), bb = ink_box(b);
    Shape s = a;
    add(s, moved(b, ba.x1 + gap - bb.x0, 0));
    return centred(s);
}

enum class Accent { acute, grave, circumflex, caron, tilde, diaeresis, ring, macron, breve, dot,
                    double_acute, cedilla, ogonek };

class Composer {
public:
    Composer(const FaceSpec& desc, const Fonts& fonts, const std::optional<Shape>* ascii)
        : desc_(desc), fonts_(fonts), ascii_(ascii) {
        x_top_ = ink_box(letter('u')).y0;
    }

    // A letter or punctuation mark of the face (rowmans' for Math and Sign).
    Shape letter(int c) const {
        if (std::string(desc_.letters) == desc_.source && ascii_[c]) return *ascii_[c];
        return shape_of(fonts_.at(desc_.letters)[c - 32]);
    }
    Shape latin(int c) const {
        if (std::string(desc_.latin) == desc_.source && ascii_[c]) return *ascii_[c];
        return shape_of(fonts_.at(desc_.latin)[c - 32]);
    }
    Shape from(const char* font, int c) const { return shape_of(fonts_.at(font)[c - 32]); }
    const GreekKeys& greek() const { return desc_.weight > 1 ? kGreekComplex : kGreekSimplex; }
    int weight() const { return desc_.weight; }
    double x_top() const { return x_top_; }
    // Half way up the small letters: where dashes, bullets and guillemets sit.
    double x_middle() const { return (x_top_ + kHersheyBase) / 2; }

    // The face's i without its dot: the lines wholly above the small letters.
    Shape dotless_i() const {
        Shape s = letter('i');
        std::erase_if(s.lines, [&](const Line& line) {
            return std::all_of(line.begin(), line.end(), [&](const PointF& p) { return p.y < x_top_ - 0.5; });
        });
        return s;
    }

    // The face's full stop with its ink centred on (x, y).
    Shape dot_at(double x, double y) const {
        Shape d = letter('.');
        const Box b = ink_box(d);
        return moved(d, x - (b.x0 + b.x1) / 2, y - (b.y0 + b.y1) / 2);
    }

    // The accent's strokes, centred on x = 0, its bottom (or, below the
    // letter, its top) on y = 0.
    Shape accent(Accent a) const {
        const int w = desc_.weight;
        switch (a) {
        case Accent::acute: return weighted({{{-1.75, 0}, {1.75, -4}}}, w, false);
        case Accent::grave: return weighted({{{-1.75, -4}, {1.75, 0}}}, w, false);
        case Accent::circumflex: return weighted({{{-3.5, 0}, {0, -3.5}, {3.5, 0}}}, w, false);
        case Accent::caron: return weighted({{{-3.5, -3.5}, {0, 0}, {3.5, -3.5}}}, w, false);
        case Accent::tilde: {
            Line wave;
            for (int i = 0; i <= 12; ++i) {
                const double t = i / 12.0;
                wave.push_back({-4 + 8 * t, -1.25 - 1.25 * std::sin(2 * kPi * t)});
            }
            return weighted({wave}, w, true);
        }
        case Accent::macron: return weighted({{{-4, 0}, {4, 0}}}, w, true);
        case Accent::breve: return weighted({arc({0, -3}, 3.5, 3, 0, kPi, 8)}, w, true);
        case Accent::ring: {
            Shape s;
            for (int i = 0; i < w; ++i) {
                const double r = 2.25 - i * kLineStep / 2;
                s.lines.push_back(arc({0, -2.25}, r, r, 0, 2 * kPi));
            }
            return centred(s);
        }
        case Accent::dot: {
            const Box b = ink_box(letter('.'));
            return centred(dot_at(0, -(b.y1 - b.y0) / 2));
        }
        case Accent::diaeresis: {
            const Box b = ink_box(letter('.'));
            Shape s = dot_at(-2.5, -(b.y1 - b.y0) / 2);
            add(s, dot_at(2.5, -(b.y1 - b.y0) / 2));
            return centred(s);
        }
        case Accent::double_acute:
            return weighted({{{-3, 0}, {-0.5, -4}}, {{0.5, 0}, {3, -4}}}, w, false);
        case Accent::cedilla:
            return weighted({{{0.5, -0.5}, {-0.5, 2}, {1, 2.2}, {2.2, 3}, {2.2, 4}, {1, 4.8}, {-1.5, 4.8}}}, w, false);
        case Accent::ogonek:
            return weighted({{{0, 0}, {-1.5, 1.5}, {-2, 3}, {-1, 4.5}, {1, 4.5}}}, w, false);
        }
        return {};
    }

    // The letter with the accent above its ink (below for the cedilla),
    // keeping the letter's own bounds, so it stands where the plain letter does.
    Shape accented(const Shape& base, Accent a) const {
        const Box b = ink_box(base);
        const bool below = a == Accent::cedilla;
        const double y = below ? b.y1 : b.y0 - kAccentGap;
        // Over a slanted letter the accent follows the slant.
        const double mid = (b.y0 + b.y1) / 2;
        const double x = (b.x0 + b.x1) / 2 + desc_.italic * (mid - y);
        Shape s = base;
        add(s, moved(accent(a), x, y));
        return s;
    }

    // An accent standing alone, above the small letters (the cedilla and
    // ogonek below the base line).
    Shape spacing(Accent a) const {
        const bool below = a == Accent::cedilla || a == Accent::ogonek;
        return centred(moved(accent(a), 0, below ? kHersheyBase : x_top_ - kAccentGap));
    }

    // A copy of a glyph shrunk about the centre of its ink.
    static Shape shrunk(const Shape& s, double k) {
        const Box b = ink_box(s);
        return scaled(s, k, {(b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2});
    }

    // A glyph whose ink's top is moved to y.
    static Shape top_at(const Shape& s, double y) { return moved(s, 0, y - ink_box(s).y0); }

private:
    const FaceSpec& desc_;
    const Fonts& fonts_;
    const std::optional<Shape>* ascii_;
    double x_top_ = -5;
};

// The Mac Roman characters above ASCII (and the ASCII signs they are built
// of), in Hershey units, before any shear. `em` is the width of one advance.
void compose_mac_roman(const Composer& k, double em, std::optional<Shape>* out) {
    const int w = k.weight();
    auto set = [&](int c, Shape s) { out[c] = std::move(s); };

    // Accented letters: the byte, the letter, the accent.
    const struct {
        int code;
        char base;
        Accent accent;
    } accented[] = {
        {0x80, 'A', Accent::diaeresis}, {0x81, 'A', Accent::ring},       {0x82, 'C', Accent::cedilla},
        {0x83, 'E', Accent::acute},     {0x84, 'N', Accent::tilde},      {0x85, 'O', Accent::diaeresis},
        {0x86, 'U', Accent::diaeresis}, {0x87, 'a', Accent::acute},      {0x88, 'a', Accent::grave},
        {0x89, 'a', Accent::circumflex}, {0x8A, 'a', Accent::diaeresis}, {0x8B, 'a', Accent::tilde},
        {0x8C, 'a', Accent::ring},      {0x8D, 'c', Accent::cedilla},    {0x8E, 'e', Accent::acute},
        {0x8F, 'e', Accent::grave},     {0x90, 'e', Accent::circumflex}, {0x91, 'e', Accent::diaeresis},
        {0x92, 'i', Accent::acute},     {0x93, 'i', Accent::grave},      {0x94, 'i', Accent::circumflex},
        {0x95, 'i', Accent::diaeresis}, {0x96, 'n', Accent::tilde},      {0x97, 'o', Accent::acute},
        {0x98, 'o', Accent::grave},     {0x99, 'o', Accent::circumflex}, {0x9A, 'o', Accent::diaeresis},
        {0x9B, 'o', Accent::tilde},     {0x9C, 'u', Accent::acute},      {0x9D, 'u', Accent::grave},
        {0x9E, 'u', Accent::circumflex}, {0x9F, 'u', Accent::diaeresis}, {0xCB, 'A', Accent::grave},
        {0xCC, 'A', Accent::tilde},     {0xCD, 'O', Accent::tilde},      {0xD8, 'y', Accent::diaeresis},
        {0xD9, 'Y', Accent::diaeresis}, {0xE5, 'A', Accent::circumflex}, {0xE6, 'E', Accent::circumflex},
        {0xE7, 'A', Accent::acute},     {0xE8, 'E', Accent::diaeresis},  {0xE9, 'E', Accent::grave},
        {0xEA, 'I', Accent::acute},     {0xEB, 'I', Accent::circumflex}, {0xEC, 'I', Accent::diaeresis},
        {0xED, 'I', Accent::grave},     {0xEE, 'O', Accent::acute},      {0xEF, 'O', Accent::circumflex},
        {0xF1, 'O', Accent::grave},     {0xF2, 'U', Accent::acute},      {0xF3, 'U', Accent::circumflex},
        {0xF4, 'U', Accent::grave},
    };
    for (const auto& a : accented)
        set(a.code, k.accented(a.base == 'i' ? k.dotless_i() : k.letter(a.base), a.accent));
    set(0xF5, k.dotless_i());

    // Accents on their own.
    const struct {
        int code;
        Accent accent;
    } spacing[] = {
        {0xAB, Accent::acute}, {0xAC, Accent::diaeresis}, {0xF6, Accent::circumflex},
        {0xF7, Accent::tilde}, {0xF8, Accent::macron},    {0xF9, Accent::breve},
        {0xFA, Accent::dot},   {0xFB, Accent::ring},      {0xFC, Accent::cedilla},
        {0xFD, Accent::double_acute}, {0xFE, Accent::ogonek},
    };
    for (const auto& a : spacing) set(a.code, k.spacing(a.accent));

    // Ligatures and letters of two.
    set(0xAE, beside(k.letter('A'), k.letter('E'), -1));
    set(0xBE, beside(k.letter('a'), k.letter('e'), -1));
    set(0xCE, beside(k.letter('O'), k.letter('E'), -1));
    set(0xCF, beside(k.letter('o'), k.letter('e'), -1));
    set(0xDE, beside(k.letter('f'), k.dotless_i(), 0));
    set(0xDF, beside(k.letter('f'), k.letter('l'), 0));
    // The sharp s has no letter to be made of: a stem and two bowls.
    set(0xA7, weighted({{{-4, 9}, {-4, -7}, {-3, -10}, {-1, -12}, {1, -12}, {3, -11}, {4, -9},
                         {4, -7}, {3, -5}, {0, -4}, {3, -3}, {5, -1}, {6, 2}, {5, 6}, {3, 8},
                         {0, 9}, {-1, 9}}},
                       w, false));

    // Quotes: the face's apostrophe and opening quote, low ones its comma.
    const Shape close = k.letter('\'');
    const Shape open = Composer::top_at(k.letter('`'), ink_box(close).y0);
    const Shape comma = k.letter(',');
    set(0xD4, centred(open));
    set(0xD5, centred(close));
    set(0xD2, beside(open, open, 1.5));
    set(0xD3, beside(close, close, 1.5));
    set(0xE2, centred(comma));
    set(0xE3, beside(comma, comma, 1.5));
    // Guillemets, single and double, half way up the small letters.
    const double mid = k.x_middle();
    const Line left = {{1.75, mid - 3.5}, {-1.75, mid}, {1.75, mid + 3.5}};
    const Line right = {{-1.75, mid - 3.5}, {1.75, mid}, {-1.75, mid + 3.5}};
    auto pair = [](Line a, double dx) {
        Line b = a;
        for (auto& p : a) p.x -= dx;
        for (auto& p : b) p.x += dx;
        return std::vector<Line>{a, b};
    };
    set(0xDC, weighted({left}, w, false));
    set(0xDD, weighted({right}, w, false));
    set(0xC7, weighted(pair(left, 2.25), w, false));
    set(0xC8, weighted(pair(right, 2.25), w, false));

    // Dashes: the face's hyphen drawn out, the en dash to two thirds of an
    // advance, the em dash to the whole of it, so that dashes join.
    auto dash = [&](double width) {
        Shape s = k.letter('-');
        const Box b = ink_box(s);
        const double cx = (b.x0 + b.x1) / 2, f = width / std::max(b.x1 - b.x0, 1.0);
        for (auto& line : s.lines)
            for (auto& p : line) p.x = (p.x - cx) * f;
        return centred(s);
    };
    set(0xD0, dash(em * 2 / 3));
    set(0xD1, dash(em));

    // Points: the ellipsis, the middle dot and the bullet.
    {
        const double y = ink_box(k.letter('.')).y1;
        Shape s = k.dot_at(-em / 3, 0);
        add(s, k.dot_at(0, 0));
        add(s, k.dot_at(em / 3, 0));
        set(0xC9, centred(Composer::top_at(s, y - (ink_box(s).y1 - ink_box(s).y0))));
    }
    set(0xE1, centred(k.dot_at(0, mid)));
    {
        Shape s;
        for (double r = 2.5; r > 0.2; r -= 0.5) s.lines.push_back(arc({0, mid}, r, r, 0, 2 * kPi, 12));
        set(0xA5, centred(s));
    }

    // Signs made of Latin letters.
    const double cap_top = ink_box(k.latin('H')).y0;
    {
        Shape s = k.latin('C');
        const Box b = ink_box(s);
        const double h = b.y1 - b.y0;
        std::vector<Line> bars = {{{b.x0 - 2, b.y0 + h * 0.4}, {b.x0 + (b.x1 - b.x0) * 0.6, b.y0 + h * 0.4}},
                                  {{b.x0 - 2, b.y0 + h * 0.6}, {b.x0 + (b.x1 - b.x0) * 0.6, b.y0 + h * 0.6}}};
        add(s, weighted(bars, w, true));
        set(0xDB, centred(s));  // the euro
    }
    {
        Shape s = k.latin('c');
        const Box b = ink_box(s);
        const double x = (b.x0 + b.x1) / 2;
        add(s, weighted({{{x, b.y0 - 3}, {x, b.y1 + 3}}}, w, false));
        set(0xA2, centred(s));  // the cent
    }
    {
        Shape s = k.latin('Y');
        const Box b = ink_box(s);
        const double x = (b.x0 + b.x1) / 2, h = b.y1 - b.y0;
        add(s, weighted({{{x - 5, b.y0 + h * 0.55}, {x + 5, b.y0 + h * 0.55}},
                         {{x - 5, b.y0 + h * 0.72}, {x + 5, b.y0 + h * 0.72}}},
                        w, true));
        set(0xB4, centred(s));  // the yen
    }
    // The pound: a hooked stem on a foot, with a bar.
    set(0xA3, weighted({{{5, -9}, {4, -11}, {2, -12}, {0, -12}, {-2, -11}, {-3, -9}, {-3, 5},
                         {-4, 7}, {-6, 9}, {6, 9}},
                        {{-6, -1}, {3, -1}}},
                       w, false));
    // Copyright and registered: a small letter in a ring.
    auto ringed = [&](int c) {
        const double cy = (cap_top + kHersheyBase) / 2, r = (kHersheyBase - cap_top) / 2;
        Shape s;
        for (int i = 0; i < w; ++i) s.lines.push_back(arc({0, cy}, r - i * kLineStep, r - i * kLineStep, 0, 2 * kPi, 32));
        Shape l = Composer::shrunk(k.latin(c), 0.5);
        const Box b = ink_box(l);
        add(s, moved(l, -(b.x0 + b.x1) / 2, cy - (b.y0 + b.y1) / 2));
        return centred(s);
    };
    set(0xA9, ringed('C'));
    set(0xA8, ringed('R'));
    // Trade mark, ordinals: small letters up at the capitals' top.
    set(0xAA, Composer::top_at(centred(beside(Composer::shrunk(k.latin('T'), 0.45),
                                              Composer::shrunk(k.latin('M'), 0.45), 0.5)),
                               cap_top));
    for (const auto& [code, c] : {std::pair{0xBB, 'a'}, std::pair{0xBC, 'o'}}) {
        Shape s = Composer::shrunk(k.latin(c), 0.6);
        const Box b = ink_box(s);
        add(s, weighted({{{b.x0, b.y1 + 2}, {b.x1, b.y1 + 2}}}, w, true));
        set(code, Composer::top_at(centred(s), cap_top));
    }
    // The pilcrow: a filled bowl on two stems.
    {
        std::vector<Line> lines = {{{2, -12}, {2, 9}}, {{5, -12}, {5, 9}}, {{-1, -12}, {5, -12}}};
        for (double r = 4.5; r > 0.2; r -= 1.0) lines.push_back(arc({2, -7.5}, r, 4.5, kPi / 2, 3 * kPi / 2, 10));
        set(0xA6, weighted(lines, 1, false));
    }

    // Inverted marks hang from the small letters' top.
    set(0xC0, centred(Composer::top_at(turned(k.letter('?')), k.x_top())));
    set(0xC1, centred(Composer::top_at(turned(k.letter('!')), k.x_top())));
    set(0xDA, centred(k.letter('/')));  // the fraction slash
    // Per mille: the per cent sign with one more small ring.
    {
        Shape s = k.letter('%');
        const Box b = ink_box(s);
        const double r = (b.y1 - b.y0) / 8;
        s.lines.push_back(arc({b.x1 + r + 1, b.y1 - r}, r, r, 0, 2 * kPi));
        set(0xE4, centred(s));
    }

    // Mathematical signs from mathlow.
    set(0xB0, centred(k.from(kMathSource, '_')));  // infinity
    set(0xB2, centred(k.from(kMathSource, '&')));  // less or equal
    set(0xB3, centred(k.from(kMathSource, '\'')));
    set(0xAD, centred(k.from(kMathSource, '?')));  // not equal
    set(0xB6, centred(k.from(kMathSource, 'm')));  // partial
    set(0xB7, centred(k.from(kMathSource, ';')));  // summation
    set(0xB8, centred(k.from(kMathSource, ':')));  // product
    set(0xBA, centred(k.from(kMathSource, 'p')));  // integral
    set(0xC3, centred(k.from(kMathSource, 'b')));  // square root
    set(0xD6, centred(k.from(kMathSource, 'x')));  // division
    {
        const Shape tilde = k.from(kMathSource, 127);
        Shape s = moved(tilde, 0, -2.5);
        add(s, moved(tilde, 0, 2.5));
        set(0xC5, centred(s));  // almost equal
    }
    set(0xC2, weighted({{{-8, -1}, {8, -1}, {8, 4}}}, 1, false));  // not
    // Greek letters.
    const GreekKeys& g = k.greek();
    set(0xB5, centred(k.from(g.source, g.mu)));
    set(0xB9, centred(k.from(g.source, g.pi)));
    set(0xBD, centred(k.from(g.source, g.omega)));
    set(0xC6, centred(k.from(g.source, g.delta)));
    // From the symbol font: daggers, section, lozenge.
    set(0xA0, centred(k.from(kSymbolSource, 'j')));
    set(0xE0, centred(k.from(kSymbolSource, 'k')));
    set(0xA4, centred(k.from(kSymbolSource, 'i')));
    set(0xD7, centred(Composer::top_at(k.from(kSymbolSource, 'K'), cap_top)));
    set(0xC4, centred(k.from(kItalicSource, 'f')));  // florin
    // A maker's logo has no place in a drawing's lettering: a plain apple.
    set(0xF0, weighted({arc({0, -1}, 7, 8, -kPi / 2 + 0.5, 3 * kPi / 2 - 0.5, 24), {{0, -9}, {1, -12}},
                        {{1, -12}, {4, -13}, {3, -10}, {1, -12}}},
                       1, false));
}

// Relative moves from the origin; pen-up moves only where a line starts.
std::vector<Stroke> encode(const std::vector<std::vector<std::pair<int, int>>>& lines) {
    std::vector<Stroke> out;
    int cx = 0, cy = 0;
    for (const auto& line : lines) {
        const auto [sx, sy] = line.front();
        int px = sx, py = sy;
        bool drawn = false;
        auto start = [&] {
            if (sx != cx || sy != cy) out.push_back({sx - cx, sy - cy, true});
            drawn = true;
        };
        for (std::size_t i = 1; i < line.size(); ++i) {
            const auto [x, y] = line[i];
            if (x == px && y == py) continue;
            if (!drawn) start();
            out.push_back({x - px, y - py, false});
            px = x;
            py = y;
        }
        if (!drawn) {  // shrank to a point: keep it as a dot
            start();
            out.push_back({0, 0, false});
        }
        cx = px;
        cy = py;
    }
    return out;
}

struct Face {
    std::string name;
    std::vector<Stroke> strokes;
    std::uint16_t index[256] = {};
};

Face build_face(const FaceSpec& desc, const Fonts& fonts) {
    const auto& src = fonts.at(desc.source);
    std::optional<Shape> shapes[256];
    // The sources' glyph for 127 is left out: in Mac Roman that is DEL.
    for (int c = ' '; c < 127; ++c) {
        Shape s = shape_of(src[c - 32]);
        if (s.lines.empty() && c != ' ' && desc.fill) s = shape_of(fonts.at(desc.fill)[c - 32]);
        if (s.lines.empty() && c != ' ')
            throw Failure{std::string(desc.name) + ": no strokes for character '" + char(c) +
                          "' in " + desc.source + ".jhf"};
        if (!s.lines.empty()) shapes[c] = s;
    }
    const auto& math = fonts.at(kMathSource);
    const Composer composer(desc, fonts, shapes);
    shapes[kDegree] = shape_of(math[kMathDegree - 32]);
    shapes[kPlusMinus] = shape_of(math[kMathPlusMinus - 32]);
    shapes[kCapitalDiameter] = slashed(composer.letter('O'), desc.weight);
    shapes[kSmallDiameter] = slashed(composer.letter('o'), desc.weight);

    // One scale for the whole face: caps two thirds of the cell, unless the
    // widest glyph would then not fit in one advance. The composed glyphs
    // below have no say in it, so the others stay as they were.
    double scale = kCapHeight / kHersheyCap;
    double widest = 0;
    for (auto& s : shapes) {
        if (!s) continue;
        Shape slanted = *s;
        shear(slanted, desc.shear);
        const Box b = ink_box(slanted);
        widest = std::max(widest, b.x1 - b.x0);
        if ((b.x1 - b.x0) * scale > kAdvance) scale = kAdvance / (b.x1 - b.x0);
    }

    std::optional<Shape> composed[256];
    compose_mac_roman(composer, kAdvance / scale, composed);
    for (int c = 0x80; c < 256; ++c) {
        if (!composed[c] || shapes[c]) continue;
        Shape s = *composed[c];
        // No wider than the widest letter, so that neighbours keep apart;
        // dashes and the ellipsis may take the whole advance.
        const Box b = ink_box(s);
        const double limit = (c == 0xD0 || c == 0xD1 || c == 0xC9) ? kAdvance / scale : widest;
        if (b.x1 - b.x0 > limit) {
            const double k = limit / (b.x1 - b.x0), cx = (b.x0 + b.x1) / 2;
            for (auto& line : s.lines)
                for (auto& p : line) p.x = cx + (p.x - cx) * k;
            s.left = cx + (s.left - cx) * k;
            s.right = cx + (s.right - cx) * k;
        }
        shapes[c] = s;
    }
    for (int c = 0x80; c < 255; ++c)
        if (!shapes[c] && c != kNoBreakSpace)
            throw Failure{std::string(desc.name) + ": no glyph for Mac Roman character " + std::to_string(c)};
    for (auto& s : shapes)
        if (s) shear(*s, desc.shear);

    Face face;
    face.name = desc.name;
    for (int c = 1; c < 256; ++c) {
        face.index[c] = static_cast<std::uint16_t>(face.strokes.size());
        // The non-breaking space draws nothing, as the space does: one pen-up
        // move of nothing, where an empty range would draw the question mark.
        if (c == kNoBreakSpace) face.strokes.push_back({0, 0, true});
        if (!shapes[c] || c == 255) continue;
        const Shape& s = *shapes[c];
        const Box b = ink_box(s);
        // Only a few big operators (integrals, braces) are too tall for the
        // cell at the face's scale; they shrink on their own.
        double g = scale;
        if ((kHersheyBase - b.y0) * g > kCellTop) g = kCellTop / (kHersheyBase - b.y0);
        if ((b.y1 - kHersheyBase) * g > -kLowest) g = -kLowest / (b.y1 - kHersheyBase);
        // Centred on the character cell, kept inside the advance.
        const double mid = (s.left + s.right) / 2;
        double shift = kCellWidth / 2 - mid * g;
        shift = std::max(shift, -b.x0 * g);
        shift = std::min(shift, kAdvance - b.x1 * g);
        std::vector<std::vector<std::pair<int, int>>> lines;
        for (const auto& line : s.lines) {
            auto& out = lines.emplace_back();
            for (const auto& p : line) {
                const int x = int(std::lround(p.x * g + shift));
                const int y = int(std::lround((kHersheyBase - p.y) * g));
                if (x < 0 || x > kAdvance || y < kLowest || y > kCellTop)
                    throw Failure{std::string(desc.name) + ": character " + std::to_string(c) +
                                  " leaves its cell"};
                out.push_back({x, y});
            }
        }
        const auto strokes = encode(lines);
        face.strokes.insert(face.strokes.end(), strokes.begin(), strokes.end());
    }
    if (face.strokes.size() > std::size_t(kMaxStrokes))
        throw Failure{std::string(desc.name) + ": " + std::to_string(face.strokes.size()) +
                      " strokes, more than " + std::to_string(kMaxStrokes)};
    face.index[0] = static_cast<std::uint16_t>(face.strokes.size());
    return face;
}

void put16(std::string& out, unsigned v) {
    out.push_back(char((v >> 8) & 0xFF));
    out.push_back(char(v & 0xFF));
}

std::string stroke_file(const Face& face) {
    std::string out;
    out.reserve(512 + 4 * face.strokes.size());
    for (unsigned v : face.index) put16(out, v);
    for (const auto& s : face.strokes) {
        const unsigned ax = unsigned(std::abs(s.dx));
        const unsigned ay = unsigned(std::abs(s.dy));
        put16(out, (s.up ? 0x8000u : 0u) | (s.dx < 0 ? 0x4000u : 0u) | ax);
        put16(out, (s.dy < 0 ? 0x8000u : 0u) | ay);
    }
    return out;
}

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) throw Failure{"cannot read " + p.string() +
                           " (the package hershey-fonts-data installs it; run tools/bootstrap)"};
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Written beside the target and renamed over it, so a failed run never
// leaves half a file that looks current.
void write_file(const fs::path& p, const std::string& data) {
    const fs::path tmp = p.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(data.data(), std::streamsize(data.size()));
        if (!out.flush()) throw Failure{"cannot write " + tmp.string()};
    }
    std::error_code ec;
    fs::rename(tmp, p, ec);
    if (ec) throw Failure{"cannot rename " + tmp.string() + ": " + ec.message()};
}

std::string depfile_path(const fs::path& p) {
    std::string out;
    for (char c : p.string()) {
        if (c == ' ' || c == '#' || c == '\\') out.push_back('\\');
        if (c == '$') out.push_back('$');
        out.push_back(c);
    }
    return out;
}

int run(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: make_stroke_fonts <hershey folder> <output folder> [<depfile>]\n");
        return 2;
    }
    const fs::path hershey = argv[1];
    const fs::path out_dir = argv[2];

    // Every source is read and checked before anything is written.
    Fonts fonts;
    std::vector<fs::path> inputs;
    auto need = [&](const char* name) {
        if (!name || fonts.count(name)) return;
        const fs::path p = hershey / (std::string(name) + ".jhf");
        std::string error;
        if (!drav::jhf::parse(read_file(p), fonts[name], error))
            throw Failure{p.string() + ": " + error};
        inputs.push_back(p);
    };
    for (const char* name : {kMathSource, kSymbolSource, kItalicSource, kGreekSimplex.source,
                             kGreekComplex.source})
        need(name);
    for (const auto& desc : kFaces) {
        need(desc.source);
        need(desc.fill);
        need(desc.letters);
        need(desc.latin);
    }
    std::vector<Face> faces;
    for (const auto& desc : kFaces) faces.push_back(build_face(desc, fonts));

    std::error_code ec;
    fs::create_directories(out_dir, ec);
    if (ec) throw Failure{"cannot create " + out_dir.string() + ": " + ec.message()};
    std::string list;
    int number = 0;
    for (const auto& face : faces) {
        write_file(out_dir / face.name, stroke_file(face));
        list += std::to_string(++number) + " s " + face.name + " s " + face.name + "\n";
    }
    const fs::path list_path = out_dir / "DRAVfonts.txt";
    write_file(list_path, list);

    if (argc == 4) {
        std::string dep = depfile_path(list_path) + ":";
        for (const auto& p : inputs) dep += " " + depfile_path(p);
        write_file(argv[3], dep + "\n");
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const Failure& f) {
        std::fprintf(stderr, "make_stroke_fonts: %s\n", f.message.c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_stroke_fonts: %s\n", e.what());
    }
    return 1;
}

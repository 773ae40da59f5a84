#include "display/stroke_text.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/paths.h"
#include "display/clip_tests.h"
#include "display/display_list.h"
#include "display/graphics_unit.h"
#include "display/object_renderer.h"
#include "display/pan_canvas.h"
#include "display/record_context.h"
#include "platform/core/files.h"
#include "platform/core/memory.h"
#include "store/files.h"
#include "store/geometry.h"
#include "store/record_ops.h"
#include "store/records.h"
#include "store/settings.h"
#include "store/strings.h"

namespace drav {

thread_local constinit std::uint8_t* stkindex = nullptr;
thread_local constinit std::uint8_t* stkstrokes = nullptr;
thread_local constinit std::int16_t maxstks = 0;
thread_local constinit std::int16_t stkvalid = 0;
thread_local constinit const std::uint8_t* stk = nullptr;
thread_local constinit std::int16_t oldfont = 0;
thread_local constinit std::int16_t plotfont = 0;
thread_local constinit std::int16_t hardwarefont = 0;
thread_local constinit char currentfontname[stk_name_size] = {};
std::int16_t usenofont = 0;
std::int16_t missing_font_told = 0;
char fontlistname[stk_name_size] = {};
std::int16_t fontvrefnum = 0;
std::int32_t fontDirID = 0;
std::int16_t fontlistvrefnum = 0;
std::int32_t fontListDirID = 0;

namespace {

constexpr const char* font_list_file = "DRAVfonts.txt";
constexpr int index_bytes = 512;
constexpr int index_entries = 256;
constexpr int stroke_bytes = 4;
constexpr int line_max = 256;
// The largest stroke count whose block size still fits 16 bits.
constexpr int stk_max_strokes = 16383;
constexpr std::uint16_t line_end_of_file = 65535;  // FSRef_getln: nothing more to read

// Drawn for any character the loaded font does not define: a square
// question mark, dot first.
constexpr std::uint8_t question_mark[] = {
    0x80, 0x14, 0x00, 0x00,  // up (20, 0)
    0x00, 0x00, 0x00, 0x08,  // (0, 8)
    0x80, 0x00, 0x00, 0x08,  // up (0, 8)
    0x00, 0x00, 0x00, 0x10,  // (0, 16)
    0x00, 0x14, 0x00, 0x00,  // (20, 0)
    0x00, 0x00, 0x00, 0x1C,  // (0, 28)
    0x40, 0x28, 0x00, 0x00,  // (-40, 0)
};
constexpr std::int16_t question_mark_strokes = sizeof question_mark / stroke_bytes;

// Characters given the built-in question mark since the program started.
thread_local constinit std::uint32_t question_marks = 0;

// End of the strokes `stk` may decode: the selected character's, never past
// its block.
thread_local constinit const std::uint8_t* stk_end = nullptr;

void copy_name(char* to, const char* from) {
    if (to) strnncpy(to, from, stk_name_size - 1);
}

// A file of the program's folder, opened for reading; 0 when it cannot be.
std::int16_t open_in_program_folder(const char* name) {
    if (!UserAppSupportFSRef.valid()) return 0;
    std::int16_t ref = 0;
    const std::int32_t dir = plat::folder_id(UserAppSupportFSRef.path);
    if (OpenMyFileWithPermission(plat::the_volume, dir, name, fsRdPerm, &ref) != plat::noErr)
        return 0;
    return ref > 0 ? ref : 0;
}

// The font number of a list line, as "%hd" reads it; a number outside the
// 16-bit range is not taken.
bool line_number(const char* line, std::int16_t* number) {
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(line, &end, 10);
    if (end == line || errno == ERANGE || v < INT16_MIN || v > INT16_MAX) return false;
    *number = static_cast<std::int16_t>(v);
    return true;
}

// A character's tally while it is not decoded. A text has fewer than 256
// characters: each count of a text's tally keeps to its byte.
constexpr std::uint32_t not_decoded = 1u << 16;
static_assert(textline_size < 256);

// A stroke font's characters decoded as texts draw them, each on its first
// use: a redraw draws the same few characters many thousand times.
struct Glyphs {
    // A cache line each.
    struct alignas(64) Glyph {
        std::uint32_t at = 0;    // first step in `steps`
        std::uint8_t state = 0;  // 0 not decoded yet, 1 decoded, 2 the question mark stands in
        // What a text adds up over its characters: 1 for the question mark,
        // 1 << 8 for a character with lines, not_decoded until decoded.
        std::uint32_t tally = not_decoded;
        // The least and most of the pen's positions from the character's
        // origin (the origin among them), font units: x, then y.
        float box[4] = {0, 0, 0, 0};
        // Its steps as the list's recorders take them, once decoded.
        StrokeGlyph strokes{nullptr, 0, 0, -1, -1, false};
    };
    static_assert(sizeof(Glyph) == 64);
    Glyph glyph[index_entries];
    std::vector<StrokeStep> steps;
    bool whole = false;  // every character decoded
};

// The fonts in use, each as its first loadfont found it: its font-list
// entry and, for a stroke font, its strokes. A redraw changes font at every
// text of another font; only the first use of each reads its files.
struct FontInUse {
    std::int16_t font, plot;
    bool listed;  // lookupstk found a file name
    std::int16_t hardware;
    char name[stk_name_size];
    std::uint8_t* index;  // null when no strokes were loaded
    std::uint8_t* strokes;
    std::int16_t count;
    std::unique_ptr<Glyphs> glyphs;  // with the strokes
};
// Beyond this many the oldest goes: a drawing uses a few fonts.
constexpr std::size_t fonts_kept = 32;
std::vector<FontInUse> fonts_in_use;
// The current font's decoded characters; null when none are kept for it
// (no font, or strokes loaded by openstk alone).
thread_local constinit Glyphs* current_glyphs = nullptr;

void forget_fonts_in_use() {
    for (FontInUse& f : fonts_in_use) {
        plat::raw_free(f.index);
        plat::raw_free(f.strokes);
    }
    fonts_in_use.clear();
}

// The font's entry, read from its files when not in use yet.
const FontInUse& font_in_use(std::int16_t font, std::int16_t plot) {
    for (const FontInUse& f : fonts_in_use)
        if (f.font == font && f.plot == plot) return f;
    if (recording_worker) [[unlikely]] {
        recording_missed();
        static const FontInUse none{0, 0, false, 0, {}, nullptr, nullptr, 0, nullptr};
        return none;
    }
    if (fonts_in_use.size() >= fonts_kept) {
        plat::raw_free(fonts_in_use.front().index);
        plat::raw_free(fonts_in_use.front().strokes);
        fonts_in_use.erase(fonts_in_use.begin());
    }
    FontInUse f{font, plot, false, 0, {}, nullptr, nullptr, 0, nullptr};
    f.listed = lookupstk(font, plot, nullptr, f.name) != 0;
    f.hardware = hardwarefont;
    if (f.listed && !f.hardware && openstk(f.name)) {
        f.index = stkindex;
        f.strokes = stkstrokes;
        f.count = maxstks;
        f.glyphs = std::make_unique<Glyphs>();
    }
    fonts_in_use.push_back(std::move(f));
    return fonts_in_use.back();
}

std::int16_t index_entry(int c) { return static_cast<std::int16_t>(be_u16(stkindex + 2 * c)); }

void select_question_mark(std::int16_t* count) {
    *count = question_mark_strokes;
    stk = question_mark;
    stk_end = question_mark + sizeof question_mark;
}

}  // namespace

// ---- Facade ----

std::int16_t stk_xsize() { return eng_stk_xsize(); }
std::int16_t stk_ysize() { return eng_stk_ysize(); }
void startstk(const char* text, std::int16_t* pos, std::int16_t* count) { eng_startstk(text, pos, count); }
void getstk(double* dx, double* dy, std::int16_t* penup) { eng_getstk(dx, dy, penup); }
std::int16_t loadfont(std::int16_t font, std::int16_t plot, std::int16_t* hardware, char* name) {
    return eng_loadfont(font, plot, hardware, name);
}
void closestk() { eng_closestk(); }
std::int16_t getfontnames(std::int16_t font, char* screenname, char* plotname) {
    return eng_getfontnames(font, screenname, plotname);
}
void openfontlist(const char* name, std::int16_t volume, std::int32_t folder) {
    eng_openfontlist(name, volume, folder);
}

std::int16_t missing_font_file(std::int16_t font, char* name) {
    copy_name(name, "");
    std::int16_t hardware = 0;
    char file[stk_name_size] = {};
    loadfont(font, 0, &hardware, file);
    if (usenofont) {
        copy_name(name, font_list_file);
        return 1;
    }
    if (stkvalid || hardware || !file[0]) return 0;
    copy_name(name, file);
    return 1;
}

// ---- The engine ----

std::int16_t eng_stk_xsize() { return stk_cell_width; }
std::int16_t eng_stk_ysize() { return stk_cell_height; }

namespace {
// Selects the strokes of character c; true when the question mark stands in.
bool select_char(int c, std::int16_t* count) {
    select_question_mark(count);
    // Character 255 has no end entry inside the index.
    if (!stkvalid || c == 0 || c == index_entries - 1) return true;
    const int a = index_entry(c), b = index_entry(c + 1);
    // A reversed range is as broken as one outside the file.
    if (a >= 0 && a <= maxstks && b >= 0 && b <= maxstks && b > a) {
        *count = static_cast<std::int16_t>(b - a);
        stk = stkstrokes + stroke_bytes * a;
        stk_end = stkstrokes + stroke_bytes * b;
        return false;
    }
    if (c == ' ' && a == b) {
        *count = 0;
        return false;
    }
    return true;
}
}  // namespace

void eng_startstk(const char* text, std::int16_t* pos, std::int16_t* count) {
    const int c = *pos >= 0 ? static_cast<std::uint8_t>(text[*pos]) : 0;
    ++*pos;
    if (select_char(c, count)) ++question_marks;
}

std::uint32_t stk_question_marks() { return question_marks; }

namespace {
// The next stroke of the selected character; draw_text reads it without the call.
[[gnu::always_inline]] inline void next_stroke(double* dx, double* dy, std::int16_t* penup) {
    // Past the selected strokes: a pen-up move of nothing.
    if (!stk || stk + stroke_bytes > stk_end) {
        *dx = *dy = 0;
        *penup = 1;
        return;
    }
    const std::uint16_t x = be_u16(stk), y = be_u16(stk + 2);
    *penup = (x & 0x8000) ? 1 : 0;
    *dx = (x & 0x4000) ? -double(x & 0x3FFF) : double(x & 0x3FFF);
    *dy = (y & 0x8000) ? -double(y & 0x7FFF) : double(y & 0x7FFF);
    stk += stroke_bytes;
}
}  // namespace

void eng_getstk(double* dx, double* dy, std::int16_t* penup) { next_stroke(dx, dy, penup); }

namespace {
// Character c of the current font decoded into `current_glyphs`, as
// startstk and next_stroke give its strokes.
[[gnu::noinline]] const Glyphs::Glyph& decode_glyph(int c) {
    if (recording_worker) [[unlikely]] {
        recording_missed();
        static const Glyphs::Glyph none{};
        return none;
    }
    Glyphs& t = *current_glyphs;
    Glyphs::Glyph& g = t.glyph[c];
    std::int16_t count = 0;
    g.state = select_char(c, &count) ? 2 : 1;
    g.at = static_cast<std::uint32_t>(t.steps.size());
    StrokeGlyph& r = g.strokes;
    r.n = count;
    double x = 0, y = 0;
    for (std::int16_t k = 0; k < count; ++k) {
        double dx, dy;
        std::int16_t penup;
        next_stroke(&dx, &dy, &penup);
        // Whole font units below 2^14: exact as floats.
        const std::int16_t lift = penup ? 32767 : -32768;
        t.steps.push_back(
            {lift, static_cast<std::int16_t>(penup ? 0 : 10), {0, 0}, static_cast<float>(dx), static_cast<float>(dy)});
        if (!penup) {
            ++r.downs;
            if (r.first < 0) r.first = k;
            // Two lifted steps since the last line: the first one's position ends none.
            if (r.last >= 0 && k - r.last > 2) r.lone = true;
            r.last = k;
        }
        x += dx;
        y += dy;
        g.box[0] = std::min(g.box[0], static_cast<float>(x));
        g.box[1] = std::max(g.box[1], static_cast<float>(x));
        g.box[2] = std::min(g.box[2], static_cast<float>(y));
        g.box[3] = std::max(g.box[3], static_cast<float>(y));
    }
    g.tally = (g.state == 2 ? 1u : 0u) | (r.downs > 0 ? 1u << 8 : 0u);
    // The steps may have moved: every decoded character's strokes follow them.
    const StrokeStep* const base = t.steps.data();
    for (Glyphs::Glyph& d : t.glyph)
        if (d.state) d.strokes.steps = base + d.at;
    return g;
}

// Character c of the current font, decoded into `current_glyphs` on its
// first use, as startstk and next_stroke give its strokes.
inline const Glyphs::Glyph& glyph_of(int c) {
    const Glyphs::Glyph& g = current_glyphs->glyph[c];
    return g.state ? g : decode_glyph(c);
}
}  // namespace

namespace {
// No font current; the fonts in use stay loaded.
void deselect_font() {
    current_glyphs = nullptr;
    stkindex = stkstrokes = nullptr;
    maxstks = 0;
    stk = stk_end = nullptr;
    stkvalid = 0;
    oldfont = 0;
}
}  // namespace

void eng_closestk() {
    deselect_font();
    forget_fonts_in_use();
}

std::int16_t findstkstg(std::int16_t font, char* line) {
    line[0] = '\0';
    if (usenofont) return 0;
    std::int16_t ref = open_in_program_folder(font_list_file);
    if (!ref) {
        usenofont = 1;
        return 0;
    }
    std::int16_t number = -1;
    std::int16_t found = 0;
    while (FSRef_getln(ref, line, line_max, 0) != line_end_of_file) {
        line_number(line, &number);
        if (number == font) {
            found = 1;
            break;
        }
    }
    FSRef_CloseMyFile(&ref);
    return found;
}

std::int16_t lookupstk(std::int16_t font, std::int16_t plot, std::int16_t* hardware, char* name) {
    hardwarefont = 0;
    copy_name(name, "");
    char line[line_max + 1];
    if (!findstkstg(font, line)) return 0;
    char flag[line_max + 1] = {}, file[line_max + 1] = {};
    const int got = plot ? std::sscanf(line, "%*d%*s%*s%256s%256s", flag, file)
                         : std::sscanf(line, "%*d%256s%256s", flag, file);
    if (got >= 1) hardwarefont = flag[0] == 'h' ? 1 : 0;
    if (hardware) *hardware = hardwarefont;
    if (got < 2) return 0;
    copy_name(name, file);
    return 1;
}

std::int16_t openstk(const char* name) {
    stkvalid = 0;
    current_glyphs = nullptr;
    std::int16_t ref = open_in_program_folder(name);
    if (!ref) return 0;
    std::int64_t size = 0, got = 0;
    std::uint8_t* index = nullptr;
    std::uint8_t* strokes = nullptr;
    bool ok = plat::get_eof(ref, &size) == plat::noErr && size >= index_bytes;
    if (ok) index = static_cast<std::uint8_t*>(plat::raw_alloc(index_bytes));
    ok = ok && index && plat::read_at(ref, 0, index, index_bytes, &got) == plat::noErr &&
         got == index_bytes;
    // A file that does not hold the strokes its count promises would be read
    // past its end; it counts as missing.
    const std::int64_t n = ok ? static_cast<std::int16_t>(be_u16(index)) : -1;
    ok = ok && n >= 0 && n <= stk_max_strokes && size >= index_bytes + stroke_bytes * n;
    const std::int64_t bytes = stroke_bytes * n;
    if (ok) strokes = static_cast<std::uint8_t*>(plat::raw_alloc(bytes > 0 ? std::size_t(bytes) : 1));
    ok = ok && strokes &&
         (bytes == 0 ||
          (plat::read_at(ref, index_bytes, strokes, bytes, &got) == plat::noErr && got == bytes));
    FSRef_CloseMyFile(&ref);
    if (!ok) {
        plat::raw_free(index);
        plat::raw_free(strokes);
        return 0;
    }
    stkindex = index;
    stkstrokes = strokes;
    maxstks = static_cast<std::int16_t>(n);
    stkvalid = 1;
    return 1;
}

std::int16_t eng_loadfont(std::int16_t font, std::int16_t plot, std::int16_t* hardware, char* name) {
    if (oldfont != font || plotfont != plot) {
        deselect_font();
        const FontInUse& f = font_in_use(font, plot);
        hardwarefont = f.hardware;
        // The entry's name is zeros past its end, as copy_name leaves it.
        std::memcpy(currentfontname, f.name, stk_name_size);
        stkindex = f.index;
        stkstrokes = f.strokes;
        maxstks = f.count;
        stkvalid = f.index ? 1 : 0;
        current_glyphs = f.glyphs.get();
        if (f.listed) {
            oldfont = font;
            plotfont = plot;
        }
    }
    if (hardware) *hardware = hardwarefont;
    copy_name(name, currentfontname);
    return oldfont != font ? 1 : 0;
}

bool font_is_ready(std::int16_t font) {
    for (const FontInUse& f : fonts_in_use)
        if (f.font == font && f.plot == 0 && (!f.glyphs || f.glyphs->whole)) return true;
    return false;
}

bool font_ready(std::int16_t font) {
    bool known = false;
    for (const FontInUse& f : fonts_in_use)
        if (f.font == font && f.plot == 0) {
            // A redraw asks at every text: once is enough.
            if (!f.glyphs || f.glyphs->whole) return true;
            known = true;
        }
    // Past this many the oldest would go, with the characters made ready.
    if (!known && fonts_in_use.size() >= fonts_kept) return false;
    eng_loadfont(font, 0, nullptr, nullptr);
    if (current_glyphs) {
        for (int c = 0; c < index_entries; ++c) glyph_of(c);
        current_glyphs->whole = true;
    }
    return true;
}

void forget_current_font() {
    deselect_font();
    // No text asks for plot columns: the next one loads its font.
    plotfont = -1;
}

std::uint32_t& thread_question_marks() { return question_marks; }

std::int16_t eng_getfontnames(std::int16_t font, char* screenname, char* plotname) {
    copy_name(screenname, "");
    copy_name(plotname, "");
    char line[line_max + 1];
    if (!findstkstg(font, line)) return 0;
    char screen[line_max + 1] = {}, plot[line_max + 1] = {};
    if (std::sscanf(line, "%*d%*s%256s%*s%256s", screen, plot) != 2) return 0;
    copy_name(screenname, screen);
    copy_name(plotname, plot);
    return 1;
}

void eng_openfontlist(const char* name, std::int16_t volume, std::int32_t folder) {
    // A list named again is looked for again, and the font of the old one goes.
    eng_closestk();
    usenofont = 0;
    missing_font_told = 0;
    copy_name(fontlistname, name ? name : "");
    fontvrefnum = fontlistvrefnum = volume;
    fontDirID = fontListDirID = folder;
}

// ---- The two-byte-script engine ----

std::int16_t jpn_stk_xsize() { return 0; }
std::int16_t jpn_stk_ysize() { return 0; }
void jpn_startstk(const char*, std::int16_t*, std::int16_t*) {}
void jpn_getstk(double*, double*, std::int16_t*) {}
std::int16_t jpn_loadfont(std::int16_t, std::int16_t, std::int16_t*, char*) { return 0; }
void jpn_closestk() {}
std::int16_t jpn_getfontnames(std::int16_t, char*, char*) { return 0; }
void jpn_openfontlist(const char*, std::int16_t, std::int32_t) {}
std::int16_t subr1() { return 1; }
std::int16_t subr2() { return 1; }
std::int16_t subr3() { return 1; }
std::int16_t subr4() { return 1; }
std::int16_t subr5() { return 0; }
std::int16_t subr6() { return 0; }
std::int16_t subr7() { return 0; }
std::int16_t subr8() { return 0; }

// ---- Text objects ----

namespace {
// Where the pen may go when characters whose positions lie within the box
// (xl, xr, yb, yt) (font units, from their origin) are drawn from origins
// between (x0, y0) and (x1, y1): the least and most x and y, and a margin
// far above what rounding the pen's and the origins' steps one by one can
// move them by.
struct StrokeReach {
    double xl, xr, yb, yt, margin;
};
[[gnu::always_inline]] inline StrokeReach stroke_reach(const float (&box)[4], double x0, double y0, double x1,
                                                       double y1, const StrokePlace& at) {
    const double ux[2] = {box[0] * at.sx, box[1] * at.sx}, vy[2] = {box[2] * at.sy, box[3] * at.sy};
    const double xl = std::min(x0, x1), xr = std::max(x0, x1), yb = std::min(y0, y1), yt = std::max(y0, y1);
    double dxl = 0, dxr = 0, dyb = 0, dyt = 0;
#if defined(__SSE2__)
    // The corners two at a time. A corner moves a reach only when strictly
    // beyond it, so the order they are taken in does not matter.
    {
        const __m128d v = _mm_loadu_pd(vy), c = _mm_set1_pd(at.c), s = _mm_set1_pd(at.s);
        __m128d lx = _mm_setzero_pd(), hx = lx, ly = lx, hy = lx;
        for (const double u0 : ux) {
            const __m128d u = _mm_set1_pd(u0);
            const __m128d x = _mm_sub_pd(_mm_mul_pd(u, c), _mm_mul_pd(v, s));
            const __m128d y = _mm_add_pd(_mm_mul_pd(u, s), _mm_mul_pd(v, c));
            lx = _mm_min_pd(x, lx);
            hx = _mm_max_pd(x, hx);
            ly = _mm_min_pd(y, ly);
            hy = _mm_max_pd(y, hy);
        }
        dxl = std::min(_mm_cvtsd_f64(lx), _mm_cvtsd_f64(_mm_unpackhi_pd(lx, lx)));
        dxr = std::max(_mm_cvtsd_f64(hx), _mm_cvtsd_f64(_mm_unpackhi_pd(hx, hx)));
        dyb = std::min(_mm_cvtsd_f64(ly), _mm_cvtsd_f64(_mm_unpackhi_pd(ly, ly)));
        dyt = std::max(_mm_cvtsd_f64(hy), _mm_cvtsd_f64(_mm_unpackhi_pd(hy, hy)));
    }
#else
    for (const double u : ux)
        for (const double v : vy) {
            const double x = u * at.c - v * at.s, y = u * at.s + v * at.c;
            dxl = std::min(dxl, x);
            dxr = std::max(dxr, x);
            dyb = std::min(dyb, y);
            dyt = std::max(dyt, y);
        }
#endif
    const double reach = std::fabs(ux[0]) + std::fabs(ux[1]) + std::fabs(vy[0]) + std::fabs(vy[1]);
    const double margin = 1e-9 * (std::fabs(x0) + std::fabs(y0) + std::fabs(x1) + std::fabs(y1) + 2 * reach);
    return {xl + dxl, xr + dxr, yb + dyb, yt + dyt, margin};
}

// Whether every position of the pen lies inside the canvas window: a box
// near an edge says no and the strokes are cut one by one. dashed: every
// position lies so far inside that no dashed line between two of them
// needs the clip either.
bool strokes_inside(const float (&box)[4], double x0, double y0, double x1, double y1, const StrokePlace& at,
                    bool dashed = false) {
    if (!clip_it) return true;
    const StrokeReach r = stroke_reach(box, x0, y0, x1, y1, at);
    const double margin = r.margin;
    const WindowRec& w = clpcur_win;
    // The margin the dash cutter keeps from the window for a line between
    // two such positions, with room for its own rounding.
    const double keep = dashed ? 1.001e-6 * (std::fabs(w.xl) + std::fabs(w.xr) + std::fabs(w.yb) + std::fabs(w.yt) +
                                             2 * (std::max(std::fabs(r.xl), std::fabs(r.xr)) + margin) +
                                             2 * (std::max(std::fabs(r.yb), std::fabs(r.yt)) + margin))
                               : -1.0;
    if (dashed && !(r.xl - margin > w.xl + keep && r.xr + margin < w.xr - keep && r.yb - margin > w.yb + keep &&
                    r.yt + margin < w.yt - keep))
        return false;
    return r.xl - margin >= w.xl && r.xr + margin <= w.xr && r.yb - margin >= w.yb && r.yt + margin <= w.yt;
}

// Whether every position of the pen (reaching as far as r) lies beyond one
// edge of window w, the canvas's: the clip would drop every line between
// two of them.
bool strokes_beyond(const StrokeReach& r, const WindowRec& w) {
    if (!clip_it) return false;
    return r.xr + r.margin < w.xl || r.xl - r.margin > w.xr || r.yt + r.margin < w.yb || r.yb - r.margin > w.yt;
}
}  // namespace

namespace {
// The length of text, ended within its whole 16-byte blocks, and whether
// a byte of it has its high bit set.
int text_length(const char* text, bool* high) {
#if defined(__SSE2__)
    unsigned bits = 0;
    for (int k = 0;; k += 16) {
        const __m128i v = _mm_load_si128(reinterpret_cast<const __m128i*>(text + k));
        const auto ends = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())));
        const auto tops = static_cast<unsigned>(_mm_movemask_epi8(v));
        if (ends) {
            const int n = __builtin_ctz(ends);
            *high = (bits | (tops & ((1u << n) - 1))) != 0;
            return k + n;
        }
        bits |= tops;
    }
#else
    const int n = static_cast<int>(std::strlen(text));
    unsigned top = 0;
    for (int i = 0; i < n; ++i) top |= static_cast<unsigned char>(text[i]);
    *high = top >= 0x80;
    return n;
#endif
}
}  // namespace

void draw_text(std::int16_t mode, std::int16_t stroke) {
    const WindowRec* const later = take_view_test();
    const double w = rec_f32(sinfo, text::char_width);
    const double h = rec_f32(sinfo, text::char_height);
    double t = rec_f64(sinfo, obj::rotation);
    double x0 = rec_f64(sinfo, obj::ref_x);
    double y0 = rec_f64(sinfo, obj::ref_y);
    const auto font = static_cast<std::int16_t>(text_font(sinfo));
    // `textline` is outside data to this routine: never read past its end.
    // Room to the next 16 bytes (zeros past the text's), for text_length.
    alignas(16) char text[(textline_size + 16) / 16 * 16] = {};
    std::memcpy(text, textline, textline_size);
    bool high = false;
    const auto bytes = static_cast<std::int16_t>(text_length(text, &high));
    // Bytes below 0x80 are characters of their own in every script.
    const int n = !high ? bytes : chr_len(text);
    const double len = w * (1.5 * n - 0.5);

    if (std::fabs(t) < small_tol)
        save_clip = static_cast<std::uint16_t>(fast_clip(x0, x0 + len, y0, y0 + h));
    else
        save_clip = static_cast<std::uint16_t>(clip_area(1, len / 2, h / 2));
    if (!((mode != 0 && save_clip) || stroke > 1 || listing)) return;

    double c = 1, s = 0;
    if (t != 0) {
        if ((swaper & sw_text_upright) && t > half_pie && t <= three_half_pie) {
            double dx, dy;
            rotate_cr(len, h, &dx, &dy, t);
            x0 += dx;
            y0 += dy;
            t = adjust_rotation(t + pie);
        }
        c = std::cos(t);
        s = std::sin(t);
    }
    const double ax = 1.5 * w * c, ay = 1.5 * w * s;

    if (!(swaper & sw_stroke_text) || stroke > 1) {
        if (n <= 0) return;
        move_abs(x0, y0);
        line_rel(len * c, len * s);
        move_abs(x0 - h * s, y0 + h * c);
        line_rel(len * c, len * s);
        if (stroke > 1) {
            move_abs(x0, y0);
            line_abs(x0 - h * s, y0 + h * c);
            move_abs(x0 + len * c, y0 + len * s);
            line_rel(-h * s, h * c);
        }
        return;
    }

    std::int16_t hardware = 0;
    loadfont(font, 0, &hardware, nullptr);
    const double sx = w / stk_xsize(), sy = h / stk_ysize();
    // The strokes with the pen down one after another go as one polyline
    // from where the pen went down: the points line_rel would reach. The
    // polylines of many characters go together.
    constexpr int most_points = 256, most_runs = 256;
    double pts[2 * most_points], from[2 * most_runs];
    int ends[most_runs];
    int m = 0, runs = 0;
    bool open = false;  // the last run takes more points
    const auto flush = [&] {
        polylines_abs(from, ends, runs, pts);
        m = runs = 0;
    };
    // Where the pen is: a run starts there, at its first point.
    double px = x0, py = y0;
    const auto point = [&](double x, double y) {
        if (open && m == most_points) {
            // A run cut here goes on from its last point.
            flush();
            from[0] = pts[2 * most_points - 2];
            from[1] = pts[2 * most_points - 1];
            runs = 1;
        } else if (!open) {
            if (runs == most_runs || m == most_points) flush();
            from[2 * runs] = px;
            from[2 * runs + 1] = py;
            ++runs;
            open = true;
        }
        pts[2 * m] = x;
        pts[2 * m + 1] = y;
        ends[runs - 1] = ++m;
    };
    // Characters wholly inside the canvas, while the list records them as
    // they stand, go straight from their decoded strokes into the list.
    const bool straight = current_glyphs && polylines_recorded();
    // So do those drawn with a dash pattern, cut there as they go.
    const bool dashed = !straight && current_glyphs && dashes_recorded();
    StrokePlace place{sx, sy, c, s, t != 0, false};
    // Mostly the whole text lies inside: then it goes in one step.
    bool all_inside = false;
    if ((straight || dashed) && bytes > 0) {
        float box[4] = {0, 0, 0, 0};
        StrokeGlyph run[textline_size + 1];
        Glyphs::Glyph* const table = current_glyphs->glyph;
        // The characters' boxes, tallies and strokes; a character not
        // decoded yet tallies so, and the text is gathered again once every
        // character is (decoding may move the steps).
        std::uint32_t tally = 0;
        for (int pass = 0; pass < 2; ++pass) {
            tally = 0;
#if defined(__SSE2__)
            __m128 least = _mm_setzero_ps(), most = least;
#endif
            StrokeGlyph* to = run;
            for (const char *q = text, *end = text + bytes; q != end; ++q, ++to) {
                const Glyphs::Glyph& g = table[static_cast<std::uint8_t>(*q)];
#if defined(__SSE2__)
                const __m128 b = _mm_loadu_ps(g.box);
                least = _mm_min_ps(least, b);
                most = _mm_max_ps(most, b);
#else
                box[0] = std::min(box[0], g.box[0]);
                box[1] = std::max(box[1], g.box[1]);
                box[2] = std::min(box[2], g.box[2]);
                box[3] = std::max(box[3], g.box[3]);
#endif
                tally += g.tally;
                *to = g.strokes;
            }
#if defined(__SSE2__)
            // The least of lanes 0 and 2, the most of lanes 1 and 3.
            _mm_storeu_ps(box, _mm_shuffle_ps(_mm_unpacklo_ps(least, most), _mm_unpackhi_ps(least, most),
                                              _MM_SHUFFLE(3, 0, 3, 0)));
#endif
            if (tally < not_decoded) break;
            for (std::int16_t i = 0; i < bytes; ++i) glyph_of(static_cast<std::uint8_t>(text[i]));
        }
        const std::uint32_t marks = tally & 0xFF;
        const bool lines = (tally >> 8 & 0xFF) != 0;
        const double x1 = x0 + (bytes - 1) * ax, y1 = y0 + (bytes - 1) * ay;
        // A text wholly beyond the canvas is laid out no further: the list
        // would keep none of its lines.
        const StrokeReach reach = stroke_reach(box, x0, y0, x1, y1, place);
        if (strokes_beyond(reach, clpcur_win)) {
            question_marks += marks;
            return;
        }
        if (later && listing && !save_pts && strokes_beyond(reach, *later)) {
            left_for_later = true;
            return;
        }
        all_inside = strokes_inside(box, x0, y0, x1, y1, place, dashed);
        place.in_window = clip_it != 0;
        if (dashed) {
            if (all_inside && growstrokedashes(run, bytes, x0, y0, ax, ay, place, &px, &py)) {
                question_marks += marks;
                move_abs(px, py);
                return;
            }
            all_inside = false;
        } else if (all_inside && growstrokes(run, bytes, x0, y0, ax, ay, place, &px, &py)) {
            question_marks += marks;
            if (lines) clipped = 1;
            move_abs(px, py);
            return;
        }
    }
    for (std::int16_t i = 0; i < bytes;) {
        px = x0;
        py = y0;
        open = false;
        if (straight) {
            const Glyphs::Glyph& g = glyph_of(static_cast<std::uint8_t>(text[i]));
            if (all_inside || strokes_inside(g.box, x0, y0, x0, y0, place)) {
                place.in_window = clip_it != 0;
                if (g.strokes.downs > 0 && runs > 0) flush();
                if (growstrokes(&g.strokes, 1, x0, y0, 0, 0, place, &px, &py)) {
                    if (g.state == 2) ++question_marks;
                    if (g.strokes.downs > 0) clipped = 1;
                    ++i;
                    x0 += ax;
                    y0 += ay;
                    continue;
                }
            }
        }
        std::int16_t count = 0;
        startstk(text, &i, &count);
        for (std::int16_t k = 0; k < count; ++k) {
            double dx, dy;
            std::int16_t penup;
            next_stroke(&dx, &dy, &penup);
            dx *= sx;
            dy *= sy;
            if (t != 0) {
                const double rx = dx * c - dy * s;
                dy = dx * s + dy * c;
                dx = rx;
            }
            const double nx = px + dx, ny = py + dy;
            if (penup) {
                open = false;
                px = nx;
                py = ny;
                continue;
            }
            point(nx, ny);
            px = nx;
            py = ny;
        }
        x0 += ax;
        y0 += ay;
    }
    if (runs > 0) flush();
    // Where the last move or line left it.
    move_abs(px, py);
}

}  // namespace drav

#include "display/object_renderer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "display/bezier.h"
#include "display/clip_tests.h"
#include "display/dimensions.h"
#include "display/display_list.h"
#include "display/ellipse_drawing.h"
#include "display/graphics_unit.h"
#include "display/line_styles.h"
#include "display/pan_canvas.h"
#include "display/picture_target.h"
#include "display/record_context.h"
#include "display/screen.h"
#include "display/stroke_text.h"
#include "platform/core/files.h"
#include "store/geometry.h"
#include "store/levels.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/settings.h"
#include "store/strings.h"
#include "store/symbol_library.h"

namespace drav {

thread_local constinit ObjectRec sinfo{};
thread_local constinit std::uint16_t save_clip = 0;
std::uint16_t forced_show = 0;
std::uint16_t max_resolution = 0;
thread_local constinit double lastbx = 0, lastby = 0, lastex = 0, lastey = 0;

namespace {

// The call in hand and the width state derived for `curlwidth`; the state
// is kept across objects and re-derived only when the width changes.
thread_local constinit std::int16_t mode = mode_trace;
thread_local constinit std::int16_t seg_index = 0;   // display-list key of the call
thread_local constinit std::int16_t objwidth = 1;    // width code folded into 1-32
thread_local constinit std::int16_t numstrokes = 1;  // screen strokes of the width code
thread_local constinit std::uint16_t thick = 0;      // more than two strokes: drawn as a band outline
thread_local constinit double widthdist = 0;         // half the band, world units
thread_local constinit std::int16_t point_type = 0;  // 0 plain, 1 with an arrow, 2 with a middle marker
thread_local constinit double wdist = 0;             // offset of the current stroke
thread_local constinit double shft_xwidth = 0, shft_ywidth = 0;
thread_local constinit int rect_sign = 1;  // a rectangle's height grows with this sign
constexpr double tick_angle = 0.7853981634;
constexpr double largest_pixels = 32767;

void note_clip() {
    if (clipped) save_clip = 1;
}

// The offset d to the left of a line along h, square to it: where a wide
// line's side stands.
void beside(Heading h, double d, double* x, double* y) {
    *x = -d * h.s;
    *y = d * h.c;
}

// The four edges of a w x h box at (x, y) turned by rot, each drawn as
// line_rel would; with `note`, a visible edge is noted in `save_clip`.
void box_outline(double x, double y, double w, double h, double rot, bool note) {
    double e1x = w, e1y = 0, e2x = 0, e2y = h;
    if (rot != 0) {
        rotate_cr(w, 0, &e1x, &e1y, rot);
        rotate_cr(0, h, &e2x, &e2y, rot);
    }
    move_abs(x, y);
    const double edges[4][2] = {{e1x, e1y}, {e2x, e2y}, {-e1x, -e1y}, {-e2x, -e2y}};
    double pts[8];
    double px = x, py = y;
    for (int k = 0; k < 4; ++k) {
        px = px + edges[k][0];
        py = py + edges[k][1];
        pts[2 * k] = px;
        pts[2 * k + 1] = py;
    }
    if (polyline_abs(pts, 4) && note) save_clip = 1;
}

// Lines from the pen to each of n points, a visible one noted in `save_clip`.
void noted_polyline(const double* xy, int n) {
    if (polyline_abs(xy, n)) save_clip = 1;
}

// Width bytes 0 and 1 both stand for code 1. Keying the cache on 1 for
// both keeps 0, the mark of a stale state, apart from every real width.
std::int16_t width_key(int w) { return static_cast<std::int16_t>(w <= 1 ? 1 : w); }

std::int16_t fold_width(int w) { return static_cast<std::int16_t>(w <= 1 ? 1 : (w - 1) % 32 + 1); }

// Code 32 (bytes 32, 64, 96 ...) lies past the 32-entry table: it takes
// the widest entry.
std::int16_t strokes_of(int code) {
    return screen_thick_table[std::clamp(code, 0, thick_codes - 1)];
}

double spacing() { return output_defs.width_factor; }

void derive_width(int w) {
    objwidth = fold_width(w);
    numstrokes = (swaper & sw_wide_strokes) ? strokes_of(objwidth) : 1;
    if (numstrokes < 1) numstrokes = 1;
    thick = numstrokes > 2 ? 1 : 0;
    curlwidth = width_key(w);
    widthdist = (numstrokes - 1) / 2.0 * dotwidth * spacing();
}

void thin_width() {
    curlwidth = 1;
    objwidth = 1;
    numstrokes = 1;
    thick = 0;
    widthdist = 0;
}

// Half the band of the current width code, whether or not wide lines are
// drawn as strokes.
double band_half_width() { return (strokes_of(objwidth) - 1) / 2.0 * dotwidth * spacing(); }


double ref_x() { return rec_f64(sinfo, obj::ref_x); }
double ref_y() { return rec_f64(sinfo, obj::ref_y); }
std::int16_t obj_colour16() { return static_cast<std::int16_t>(obj_colour(sinfo)); }
std::int16_t style_byte() { return sinfo.b[obj::style]; }
std::int16_t kind16() { return static_cast<std::int16_t>(obj_kind(sinfo)); }

// The object's own pen after a terminator or a marker.
void restore_pen() {
    const std::int16_t s = thick ? solidstyle : style_byte();
    if (listing) {
        begseg(kind16(), obj_colour16(), s, sinfo.b[obj::level], numstrokes);
        return;
    }
    setlstyle(s);
    setscreencolor(obj_colour16());
}

void draw_markers(int kind, bool arrow, bool middle) {
    const double x = ref_x(), y = ref_y();
    switch (kind) {
    case ok_line: {
        const double dx = rec_f64(sinfo, line::dx), dy = rec_f64(sinfo, line::dy);
        if (arrow) draw_arrow(x + dx, y + dy, heading_of(dx, dy), 1);
        if (middle) show_marker(dx / 2, dy / 2);
        break;
    }
    case ok_rect:
        if (middle) {
            double mx = rec_f64(sinfo, rect::width) / 2, my = rec_f64(sinfo, rect::height) / 2;
            const double rot = rec_f64(sinfo, obj::rotation);
            if (rot != 0) rotate_cr(mx, my, &mx, &my, rot);
            show_marker(mx, my);
        }
        break;
    case ok_ellipse:
        if (middle) show_marker(0, 0);
        break;
    case ok_bezier: {
        const double ex = rec_f64(sinfo, bez::endx), ey = rec_f64(sinfo, bez::endy);
        if (arrow)
            draw_arrow(x + ex, y + ey, heading_of(ex - rec_f64(sinfo, bez::c2x), ey - rec_f64(sinfo, bez::c2y)), 1);
        if (middle) {
            show_marker(0, 0);
            show_marker(rec_f64(sinfo, bez::c1x), rec_f64(sinfo, bez::c1y));
            show_marker(rec_f64(sinfo, bez::c2x), rec_f64(sinfo, bez::c2y));
            show_marker(ex, ey);
        }
        break;
    }
    case ok_point:
        if (arrow)
            draw_arrow(x, y, rec_f64(sinfo, obj::rotation), 1);
        else if (middle)
            show_marker(0, 0);
        break;
    default: break;
    }
}

void step_strokes(int n);

// 1 when every piece the record in hand draws lies beyond one edge of the
// list's canvas, where the clip would drop each: then none is made. 2 when
// they all lie beyond one edge of `later` instead (left for later), 0
// otherwise. A box too small would lose pieces from the list, so it takes
// in all that a kind's strokes, band and markers reach (a turned rectangle
// lies within its two sides of its corner, a band's strokes move a
// rectangle's corner and sides by up to 5.5 half bands, a polygon's by 2).
// Dimensions, whose pieces lie all round, are never left out.
int beyond_window(int kind, bool markers, bool arrow, const WindowRec* later) {
    const double x = ref_x(), y = ref_y();
    double xl = x, xr = x, yb = y, yt = y, reach = 0;
    const auto take = [&](double px, double py) {
        xl = std::min(xl, px);
        xr = std::max(xr, px);
        yb = std::min(yb, py);
        yt = std::max(yt, py);
    };
    switch (kind) {
    case ok_line: take(x + rec_f64(sinfo, line::dx), y + rec_f64(sinfo, line::dy)); break;
    case ok_rect: reach = std::fabs(rec_f64(sinfo, rect::width)) + std::fabs(rec_f64(sinfo, rect::height)); break;
    case ok_ellipse:
        reach = std::max(std::fabs(rec_f64(sinfo, ell::radius1)), std::fabs(rec_f64(sinfo, ell::radius2)));
        break;
    case ok_point:
        // A wide point with an arrow draws the figure of its record's radii.
        if (thick && arrow) return 0;
        break;
    case ok_bezier:
        // The guides run a view's width.
        if (bez_guides) return 0;
        take(x + rec_f64(sinfo, bez::c1x), y + rec_f64(sinfo, bez::c1y));
        take(x + rec_f64(sinfo, bez::c2x), y + rec_f64(sinfo, bez::c2y));
        take(x + rec_f64(sinfo, bez::endx), y + rec_f64(sinfo, bez::endy));
        break;
    default: return 0;
    }
    reach += 6 * std::fabs(band_half_width()) + std::fabs(pvwxm) + std::fabs(pvwym);
    if (markers)
        reach += std::max(std::fabs(paper_size(output_defs.arrow_length, of_arrow_on_paper)),
                          std::fabs(paper_size(output_defs.marker_half_size, of_marker_on_paper)));
    // Far above what rounding moves a piece by.
    reach += 1e-9 * (std::fabs(xl) + std::fabs(xr) + std::fabs(yb) + std::fabs(yt) + reach);
    const auto beyond = [&](const WindowRec& w) {
        return xr + reach < w.xl || xl - reach > w.xr || yt + reach < w.yb || yb - reach > w.yt;
    };
    return beyond(clpcur_win) ? 1 : later && beyond(*later) ? 2 : 0;
}

void draw_record() {
    if (obj_kind(sinfo) == ok_symbol) {
        if (swaper & sw_symbols_expanded) symb_object();
        return;
    }
    single_object();
}

}  // namespace

double paper_size(double size, std::uint16_t flag) {
    const double scale = output_defs.plot_scale;
    if ((output_defs.flags & flag) && std::fabs(scale) > small_tol) return size / scale;
    return size;
}

TraceFlags::TraceFlags()
    : clip_it_(clip_it), save_pts_(save_pts), max_resolution_(max_resolution), listing_(listing),
      forced_show_(forced_show), clipped_(clipped), num_pts_(num_pts) {}

TraceFlags::~TraceFlags() {
    clip_it = clip_it_;
    save_pts = save_pts_;
    max_resolution = max_resolution_;
    listing = listing_;
    forced_show = forced_show_;
    clipped = clipped_;
    num_pts = num_pts_;
}

namespace {
ShowWatcher g_show_watcher = nullptr;
}  // namespace

ShowWatcher set_show_watcher(ShowWatcher f) {
    const ShowWatcher was = g_show_watcher;
    g_show_watcher = f;
    return was;
}

namespace {

// `rec` becomes the record in hand, to be drawn in mode m as object
// `index`, in the style it is drawn in; gives back its own style byte.
[[gnu::always_inline]] inline std::uint8_t take_record(std::int16_t m, const ObjectRec& rec, std::int16_t index) {
    seg_index = index;
    sinfo = rec;
    mode = m;
    const std::uint8_t style = sinfo.b[obj::style];
    sinfo.b[obj::style] = static_cast<std::uint8_t>(drawn_style(sinfo));
    return style;
}

// The record in hand, drawn into its own segment of the list.
[[gnu::always_inline]] inline void record_segment() {
    startseg(static_cast<std::int16_t>(obj_kind(sinfo)));
    draw_record();
    stopseg(seg_index);
}

}  // namespace

void show(std::int16_t m, const ObjectRec* rec) {
    if (!rec) return;
    if (g_show_watcher) g_show_watcher(m, *rec);
    setdrawpat(0);
    setdrawmode(m);
    const std::uint8_t style = take_record(m, *rec, prev_index);
    // A record that is no stored object (no index) has no segment to keep:
    // it is drawn directly.
    if (listavail() && seg_index >= first_object_slot && (m == mode_draw || m == mode_erase)) {
        if (m == mode_draw) {
            record_segment();
            // The list switched itself off while recording: draw directly.
            if (!listavail()) draw_record();
        } else {
            showseg(mode_erase, seg_index);
            deleteseg(seg_index);
        }
    } else {
        draw_record();
    }
    sinfo.b[obj::style] = style;
}

void showgen(std::int16_t m, const ObjectRec* rec) {
    if (!rec) return;
    sinfo = *rec;
    mode = m;
    draw_record();
}

void single_object() {
    save_clip = 0;
    const int kind = obj_kind(sinfo);
    const bool visible = ((swaper & sw_templates) || !is_template(sinfo)) &&
                         ((swaper & sw_hatch_lines) || kind != ok_line || rec_i16(sinfo, line::hatch) == 0) &&
                         (listing || LevelShowable(sinfo.b[obj::level]));
    if (!visible && !forced_show) {
        clipped = 0;
        return;
    }
    if (kind == ok_text || kind == ok_lindim || kind == ok_angdim)
        thin_width();
    else if (width_key(sinfo.b[obj::width]) != curlwidth)
        derive_width(sinfo.b[obj::width]);

    setdrawmode(mode);
    if (listing) {
        begseg(kind16(), obj_colour16(), thick ? solidstyle : style_byte(), sinfo.b[obj::level],
               thick ? numstrokes : 1);
    } else {
        setlstyle(thick ? solidstyle : style_byte());
        setscreencolor(obj_colour16());
    }
    num_pts = 0;

    const int endmark = obj_endmark(sinfo);
    const bool middle = (swaper & sw_midmarks) && obj_midmark(sinfo) != 0;
    if (kind == ok_point) point_type = static_cast<std::int16_t>(endmark == 1 ? 1 : middle ? 2 : 0);
    // The strokes move `sinfo`; the markers need it where it was.
    const bool markers = middle || endmark == 1;
    // A text's own test is its strokes' (draw_text).
    const WindowRec* const later = kind != ok_text ? take_view_test() : nullptr;
    if (listing && clip_it && !save_pts)
        if (const int out = beyond_window(kind, markers, endmark == 1, later)) {
            left_for_later = out == 2;
            clipped = 0;
            return;
        }
    ObjectRec unshifted;
    if (markers) unshifted = sinfo;

    if (!thick) {
        select_object(1, 0);
    } else {
        change_thick(1, objwidth);
        select_object(1, thick);
        if (numstrokes >= 2) change_thick(2, objwidth);
        step_strokes(numstrokes - 2);
        select_object(numstrokes, thick);
    }
    if (markers) {
        sinfo = unshifted;
        draw_markers(kind, endmark == 1, middle);
    }
    clipped = save_clip;
}

void select_object(std::int16_t stroke, std::uint16_t thk) {
    switch (obj_kind(sinfo)) {
    case ok_line: draw_lineo(stroke, thk); break;
    case ok_rect: draw_rect(); break;
    case ok_ellipse: draw_ellipse(stroke, thk); break;
    case ok_text: draw_text(mode, stroke); break;
    case ok_lindim: draw_ldim(); break;
    case ok_bezier: draw_bezier(mode, stroke, &lastbx, &lastby, &lastex, &lastey); break;
    case ok_point:
        if (stroke == 1)
            draw_point(thk);
        else
            draw_ellipse(stroke, thk);
        break;
    case ok_angdim: draw_adim(stroke, thk); break;
    default: break;
    }
}

namespace {

// A symbol's pieces as every placement starts from them: read from the work
// library, those that are no drawable object left out, each text with the
// bytes it puts into the text buffer. Kept only while a redraw of the
// records runs, during which nothing writes the work library.
struct KeptPiece {
    ObjectRec rec;
    std::int16_t text_len;  // its bytes in `kept_text` from `text_at`; 0 for no text
    std::uint32_t text_at;
};
struct KeptSymbol {
    bool read = false;
    bool run = false;                // the control record names a run of pieces
    std::uint32_t from = 0, to = 0;  // its pieces in `kept_pieces`
};
bool keeping_pieces = false;
std::vector<KeptSymbol> kept_symbols;  // by control record
std::vector<KeptPiece> kept_pieces;
std::vector<char> kept_text;

// A symbol's pieces scaled and turned as placements at one scale and turn
// take them, before each is moved to where it stands: placements alike
// (most are) share them. Found by the control record and the bits of the
// scales and the turn, in a table of fixed size. Both are taken whole once
// and kept: memory taken and given back while the list is recorded would
// scatter the list's blocks.
struct TurnKey {
    std::int16_t ctrl;
    std::uint64_t sx, sy, r;
    bool operator==(const TurnKey&) const = default;
};
struct TurnSlot {
    TurnKey key;
    std::uint32_t at;  // its pieces in `turned_pieces` from here
    bool used;
};
constexpr std::size_t turn_slots = 4096;  // a power of two, kept at most half full
constexpr std::size_t max_turned_pieces = 16384;
// Each recording thread turns pieces for itself; what it turned stands
// for the kept pieces of `turned_for` only.
thread_local std::vector<TurnSlot> turned_at;
thread_local constinit std::size_t turned_count = 0;
thread_local std::vector<ObjectRec> turned_pieces;
// Symbols being drawn from turned pieces, the outer ones of a nested symbol.
thread_local int turning_depth = 0;
std::uint32_t kept_generation = 0;
// The work library the kept pieces were read from.
struct KeptFrom {
    std::int16_t ref = 0;
    std::uint64_t changes = 0;  // 0: nothing kept
    std::uint16_t size = 0;
    std::int16_t ctrls = 0;
    bool operator==(const KeptFrom&) const = default;
};
KeptFrom kept_from;
thread_local constinit std::uint32_t turned_for = 0;

void forget_turned() {
    if (turned_count) std::fill(turned_at.begin(), turned_at.end(), TurnSlot{});
    turned_count = 0;
    turned_pieces.clear();
    turned_for = kept_generation;
}

std::size_t turn_hash(const TurnKey& k) {
    std::uint64_t h = static_cast<std::uint16_t>(k.ctrl);
    for (const std::uint64_t v : {k.sx, k.sy, k.r}) h = (h ^ v) * 0x9E3779B97F4A7C15ULL;
    return static_cast<std::size_t>(h ^ h >> 29);
}

const KeptSymbol& kept_symbol(std::int16_t ctrl) {
    static const KeptSymbol none;
    if (ctrl < 0) return none;
    const auto at = static_cast<std::size_t>(ctrl);
    if (recording_worker && (at >= kept_symbols.size() || !kept_symbols[at].read)) [[unlikely]] {
        recording_missed();
        return none;
    }
    if (at >= kept_symbols.size()) kept_symbols.resize(at + 1);
    KeptSymbol& k = kept_symbols[at];
    if (k.read) return k;
    k.read = true;
    std::int16_t first = 0, count = 0;
    k.run = ctrl_run(ctrl, &first, &count) != 0;
    k.from = k.to = static_cast<std::uint32_t>(kept_pieces.size());
    if (!k.run) return k;
    for (std::int16_t i = 0; i < count; ++i) {
        KeptPiece p{{}, 0, 0};
        // A placed symbol among the pieces would name a control record of another library.
        if (!get_symbol(first, i, p.rec) || rec_kind(p.rec) != rk_object || obj_kind(p.rec) == ok_symbol) continue;
        if (obj_kind(p.rec) == ok_text) {
            char text[textline_size];
            p.text_len = static_cast<std::int16_t>(symb_text(first, i, p.rec, text));
            p.text_at = static_cast<std::uint32_t>(kept_text.size());
            kept_text.insert(kept_text.end(), text, text + p.text_len);
        }
        kept_pieces.push_back(p);
    }
    k.to = static_cast<std::uint32_t>(kept_pieces.size());
    return k;
}

// The pieces of kept symbol k turned as placement `reference` turns them
// (as symb_turn), in order; null when there is no room to keep them.
const ObjectRec* turned_symbol(std::int16_t ctrl, const KeptSymbol& k, const ObjectRec& reference) {
    const TurnKey key{ctrl, std::bit_cast<std::uint64_t>(rec_f64(reference, sym::scale_x)),
                      std::bit_cast<std::uint64_t>(rec_f64(reference, sym::scale_y)),
                      std::bit_cast<std::uint64_t>(rec_f64(reference, obj::rotation))};
    if (turned_at.empty()) {
        turned_at.assign(turn_slots, TurnSlot{});
        turned_pieces.reserve(max_turned_pieces);
    }
    std::size_t i = turn_hash(key) & (turn_slots - 1);
    for (; turned_at[i].used; i = (i + 1) & (turn_slots - 1))
        if (turned_at[i].key == key) return turned_pieces.data() + turned_at[i].at;
    const std::size_t n = k.to - k.from;
    if (turned_pieces.size() + n > max_turned_pieces || 2 * (turned_count + 1) > turn_slots) {
        // Turns kept from earlier redraws give way to this one's, but not
        // under a symbol whose own turned pieces are still being drawn.
        if (n > max_turned_pieces || turned_count == 0 || turning_depth > 0) return nullptr;
        forget_turned();
        i = turn_hash(key) & (turn_slots - 1);
    }
    const auto at = static_cast<std::uint32_t>(turned_pieces.size());
    for (std::uint32_t j = k.from; j < k.to; ++j) {
        turned_pieces.push_back(kept_pieces[j].rec);
        symb_turn(reference, turned_pieces.back());
    }
    turned_at[i] = {key, at, true};
    ++turned_count;
    return turned_pieces.data() + at;
}

// One piece, placed (moved, and turned too unless `turned`) as the symbol
// `reference` (not `sinfo`) says, drawn; 1 when shown.
std::uint16_t placed_piece(const ObjectRec& reference, const ObjectRec& piece, bool turned = false) {
    if (turned) {
        symb_move(reference, piece, sinfo);
    } else {
        sinfo = piece;
        symb_transform(reference, sinfo);
    }
    change_symb_defaults(reference, sinfo);
    single_object();
    return clipped ? 1 : 0;
}

}  // namespace

void keep_symbol_pieces(bool on) {
    keeping_pieces = on;
    if (!on) return;
    // What was kept stays good while the work library is the same file,
    // unwritten since, of the same size.
    const KeptFrom now{worklibRefNum, plat::file_changes(worklibRefNum), libsize, ctrlsize};
    if (now == kept_from) return;
    kept_from = now;
    kept_symbols.clear();
    kept_pieces.clear();
    kept_text.clear();
    ++kept_generation;
    forget_turned();
}

bool show_watched() { return g_show_watcher != nullptr; }

bool symbol_pieces_kept() { return keeping_pieces; }

bool symbol_ready(std::int16_t ctrl) {
    const KeptSymbol& k = kept_symbol(ctrl);
    for (std::uint32_t j = k.from; j < k.to; ++j)
        if (obj_kind(kept_pieces[j].rec) == ok_text &&
            !font_ready(static_cast<std::int16_t>(text_font(kept_pieces[j].rec))))
            return false;
    return true;
}

bool symbol_is_ready(std::int16_t ctrl) {
    if (ctrl < 0) return true;
    const auto at = static_cast<std::size_t>(ctrl);
    if (at >= kept_symbols.size() || !kept_symbols[at].read) return false;
    const KeptSymbol& k = kept_symbols[at];
    for (std::uint32_t j = k.from; j < k.to; ++j)
        if (obj_kind(kept_pieces[j].rec) == ok_text &&
            !font_is_ready(static_cast<std::int16_t>(text_font(kept_pieces[j].rec))))
            return false;
    return true;
}

void turned_symbols_current() {
    if (turned_for != kept_generation) forget_turned();
}

std::int16_t record_object(int index, const ObjectRec& rec, const char* text) {
    if (text) {
        // Only the string is given: what follows it in the buffer is zeros.
        const std::size_t n = strnlen(text, textline_size - 1);
        std::memcpy(textline, text, n);
        std::memset(textline + n, 0, textline_size - n);
    }
    object_missed = false;
    left_for_later = false;
    view_test = view_first;
    const std::uint8_t style = take_record(mode_draw, rec, static_cast<std::int16_t>(index));
    record_segment();
    view_test = nullptr;
    sinfo.b[obj::style] = style;
    if (left_for_later) return shown_later;
    return object_missed ? 0 : static_cast<std::int16_t>(clipped);
}

void symb_object() {
    const double x = ref_x(), y = ref_y();
    const double w = rec_f64(sinfo, sym::width), h = rec_f64(sinfo, sym::height);
    // The list keeps what may reach its canvas; a symbol whose box lies
    // beyond it has no piece made, as one beyond the view drawn directly.
    const bool flat = std::fabs(rec_f64(sinfo, obj::rotation)) < small_tol;
    const WindowRec* const later = take_view_test();
    const std::int16_t in_view = listing ? (flat ? canvas_clip(x, x + w, y, y + h) : canvas_clip_area(1, w / 2, h / 2))
                                         : (flat ? fast_clip(x, x + w, y, y + h) : clip_area(1, w / 2, h / 2));
    if (!in_view) {
        clipped = 0;
        return;
    }
    if (later && listing &&
        !(flat ? window_clip(*later, x, x + w, y, y + h) : window_clip_area(*later, 1, w / 2, h / 2))) {
        left_for_later = true;
        clipped = 0;
        return;
    }
    if (small_symbol(x, y, w, h)) {
        clipped = 1;
        return;
    }
    const ObjectRec reference = sinfo;
    const std::int16_t ctrl = rec_i16(reference, sym::ctrl);
    const bool marked_only = (swaper & sw_marked_pieces) != 0 && !forced_show;
    std::uint16_t any = 0;
    char saved_text[textline_size];
    if (keeping_pieces) {
        const KeptSymbol k = kept_symbol(ctrl);
        if (k.run) {
            std::memcpy(saved_text, textline, sizeof saved_text);
            const ObjectRec* turned = turned_symbol(ctrl, k, reference);
            ++turning_depth;
            for (std::uint32_t j = k.from; j < k.to; ++j) {
                const KeptPiece& p = kept_pieces[j];
                if (marked_only && !(rec_word0(p.rec) & w0_in_library)) continue;
                if (p.text_len)
                    std::memcpy(textline, kept_text.data() + p.text_at, static_cast<std::size_t>(p.text_len));
                any |= turned ? placed_piece(reference, turned[j - k.from], true) : placed_piece(reference, p.rec);
            }
            --turning_depth;
            std::memcpy(textline, saved_text, sizeof saved_text);
        }
        sinfo = reference;
        clipped = any;
        return;
    }
    if (recording_worker) [[unlikely]] {
        recording_missed();
        clipped = 0;
        return;
    }
    std::int16_t first = 0, count = 0;
    if (ctrl_run(ctrl, &first, &count)) {
        std::memcpy(saved_text, textline, sizeof saved_text);
        for (std::int16_t i = 0; i < count; ++i) {
            ObjectRec piece;
            // A placed symbol among the pieces would name a control record of another library.
            if (!get_symbol(first, i, piece) || rec_kind(piece) != rk_object || obj_kind(piece) == ok_symbol)
                continue;
            if (marked_only && !(rec_word0(piece) & w0_in_library)) continue;
            if (obj_kind(piece) == ok_text) symb_cumstgs(first, i, piece);
            any |= placed_piece(reference, piece);
        }
        std::memcpy(textline, saved_text, sizeof saved_text);
    }
    sinfo = reference;
    clipped = any;
}

std::int16_t small_symbol(double x, double y, double w, double h) {
    if (!(mode != mode_trace || drawtoscreen) || listing) return 0;
    double px = 0, py = 0;
    rel_screen_world(4, 4, &px, &py);
    if (!(std::fabs(w) <= std::fabs(px) && std::fabs(h) <= std::fabs(py))) return 0;
    const bool templates = (swaper & sw_templates) != 0;
    const int level = sinfo.b[obj::level];
    if (!templates && !is_template(sinfo)) return 0;
    if (level == 0 || level > 250) return 0;
    if (!templates || !LevelShowable(level)) return 1;
    setdrawmode(mode);
    setlstyle(solidstyle);
    const std::int16_t c = obj_colour16();
    setscreencolor(c ? c : whitecolor);
    box_outline(x, y, w, h, rec_f64(sinfo, obj::rotation), false);
    return 1;
}

// ---- Lines, rectangles, points and their markers ----

namespace {

// The record stepped out by the current stroke's shift n times over (the
// strokes past the second all step alike): read once, written once.
void step_strokes(int n) {
    if (n <= 0) return;
    const auto step = [n](int off, double by) {
        double v = rec_f64(sinfo, off);
        for (int i = 0; i < n; ++i) v = v - by;
        set_rec_f64(sinfo, off, v);
    };
    const auto grow = [n](int off, double by) {
        double v = rec_f64(sinfo, off);
        for (int i = 0; i < n; ++i) v = v + by;
        set_rec_f64(sinfo, off, v);
    };
    switch (obj_kind(sinfo)) {
    case ok_line:
    case ok_bezier:
        step(obj::ref_x, shft_xwidth);
        step(obj::ref_y, shft_ywidth);
        break;
    case ok_rect:
        step(obj::ref_x, shft_xwidth);
        step(obj::ref_y, shft_ywidth);
        grow(rect::width, 2 * wdist);
        grow(rect::height, rect_sign * 2 * wdist);
        break;
    case ok_ellipse:
    case ok_point:
        if (obj_kind(sinfo) == ok_point && point_type != 0) break;
        step(ell::radius1, wdist);
        step(ell::radius2, wdist);
        break;
    default: break;
    }
}

}  // namespace

void change_thick(std::int16_t stroke, std::int16_t ow) {
    const int kind = obj_kind(sinfo);
    if (stroke == 1) {
        wdist = (strokes_of(ow) - 1) / 2.0 * dotwidth * spacing();
        if (kind == ok_point && point_type != 1) point_to_ellipse(wdist);
    } else if (stroke == 2) {
        wdist = -dotwidth * spacing();
    }
    const double rot = rec_f64(sinfo, obj::rotation);
    if (stroke <= 2) {
        switch (kind) {
        case ok_line:
            beside(heading_of(rec_f64(sinfo, line::dx), rec_f64(sinfo, line::dy)), wdist, &shft_xwidth,
                   &shft_ywidth);
            break;
        case ok_rect:
            rect_sign = sign(rec_f64(sinfo, rect::width)) == sign(rec_f64(sinfo, rect::height)) ? 1 : -1;
            rotate_cr(wdist, rect_sign * wdist, &shft_xwidth, &shft_ywidth, rot);
            break;
        case ok_bezier: rotate_cr(0, wdist, &shft_xwidth, &shft_ywidth, rot); break;
        case ok_ellipse:
            // The sides, not the corners, move by the offset.
            if ((rec_u16(sinfo, ell::flags) & ell::polygon) && rec_i16(sinfo, ell::sides) >= 3) {
                const double c = std::cos(pie / rec_i16(sinfo, ell::sides));
                if (std::fabs(c) > 1e-7) wdist /= c;
            }
            break;
        case ok_point:
            if (point_type == 0) wdist /= 2;
            break;
        default: break;
        }
    }
    step_strokes(1);
}

void point_to_ellipse(double d) {
    set_rec_f64(sinfo, ell::radius1, d / 2);
    set_rec_f64(sinfo, ell::radius2, d / 2);
    const std::uint16_t flags = rec_u16(sinfo, ell::flags);
    set_rec_u16(sinfo, ell::flags, static_cast<std::uint16_t>((flags & ~ell::polygon) | ell::clockwise));
    set_rec_i16(sinfo, ell::sides, 0);
    set_rec_f64(sinfo, obj::rotation, 0);
    set_rec_f64(sinfo, ell::begin, 0);
    set_rec_f64(sinfo, ell::end, 0);
}

void draw_lineo(std::int16_t stroke, std::uint16_t thk) {
    const double x = ref_x(), y = ref_y();
    const double dx = rec_f64(sinfo, line::dx), dy = rec_f64(sinfo, line::dy);
    if (!thk) {
        move_abs(x, y);
        line_rel(dx, dy);
        note_clip();
        return;
    }
    if (stroke == 1) {
        lastbx = x;
        lastby = y;
        lastex = x + dx;
        lastey = y + dy;
        return;
    }
    move_abs(lastbx, lastby);
    const double pts[] = {lastex, lastey, x + dx, y + dy, x, y, lastbx, lastby};
    noted_polyline(pts, 4);
}

void draw_rect() {
    const double x = ref_x(), y = ref_y();
    const double w = rec_f64(sinfo, rect::width), h = rec_f64(sinfo, rect::height);
    const double rot = rec_f64(sinfo, obj::rotation);
    // A picture takes an unbracketed rectangle as its one primitive.
    const bool one_primitive =
        listing ? rectinbounds(x, x + w, y, y + h) && (thick || pattern_toosmall() || !curpat_avail(0))
                : printing == 1 && !thick && !emitPICTcomment(sinfo);
    if (rot == 0 && one_primitive && std::fabs(w * pwvxm) < largest_pixels &&
        std::fabs(h * pwvym) < largest_pixels) {
        rect_abs(x, y, x + w, y + h);
        note_clip();
        return;
    }
    box_outline(x, y, w, h, rot, true);
}

void draw_point(std::uint16_t thk) {
    const double x = ref_x(), y = ref_y();
    move_abs(x, y);
    if (!thk) {
        line_abs(x, y);
        note_clip();
        return;
    }
    // One pixel right and one up.
    double qx = x, qy = y;
    world_screen(&qx, &qy);
    qx += 1;
    qy += 1;
    screen_world(&qx, &qy);
    const double pts[] = {x, qy, qx, qy, x, qy, x, y};
    noted_polyline(pts, 4);
}

std::int16_t rectinbounds(double xl, double xr, double yb, double yt) {
    const WindowRec& w = clpcur_win;
    const auto in = [](double v, double lo, double hi) { return v >= lo && v <= hi; };
    return in(xl, w.xl, w.xr) && in(xr, w.xl, w.xr) && in(yb, w.yb, w.yt) && in(yt, w.yb, w.yt);
}

void draw_closed_line(double x, double y, double dx, double dy, std::int16_t w) {
    if (!thick) {
        move_abs(x, y);
        line_rel(dx, dy);
        note_clip();
        return;
    }
    if (width_key(w) != curlwidth) derive_width(w);
    double ox = 0, oy = 0;
    beside(heading_of(dx, dy), widthdist, &ox, &oy);
    if (!thick) ox = oy = 0;
    move_abs(x - ox, y - oy);
    const double pts[] = {x - ox + dx, y - oy + dy, x + ox + dx, y + oy + dy, x + ox, y + oy, x - ox, y - oy};
    polyline_abs(pts, 4);
    note_clip();
}

namespace {

struct Turn {
    double c, s;
};

// The last half angle of an arrow head asked for, kept: it changes only with
// the settings.
Turn turn_of(double a) {
    static thread_local constinit double last = 0;
    static thread_local constinit Turn turn{1, 0};
    if (a != last) {
        last = a;
        turn = {std::cos(a), std::sin(a)};
    }
    return turn;
}

}  // namespace

Heading heading_of(double dx, double dy) {
    const double len = std::sqrt(dx * dx + dy * dy);
    // Lengths too small or too large to square go through the angle.
    if (!(len > 1e-150 && len < 1e150)) {
        if (dx == 0 && dy == 0) return {1, 0};
        const double a = get_radangle(dx, dy);
        return {std::cos(a), std::sin(a)};
    }
    return {dx / len, dy / len};
}

namespace {
Heading heading_at(double angle) {
    Heading h;
    drawn_cos_sin(angle, &h.c, &h.s);
    return h;
}
}  // namespace

void end_marker(double x, double y, double angle, std::int16_t code) { end_marker(x, y, heading_at(angle), code); }

void end_marker(double x, double y, Heading along, std::int16_t code) {
    const int kind = obj_kind(sinfo);
    if (listing) {
        begseg(static_cast<std::int16_t>(kind), obj_colour16(), solidstyle, sinfo.b[obj::level], numstrokes);
    } else {
        setscreencolor(obj_colour16());
        setlstyle(solidstyle);
    }
    double size = 0, half = 0;
    if (code == 1 || code == 6) {
        size = paper_size(output_defs.arrow_length, of_arrow_on_paper);
        half = output_defs.arrow_half_angle;
    } else if (code >= 2 && code <= 5) {
        size = paper_size(output_defs.dim_mark_half_size, of_dim_sizes_on_paper);
    } else {
        restore_pen();
        return;
    }
    const double bw = band_half_width();
    const double rot = rec_f64(sinfo, obj::rotation);
    const double e = rec_f64(sinfo, ell::end);
    double sx = 0, sy = 0;
    Heading arc_end{1, 0};
    switch (kind) {
    case ok_line:
        // A line of one stroke has no band to step in from.
        if (bw != 0) beside(heading_of(rec_f64(sinfo, line::dx), rec_f64(sinfo, line::dy)), bw, &sx, &sy);
        break;
    case ok_point:
    case ok_bezier: rotate_cr(0, bw, &sx, &sy, rot); break;
    case ok_ellipse:
        // (x, y) is the centre: the tip sits on the arc's end.
        arc_end = heading_at(e);
        rotate_cr((rec_f64(sinfo, ell::radius1) - bw) * arc_end.c, (rec_f64(sinfo, ell::radius2) - bw) * arc_end.s,
                  &sx, &sy, rot);
        sx = -sx;
        sy = -sy;
        break;
    default: break;
    }
    const double px = x - sx, py = y - sy;
    // The heads' sides turn the direction by a fixed angle (dimensions draw
    // thousands of them).
    const double ca = along.c, sa = along.s;
    const Turn h = turn_of(half);
    const double a1x = size * (ca * h.c - sa * h.s), a1y = size * (sa * h.c + ca * h.s);
    const double a2x = size * (ca * h.c + sa * h.s), a2y = size * (sa * h.c - ca * h.s);
    const double l1x = px - a1x, l1y = py - a1y, l2x = px - a2x, l2y = py - a2y;

    const auto tick = [&](double sign) {
        static const Turn t{std::cos(tick_angle), std::sin(tick_angle)};
        const double tx = size * (ca * t.c - sign * sa * t.s), ty = size * (sa * t.c + sign * ca * t.s);
        draw_closed_line(px - tx, py - ty, 2 * tx, 2 * ty, 1);
    };
    const auto onward = [&] { draw_closed_line(px, py, size * ca, size * sa, 1); };
    switch (code) {
    case 1:
    case 6:
        if (thick) {
            if (kind == ok_ellipse) {
                rotate_cr((rec_f64(sinfo, ell::radius1) + bw) * arc_end.c,
                          (rec_f64(sinfo, ell::radius2) + bw) * arc_end.s, &sx, &sy, rot);
            }
            const double tx = x + sx, ty = y + sy;
            move_abs(l1x, l1y);
            const double pts[] = {px, py, tx, ty, tx - a2x, ty - a2y, l1x, l1y};
            noted_polyline(pts, 4);
        } else {
            move_abs(px, py);
            line_abs(l1x, l1y);
            note_clip();
            move_abs(px, py);
            line_abs(l2x, l2y);
            note_clip();
            if (arrow_style(output_defs) == 1) {
                line_abs(l1x, l1y);
                note_clip();
            }
            if (code == 6) {
                move_abs(px, py);
                line_rel(size / 2 * ca, size / 2 * sa);
                note_clip();
            }
        }
        break;
    case 2: tick(-1); break;
    case 3: tick(1); break;
    case 4:
        tick(-1);
        onward();
        break;
    case 5:
        tick(1);
        onward();
        break;
    default: break;
    }
    restore_pen();
}

void draw_arrow(double x, double y, double angle, std::int16_t code) {
    draw_arrow(x, y, heading_at(angle), code);
}

void draw_arrow(double x, double y, Heading along, std::int16_t code) {
    const EndPointsOff off;
    end_marker(x, y, along, code);
}

void show_marker(double dx, double dy) {
    const double s = paper_size(output_defs.marker_half_size, of_marker_on_paper);
    const EndPointsOff off;
    setdrawmode(mode);
    if (listing) {
        begseg(kind16(), obj_colour16(), solidstyle, sinfo.b[obj::level], 1);
    } else {
        // Drawn directly a marker takes the colour of the current properties.
        setscreencolor(static_cast<std::int16_t>(props_defs.colour));
        setlstyle(solidstyle);
    }
    const double mx = ref_x() + dx, my = ref_y() + dy;
    draw_closed_line(mx - s, my, 2 * s, 0, 1);
    draw_closed_line(mx, my - s, 0, 2 * s, 1);
    restore_pen();
}

}  // namespace drav

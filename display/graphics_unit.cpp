#include "display/graphics_unit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/command_loop.h"
#include "base/idle.h"
#include "base/shutdown.h"
#include "display/clip_tests.h"
#include "display/display_list.h"
#include "display/line_styles.h"
#include "display/pan_canvas.h"
#include "display/redraw.h"
#include "display/screen.h"
#include "platform/ui/windows.h"
#include "store/files.h"
#include "store/geometry.h"
#include "store/object_snap.h"
#include "store/units.h"

namespace drav {

ViewportRec viewport{};
ViewportRec qdviewport{};
std::int16_t xdots = 0, ydots = 0;
double pixelratio = 1.0;
double aspectratio = 1.0;
double wvxm = 1, wvxa = 0, wvym = 1, wvya = 0, wvxar = 0.5, wvyar = 0.5;
double vwxm = 1, vwxa = 0, vwym = 1, vwya = 0;
thread_local constinit double cx_pos = 0, cy_pos = 0;
std::uint16_t clip_it = 1;
thread_local constinit std::uint16_t clipped = 1;
thread_local constinit std::uint16_t listing = 0;
std::int16_t printing = 0;
std::uint16_t save_pts = 0;
thread_local constinit std::int16_t num_pts = 0;
double* endpoints = nullptr;
std::vector<double>* trace_sink = nullptr;
double dotwidth = 1.0;
thread_local constinit std::int16_t curlwidth = 0;
std::int16_t screen_thick_table[thick_codes] = {};
std::int16_t cursor_counter = 0;
std::uint16_t drwcur = 0;
double scrn_x = 0, scrn_y = 0;

namespace {

constexpr std::uint16_t out_left = 1, out_right = 2, out_bottom = 4, out_top = 8;

[[gnu::always_inline]] inline std::uint16_t outcode(double x, double y, const WindowRec& w) {
    std::uint16_t c = 0;
    if (x < w.xl)
        c |= out_left;
    else if (x > w.xr)
        c |= out_right;
    if (y < w.yb)
        c |= out_bottom;
    else if (y > w.yt)
        c |= out_top;
    return c;
}

// Cohen-Sutherland; false when nothing of the line is inside. Each end is
// moved at most twice; rounding (tiny or denormal coordinates) can leave a
// moved end a hair outside again, so after that the ends are held to the window.
bool clip_line(double& x1, double& y1, double& x2, double& y2, const WindowRec& w) {
    std::uint16_t c1 = outcode(x1, y1, w), c2 = outcode(x2, y2, w);
    for (int moves = 0; c1 | c2; ++moves) {
        if (c1 & c2) return false;
        if (moves == 4) {
            x1 = std::clamp(x1, w.xl, w.xr);
            x2 = std::clamp(x2, w.xl, w.xr);
            y1 = std::clamp(y1, w.yb, w.yt);
            y2 = std::clamp(y2, w.yb, w.yt);
            return true;
        }
        const bool first = c1 != 0;
        const std::uint16_t c = first ? c1 : c2;
        double x, y;
        if (c & (out_left | out_right)) {
            x = (c & out_left) ? w.xl : w.xr;
            y = y1 + (y2 - y1) * (x - x1) / (x2 - x1);
        } else {
            y = (c & out_bottom) ? w.yb : w.yt;
            x = x1 + (x2 - x1) * (y - y1) / (y2 - y1);
        }
        if (first) {
            x1 = x, y1 = y;
            c1 = outcode(x1, y1, w);
        } else {
            x2 = x, y2 = y;
            c2 = outcode(x2, y2, w);
        }
    }
    return true;
}

// A pixel coordinate beyond 16 bits (a box larger than the screen can be
// handed down unclipped) is held at the 16-bit range instead of wrapping
// round to the other side of the window. v holds its half pixel already:
// floored, a point left of or below the view takes its nearest pixel, as
// the list's canvas pixel does, not the one a step nearer the view.
std::int16_t to_pixel(double v) {
    return static_cast<std::int16_t>(std::clamp<std::int32_t>(trunc_i32(std::floor(v)), -32768, 32767));
}

// Whether lines drawn straight into the view `win` are cut at the list's
// canvas instead of the view's edge, as the list cuts what it records: a
// line cut at the edge starts from another pixel and steps through others.
// Never into a picture or a vector target, which would keep what lies
// beyond the view.
bool cut_at_canvas(const WindowRec& win) {
    return &win == &cur_win && printing == 0 && !listing && gdrawmode != mode_trace && !vector_target &&
           !(myCGrafPtr && myCGrafPtr->recording_picture()) && listavail() && view_is_lists();
}

// Whether any of the n lines of q shows in the window.
bool any_seen_in(const double* q, int n, const WindowRec& win) {
    for (int i = 0; i < n; ++i, q += 4) {
        double a = q[0], b = q[1], c = q[2], d = q[3];
        if (!(outcode(a, b, win) | outcode(c, d, win)) || clip_line(a, b, c, d, win)) return true;
    }
    return false;
}

// The view pixel of a world point: where a replay of the list would put it.
void view_pixel(double x, double y, std::int16_t* px, std::int16_t* py) {
    if (view_on_zoomed_canvas() && printing == 0) [[unlikely]] {
        zoomed_view_pixel(x, y, px, py);
        return;
    }
    *px = to_pixel(x * wvxm + wvxar);
    *py = to_pixel(y * wvym + wvyar);
}

void crosshair() {
    togglecursor(iround(scrn_x), iround(scrn_y), static_cast<std::int16_t>(crosshair_style(swaper)));
}

}  // namespace

void setupviewport() {
    const plat::Rect s = plat::screen_bounds();
    qdviewport = {s.left, s.right, s.top, s.bottom, static_cast<std::int16_t>(s.right - s.left),
                  static_cast<std::int16_t>(s.bottom - s.top)};
    viewport.yt = s.bottom;
    viewport.yb = static_cast<std::int16_t>(s.bottom - ydots);
    viewport.xl = s.left;
    viewport.xr = static_cast<std::int16_t>(s.left + xdots);
    viewport.width = xdots;
    viewport.height = ydots;
    if (xdots > 0 && pixelratio > 0) aspectratio = ydots / (xdots * pixelratio);
}

void setgrvars() { setupviewport(); }

void world_screen(double* x, double* y) {
    *x = wvxm * *x + wvxa;
    *y = wvym * *y + wvya;
}

void screen_world(double* x, double* y) {
    *x = vwxm * *x + vwxa;
    *y = vwym * *y + vwya;
}

void rel_world_screen(double dx, double dy, double* sx, double* sy) {
    *sx = wvxm * (cur_win.xl + dx) + wvxa - viewport.xl;
    *sy = wvym * (cur_win.yb + dy) + wvya - viewport.yb;
}

void rel_screen_world(double sx, double sy, double* dx, double* dy) {
    *dx = vwxm * (viewport.xl + sx) + vwxa - cur_win.xl;
    *dy = vwym * (viewport.yb + sy) + vwya - cur_win.yb;
}

void pworld_screen(double* x, double* y) {
    *x = pwvxm * *x + pwvxa;
    *y = pwvym * *y + pwvya;
}

void pscreen_world(double* x, double* y) {
    *x = pvwxm * *x + pvwxa;
    *y = pvwym * *y + pvwya;
}

void prel_world_screen(double dx, double dy, double* sx, double* sy) {
    *sx = pwvxm * (pancur_win.xl + dx) + pwvxa - qdviewport.xl;
    *sy = pwvym * (pancur_win.yb + dy) + pwvya - qdviewport.yb;
}

void prel_screen_world(double sx, double sy, double* dx, double* dy) {
    *dx = pvwxm * (qdviewport.xl + sx) + pvwxa - pancur_win.xl;
    *dy = pvwym * (qdviewport.yb + sy) + pvwya - pancur_win.yb;
}

void change_window(double xl, double xr, double yb, double aspect, std::int16_t full) {
    curlwidth = 0;
    watch_on();
    cur_stop();
    world_screen(&last_x, &last_y);
    world_screen(&keybrd_x, &keybrd_y);

    const double yt = yb + (xr - xl) * aspect;
    cur_win = {xl, xr, yb, yt};
    const double w = viewport.width, h = viewport.height, l = viewport.xl, b = viewport.yb;
    wvxm = w / (xr - xl);
    wvym = h / (yt - yb);
    vwxm = (xr - xl) / w;
    vwym = (yt - yb) / h;
    wvxa = l - xl * wvxm;
    wvya = b - yb * wvym;
    vwxa = xl - l * vwxm;
    vwya = yb - b * vwym;
    wvxar = wvxa + 0.5;
    wvyar = wvya + 0.5;

    if (full) {
        changelist();
        double a, bb;
        prel_screen_world(1, 1, &a, &bb);
        dotwidth = a < bb ? a : bb;
        if (std::fabs(output_defs.plot_scale) < small_tol) output_defs.plot_scale = 1.0;
        setup_thick(screen_thick_table, dotwidth * conv_factor(units_defs.units_code, 1), 1.0,
                    output_defs.plot_scale);
        setlpatscale(paper_dash_factor());
    }

    screen_world(&last_x, &last_y);
    screen_world(&keybrd_x, &keybrd_y);
    cur_go();
    watch_off();
}

void SketchWindow() {
    change_window(cur_win.xl, cur_win.xr, cur_win.yb, aspectratio, 1);
    // Every record drawn again: what a setting now shows was never on screen.
    show_new_window(1);
}

void initgunit() {
    bse_win = {0, 30, 0, 30 * aspectratio};
    cur_win = bse_win;
    scrn_x = viewport.xl;
    scrn_y = viewport.yb;
    cx_pos = cy_pos = 0;
    last_x = last_y = 0;
    zpos_x = zpos_y = ref_x = ref_y = abs_x = abs_y = 0;
    abs_z = 0;
    keybrd_x = (cur_win.xl + cur_win.xr) / 2;
    keybrd_y = (cur_win.yb + cur_win.yt) / 2;
    snap_it(&keybrd_x, &keybrd_y);
    clip_it = 1;
    // A segment left open by a drawing the start interrupted is not recorded on.
    listing = 0;
    printing = 0;
    num_pts = 0;
    clipped = 1;
    drwcur = 0;
    cursor_counter = 0;
    touched = accepted = 0;
    coord_avail = whatbutt = bell_allowed = 0;
    save_pts = 0;
    if (!endpoints) endpoints = static_cast<double*>(getmemory(endpoints_bytes));
    if (!endpoints) leave_program();
    std::memset(endpoints, 0, endpoints_bytes);
    initlist();
}

void setup_thick(std::int16_t* table, double unit, double scrf, double pltf) {
    // A width on paper is width / plot scale drawing units (the scale is
    // paper units per drawing unit), measured in inches of the drawing as
    // `unit` is; without a usable scale it is taken as a drawing length.
    const bool on_paper = (output_defs.flags & of_widths_on_paper) && std::fabs(pltf) > small_tol;
    const double base = on_paper ? output_defs.width_size / pltf * conv_factor(units_defs.units_code, 1)
                                 : output_defs.width_size * conv_factor(units_defs.units_code, 1) * scrf;
    const double step = output_defs.width_factor * unit;
    table[0] = 0;
    table[1] = 1;
    for (int i = 2; i < thick_codes; ++i) {
        // A spacing of nothing (a damaged settings record) would divide by
        // zero: one stroke each.
        int n = 1;
        if (step > 0 && std::isfinite(step))
            n = std::clamp(iround((base * (i - 1) - unit) / step) + 1, 1, 32767);
        table[i] = static_cast<std::int16_t>(n);
    }
}

void move_abs(double x, double y) {
    cx_pos = x;
    cy_pos = y;
}

void move_rel(double dx, double dy) {
    cx_pos += dx;
    cy_pos += dy;
}

void line_abs(double x, double y) {
    do_obj(cx_pos, cy_pos, x, y, listing ? clpcur_win : cur_win, prim_line);
    cx_pos = x;
    cy_pos = y;
}

void line_rel(double dx, double dy) { line_abs(cx_pos + dx, cy_pos + dy); }

void rect_abs(double x1, double y1, double x2, double y2) {
    do_obj(x1, y1, x2, y2, listing ? clpcur_win : cur_win, prim_rect);
    cx_pos = x1;
    cy_pos = y1;
}

void circle_abs(double x1, double y1, double x2, double y2) {
    do_obj(x1, y1, x2, y2, listing ? clpcur_win : cur_win, prim_circle);
    cx_pos = x1;
    cy_pos = y1;
}

namespace {

// Lines drawn straight into the offscreen copy, where nothing but its pixels
// sees them (no list, no window, no region, no print, no points kept): a
// run of them at a time gives the pixels drawline gives one by one, without
// the calls each line makes on its way there. Without the fast loops they
// go one by one, the way the fast ones are checked against.
bool direct_runs() {
    return plat::fast_lines() && printing == 0 && !listing && !save_pts && !vector_target && !drawourrgn &&
           !drawtoscreen && (gdrawmode == mode_draw || gdrawmode == mode_erase) && myCGrafPtr &&
           !myCGrafPtr->recording_region() && !myCGrafPtr->recording_picture();
}

constexpr int direct_run = 64;

// Lines in world units turned into the port's ends as emit_piece and
// drawline turn each.
class PortEnds {
public:
    PortEnds() : H(qdviewport.yt), zoomed(view_on_zoomed_canvas()) {}
    void put(const double* q, plat::LineRun::Ends* e) const {
#if defined(__SSE2__)
        put(_mm_loadu_pd(q), _mm_loadu_pd(q + 2), e);
#else
        slow(q, e);
#endif
    }
#if defined(__SSE2__)
    [[gnu::always_inline]] void put(__m128d from, __m128d to, plat::LineRun::Ends* e) const {
        const __m128d a = _mm_add_pd(_mm_mul_pd(from, mul), add);
        const __m128d b = _mm_add_pd(_mm_mul_pd(to, mul), add);
        if (!zoomed && _mm_movemask_pd(_mm_and_pd(_mm_cmplt_pd(_mm_andnot_pd(sign, a), range),
                                                  _mm_cmplt_pd(_mm_andnot_pd(sign, b), range))) == 3) [[likely]] {
            const __m128i p = _mm_unpacklo_epi64(floor_i32(a), floor_i32(b));
            // x stays, y becomes H - y: SSE2 has no 32-bit multiply, so by sign.
            const __m128i neg = _mm_cmplt_epi32(flip, _mm_setzero_si128());
            const __m128i turned = _mm_add_epi32(_mm_sub_epi32(_mm_xor_si128(p, neg), neg), rows);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(e), _mm_packs_epi32(turned, turned));
            return;
        }
        double q[4];
        _mm_storeu_pd(q, from);
        _mm_storeu_pd(q + 2, to);
        slow(q, e);
    }
#endif

private:
#if defined(__SSE2__)
    // to_pixel's floor: truncated, less one where that went up.
    [[gnu::always_inline]] static __m128i floor_i32(__m128d v) {
        const __m128i t = _mm_cvttpd_epi32(v);
        const __m128i up = _mm_castpd_si128(_mm_cmplt_pd(v, _mm_cvtepi32_pd(t)));
        return _mm_add_epi32(t, _mm_shuffle_epi32(up, _MM_SHUFFLE(3, 3, 2, 0)));
    }
#endif
    void slow(const double* q, plat::LineRun::Ends* e) const {
        const auto v = [this](std::int16_t py) { return static_cast<std::int16_t>(std::clamp(H - py, -32768, 32767)); };
        std::int16_t px1 = 0, py1 = 0, px2 = 0, py2 = 0;
        if (zoomed) {
            zoomed_view_pixel(q[0], q[1], &px1, &py1);
            zoomed_view_pixel(q[2], q[3], &px2, &py2);
        } else {
            px1 = to_pixel(q[0] * wvxm + wvxar), py1 = to_pixel(q[1] * wvym + wvyar);
            px2 = to_pixel(q[2] * wvxm + wvxar), py2 = to_pixel(q[3] * wvym + wvyar);
        }
        *e = {px1, v(py1), px2, v(py2)};
    }
    const int H;
    const bool zoomed;  // drawn through the list's canvas pixels
#if defined(__SSE2__)
    // Both ends of a line at once where they lie well inside 16 bits (no
    // clamp to do): truncated, the rows turned to count down, saturated.
    const __m128d mul = _mm_setr_pd(wvxm, wvym), add = _mm_setr_pd(wvxar, wvyar);
    const __m128d sign = _mm_set1_pd(-0.0), range = _mm_set1_pd(32767.0);
    const __m128i flip = _mm_setr_epi32(1, -1, 1, -1), rows = _mm_setr_epi32(0, H, 0, H);
#endif
};

// n (at most direct_run) clipped lines in world units, as emit_piece and
// drawline would draw each.
void draw_direct(const double* q, int n) {
    plat::LineRun::Ends ends[direct_run];
    const PortEnds turn;
    for (int i = 0; i < n; ++i, q += 4) turn.put(q, &ends[i]);
    plat::LineRun run(*myCGrafPtr);
    run.lines({ends, static_cast<std::size_t>(n)});
}

// What worldclip does with a piece that survived the clip.
void emit_piece(double x1, double y1, double x2, double y2, int type) {
    if (printing == 0 && listing) {
        switch (type) {
            case prim_line: growseg_now(x1, y1, x2, y2); break;
            case prim_rect: growrect(x1, y1, x2, y2); break;
            case prim_circle: growcir(x1, y1, x2, y2); break;
            default: break;
        }
        return;
    }
    if (save_pts && trace_sink) {
        trace_sink->insert(trace_sink->end(), {x1, y1, x2, y2});
    } else if (save_pts && endpoints && num_pts * 8 + 24 <= 3999) {
        endpoints[num_pts] = x1;
        endpoints[num_pts + 1] = y1;
        endpoints[num_pts + 2] = x2;
        endpoints[num_pts + 3] = y2;
        num_pts += 2;
    }
    if (gdrawmode == mode_trace) return;
    // A line into the offscreen copy alone goes there without the router.
    if (type == prim_line && direct_runs()) {
        const double q[4] = {x1, y1, x2, y2};
        plat::LineRun::Ends e;
        PortEnds().put(q, &e);
        myCGrafPtr->move_to(e.h0, e.v0);
        myCGrafPtr->line_to(e.h1, e.v1);
        return;
    }

    std::int16_t px1 = 0, py1 = 0, px2 = 0, py2 = 0;
    view_pixel(x1, y1, &px1, &py1);
    view_pixel(x2, y2, &px2, &py2);
    switch (type) {
        case prim_line: drawline(px1, py1, px2, py2); break;
        case prim_rect: drawrectangle(px1, py1, px2, py2); break;
        case prim_circle: drawcircle(px1, py1, px2, py2); break;
        default: break;
    }
}

#if defined(__SSE2__)
// The pen-down pieces of a dashed segment well inside the window (as
// startlinstk set it) straight into the offscreen copy: getlinstk_down's
// steps with each piece turned into the port's ends as it is cut. False
// when the ring is not scaled yet: the caller cuts it the general way,
// which scales it.
bool draw_dashes_direct(std::uint16_t* visible) {
    if (!curlpat || curlpat->scale != sclpatlen) return false;
    DashCut s = take_cut();
    const __m128d u = _mm_setr_pd(ux, uy), fin = _mm_setr_pd(x_final, y_final);
    __m128d at = _mm_setr_pd(x_current, y_current);
    const PortEnds turn;
    plat::LineRun::Ends ends[direct_run];
    int n = 0;
    while (std::fabs(s.dist) > small_tol) {
        const __m128d from = at;
        bool down = true;
        const __m128d to = cut_step(s, at, u, fin, &down);
        if (!down) continue;
        turn.put(from, to, &ends[n]);
        if (++n == direct_run) {
            plat::LineRun(*myCGrafPtr).lines({ends, static_cast<std::size_t>(n)});
            n = 0;
            *visible = 1;
        }
    }
    if (n > 0) {
        plat::LineRun(*myCGrafPtr).lines({ends, static_cast<std::size_t>(n)});
        *visible = 1;
    }
    put_cut(s, _mm_cvtsd_f64(at), _mm_cvtsd_f64(_mm_unpackhi_pd(at, at)));
    return true;
}
#endif

// Keeps the lines of q (n of them) that the clip leaves, clipped, at the
// front; their count.
int clip_lines(double* q, int n, const WindowRec& win) {
    int kept = 0;
    for (int i = 0; i < n; ++i) {
        const double* p = q + 4 * i;
        double a = p[0], b = p[1], c = p[2], d = p[3];
        // Most pieces lie wholly inside, where the clip changes nothing.
        if ((outcode(a, b, win) | outcode(c, d, win)) && !clip_line(a, b, c, d, win)) continue;
        double* k = q + 4 * kept++;
        k[0] = a, k[1] = b, k[2] = c, k[3] = d;
    }
    return kept;
}

// The next lines of the polyline xy (n points, from point *i on, starting at
// the pen), at most m of them, clipped as worldclip clips each, into q; with
// from, the point each kept line ends at. The pen, *i, `clipped` and *code
// (the pen's outcode, kept from run to run) move along. The count kept.
int clip_polyline_run(const double* xy, int n, int* i, int m, const WindowRec& win, std::uint16_t* code, double* q,
                      int* from) {
    int kept = 0;
    for (const int end = std::min(n, *i + m); *i < end; ++*i) {
        double a = cx_pos, b = cy_pos, c = xy[2 * *i], d = xy[2 * *i + 1];
        cx_pos = c;
        cy_pos = d;
        clipped = 1;
        const std::uint16_t before = *code;
        *code = outcode(c, d, win);
        if (clip_it && (before | *code) && !clip_line(a, b, c, d, win)) {
            clipped = 0;
            continue;
        }
        if (from) from[kept] = *i;
        double* p = q + 4 * kept++;
        p[0] = a, p[1] = b, p[2] = c, p[3] = d;
    }
    return kept;
}

// Whether the pieces of the segment startlinstk has set must be clipped:
// a segment well inside the window has pieces that stay on it to far less
// than the margin, so they pass the clip unchanged.
bool dashes_need_clip(const WindowRec& win) {
    if (!clip_it) return false;
    const double margin = 1e-6 * (std::fabs(win.xl) + std::fabs(win.xr) + std::fabs(win.yb) + std::fabs(win.yt) +
                                  std::fabs(x_current) + std::fabs(y_current) + std::fabs(x_final) + std::fabs(y_final));
    const auto well_inside = [&](double x, double y) {
        return x > win.xl + margin && x < win.xr - margin && y > win.yb + margin && y < win.yt - margin;
    };
    return !(well_inside(x_current, y_current) && well_inside(x_final, y_final));
}

// A dashed segment recorded into the list: the pen-down pieces cut, clipped
// and recorded a run at a time, as the piece-by-piece loop would. False
// when the list switched itself off on the way: the rest of the segment is
// then the caller's to cut.
bool record_dashes(const WindowRec& win, std::uint16_t* visible) {
    constexpr int run = 64;
    double xy[4 * run];
    const bool clip = dashes_need_clip(win);
    if (!clip) {
        const int done = growdashes(visible);
        if (done >= 0) return done == 1;
    }
    for (int n; (n = getlinstk_down(xy, run)) > 0;) {
        const int kept = clip ? clip_lines(xy, n, win) : n;
        if (kept == 0) continue;
        *visible = 1;
        const int done = growsegs(xy, kept);
        if (done < kept) {
            // Out of list memory: what is left of the run is drawn as the
            // piece-by-piece loop draws it once the list is off.
            for (int i = done; i < kept; ++i) {
                const double* q = xy + 4 * i;
                emit_piece(q[0], q[1], q[2], q[3], prim_line);
            }
            return false;
        }
    }
    return true;
}

}  // namespace

void do_obj(double x1, double y1, double x2, double y2, const WindowRec& win, int type) {
    // pattern_toosmall() answers 1 whenever curpat_avail(0) is 0: asked second, it is asked less.
    const bool dashed = type == prim_line && gdrawmode != mode_trace && gdrawmode != mode_xor &&
                        curpat_avail(0) && !pattern_toosmall();
    if (!dashed) {
        worldclip(x1, y1, x2, y2, win, type);
        return;
    }
    startlinstk(x1, y1, x2, y2);
    std::uint16_t visible = 0;
    if (printing == 0 && listing && record_dashes(win, &visible)) {
        clipped = visible;
        return;
    }
    dashes_left(win, visible);
}

void dashes_left(const WindowRec& win, std::uint16_t visible) {
    if (direct_runs()) {
        const bool clip = dashes_need_clip(win);
        const WindowRec& cut = clip && cut_at_canvas(win) ? clpcur_win : win;
#if defined(__SSE2__)
        if (!clip && draw_dashes_direct(&visible)) {
            clipped = visible;
            return;
        }
#endif
        double xy[4 * direct_run];
        for (int n; (n = getlinstk_down(xy, direct_run)) > 0;) {
            const int kept = clip ? clip_lines(xy, n, cut) : n;
            if (kept == 0) continue;
            if (!visible && (&cut == &win || any_seen_in(xy, kept, win))) visible = 1;
            draw_direct(xy, kept);
        }
        clipped = visible;
        return;
    }
    double a = 0, b = 0, c = 0, d = 0;
    std::int16_t pendown = 0;
    while (getlinstk(&a, &b, &c, &d, &pendown)) {
        if (!pendown) continue;
        worldclip(a, b, c, d, win, prim_line);
        if (clipped) visible = 1;
    }
    clipped = visible;
}

namespace {
// Lines drawn now are cut into dashes.
bool dashes_now() { return gdrawmode != mode_trace && gdrawmode != mode_xor && curpat_avail(0) && !pattern_toosmall(); }
}  // namespace

bool polyline_abs(const double* xy, int n) {
    if (n <= 0) return false;
    const bool dashed = dashes_now();
    bool any = false;
    int i = 0;
    if (!dashed && printing == 0 && listing) {
        // Solid lines into the list: clipped and recorded a run at a time,
        // as worldclip would one by one.
        constexpr int run = 64;
        double q[4 * run];
        int from[run];
        const double x0 = cx_pos, y0 = cy_pos;
        const WindowRec& win = clpcur_win;
        // Each point's outcode serves the line to it and the line from it.
        std::uint16_t code = outcode(cx_pos, cy_pos, win);
        // A polyline wholly inside (most are) is recorded as it stands.
        bool inside = !clip_it || code == 0;
        for (int k = 0; k < n && inside; ++k) inside = outcode(xy[2 * k], xy[2 * k + 1], win) == 0;
        if (inside) {
            const double pen[2] = {x0, y0};
            int lines = 0;
            const int whole = growpolylines(pen, &n, 1, xy, 0, &lines);
            if (whole == 1) {
                cx_pos = xy[2 * n - 2];
                cy_pos = xy[2 * n - 1];
                clipped = 1;
                return true;
            }
            if (whole == 0) {
                // The list went off on the way: the lines after the last
                // one handed to it are drawn one by one, as they would have been.
                i = lines;
                cx_pos = i == 0 ? x0 : xy[2 * i - 2];
                cy_pos = i == 0 ? y0 : xy[2 * i - 1];
                any = i > 0;
                if (any) clipped = 1;
            }
        }
        while (i < n && listing) {
            const int kept = clip_polyline_run(xy, n, &i, run, win, &code, q, from);
            if (kept == 0) continue;
            const int done = growsegs(q, kept);
            if (done > 0) any = true;
            if (done < kept) {
                // The list went off on the way: the lines after the last
                // one handed to it are drawn one by one, as they would have been.
                i = from[done];
                cx_pos = i == 0 ? x0 : xy[2 * i - 2];
                cy_pos = i == 0 ? y0 : xy[2 * i - 1];
                break;
            }
        }
    }
    if (!dashed && direct_runs()) {
        // Solid lines straight into the offscreen copy, a run at a time.
        double q[4 * direct_run];
        const bool wide = cut_at_canvas(cur_win);
        const WindowRec& win = wide ? clpcur_win : cur_win;
        std::uint16_t code = outcode(cx_pos, cy_pos, win);
        while (i < n) {
            const int kept = clip_polyline_run(xy, n, &i, direct_run, win, &code, q, nullptr);
            if (kept == 0) continue;
            if (!any && (!wide || any_seen_in(q, kept, cur_win))) any = true;
            draw_direct(q, kept);
        }
    }
    for (; i < n; ++i) {
        line_abs(xy[2 * i], xy[2 * i + 1]);
        if (clipped) any = true;
    }
    return any;
}

bool polylines_recorded() { return !dashes_now() && printing == 0 && listing; }

bool dashes_recorded() { return printing == 0 && listing && dashes_now(); }

void polylines_abs(const double* from, const int* ends, int runs, const double* xy) {
    const bool dashed = dashes_now();
    bool record = !dashed && printing == 0;
    const WindowRec& win = clpcur_win;
    const auto first = [&](int k) { return k == 0 ? 0 : ends[k - 1]; };
    // Run k wholly inside (as a text's strokes mostly are).
    const auto inside = [&](int k) {
        if (!clip_it) return true;
        if (outcode(from[2 * k], from[2 * k + 1], win)) return false;
        for (int p = first(k); p < ends[k]; ++p)
            if (outcode(xy[2 * p], xy[2 * p + 1], win)) return false;
        return true;
    };
    for (int k = 0; k < runs;) {
        // The runs inside from k on are recorded as they stand, each as
        // polyline_abs would record it.
        int j = k;
        if (record && listing)
            while (j < runs && inside(j)) ++j;
        if (j > k) {
            int lines = 0;
            const int done = growpolylines(from + 2 * k, ends + k, j - k, xy, first(k), &lines);
            if (done == j - k) {
                cx_pos = xy[2 * ends[j - 1] - 2];
                cy_pos = xy[2 * ends[j - 1] - 1];
                clipped = 1;
                k = j;
                continue;
            }
            if (done >= 0) {
                // The list went off in run k + done: the lines after the
                // last one handed to it are drawn as polyline_abs draws them then.
                k += done;
                const int at = first(k) + lines;
                if (lines > 0) clipped = 1;
                move_abs(lines == 0 ? from[2 * k] : xy[2 * at - 2], lines == 0 ? from[2 * k + 1] : xy[2 * at - 1]);
                polyline_abs(xy + 2 * at, ends[k] - at);
                ++k;
                continue;
            }
            record = false;  // another engine records
        }
        move_abs(from[2 * k], from[2 * k + 1]);
        polyline_abs(xy + 2 * first(k), ends[k] - first(k));
        ++k;
    }
}

void worldclip(double x1, double y1, double x2, double y2, const WindowRec& win, int type) {
    clipped = 1;
    if (clip_it) {
        if (type == prim_rect || type == prim_circle) {
            if (outcode(x1, y1, win) & outcode(x2, y2, win)) clipped = 0;
        } else if (type == prim_line) {
            if (outcode(x1, y1, win) | outcode(x2, y2, win)) {
                double a = x1, b = y1, c = x2, d = y2;
                if (!clip_line(a, b, c, d, win))
                    clipped = 0;
                else if (!cut_at_canvas(win))
                    x1 = a, y1 = b, x2 = c, y2 = d;
                else
                    clip_line(x1, y1, x2, y2, clpcur_win);
            }
        }
    }
    if (!clipped) return;
    // The list's line first, without the call: most pieces are that.
    if (type == prim_line && printing == 0 && listing) {
        growseg_now(x1, y1, x2, y2);
        return;
    }
    emit_piece(x1, y1, x2, y2, type);
}

void cur_stop() {
    --cursor_counter;
    if (cursor_counter == 0) {
        crosshair();
        drwcur = 0;
    }
}

void cur_go() {
    if (cursor_counter == 0) {
        crosshair();
        drwcur = 1;
    }
    ++cursor_counter;
}

}  // namespace drav

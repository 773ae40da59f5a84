// A recording leaves out the objects that lie wholly beyond the list's pan
// canvas. Zoomed in deep, with objects just beyond each edge of the canvas
// and others reaching a pixel or three into it (a text turned 30 degrees,
// a wide line and a line's markers from beyond the edge, dashed figures
// crossing it, symbols whose box meets it), every pan to the canvas's
// edges shows from the list the pixels of each object drawn straight into
// the same view.
#include <gtest/gtest.h>

#include <array>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "base/tool_options.h"
#include "display/chunked_recording.h"
#include "display/display_list.h"
#include "display/line_styles.h"
#include "display/list_replay.h"
#include "display/list_rest.h"
#include "display/list_view.h"
#include "display/object_renderer.h"
#include "display/pan_canvas.h"
#include "display/redraw.h"
#include "display/screen.h"
#include "store/group_build.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/records.h"
#include "store/selection_state.h"
#include "store/units.h"
#include "store/workfile.h"
#include "tests/display/list_fixture.h"
#include "tests/display/renderer_fixture.h"
#include "tests/support/drawing_file.h"
#include "tests/support/pixels.h"
#include "tests/support/workfile.h"

namespace {

using namespace drav;
using Pixels = std::vector<std::uint32_t>;

// The view, 0.37 units across 200 pixels from (4.13, 2.29): about 540
// pixels a unit, so the canvas reaches some 30 units either way.
constexpr double view_left = 4.13, view_bottom = 2.29, view_width = 0.37;
constexpr double px = view_width / 200;

class CanvasCull : public drav::test::Renderer {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(set_up_drawing(true));
        // Dashes of a few pixels at this view.
        std::ofstream(drav::test::use_data_folder() / line_styles_file, std::ios::binary)
            << "3 d0.011 m0.004\n5 d0.017 m0.005 d0.004 m0.005\n7 d0.052 m0.009\n";
        openlinstk();
        vmlistinit();
        swaper = sw_wide_strokes | sw_midmarks | sw_stroke_text | sw_symbols_expanded;
        init_worldunits();
        units_defs.units_code = 1;
        output_defs.plot_scale = 1;
        // Width code 5: 9 strokes a pixel apart, a filled band 8 pixels wide.
        output_defs.width_size = 0.004;
        output_defs.width_factor = 1;
        output_defs.arrow_length = 16 * px;
        output_defs.arrow_half_angle = 0.5;
        output_defs.marker_half_size = 7 * px;
        init_symbols();
        change_window(view_left, view_left + view_width, view_bottom, aspectratio, 1);
        changezoomlimits();
    }
    void TearDown() override {
        termlist();
        Renderer::TearDown();
    }
    void store(const std::vector<ObjectRec>& objects) {
        for (const ObjectRec& r : objects) dir_put_info(number_of_objects++, r);
        nomore_info();
    }
    static Pixels screen() { return myCGrafPtr->pixels(); }
    // The deep view recorded afresh.
    static void record() {
        initlist();
        change_window(view_left, view_left + view_width, view_bottom, aspectratio, 1);
        changezoomlimits();
        reset_on_screen = 1;
        show_objects(1, 1, first_object_slot);
        ASSERT_EQ(listavail(), 1);
    }
    // Objects from..to drawn straight into the view as a whole redraw draws
    // them, cut at the list's canvas as its records are.
    static Pixels drawn_directly(int from, int to) {
        cleargraphics();
        setdrawpat(0);
        curlwidth = 0;
        for (int i = from; i < to; ++i) {
            get_info(static_cast<std::int16_t>(i));
            if (obj_kind(info) == ok_text) cumstgs(static_cast<std::int16_t>(i));
            ObjectRec r = info;
            r.b[obj::style] = static_cast<std::uint8_t>(drawn_style(r));
            showgen(mode_draw, &r);
        }
        return screen();
    }
    // Pans as far as the canvas's edges go, each a few steps of 16,000 pixels.
    static void pan_to_edge(std::int16_t dx, std::int16_t dy) {
        const WindowRec& c = clpcur_win;
        objopts->zoom_left = c.xl - 1;
        objopts->zoom_right = c.xr + 1;
        objopts->zoom_bottom = c.yb - 1;
        objopts->zoom_top = c.yt + 1;
        hold_zoom_limits_in_canvas();
        objopts->scroll_single = 160;
        for (int k = 0; k < 3; ++k) panlist(dx, dy);
    }
};

// A text 12 pixels high in stroke font `font`.
ObjectRec turned_text(double x, double y, double turn, int font, const char* s) {
    ObjectRec r = drav::test::text_rec(x, y, 8 * px, 12 * px);
    set_text_info(r, font, 4, false);
    set_rec_f64(r, obj::rotation, turn);
    ObjectRec tail{};
    set_text_chars(r, tail, s);
    return r;
}

ObjectRec styled(ObjectRec r, int style, int width = 1) {
    r.b[obj::style] = static_cast<std::uint8_t>(style);
    r.b[obj::width] = static_cast<std::uint8_t>(width);
    return r;
}

// One object placed against the canvas, and the pan whose view shows
// what of it reaches in (none where nothing does).
struct Placed {
    const char* what;
    ObjectRec rec;
    int view;  // index into the pans below; -1: nothing reaches in
};

TEST_F(CanvasCull, APanToEachEdgeOfADeepViewShowsFromTheListWhatDrawingEachObjectShows) {
    const drav::test::ProgramFonts fonts;
    const WindowRec c = clpcur_win;
    const double mid_y = view_bottom + 47.3 * px;
    // A symbol whose pieces run past its 2 x 1 box: a line 0.6 beyond its
    // right side and a turned rectangle below it; placed at 1:20, its box
    // is 54 x 27 pixels, its line reaching 70.
    ObjectRec long_line = drav::test::line_rec(0.2, 0.4, 2.4, 0.1);
    ObjectRec below = drav::test::rect_rec(0.3, -0.4, 1.1, 0.3, 0.2);
    const std::int16_t sym = drav::test::work_symbol({long_line, below}, 2, 1, "cull.lib");
    ASSERT_GE(sym, 0);
    const double s = 0.05;
    const auto symbol_at = [&](double x, double y) { return drav::test::symbol_ref(sym, x, y, s, s); };

    // The pans: 0 a quarter view right, 1 the left edge, 2 the right edge,
    // 3 the top right corner, 4 the bottom right corner, 5 the bottom left.
    const std::vector<Placed> placed = {
        // Right edge, level with the view: the first character's top left
        // corner, turned up, reaches back over the edge.
        {"a text turned 30 degrees from 1.3 pixels beyond the right edge",
         turned_text(c.xr + 1.3 * px, mid_y, pie / 6, 7, "TWO"), 2},
        {"a text turned 30 degrees from 7 pixels beyond the right edge",
         turned_text(c.xr + 7 * px, mid_y - 30 * px, pie / 6, 11, "TWO"), -1},
        {"a text turned -30 degrees from below the bottom edge",
         turned_text(c.xr - 120 * px, c.yb - 5.6 * px, 11 * pie / 6, 12, "Hall"), 4},
        // Top right corner: a thin line whose arrow and middle marker reach
        // over the top edge.
        {"a line with an arrow and a marker 3.1 pixels above the top edge", [&] {
             ObjectRec r = drav::test::line_rec(c.xr - 90 * px, c.yt + 3.1 * px, 64 * px, 0);
             set_obj_density_marks(r, 0, 1, 1);
             return r;
         }(), 3},
        // Bottom right corner: dashed figures from beyond the edge across it;
        // their dashes run on from the pieces beyond.
        {"a dashed rectangle turned from beyond the bottom edge",
         styled(drav::test::rect_rec(c.xr - 180 * px, c.yb - 12 * px, 90 * px, 50 * px, 2 * pie - 0.3), 5), 4},
        {"a dashed curve from beyond the bottom edge",
         styled(drav::test::bezier_rec(c.xr - 60 * px, c.yb - 40 * px, -30 * px, 10 * px, 20 * px, 90 * px, 45 * px, 35 * px), 3), 4},
        // Left edge, level with the view: symbols whose box meets the edge
        // or lies just beyond it, whose long line reaches in either way.
        {"a symbol whose box reaches 2 pixels into the left edge", symbol_at(c.xl - 52 * px, mid_y + 10 * px), 1},
        {"a symbol whose box lies 3 pixels beyond the left edge", symbol_at(c.xl - 57 * px, mid_y - 25 * px), -1},
        // Bottom left corner.
        {"a dashed turned ellipse arc across the bottom edge",
         styled(drav::test::ellipse_rec(c.xl + 40 * px, c.yb - 20 * px, 30 * px, 24 * px, 0.4, 0.3, 2.6), 5), 5},
        {"a point with an arrow 4 pixels below the bottom edge", [&] {
             ObjectRec r = drav::test::object(ok_point, c.xl + 110 * px, c.yb - 4 * px);
             set_rec_f64(r, obj::rotation, 4.4);
             set_obj_density_marks(r, 0, 1, 0);
             return r;
         }(), 5},
        // Far beyond.
        {"a line far beyond the canvas", drav::test::line_rec(c.xr + 900 * px, c.yb - 900 * px, 300 * px, 200 * px), -1},
    };
    std::vector<ObjectRec> v;
    for (const Placed& p : placed) v.push_back(p.rec);
    store(v);
    record();
    const Pixels recorded = screen();
    EXPECT_TRUE(recorded == drawn_directly(first_object_slot, number_of_objects));

    const auto pan = [&](int k) {
        switch (k) {
        case 0:
            objopts->scroll_single = 0.25;
            panlist(1, 0);
            break;
        case 1: pan_to_edge(-1, 0); break;
        case 2: pan_to_edge(1, 0); break;
        case 3: pan_to_edge(0, 1); break;
        case 4: pan_to_edge(0, -1); break;
        default: pan_to_edge(-1, 0); break;
        }
    };
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE("pan " + std::to_string(k));
        pan(k);
        const Pixels from_list = screen();
        const drav::test::PictureDiff d =
            drav::test::compare_pictures(from_list, drawn_directly(first_object_slot, number_of_objects));
        EXPECT_EQ(d.differ, 0);
        // Each object meant for this view reaches into it.
        for (std::size_t i = 0; i < placed.size(); ++i) {
            if (placed[i].view != k) continue;
            const int n = first_object_slot + static_cast<int>(i);
            EXPECT_GT(drav::test::compare_pictures(from_list, drawn_directly(n, n + 1)).ink, 0) << placed[i].what;
        }
    }
    // The last view stands in the canvas's bottom left corner.
    EXPECT_NEAR(cur_win.xl, c.xl, px);
    EXPECT_NEAR(cur_win.yb, c.yb, px);
}

// The canvas pixels of every line record of object `index`'s segment, as
// x1 y1 x2 y2 each.
std::vector<std::array<int, 4>> line_records(int index) {
    std::vector<std::array<int, 4>> out;
    startinq(static_cast<std::int16_t>(index));
    std::uint8_t r[10];
    while (inqseg(r))
        if ((seg_word(r, 0) & 15) == seg_line)
            out.push_back({std::int16_t(seg_word(r, 1)), std::int16_t(seg_word(r, 2)), std::int16_t(seg_word(r, 3)),
                           std::int16_t(seg_word(r, 4))});
    return out;
}

// A wide object is a filled band (the list's own way to draw it, not the
// direct drawing's), so its records are checked: from beyond an edge, the
// band of width code 5 (half of it 4 pixels) keeps the lines of its part
// within the canvas, from the edge to as far in as it reaches; one whose
// band stops short of the edge keeps none.
TEST_F(CanvasCull, AWideObjectWhoseBandReachesOverTheEdgeKeepsItsLinesThere) {
    const WindowRec c = clpcur_win;
    struct Case {
        const char* what;
        ObjectRec rec;
        int reach;  // canvas pixels in from the edge it crosses; -1 none
        char edge;  // 't' top, 'l' left, 'r' right
    };
    const ObjectRec hexagon =
        drav::test::ellipse_rec(c.xl - 15 * px, view_bottom + 40 * px, 12 * px, 12 * px, 0, 0, 0, false, 6);
    const Case cases[] = {
        // 4 - 2.6 = 1.4 pixels in.
        {"a line 2.6 pixels above the top edge",
         styled(drav::test::line_rec(c.xr - 170 * px, c.yt + 2.6 * px, 97 * px, 0), 1, 5), 1, 't'},
        {"a line 4.6 pixels above the top edge",
         styled(drav::test::line_rec(c.xr - 140 * px, c.yt + 4.6 * px, 80 * px, 0.3 * px), 1, 5), -1, 't'},
        // Its corners at 12 pixels from the centre and the band's sides 4
        // pixels out, 4 / cos 30 at the corners: 16.6 reach 1.6 in.
        {"a hexagon 15 pixels beyond the left edge", styled(hexagon, 1, 5), 2, 'l'},
        // Turned by -90 degrees about its corner 3 pixels beyond the right
        // edge, its height runs on to the right: its band's outer side 4
        // pixels out, 1 in.
        {"a rectangle turned about a corner 3 pixels beyond the right edge",
         styled(drav::test::rect_rec(c.xr + 3 * px, view_bottom + 70 * px, 50 * px, 25 * px, 3 * pie / 2), 1, 5), 1,
         'r'},
    };
    std::vector<ObjectRec> v;
    for (const Case& k : cases) v.push_back(k.rec);
    store(v);
    record();
    const int top = canvas_pixel(c.yt * pwvym + pwvya), left = canvas_pixel(c.xl * pwvxm + pwvxa),
              right = canvas_pixel(c.xr * pwvxm + pwvxa);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& k = cases[i];
        SCOPED_TRACE(k.what);
        const auto lines = line_records(first_object_slot + static_cast<int>(i));
        if (k.reach < 0) {
            EXPECT_TRUE(lines.empty());
            continue;
        }
        ASSERT_FALSE(lines.empty());
        int deepest = 0;
        for (const auto& l : lines)
            for (int e = 0; e < 4; e += 2) {
                const int in = k.edge == 't' ? top - l[e + 1] : k.edge == 'l' ? l[e] - left : right - l[e];
                EXPECT_GE(in, 0);
                deepest = std::max(deepest, in);
            }
        EXPECT_EQ(deepest, k.reach);
    }
}

// A symbol whose box meets the canvas's edge from beyond it keeps its
// pieces in the list, those of its line that reach in; one whose box
// stops the least step short of the edge keeps none, as it would show none
// drawn straight into a view with that edge.
TEST_F(CanvasCull, ASymbolWhoseBoxOnlyTouchesTheCanvasKeepsItsPieces) {
    const WindowRec c = clpcur_win;
    const std::int16_t sym = drav::test::work_symbol({drav::test::line_rec(0.2, 0.4, 2.4, 0.1)}, 2, 1, "touch.lib");
    ASSERT_GE(sym, 0);
    const double s = 0.05;
    // The box's right side, x + 2 s, on the edge and a step short of it.
    const auto right_side_at = [&](double edge, double y) {
        ObjectRec r = drav::test::symbol_ref(sym, edge - 2 * s, y, s, s);
        double x = edge - 2 * s;
        while (x + rec_f64(r, sym::width) > edge) x = std::nextafter(x, -1e300);
        while (x + rec_f64(r, sym::width) < edge) x = std::nextafter(x, 1e300);
        set_rec_f64(r, obj::ref_x, x);
        return r;
    };
    ObjectRec touching = right_side_at(c.xl, view_bottom + 30 * px);
    ASSERT_EQ(rec_f64(touching, obj::ref_x) + rec_f64(touching, sym::width), c.xl);
    ObjectRec short_of = touching;
    set_rec_f64(short_of, obj::ref_x, std::nextafter(rec_f64(touching, obj::ref_x), -1e300));
    set_rec_f64(short_of, obj::ref_y, view_bottom + 60 * px);
    ASSERT_LT(rec_f64(short_of, obj::ref_x) + rec_f64(short_of, sym::width), c.xl);
    store({touching, short_of});
    record();
    // The line runs from 0.2 s to 2.6 s into the box, so it reaches 0.6 s
    // (16 pixels) past the edge: canvas pixels from the edge's to 16 on.
    const int edge = canvas_pixel(c.xl * pwvxm + pwvxa);
    const auto lines = line_records(first_object_slot);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NEAR(std::max(lines[0][0], lines[0][2]), edge + 16, 1);
    EXPECT_TRUE(line_records(first_object_slot + 1).empty());
}

// Dashed texts turned 30 degrees in mixed fonts and styles, 8 to 36.5
// pixels wide, those at the view's left edge starting a few pixels beyond
// it, one reaching over the canvas's right edge.
std::vector<ObjectRec> dashed_texts() {
    const WindowRec c = clpcur_win;
    const int styles[] = {3, 5, 7};
    const int fonts_used[] = {7, 11, 12};
    std::vector<ObjectRec> v;
    for (int k = 0; k < 36; ++k) {
        const double w = (8 + 9.5 * (k % 4)) * px;
        ObjectRec r = drav::test::text_rec(view_left + (3.7 + 11.3 * (k % 7)) * px,
                                           view_bottom + (2.9 + 13.1 * (k / 7)) * px, w, 1.5 * w);
        set_text_info(r, fonts_used[k % 3], 4, false);
        set_rec_f64(r, obj::rotation, pie / 6);
        ObjectRec tail{};
        const bool continued = set_text_chars(r, tail, "Wall W3: 100 blockwork, 75 cavity fill, ties at 450") == 1;
        v.push_back(styled(r, styles[k % 3]));
        if (continued) v.push_back(tail);
    }
    v.push_back(styled(turned_text(c.xr - 93.4 * px, view_bottom + 31 * px, pie / 6, 7, "Hall 2 over the edge"), 7));
    return v;
}

// Lines that start left of the view take there the pixel the list's
// replay gives them, so they step through the same pixels into it.
TEST_F(CanvasCull, DashedTextsShowFromTheListThePixelsDrawnDirectly) {
    const drav::test::ProgramFonts fonts;
    store(dashed_texts());
    record();
    const Pixels recorded = screen();
    const drav::test::PictureDiff d =
        drav::test::compare_pictures(recorded, drawn_directly(first_object_slot, number_of_objects));
    EXPECT_GT(d.ink, 0);
    EXPECT_EQ(d.differ, 0);
}

// The dashed texts, their dashes a few pixels long (several to
// a stroke) or longer than most strokes (carried on from stroke to
// stroke), so many that list blocks fill in the middle of a stroke, and
// one reaching over the canvas's right edge: the list holds for each the
// lines it holds when they are handed to it one by one.
TEST_F(CanvasCull, DashedTextsAreRecordedAsTheirLinesHandedOverOneByOne) {
    const drav::test::ProgramFonts fonts;
    store(dashed_texts());
    record();
    std::vector<std::vector<std::array<int, 4>>> listed;
    std::size_t lines = 0;
    for (int i = first_object_slot; i < number_of_objects; ++i) {
        listed.push_back(line_records(i));
        lines += listed.back().size();
    }
    // Far more than a block holds.
    EXPECT_GT(lines, 8u * seg_recs_per_block);
    EXPECT_FALSE(listed.back().empty());
    listdriver.growseg = [](double x1, double y1, double x2, double y2) { _growseg(x1, y1, x2, y2); };
    record();
    listdriver.growseg = _growseg;
    for (int i = first_object_slot; i < number_of_objects; ++i)
        EXPECT_TRUE(line_records(i) == listed[static_cast<std::size_t>(i - first_object_slot)]) << "text " << i;
}

// ---- The view recorded first ----

// Every record of object index's segment, five words each, as inqseg gives them.
std::vector<int> segment_words(int index) {
    std::vector<int> out;
    startinq(static_cast<std::int16_t>(index));
    std::uint8_t r[10];
    while (inqseg(r))
        for (int w = 0; w < 5; ++w) out.push_back(seg_word(r, w));
    return out;
}

class ViewFirst : public CanvasCull {
protected:
    // Objects in the view and across its edges, others beyond it on the
    // canvas, some against the canvas's edges and one beyond the canvas.
    void store_drawing() {
        const WindowRec c = clpcur_win;
        ObjectRec long_line = drav::test::line_rec(0.2, 0.4, 2.4, 0.1);
        ObjectRec below = drav::test::rect_rec(0.3, -0.4, 1.1, 0.3, 0.2);
        const std::int16_t sym = drav::test::work_symbol({long_line, below}, 2, 1, "first.lib");
        ASSERT_GE(sym, 0);
        const auto symbol_at = [&](double x, double y) { return drav::test::symbol_ref(sym, x, y, 0.05, 0.05); };
        const double x0 = view_left, y0 = view_bottom;
        std::vector<ObjectRec> v = {
            // In the view, and across its edges.
            styled(turned_text(x0 + 20 * px, y0 + 30 * px, 0.3, 7, "Hall 3"), 5),
            styled(drav::test::line_rec(x0 + 150 * px, y0 + 40 * px, 120 * px, 30 * px), 7),
            symbol_at(x0 - 20 * px, y0 + 60 * px),
            styled(drav::test::ellipse_rec(x0 + 90 * px, y0 - 10 * px, 40 * px, 25 * px, 0.4, 0.3, 2.6), 5),
            // Beyond the view, within a few pixels of it.
            drav::test::line_rec(x0 + 203 * px, y0 + 20 * px, 60 * px, 0),
            // On the canvas, views away.
            styled(turned_text(x0 + 5.1, y0 - 3.3, 0.6, 11, "Store"), 3),
            styled(drav::test::rect_rec(x0 - 7.7, y0 + 2.2, 90 * px, 50 * px, 0.3), 5),
            symbol_at(x0 + 0.9, y0 + 11.4),
            // In the view again, among those left: its segment lies among
            // theirs.
            styled(drav::test::line_rec(x0 + 30 * px, y0 + 70 * px, 90 * px, -40 * px), 3),
            // Against the canvas's edges.
            turned_text(c.xr + 1.3 * px, y0 + 47 * px, pie / 6, 7, "TWO"),
            styled(drav::test::bezier_rec(c.xr - 60 * px, c.yb - 40 * px, -30 * px, 10 * px, 20 * px, 90 * px, 45 * px,
                                          35 * px),
                   3),
            symbol_at(c.xl - 52 * px, y0 + 57 * px),
            [&] {
                ObjectRec r = drav::test::line_rec(c.xr - 90 * px, c.yt + 3.1 * px, 64 * px, 0);
                set_obj_density_marks(r, 0, 1, 1);
                return r;
            }(),
            // Beyond the canvas.
            drav::test::line_rec(c.xr + 900 * px, c.yb - 900 * px, 300 * px, 200 * px),
        };
        store(v);
    }
    // The first object on the canvas views away from the view.
    static constexpr int far_text = first_object_slot + 5;
    // Every object's segment.
    static std::vector<std::vector<int>> segments() {
        std::vector<std::vector<int>> out;
        for (int i = first_object_slot; i < number_of_objects; ++i) out.push_back(segment_words(i));
        return out;
    }
    // The list the deep view records all at once, object by object, and
    // how many records it wrote.
    static std::vector<std::vector<int>> recorded_at_once(std::uint64_t* records) {
        set_view_first(false);
        record();
        set_view_first(true);
        *records = list_records_written();
        return segments();
    }
    static std::vector<int> on_screen_marks() {
        std::vector<int> out;
        for (int i = first_object_slot; i < number_of_objects; ++i) out.push_back(get_on_screen(i));
        return out;
    }
    static Pixels all_drawn_directly() { return drawn_directly(first_object_slot, number_of_objects); }
    // Pans to the canvas's edges and corners, each view compared with the
    // objects drawn straight into it.
    static void pan_to_every_edge() {
        const std::int16_t pans[][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 0}, {0, 1}};
        for (const auto& p : pans) {
            SCOPED_TRACE("pan " + std::to_string(p[0]) + " " + std::to_string(p[1]));
            pan_to_edge(p[0], p[1]);
            EXPECT_EQ(list_rest_left(), 0);
            EXPECT_EQ(drav::test::compare_pictures(screen(), all_drawn_directly()).differ, 0);
        }
    }
};

// The redraw records and shows the view first and leaves the rest of the
// canvas: its first picture is the objects drawn straight into the view,
// and every pan to the canvas's edges, made before any of the rest is
// recorded, while it is, or after, shows what drawing them shows, recorded
// on the calling thread or in chunks on other threads.
TEST_F(ViewFirst, TheViewShowsFirstAndEveryPanToTheCanvasEdgesShowsTheObjectsDrawnDirectly) {
    const drav::test::ProgramFonts fonts;
    ASSERT_NO_FATAL_FAILURE(store_drawing());
    const struct Case {
        const char* name;
        int workers, rest_before_pans;
    } cases[] = {
        {"calling thread, no rest recorded", 1, 0},
        {"calling thread, two of the rest recorded", 1, 2},
        {"calling thread, all the rest recorded", 1, 1000},
        {"chunks of two objects, no rest recorded", 3, 0},
        {"chunks of two objects, three of the rest recorded", 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pretend_record_workers(c.workers);
        force_record_chunk(c.workers > 1 ? 2 : 0);
        record();
        pretend_record_workers(0);
        force_record_chunk(0);
        if (c.workers > 1) {
            EXPECT_GT(last_redraw_chunks(), 0);
        }

        // Seven of the fourteen lie beyond the view on the canvas (one
        // within a few pixels of it is recorded first).
        EXPECT_EQ(list_rest_left(), 7);
        const Pixels first = screen();
        const drav::test::PictureDiff d = drav::test::compare_pictures(first, all_drawn_directly());
        EXPECT_GT(d.ink, 0);
        EXPECT_EQ(d.differ, 0);
        record_list_rest(c.rest_before_pans);
        EXPECT_EQ(list_rest_left(), std::max(0, 7 - c.rest_before_pans));
        pan_to_every_edge();
    }
}

// A reader of the list arriving before the rest is recorded waits for what
// it needs: a segment's own records only that object, a pick, an area drawn
// again, a replay or a pan all of it. What it then finds is what the list
// recorded all at once holds, object by object, and no record more.
TEST_F(ViewFirst, AReaderArrivingMidWayWaitsForWhatItNeeds) {
    const drav::test::ProgramFonts fonts;
    ASSERT_NO_FATAL_FAILURE(store_drawing());
    std::uint64_t at_once_records = 0;
    const std::vector<std::vector<int>> at_once = recorded_at_once(&at_once_records);
    ASSERT_FALSE(at_once[far_text - first_object_slot].empty());
    const std::vector<int> marks_at_once = on_screen_marks();

    record();
    ASSERT_EQ(list_rest_left(), 7);
    // Those left for later are on the canvas: a zoom inside this view,
    // which draws only what was on it, must take them.
    EXPECT_TRUE(on_screen_marks() == marks_at_once);
    EXPECT_TRUE(segment_words(far_text) == at_once[far_text - first_object_slot]);
    EXPECT_EQ(list_rest_left(), 6);

    const struct Reader {
        const char* name;
        void (*read)();
    } readers[] = {
        {"a pick", [] {
             std::int16_t index = 0;
             findseg(&index, view_left + 0.1, view_bottom + 0.05);
         }},
        {"an area drawn again", [] { redraw_area(plat::Rect{10, 10, 60, 90}, -1); }},
        {"a replay", [] { sketchlist(); }},
        {"a pan", [] {
             objopts->scroll_single = 0.25;
             panlist(1, 0);
         }},
    };
    // The rest recorded on this thread, and in chunks of two on three others.
    for (const int workers : {1, 3})
        for (const Reader& r : readers) {
            SCOPED_TRACE(std::string(r.name) + ", workers " + std::to_string(workers));
            record();
            record_list_rest(1);
            EXPECT_EQ(list_rest_left(), 6);
            pretend_record_workers(workers);
            force_record_chunk(workers > 1 ? 2 : 0);
            r.read();
            const int chunks = last_redraw_chunks();
            pretend_record_workers(0);
            force_record_chunk(0);
            if (workers > 1) {
                EXPECT_GT(chunks, 0);
            }
            EXPECT_EQ(list_rest_left(), 0);
            EXPECT_EQ(list_records_written(), at_once_records);
            EXPECT_TRUE(segments() == at_once);
            EXPECT_TRUE(on_screen_marks() == marks_at_once);
        }
}

// A fence drawn after a redraw that recorded the view first, before any of
// the rest is recorded (a command waiting for its corners is never idle),
// tests the objects beyond the view as it tests those in it: each one it
// touches joins the group (5), or each one it does not (6), at the list's
// zoom 0 and after one step out of it.
TEST_F(ViewFirst, AFenceFindsTheObjectsLeftForAfterTheView) {
    // The view is 0.37 units across from (4.13, 2.29); one step out, 0.74
    // about the same middle. The fence runs from (2.2, 0.7) to (9, 4.4).
    store({
        drav::test::line_rec(4.25, 2.36, 0.07, 0.03),    // in the view
        drav::test::line_rec(6.37, 3.41, 0.55, 0.23),    // beyond it, in the fence
        drav::test::line_rec(2.83, 1.12, -0.31, 0.47),   // beyond it, in the fence, to (2.52, 1.59)
        drav::test::rect_rec(7.4, 1.3, 0.6, 0.25, 0.7),  // beyond it, in the fence, turned
        drav::test::line_rec(8.62, 0.86, 0.74, -0.29),   // across the fence's right edge, to (9.36, 0.57)
        drav::test::line_rec(11.4, 5.2, 0.4, 0.3),       // beyond the fence
        drav::test::line_rec(5.1, 6.9, 0.2, -0.15),      // above the fence, down to 6.75
    });
    const struct Case {
        const char* what;
        bool zoomed_out;
        std::int16_t mode;
        std::vector<int> in_group;
    } cases[] = {
        {"touched, zoom 0", false, 5, {1, 1, 1, 1, 1, 0, 0}},
        {"untouched, zoom 0", false, 6, {0, 0, 0, 0, 0, 1, 1}},
        {"touched, zoom 1", true, 5, {1, 1, 1, 1, 1, 0, 0}},
        {"untouched, zoom 1", true, 6, {0, 0, 0, 0, 0, 1, 1}},
    };
    adding = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        record();
        if (c.zoomed_out) {
            zoomlist(1);
            ASSERT_EQ(zoom, 1);
            reset_on_screen = 1;
            show_objects(1, 1, first_object_slot);
        }
        // All but the one in the view wait.
        ASSERT_EQ(list_rest_left(), 6);
        clear_group();
        setfindfence(2.2, 0.7, 9.0, 4.4, c.mode);
        std::vector<int> got;
        for (int i = first_object_slot; i < number_of_objects; ++i) got.push_back(get_in_group(i));
        EXPECT_EQ(got, c.in_group);
    }
    clear_group();
}

// A new zoom before the rest is recorded drops it: the list then holds the
// new view's records alone. An object left for later and edited meanwhile
// (erased, moved, drawn again) is recorded once, as it now stands.
TEST_F(ViewFirst, ANewZoomOrAnEditMidWayDropsWhatWasLeftOfTheOldState) {
    const drav::test::ProgramFonts fonts;
    ASSERT_NO_FATAL_FAILURE(store_drawing());
    // The new view: 0.29 units across, 1.7 units left and 0.9 up.
    const auto zoom_elsewhere = [] {
        change_window(view_left - 1.7, view_left - 1.41, view_bottom + 0.9, aspectratio, 1);
        changezoomlimits();
        reset_on_screen = 1;
        show_objects(1, 1, first_object_slot);
    };
    initlist();
    zoom_elsewhere();
    const int new_view_rest = list_rest_left();
    EXPECT_GT(new_view_rest, 0);
    initlist();
    set_view_first(false);
    zoom_elsewhere();
    set_view_first(true);
    const std::uint64_t new_view_records = list_records_written();
    const std::vector<std::vector<int>> new_view = segments();

    record();
    record_list_rest(2);
    zoom_elsewhere();
    // Only the new view's rest is left.
    EXPECT_EQ(list_rest_left(), new_view_rest);
    complete_list();
    EXPECT_EQ(list_records_written(), new_view_records);
    EXPECT_TRUE(segments() == new_view);

    // The far text erased, moved 0.4 units right and drawn again: the list
    // it leaves after a redraw recorded all at once, and after one whose
    // rest was left when the edit came.
    get_info(far_text);
    const ObjectRec old = info;
    const auto edit = [&] {
        get_info(far_text);
        cumstgs(far_text);
        show(mode_erase, &info);
        ObjectRec moved = old;
        set_rec_f64(moved, obj::ref_x, rec_f64(old, obj::ref_x) + 0.4);
        dir_put_info(far_text, moved);
        nomore_info();
        get_info(far_text);
        cumstgs(far_text);
        show(mode_draw, &info);
    };
    set_view_first(false);
    record();
    const std::size_t old_records = segment_words(far_text).size() / 5;
    ASSERT_GT(old_records, 0u);
    edit();
    set_view_first(true);
    const std::uint64_t edited_records = list_records_written();
    const std::vector<std::vector<int>> edited = segments();
    dir_put_info(far_text, old);
    nomore_info();

    record();
    ASSERT_EQ(list_rest_left(), 7);
    edit();
    EXPECT_EQ(list_rest_left(), 6);
    complete_list();
    // The text's old records were never written.
    EXPECT_EQ(list_records_written(), edited_records - old_records);
    EXPECT_TRUE(segments() == edited);
}

}  // namespace

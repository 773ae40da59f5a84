// The fast line loop changes no pixel: every way of drawing a drawing (the
// whole redraw from the list at every zoom, single replays in each mode and
// direct drawing with the list away) gives the same pixels with the loop on
// and off. Also: the list and direct drawing agree for thin solid objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <utility>
#include <thread>
#include <vector>

#include "base/command_loop.h"
#include "base/loop_services.h"
#include "display/chunked_recording.h"
#include "display/display_list.h"
#include "display/line_styles.h"
#include "display/list_replay.h"
#include "display/list_rest.h"
#include "display/list_view.h"
#include "display/pan_canvas.h"
#include "display/redraw.h"
#include "display/stroke_text.h"
#include "platform/core/files.h"
#include "platform/core/memory.h"
#include "platform/core/process.h"
#include "platform/core/band_pool.h"
#include "store/levels.h"
#include "store/record_ops.h"
#include "store/units.h"
#include "store/record_store.h"
#include "store/selection_state.h"
#include "store/symbol_library.h"
#include "store/workfile.h"
#include "tests/display/escape_looks.h"
#include "tests/display/list_fixture.h"
#include "tests/display/renderer_fixture.h"
#include "tests/support/drawing_file.h"
#include "tests/support/harness.h"
#include "tests/support/pixels.h"
#include "tests/support/workfile.h"

namespace {

using namespace drav;
using Pixels = std::vector<std::uint32_t>;

class ListPixels : public drav::test::Renderer {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(set_up_drawing(true));
        // Dashed styles, so that the scenes' styled lines are cut in pieces.
        std::ofstream(drav::test::use_data_folder() / line_styles_file, std::ios::binary)
            << "3 d0.25 m0.125\n5 d0.75 m0.125 d0.125 m0.125\n7 d0.125 m0.0625\n9 m0.3 d0.2 d0.1 m0.05\n";
        openlinstk();
        vmlistinit();
        swaper = sw_wide_strokes | sw_midmarks;
        change_window(0, 20, 0, aspectratio, 1);
        changezoomlimits();
    }
    void TearDown() override {
        replay_bands = 0;
        learn_band_costs = true;
        band_walk_ms = nullptr;
        plat::set_fast_lines(true);
        termlist();
        Renderer::TearDown();
    }
    // Draws the same pictures through the fast loops and through the
    // general port calls; every picture must match and show something.
    template <class Draw>
    static void expect_fast_draws_general(Draw&& draw) {
        plat::set_fast_lines(true);
        const std::vector<Pixels> fast = draw();
        plat::set_fast_lines(false);
        const std::vector<Pixels> general = draw();
        ASSERT_EQ(fast.size(), general.size());
        for (std::size_t k = 0; k < fast.size(); ++k) EXPECT_TRUE(fast[k] == general[k]) << "picture " << k;
        EXPECT_FALSE(drav::test::all_white(*myCGrafPtr));
    }
    // A fresh list of the pan tests' view, 20.15 units wide from (-2.35, -1.15).
    static void record_off_origin_view() {
        initlist();
        change_window(-2.35, 17.8, -1.15, aspectratio, 1);
        changezoomlimits();
        reset_on_screen = 1;
        show_objects(1, 1, first_object_slot);
    }
    // A fresh list recorded with the window W units wide, its corner at (xl, yb).
    static void record_view(double W, double xl = 0, double yb = 0) {
        initlist();
        change_window(xl, xl + W, yb, aspectratio, 1);
        changezoomlimits();
        reset_on_screen = 1;
        show_objects(1, 1, first_object_slot);
        // With the rest of the canvas, which the redraw leaves for after the view.
        complete_list();
        EXPECT_EQ(listavail(), 1);
    }
    void store(const std::vector<ObjectRec>& objects) {
        for (const ObjectRec& r : objects) dir_put_info(number_of_objects++, r);
        nomore_info();
    }
    static Pixels screen() { return myCGrafPtr->pixels(); }
    // The picture with its outermost frame of pixels made white.
    static Pixels without_frame(Pixels p) {
        const int w = myCGrafPtr->width(), h = myCGrafPtr->height();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (x == 0 || y == 0 || x == w - 1 || y == h - 1)
                    p[static_cast<std::size_t>(y * w + x)] = plat::white_pixel;
        return p;
    }
    // At every zoom from the view recorded: the whole replay, then every
    // segment drawn and XORed (every `erase_every`th erased) over a
    // gradient in the window; the copy after each, and the window.
    static std::vector<Pixels> replays_at_every_zoom(int erase_every) {
        std::vector<Pixels> out;
        for (int z = 0; z <= maxzoom; ++z) {
            if (z) zoomlist(1);
            cleargraphics();
            replay_whole();
            out.push_back(screen());
            drav::test::fill_gradient(*drawCWindow);
            for (int i = first_object_slot; i < number_of_objects; ++i) {
                showseg(mode_draw, static_cast<std::int16_t>(i));
                showseg(mode_xor, static_cast<std::int16_t>(i));
                if (i % erase_every == 0) showseg(mode_erase, static_cast<std::int16_t>(i));
            }
            out.push_back(screen());
            out.push_back(drawCWindow->pixels());
        }
        return out;
    }
    // The whole canvas painted a colour no scene draws in, so that what a
    // clear leaves shows.
    static void smear() {
        plat::Port& p = *myCGrafPtr;
        const plat::RGBColor keep = p.fore_color();
        p.set_fore_color({0x8000, 0x2000, 0x6000});
        p.paint_rect(p.port_rect());
        p.set_fore_color(keep);
    }
    // The whole replay drawn on the calling thread, then again from the same
    // pixels cut into seven uneven bands on the band threads (where the fast
    // paths allow bands): both must give the same pixels, which it returns.
    static Pixels replay_whole() {
        const Pixels before = screen();
        replay_bands = 1;
        sketchlist();
        const Pixels single = screen();
        EXPECT_EQ(last_replay_bands, 1);
        for (int y = 0; y < myCGrafPtr->height(); ++y)
            std::copy_n(before.begin() + static_cast<std::ptrdiff_t>(y) * myCGrafPtr->width(), myCGrafPtr->width(),
                        myCGrafPtr->row(y));
        replay_bands = 7;
        sketchlist();
        replay_bands = 0;
        EXPECT_EQ(last_replay_bands, plat::fast_lines() ? 7 : 1);
        const Pixels banded = screen();
        EXPECT_EQ(single.size(), banded.size());
        std::size_t differ = 0;
        for (std::size_t k = 0; k < std::min(single.size(), banded.size()); ++k) differ += single[k] != banded[k];
        EXPECT_EQ(differ, 0u) << "pixels differ between one band and seven";
        return banded;
    }
    // Lines (long and short), turned rectangles, ellipses and arcs scattered
    // over the view and `margin` beyond it, in many colours; every
    // `wide_every`th from the second wide enough to be a filled outline.
    static std::vector<ObjectRec> scattered(unsigned seed, int count, double margin, double max_size, int wide_every) {
        const double W = 20, H = 20 * aspectratio;
        std::vector<ObjectRec> v;
        std::mt19937 rng(seed);
        std::uniform_real_distribution<double> ux(-margin, W + margin), uy(-margin, H + margin), size(0.2, max_size),
            turn(0, 6.28);
        for (int n = 0; n < count; ++n) {
            ObjectRec r;
            const double x = ux(rng), y = uy(rng);
            switch (n % 5) {
            case 0: r = drav::test::line_rec(x, y, ux(rng) - x, uy(rng) - y); break;
            case 1: r = drav::test::rect_rec(x, y, size(rng), size(rng), turn(rng)); break;
            case 2: r = drav::test::ellipse_rec(x, y, size(rng), size(rng), turn(rng)); break;
            case 3: r = drav::test::ellipse_rec(x, y, size(rng), size(rng), 0, turn(rng), turn(rng)); break;
            default: r = drav::test::line_rec(x, y, 0.7 * (ux(rng) - x), 0.7 * (uy(rng) - y)); break;
            }
            if (n % wide_every == 1) r.b[obj::width] = static_cast<std::uint8_t>(3 + n % 7);
            set_obj_kind_colour(r, obj_kind(r), 11 + 23 * n % 240);
            r.b[obj::style] = 1;
            v.push_back(r);
        }
        return v;
    }
    // A whole redraw with the replay in `bands` (1: after the recording, on
    // the calling thread): the pixels and every object's on-screen mark.
    struct Drawn {
        Pixels pixels;
        std::vector<int> marks;
    };
    static Drawn redraw_in(int bands) {
        replay_bands = bands;
        reset_on_screen = 1;
        show_objects(1, 1, first_object_slot);
        replay_bands = 0;
        Drawn d{screen(), {}};
        for (int i = first_object_slot; i < number_of_objects; ++i) d.marks.push_back(get_on_screen(i));
        return d;
    }
    // `count` objects scattered by `seed` under filled_widths, recorded
    // with the window 20 units wide: what the redraw on one thread draws.
    Drawn scattered_view(unsigned seed, int count) {
        store(scattered(seed, count, 2, 4, 3));
        filled_widths();
        record_view(20);
        return redraw_in(1);
    }
    static void expect_same(const Drawn& a, const Drawn& b) {
        ASSERT_EQ(a.pixels.size(), b.pixels.size());
        std::size_t differ = 0;
        for (std::size_t k = 0; k < a.pixels.size(); ++k) differ += a.pixels[k] != b.pixels[k];
        EXPECT_EQ(differ, 0u);
        EXPECT_EQ(a.marks, b.marks);
    }
    // 40 short lines in each of the top six blocks of 8 rows (port rows 3,
    // 11, ..., 43), recorded 20 units wide.
    void six_blocks_of_lines() {
        std::vector<ObjectRec> v;
        for (int b = 0; b < 6; ++b)
            for (int n = 0; n < 40; ++n)
                v.push_back(drav::test::line_rec(0.5 + 0.45 * n, (97 - 8 * b) / 10.0 + 0.01, 0.3, 0));
        store(v);
        record_view(20);
    }
    // A whole replay from the list in two bands; where they met.
    static std::vector<int> replay_in_two() {
        cleargraphics();
        replay_bands = 2;
        sketchlist();
        replay_bands = 0;
        EXPECT_EQ(last_replay_bands, 2);
        return {last_replay_seam(0), last_replay_seam(1), last_replay_seam(2)};
    }
    // Units under which lines of width 3 and up are drawn as filled outlines.
    static void filled_widths() {
        init_worldunits();
        units_defs.units_code = 1;
        output_defs.plot_scale = 1;
        output_defs.width_size = 0.1;
        output_defs.width_factor = 1;
    }

    // Everything the test compares, drawn one way.
    std::vector<Pixels> draw_all_ways() {
        std::vector<Pixels> out;
        initlist();
        change_window(0, 20, 0, aspectratio, 1);
        changezoomlimits();
        reset_on_screen = 1;
        show_objects(1, 1, first_object_slot);
        EXPECT_EQ(listavail(), 1);
        out.push_back(screen());
        for (int z = 1; z <= maxzoom; ++z) {
            zoomlist(1);
            EXPECT_EQ(zoom, z);
            out.push_back(screen());
        }
        homelist();
        out.push_back(screen());
        // Single replays: draw, erase, and XOR into the window.
        drav::test::fill_gradient(*drawCWindow);
        for (int i = first_object_slot; i < number_of_objects; i += 97) {
            showseg(mode_draw, static_cast<std::int16_t>(i));
            showseg(mode_xor, static_cast<std::int16_t>(i));
        }
        out.push_back(screen());
        out.push_back(drawCWindow->pixels());
        for (int i = first_object_slot; i < number_of_objects; i += 89) showseg(mode_erase, static_cast<std::int16_t>(i));
        out.push_back(screen());
        // Directly, without the list.
        termlist();
        cleargraphics();
        curlwidth = 0;
        for (std::int16_t i = first_object_slot; i < number_of_objects; ++i) {
            get_info(i);
            if (obj_kind(info) == ok_text) cumstgs(i);
            show(mode_draw, &info);
        }
        out.push_back(screen());
        return out;
    }
};

TEST_F(ListPixels, TheFastLoopDrawsWhatTheGeneralPathDraws) {
    store(drav::test::mixed_objects(30000, 5));
    expect_fast_draws_general([this] { return draw_all_ways(); });
}

// Without the list, dashed and solid lines (and the polylines of arcs) that
// run from the view to thousands of units beyond it, in a small view off
// the origin: only the world clip keeps their pixels off the 16-bit edge, in
// the runs the redraw draws at a time as in the lines drawn one by one.
TEST_F(ListPixels, LinesFarBeyondTheViewDrawnWithoutTheListGiveTheGeneralPathsPixels) {
    std::vector<ObjectRec> v;
    const double far[][4] = {{3.2, 4.1, 9000, 2500},  {1.1, 2.7, -7000, -6500}, {-8000, 3.3, 16000, 0.4},
                             {2.9, -9000, 0.7, 18000}, {-6000, -5000, 12000, 10000.5}, {4.4, 1.2, 0.3, -12000}};
    int n = 0;
    for (const auto& f : far)
        for (int style = 1; style <= 9; style += 2) {
            ObjectRec r = drav::test::line_rec(f[0], f[1], f[2], f[3]);
            r.b[obj::style] = static_cast<std::uint8_t>(style);
            set_obj_kind_colour(r, ok_line, 20 + 29 * n++ % 230);
            v.push_back(r);
        }
    ObjectRec arc = drav::test::ellipse_rec(2.5, 3.5, 4000, 3000, 0.3, 0.2, 2.9);
    arc.b[obj::style] = 3;
    v.push_back(arc);
    store(v);
    ASSERT_EQ(patopen, 1);
    expect_fast_draws_general([] {
        termlist();
        change_window(-1.25, 7.75, 0.6, aspectratio, 1);
        changezoomlimits();
        reset_on_screen = 1;
        show_objects(1, 1, first_object_slot);
        return std::vector<Pixels>{screen()};
    });
}

TEST_F(ListPixels, AnXorReplayTwiceRestoresTheWindow) {
    store(drav::test::mixed_objects(3000, 9));
    reset_on_screen = 1;
    show_objects(1, 1, first_object_slot);
    drav::test::fill_gradient(*drawCWindow);
    const Pixels before = drawCWindow->pixels();
    for (int i = first_object_slot; i < number_of_objects; ++i) showseg(mode_xor, static_cast<std::int16_t>(i));
    EXPECT_NE(drawCWindow->pixels(), before);
    for (int i = first_object_slot; i < number_of_objects; ++i) showseg(mode_xor, static_cast<std::int16_t>(i));
    EXPECT_EQ(drawCWindow->pixels(), before);
}

// Wide lines, rectangles, ovals and arcs drawn as filled outlines, crossing
// each side and corner of the view, enclosing it, through it and inside it:
// at every zoom the whole replay and single replays in each mode give the
// pixels of the general path.
TEST_F(ListPixels, FilledPiecesAcrossTheViewGiveTheGeneralPathsPixels) {
    const double W = 20, H = 20 * aspectratio;
    struct Place {
        double x, y, dx, dy;
    };
    const Place places[] = {
        {-1.5, 0.4 * H, 3, 0.7},      {W - 1.2, 0.6 * H, 3, -1.1},  // left, right
        {0.3 * W, -1, 0.8, 2.5},      {0.7 * W, H - 1.4, -1, 3},    // bottom, top
        {-1, -1, 2.2, 1.9},           {W - 1, H - 1, 2, 2},         // corners
        {-1, H - 0.8, 2.1, 1.7},      {W - 1.3, -1.2, 2.4, 2},      //
        {-5, 0.5 * H, W + 10, 0.3},   {0.5 * W, -5, -0.4, H + 10},  // through
        {-3, -3, W + 6, H + 6},       {0.4 * W, 0.4 * H, 1.5, 0.8}, // enclosing, inside
        {0.5 * W, 0.5 * H, 0, 0},                                   // no length
    };
    std::vector<ObjectRec> v;
    int n = 0;
    for (const Place& p : places) {
        for (int kind = 0; kind < 4; ++kind) {
            ObjectRec r;
            switch (kind) {
            case 0: r = drav::test::line_rec(p.x, p.y, p.dx, p.dy); break;
            case 1: r = drav::test::rect_rec(p.x, p.y, p.dx, p.dy, n % 3 ? 0 : 0.3); break;
            case 2: r = drav::test::ellipse_rec(p.x + p.dx / 2, p.y + p.dy / 2, std::abs(p.dx) / 2, std::abs(p.dy) / 2); break;
            default: r = drav::test::ellipse_rec(p.x, p.y, std::abs(p.dx), std::abs(p.dy), 0.2, 0.5, 4); break;
            }
            r.b[obj::width] = static_cast<std::uint8_t>(3 + n % 9);
            set_obj_density_marks(r, 0, n % 2, n / 2 % 2);
            set_obj_kind_colour(r, obj_kind(r), 17 + 37 * n % 230);
            r.b[obj::style] = 1;
            v.push_back(r);
            ++n;
        }
    }
    store(v);
    filled_widths();
    expect_fast_draws_general([&] {
        record_view(W);
        return replays_at_every_zoom(3);
    });
}

// A segment whose colour changes among the lines of a filled piece (as a
// group of objects of several colours gives): the lines before the change
// keep the colour they were drawn in.
TEST_F(ListPixels, AColourChangeAmongTheLinesOfAFilledPieceGivesTheGeneralPathsPixels) {
    const double W = 20, H = 20 * aspectratio;
    std::vector<ObjectRec> v;
    for (int n = 0; n < 6; ++n) {
        ObjectRec r = drav::test::line_rec(0.1 * W + n, 0.2 * H + 0.1 * n * H, 0.6 * W - n, 0.3 * H);
        r.b[obj::width] = static_cast<std::uint8_t>(4 + n);
        set_obj_kind_colour(r, obj_kind(r), 40 + 30 * n);
        r.b[obj::style] = 1;
        v.push_back(r);
    }
    store(v);
    filled_widths();
    const auto draw = [&] {
        record_view(W);
        // Halfway along each segment a copy of its first colour change
        // with another colour takes a line's place.
        int changed = 0;
        for (int i = first_object_slot; i < number_of_objects; ++i) {
            const SegCtrlRec* e = seg_entry(i);
            if (!e || !(seg_word(e->b, 0) & 0x8000)) continue;
            const int block = seg_word(e->b, 1), rec = seg_word(e->b, 2), count = seg_word(e->b, 3);
            if (rec + count > seg_recs_per_block) continue;
            SegPrimRec* first = seg_record(block, rec);
            int attr = 0;
            while (attr < count && (seg_word(first[attr].b, 0) & 15) != seg_attr) ++attr;
            const int mid = attr + (count - attr) / 2;
            if (attr >= count || mid <= attr + 1 || (seg_word(first[mid].b, 0) & 15) != seg_line) continue;
            first[mid] = first[attr];
            first[mid].b[5] = static_cast<std::uint8_t>(first[attr].b[5] + 101);
            ++changed;
        }
        EXPECT_GE(changed, 4);
        cleargraphics();
        replay_whole();
        return screen();
    };
    expect_fast_draws_general([&] { return std::vector<Pixels>{draw()}; });
}

// The whole replay reads line records in runs and batches their lines
// across segments and colour changes; replaying each segment alone walks
// the records one by one. At every zoom, with filled pieces among them,
// both give the same pixels.
TEST_F(ListPixels, AWholeReplayDrawsWhatEachSegmentReplayedAloneDraws) {
    store(drav::test::mixed_objects(3000, 13));
    filled_widths();
    record_view(20);
    int compared = 0;
    for (int z = 0; z <= maxzoom; ++z) {
        if (z) zoomlist(1);
        ASSERT_EQ(zoom, z);
        cleargraphics();
        replay_whole();
        const Pixels whole = screen();
        cleargraphics();
        for (int i = first_object_slot; i < number_of_objects; ++i) showseg(mode_draw, static_cast<std::int16_t>(i));
        EXPECT_TRUE(whole == screen()) << "zoom " << z;
        EXPECT_FALSE(drav::test::all_white(*myCGrafPtr));
        ++compared;
    }
    EXPECT_GE(compared, 2);
}

// Moves the view by (dx, dy) canvas pixels as a pan does.
void move_view(int dx, int dy) {
    panvp.xl = static_cast<std::int16_t>(panvp.xl + dx);
    panvp.xr = static_cast<std::int16_t>(panvp.xr + dx);
    panvp.yb = static_cast<std::int16_t>(panvp.yb + dy);
    panvp.yt = static_cast<std::int16_t>(panvp.yt + dy);
    pandx = static_cast<std::int16_t>(-panvp.xl);
    pandy = static_cast<std::int16_t>(-panvp.yb);
}

TEST_F(ListPixels, APanMovesThePixelsAndDrawsWhatAWholeReplayOfTheNewViewDraws) {
    store(drav::test::mixed_objects(3000, 11));
    // Widths of up to 11 strokes: wide lines are filled outlines.
    init_worldunits();
    units_defs.units_code = 1;
    output_defs.plot_scale = 1;
    output_defs.width_size = 0.1;
    output_defs.width_factor = 1;
    change_window(0, 20, 0, aspectratio, 1);
    reset_on_screen = 1;
    show_objects(1, 1, first_object_slot);
    // Across both axes, by a little and by nearly the whole view; wide
    // filled lines cross every edge.
    const std::pair<int, int> steps[] = {{50, 0}, {0, -25}, {-7, 3}, {-190, 0}, {3, 97}, {0, -1}};
    for (const auto& [dx, dy] : steps) {
        move_view(dx, dy);
        ASSERT_EQ(scroll_sketchlist(), 1) << dx << ", " << dy;
        const Pixels moved = screen();
        cleargraphics();
        replay_whole();
        EXPECT_TRUE(moved == screen()) << dx << ", " << dy;
    }
    // The pan command itself, by a quarter of the view each way.
    objopts->scroll_pages = 4;
    objopts->scroll_single = 0.25;
    changezoomlimits();
    for (const auto& [dx, dy] : {std::pair{1, 0}, {0, 1}, {-1, -1}}) {
        const ViewportRec before = panvp;
        panlist(static_cast<std::int16_t>(dx), static_cast<std::int16_t>(dy));
        EXPECT_FALSE(panvp.xl == before.xl && panvp.yb == before.yb);
        const Pixels panned = screen();
        cleargraphics();
        replay_whole();
        EXPECT_TRUE(panned == screen()) << dx << ", " << dy;
    }
    EXPECT_FALSE(drav::test::all_white(*myCGrafPtr));
}

// Pans by odd numbers of canvas pixels in a view off the origin, at zoom 0
// (the pixels are moved and only what the pan brings in is drawn) and at
// zoom 1 (a step of half a view pixel): what each pan leaves is the whole
// replay of the new view, pixel for pixel, with lines on the last column and
// the last row of every view on the way, thin and wide, and slanted ones
// out through each of its edges.
TEST_F(ListPixels, OddPansOffTheOriginLeaveAWholeReplayUpToTheLastColumnAndRow) {
    filled_widths();
    objopts->scroll_pages = 4;
    // A share of the 200 x 100 area: 0.025 steps 5 and iround(2.5) = 3 canvas
    // pixels, 0.045 steps 9 and 5, 0.005 steps 1 and 1. Then steps whose
    // strip brought in ends on the copy's 32-pixel squares: 8 right and 4
    // down, 32 left, 32 up.
    struct Step {
        double share;
        int dx, dy;
    };
    const Step steps[] = {{0.025, 1, 0}, {0.045, 0, -1}, {0.005, -1, 1}, {0.045, 1, 1}, {0.025, -1, -1},
                          {0.04, 1, -1},  {0.16, -1, 0},  {0.32, 0, 1}};
    for (const int z : {0, 1}) {
        SCOPED_TRACE(z);
        const auto start = [&] {
            record_off_origin_view();
            if (z) zoomlist(static_cast<std::int16_t>(z));
        };
        // The views on the way, found with nothing to draw.
        number_of_objects = first_object_slot;
        start();
        std::vector<WindowRec> views{cur_win};
        for (const Step& st : steps) {
            objopts->scroll_single = st.share;
            panlist(static_cast<std::int16_t>(st.dx), static_cast<std::int16_t>(st.dy));
            views.push_back(cur_win);
        }
        // World (a, b) view pixels from a view's lower left corner: view x
        // 198.9 is column 199 and view y 0.9 row 99 (port row 100 - 1) at
        // zoom 0 and 1.
        std::vector<ObjectRec> v = scattered(41, 60, 2, 3, 5);
        for (const WindowRec& w : views) {
            const double px = (w.xr - w.xl) / 200;
            const auto at = [&](double a, double b, double da, double db) {
                return drav::test::line_rec(w.xl + a * px, w.yb + b * px, da * px, db * px);
            };
            v.push_back(at(198.9, 5, 0, 90));
            v.push_back(at(5, 0.9, 190, 0));
            v.push_back(at(120.2, 40.3, 90.4, 7.1));
            v.push_back(at(30.7, 60.1, 11.3, 52.9));
            v.push_back(at(-20.3, 30.2, 60.7, 9.9));
            v.push_back(at(90.1, -30.4, 7.7, 70.3));
            ObjectRec wide = at(197.7, 20.3, 9.1, 30.4);
            wide.b[obj::width] = 6;
            v.push_back(wide);
        }
        store(v);
        start();
        ASSERT_EQ(listavail(), 1);
        for (std::size_t k = 0; k < std::size(steps); ++k) {
            objopts->scroll_single = steps[k].share;
            panlist(static_cast<std::int16_t>(steps[k].dx), static_cast<std::int16_t>(steps[k].dy));
            ASSERT_EQ(cur_win.xl, views[k + 1].xl);
            ASSERT_EQ(cur_win.yb, views[k + 1].yb);
            const Pixels panned = screen();
            EXPECT_NE(panned[50 * 200 + 199], plat::white_pixel) << k;
            EXPECT_NE(panned[99 * 200 + 100], plat::white_pixel) << k;
            cleargraphics();
            const drav::test::PictureDiff d = drav::test::compare_pictures(panned, replay_whole());
            EXPECT_EQ(d.differ, 0) << k;
        }
    }
}

// The last column a pan to the right brings in is the window's last: there
// the pan leaves what a whole replay of the new view draws, where the old
// view's own last column showed something else. Here a line runs down the
// old view's last column in its upper half and one down the new view's in
// its lower half; a slanted one leaves through the new view's right edge.
TEST_F(ListPixels, APansLastExposedColumnIsTheWholeReplays) {
    const auto start = record_off_origin_view;
    objopts->scroll_pages = 4;
    objopts->scroll_single = 0.025;  // 5 canvas pixels of the 200
    number_of_objects = first_object_slot;
    start();
    const WindowRec before = cur_win;
    panlist(1, 0);
    const WindowRec after = cur_win;
    ASSERT_GT(after.xl, before.xl);
    // World (a, b) view pixels from a view's lower left corner: view x
    // 198.9 is column 199, view y b is row 99 - b.
    const auto at = [](const WindowRec& w, double a, double b, double da, double db) {
        const double px = (w.xr - w.xl) / 200;
        return drav::test::line_rec(w.xl + a * px, w.yb + b * px, da * px, db * px);
    };
    store({at(before, 198.9, 55.2, 0, 40.3), at(after, 198.9, 3.4, 0, 40.1), at(after, 150.3, 20.1, 80.7, 61.2)});
    start();
    ASSERT_EQ(listavail(), 1);
    panlist(1, 0);
    ASSERT_EQ(cur_win.xl, after.xl);
    const Pixels panned = screen();
    cleargraphics();
    const Pixels whole = replay_whole();
    // The new view's line inks the column's lower rows, and nothing its upper ones.
    EXPECT_NE(whole[80 * 200 + 199], plat::white_pixel);
    EXPECT_EQ(whole[20 * 200 + 199], plat::white_pixel);
    for (int y = 0; y < 100; ++y) EXPECT_EQ(panned[y * 200 + 199], whole[y * 200 + 199]) << "row " << y;
}

// A pan 8 canvas pixels right and 4 down in a view of 200 x 100: the strips
// brought in begin on the copy's 32-pixel squares (column 192, row 96) and
// fill the last, narrower square of each way; the old view's last column
// and foot row, where its lines were cut, lie in the squares before.
// Slanted lines leave the old view through both edges, thin and wide; what
// the pan leaves is a whole replay, ink in both strips.
TEST_F(ListPixels, APanWhoseStripBeginsOnASquaresEdgeLeavesAWholeReplay) {
    filled_widths();
    const auto start = record_off_origin_view;
    objopts->scroll_pages = 4;
    // A share of the 185 x 85 drawing area: iround(8.05) = 8 canvas pixels
    // across and iround(3.70) = 4 down.
    objopts->scroll_single = 0.0435;
    number_of_objects = first_object_slot;
    start();
    const WindowRec before = cur_win;
    // World (a, b) view pixels from the old view's lower left corner.
    const double px = (before.xr - before.xl) / 200;
    const auto at = [&](double a, double b, double da, double db) {
        return drav::test::line_rec(before.xl + a * px, before.yb + b * px, da * px, db * px);
    };
    std::vector<ObjectRec> v;
    for (int k = 0; k < 24; ++k) {
        // Out through the right edge, rising and falling by turns.
        ObjectRec right = at(186.3 + 0.53 * k, 4.7 + 3.9 * k, 21.1 + k, (k % 2 ? 1 : -1) * (0.7 + 1.3 * k));
        // Out through the foot.
        ObjectRec foot = at(6.1 + 7.7 * k, 12.4 - 0.31 * k, (k % 2 ? 1 : -1) * (0.9 + 1.7 * k), -19.3 - k);
        if (k % 6 == 5) right.b[obj::width] = foot.b[obj::width] = 5;
        v.push_back(right);
        v.push_back(foot);
    }
    store(v);
    start();
    ASSERT_EQ(listavail(), 1);
    panlist(1, -1);
    ASSERT_NEAR(cur_win.xl, before.xl + 8 * px, 1e-9);
    ASSERT_NEAR(cur_win.yb, before.yb - 4 * px, 1e-9);
    const Pixels panned = screen();
    int strip_ink = 0, foot_ink = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) {
            const bool ink = panned[static_cast<std::size_t>(y * 200 + x)] != plat::white_pixel;
            strip_ink += ink && x >= 192;
            foot_ink += ink && y >= 96;
        }
    EXPECT_GT(strip_ink, 20);
    EXPECT_GT(foot_ink, 20);
    cleargraphics();
    const drav::test::PictureDiff d = drav::test::compare_pictures(panned, replay_whole());
    EXPECT_EQ(d.differ, 0);
}

TEST_F(ListPixels, APanDrawsEverythingAgainWhenTheCopyNoLongerHoldsTheLastReplay) {
    store(drav::test::mixed_objects(300, 4));
    reset_on_screen = 1;
    show_objects(1, 1, first_object_slot);
    const std::function<void()> changes[] = {
        [] {},
        // An erase leaves a gap that only a whole replay closes.
        [] { showseg(mode_erase, first_object_slot + 3); },
        [] { deleteseg(first_object_slot + 4); },
        [] { setDravColor(colour_black, 0x8000, 0, 0); },
        [] { objopts->background_colour = colour_black; },
        [] { set_LevelVisible(1, 0); },
    };
    int step = 20;
    for (const auto& change : changes) {
        cleargraphics();
        replay_whole();
        change();
        move_view(step, 0);
        step = -step;
        EXPECT_EQ(scroll_sketchlist(), &change == &changes[0] ? 1 : 0);
    }
    buildcolormap();
    objopts->background_colour = colour_white;
    set_LevelVisible(1, 1);
    // Through the pan itself: the result is a whole replay's.
    showseg(mode_erase, first_object_slot + 5);
    objopts->scroll_pages = 4;
    objopts->scroll_single = 0.25;
    changezoomlimits();
    panlist(1, 0);
    const Pixels panned = screen();
    cleargraphics();
    replay_whole();
    EXPECT_TRUE(panned == screen());
    // Zoomed in, a pan moves by fractions of pixels: never moved.
    zoomlist(1);
    move_view(4, 0);
    EXPECT_EQ(scroll_sketchlist(), 0);
    // With the fast paths off nothing is moved either.
    zoomlist(-1);
    move_view(4, 0);
    plat::set_fast_lines(false);
    EXPECT_EQ(scroll_sketchlist(), 0);
}

// Pieces that cross the seams between bands, slanted and at every angle,
// filled and not, rectangles turned, circles and arcs centred near seams,
// lines on the copy's last column and last row, seen at every zoom and off
// the canvas origin: the replay in bands draws what one thread draws.
TEST_F(ListPixels, AReplayInBandsDrawsWhatOneThreadDraws) {
    const double W = 20;
    std::vector<ObjectRec> v = scattered(29, 160, 2, 3.5, 4);
    // World x 19.93 is pixel column 199.3, the last; y 0.07 is row
    // 100 - 0.7, the last. Black, drawn after everything else.
    v.push_back(drav::test::line_rec(19.93, 2.5, 0, 5));
    v.push_back(drav::test::line_rec(3.5, 0.07, 12, 0));
    store(v);
    filled_widths();
    record_view(W);
    cleargraphics();
    replay_whole();
    EXPECT_EQ(myCGrafPtr->pixel(199, 50), plat::black_pixel);
    EXPECT_EQ(myCGrafPtr->pixel(100, 99), plat::black_pixel);
    for (int z = 1; z <= maxzoom; ++z) {
        zoomlist(1);
        ASSERT_EQ(zoom, z);
        cleargraphics();
        replay_whole();
    }
    zoomlist(-maxzoom);
    ASSERT_EQ(zoom, 0);
    move_view(37, -23);
    cleargraphics();
    replay_whole();
    EXPECT_FALSE(drav::test::all_white(*myCGrafPtr));
}

// A whole redraw whose band threads replay each segment as soon as it is
// recorded draws and marks what the redraw replaying after its recording
// draws and marks: lines across band edges, filled outlines cut at the
// view's edges (kept by one band, drawn by every band they reach), a hidden
// level, at every zoom and off the origin.
TEST_F(ListPixels, AWholeRedrawReplayedAlongItsRecordingDrawsWhatTheReplayAfterItDraws) {
    std::vector<ObjectRec> v = scattered(53, 300, 3, 4.5, 3);
    for (std::size_t n = 0; n < v.size(); n += 29) v[n].b[obj::level] = 9;
    store(v);
    filled_widths();
    record_view(20);
    ASSERT_EQ(LevelShowable(9), 0);
    ASSERT_EQ(LevelShowable(1), 1);
    // What the canvas held before is cleared either way, in rows no segment
    // reaches too.
    const auto compare = [&](const char* where) {
        SCOPED_TRACE(where);
        smear();
        const Drawn after = redraw_in(1);
        EXPECT_FALSE(last_replay_along);
        smear();
        const Drawn along = redraw_in(5);
        EXPECT_TRUE(last_replay_along);
        EXPECT_EQ(last_replay_bands, 5);
        expect_same(after, along);
        EXPECT_EQ(listavail(), 1);
        EXPECT_FALSE(drav::test::all_white(*myCGrafPtr));
    };
    compare("zoom 0");
    for (int z = 1; z <= maxzoom; ++z) {
        zoomlist(1);
        ASSERT_EQ(zoom, z);
        compare("zoomed");
    }
    zoomlist(-maxzoom);
    move_view(-41, 17);
    compare("moved");
    // Left to the program, a drawing this small (300 objects) is redrawn and
    // replayed by the calling thread alone: no band thread is woken, or
    // started at all, for it.
    redraw_in(0);
    EXPECT_FALSE(last_replay_along);
    EXPECT_EQ(last_replay_bands, 1);
    sketchlist();
    EXPECT_EQ(last_replay_bands, 1);
}

// A whole redraw whose bands would go along its recording wakes no band
// thread while nothing is queued for them: a view beside the drawing (every
// object recorded, none shown) starts no round, and the drawing's own view
// starts one and draws what one thread draws. Where the recording is cut
// into chunks, the band threads are woken once, to record them.
TEST_F(ListPixels, BandsGoingAlongARecordingThatShowsNothingAreNeverWoken) {
    store(scattered(37, 1200, 2, 4, 3));
    filled_widths();
    record_view(20);
    pretend_record_workers(1);
    const auto redraw_uncleared = [](int bands) {
        replay_bands = bands;
        reset_on_screen = 1;
        show_objects(0, 1, first_object_slot);
        replay_bands = 0;
    };
    change_window(70, 90, 13, 13 + 20 * aspectratio, 1);
    changezoomlimits();
    const Pixels before = screen();
    const int rounds = plat::started_band_rounds();
    redraw_uncleared(5);
    EXPECT_TRUE(last_replay_along);
    EXPECT_EQ(plat::started_band_rounds(), rounds);
    EXPECT_TRUE(before == screen());
    pretend_record_workers(3);
    redraw_uncleared(5);
    pretend_record_workers(1);
    EXPECT_TRUE(last_replay_along);
    EXPECT_GT(last_redraw_chunks(), 1);
    EXPECT_EQ(plat::started_band_rounds(), rounds + 1);
    EXPECT_TRUE(before == screen());

    change_window(0, 20, 0, 20 * aspectratio, 1);
    changezoomlimits();
    cleargraphics();
    redraw_uncleared(1);
    const Pixels alone = screen();
    cleargraphics();
    const int shown_rounds = plat::started_band_rounds();
    redraw_uncleared(5);
    EXPECT_TRUE(last_replay_along);
    EXPECT_EQ(plat::started_band_rounds(), shown_rounds + 1);
    EXPECT_TRUE(alone == screen());
    pretend_record_workers(0);
}

// Items waiting in the bands' queues come before more of the work lent to
// the band threads: a thread back from the lent work walks them first,
// while their records are still in its caches. Here the lent work's first
// call holds its thread until every object is handed over (512: the queues
// are handed over every 64); that thread's next call finds both bands
// walked to the end of their queues. The round's other thread, where there
// is one, is kept inside the lent work meanwhile.
TEST_F(ListPixels, ItemsWaitingForTheBandsComeBeforeMoreLentWork) {
    if (plat::band_workers() == 1) GTEST_SKIP() << "one core: no band threads";
    const Drawn want = scattered_view(61, 512);
    struct Lent {
        std::atomic<int> calls{0};
        std::atomic<bool> queued{false}, seen{false}, done{false};
        std::array<std::uint32_t, 2> walked{};
    };
    static Lent lent;
    lent.calls = 0;
    lent.queued = lent.seen = lent.done = false;
    static thread_local bool holder = false;
    // Polled, 10 s at most: on a busy machine a thread may wait long to run.
    static constexpr auto poll_until = [](auto done) {
        for (int spins = 0; !done() && spins < 20000; ++spins)
            std::this_thread::sleep_for(std::chrono::microseconds(500));
    };
    bool (*const work)() = [] {
        if (lent.calls.fetch_add(1) == 0) {
            holder = true;
            poll_until([] { return lent.queued.load(); });
            return true;
        }
        if (holder) {
            holder = false;
            for (int k = 0; k < 2; ++k) lent.walked[static_cast<std::size_t>(k)] = band_items_walked(k);
            lent.seen = true;
            return false;
        }
        poll_until([] { return lent.done.load(); });
        return false;
    };
    cleargraphics();
    replay_bands = 2;
    ASSERT_TRUE(begin_replay_along(number_of_objects - first_object_slot, nullptr, 1));
    ASSERT_TRUE(lend_band_threads(work));
    // Both pool threads of the round in the lent work before anything is queued.
    const int threads = std::min(2, plat::band_workers() - 1);
    poll_until([threads] { return lent.calls.load() >= threads; });
    for (int i = first_object_slot; i < number_of_objects; ++i) replay_along(i);
    lent.queued = true;
    poll_until([] { return lent.seen.load(); });
    lent.done = true;
    end_band_loan();
    EXPECT_TRUE(end_replay_along(true));
    replay_bands = 0;
    EXPECT_TRUE(lent.seen);
    for (int k = 0; k < 2; ++k) {
        EXPECT_GT(band_items_walked(k), 0u) << "band " << k;
        EXPECT_EQ(lent.walked[static_cast<std::size_t>(k)], band_items_walked(k)) << "band " << k;
    }
    EXPECT_TRUE(want.pixels == screen());
}

// On a machine whose cores all look taken, whole redraws try the bands
// along their recording and the recording alone, and keep trying both (the
// cheaper mostly): each draws what the redraw on one thread draws.
TEST_F(ListPixels, BusyRedrawsTryBothWaysAndDrawTheSame) {
    if (plat::band_workers() == 1) GTEST_SKIP() << "one core: no bands to try";
    const Drawn want = scattered_view(17, 1300);
    plat::pretend_free_workers(1);
    const int busy_bands = std::max(1, plat::band_workers() / 2 - 1);
    std::vector<bool> along;
    for (int n = 0; n < 2 + plat::BusyChoice::retry + 1; ++n) {
        SCOPED_TRACE(n);
        expect_same(want, redraw_in(0));
        along.push_back(last_replay_along);
        if (last_replay_along) {
            EXPECT_EQ(last_replay_bands, busy_bands);
        }
    }
    plat::pretend_free_workers(0);
    // Whatever earlier busy redraws left the choice knowing (this process's
    // tests, or a machine really busy while they ran), each way is taken
    // within the first two and the retry after them.
    EXPECT_NE(std::count(along.begin(), along.end(), true), 0);
    EXPECT_NE(std::count(along.begin(), along.end(), false), 0);
}

// On a machine whose cores all look taken, the first redraw into new list
// memory (as after an open) says nothing of what either way costs: the
// next redraw still tries the bands, and the one after it, the bands now
// tried, tries the recording alone.
TEST_F(ListPixels, ABusyRedrawThatGotNewListMemoryIsNoMeasureOfEitherWay) {
    if (plat::band_workers() == 1) GTEST_SKIP() << "one core: no bands to try";
    store(scattered(23, 1300, 2, 4, 3));
    filled_widths();
    plat::pretend_free_workers(1);
    forget_busy_costs();
    const std::uint32_t got = list_blocks_got();
    record_view(20);
    EXPECT_GT(list_blocks_got(), got);
    EXPECT_TRUE(last_replay_along);
    std::vector<bool> along;
    for (int n = 0; n < 2; ++n) {
        reset_on_screen = 1;
        show_objects(1, 1, first_object_slot);
        along.push_back(last_replay_along);
    }
    plat::pretend_free_workers(0);
    forget_busy_costs();
    EXPECT_TRUE(along == std::vector<bool>({true, false}));
}

// A replay that comes while the bands replay along with a redraw's
// recording (from the redraw's key poll, say) ends their walk first, and
// the redraw replays everything once more at its end: its pixels and marks
// are those of a redraw without it.
TEST_F(ListPixels, AReplayInTheMiddleOfARedrawGoingAlongLeavesTheRedrawsPixels) {
    const Drawn want = scattered_view(71, 400);
    drav::test::on_escape_look(2, false, [] { sketchlist(); });
    const Drawn got = redraw_in(4);
    set_loop_services(LoopServices{});
    EXPECT_GE(drav::test::escape_looks.count, 2);
    EXPECT_TRUE(last_replay_along);
    expect_same(want, got);
}

// Rows no band draws in keep no pixels: the canvas of an empty drawing
// costs no memory, nor does the window it is copied to.
TEST_F(ListPixels, BandsNothingReachesLeaveTheirRowsUndrawn) {
    const auto replay_into_fresh_canvas = [] {
        ASSERT_TRUE(myCGrafPtr->resize(myCGrafPtr->width(), myCGrafPtr->height()));
        replay_bands = 7;
        sketchlist();
        replay_bands = 0;
        EXPECT_EQ(last_replay_bands, 7);
    };
    record_view(20);
    replay_into_fresh_canvas();
    EXPECT_TRUE(myCGrafPtr->blank());

    // Rows 9 to 18 of 100, in the first two of seven bands.
    store({drav::test::line_rec(3.1, 8.2, 3.6, 0.9)});
    record_view(20);
    replay_into_fresh_canvas();
    EXPECT_EQ(myCGrafPtr->pixel(31, 18), plat::black_pixel);
    EXPECT_NE(myCGrafPtr->drawn_row(12), nullptr);
    for (int y : {30, 60, myCGrafPtr->height() - 1}) EXPECT_EQ(myCGrafPtr->drawn_row(y), nullptr) << "row " << y;
}

// Short lines each within one block of 8 rows, as many in each of the top
// six blocks (port rows 3, 11, ..., 43): once a whole replay has weighed the
// view, two bands meet where half the weight lies above, at row 3 x 8.
TEST_F(ListPixels, TwoBandsMeetWhereHalfTheWeighedDrawingLiesAbove) {
    learn_band_costs = false;  // the weights alone
    six_blocks_of_lines();
    EXPECT_EQ(replay_in_two(), (std::vector<int>{0, 50, 100}));
    EXPECT_EQ(replay_in_two(), (std::vector<int>{0, 24, 100}));
}

// The same drawing, its bands said to take 1 ms and 3 ms: the rows of the
// first cost sqrt(1/4 / 1/2) of what they did, those of the second
// sqrt(3/4 / 1/2). Blocks 0-2 weigh 0.71 each and 3-5 1.22: half of the
// 5.80 lies above block 4, and the bands meet at row 32. Again 1 and 3 ms
// with the first's share 3.35 / 5.80: blocks 0-2 0.47, 3 0.81, 4-5 1.63,
// and half of 5.46 lies above block 5. What they draw stays the same.
TEST_F(ListPixels, BandsThatTookLongerGetFewerRowsNextTime) {
    six_blocks_of_lines();
    learn_band_costs = false;
    replay_in_two();
    EXPECT_EQ(replay_in_two(), (std::vector<int>{0, 24, 100}));
    cleargraphics();
    replay_bands = 1;
    sketchlist();
    const Pixels one = screen();
    EXPECT_FALSE(drav::test::all_white(*myCGrafPtr));
    learn_band_costs = true;
    band_walk_ms = [](int k) { return k == 0 ? 1.0 : 3.0; };
    EXPECT_EQ(replay_in_two(), (std::vector<int>{0, 24, 100}));
    EXPECT_EQ(replay_in_two(), (std::vector<int>{0, 32, 100}));
    EXPECT_EQ(replay_in_two(), (std::vector<int>{0, 40, 100}));
    EXPECT_TRUE(screen() == one);
}

// A whole replay cuts its bands where the drawing is, not in rows of one
// height: nearly everything here lies in the lowest fifth of the view, and
// the seams of seven bands follow it (each band keeps 8 rows of the 100),
// drawing what one thread draws. A view no whole replay has weighed yet is
// cut in rows of one height; into a fresh canvas the replay weighs its own
// segments first.
TEST_F(ListPixels, WholeReplaysCutTheirBandsWhereTheDrawingIs) {
    learn_band_costs = false;  // the weights alone
    std::vector<ObjectRec> v;
    std::mt19937 rng(41);
    std::uniform_real_distribution<double> ux(0.3, 19.7), uy(0.3, 1.7), d(-0.6, 0.6);
    for (int n = 0; n < 1400; ++n) v.push_back(drav::test::line_rec(ux(rng), uy(rng), d(rng), 0.4 * d(rng)));
    // A few slanted lines across the view, over band edges wherever they are.
    for (int n = 0; n < 6; ++n) v.push_back(drav::test::line_rec(1.1 + 3 * n, 0.4, 1.3, 9.1));
    store(v);
    const auto seams = [] {
        std::vector<int> s;
        for (int k = 0; k <= last_replay_bands; ++k) s.push_back(last_replay_seam(k));
        return s;
    };
    const std::vector<int> even{0, 14, 28, 42, 57, 71, 85, 100};
    const std::vector<int> weighed{0, 52, 60, 68, 76, 84, 92, 100};
    const auto replay_in_seven = [] {
        cleargraphics();
        replay_bands = 7;
        sketchlist();
        replay_bands = 0;
        EXPECT_EQ(last_replay_bands, 7);
    };

    replay_bands = 1;
    record_view(20);
    replay_in_seven();
    EXPECT_EQ(seams(), even) << "the view was not weighed yet";
    replay_whole();
    EXPECT_EQ(seams(), weighed);
    EXPECT_FALSE(drav::test::all_white(*myCGrafPtr));

    // Another view: rows of one height until a whole replay has weighed it.
    replay_bands = 1;
    record_view(24);
    replay_in_seven();
    EXPECT_EQ(seams(), even);
    replay_whole();
    EXPECT_EQ(seams(), weighed);

    // Part of the view replayed leaves the whole view's weights as they were.
    replay_bands = 7;
    replay_area(plat::Rect{10, 20, 30, 120});
    replay_whole();
    EXPECT_EQ(seams(), weighed);

    // A whole redraw whose bands go along its recording weighs the view for
    // the next replay.
    replay_bands = 1;
    record_view(20);
    redraw_in(7);
    EXPECT_TRUE(last_replay_along);
    replay_in_seven();
    EXPECT_EQ(seams(), weighed);

    // Into a canvas with rows never written, weighed at once.
    replay_bands = 1;
    record_view(20);
    ASSERT_TRUE(myCGrafPtr->resize(myCGrafPtr->width(), myCGrafPtr->height()));
    replay_bands = 7;
    sketchlist();
    replay_bands = 0;
    EXPECT_EQ(seams(), weighed);
    EXPECT_NE(myCGrafPtr->drawn_row(90), nullptr);
}

// The redraw from the list clears the copy and replays the list; in bands,
// each band clears its own rows, those no segment reaches too: the pixels
// are those of the clear and the replay on one thread, into a canvas with
// rows never written too.
TEST_F(ListPixels, AClearAndReplayInBandsDrawsWhatTheClearAndOneThreadDraw) {
    // Turned rectangles, slanted lines and a wide line or two, all in the
    // lowest three fifths of the view (10 high) but one line near the top.
    std::vector<ObjectRec> v;
    std::mt19937 rng(53);
    std::uniform_real_distribution<double> ux(-0.5, 20.5), uy(-0.5, 5.5), d(-0.8, 0.8), turn(0, 6.28);
    for (int n = 0; n < 1200; ++n) {
        ObjectRec r = n % 2 ? drav::test::rect_rec(ux(rng), uy(rng), 0.3 + std::abs(d(rng)), 0.2 + std::abs(d(rng)), turn(rng))
                            : drav::test::line_rec(ux(rng), uy(rng), d(rng), d(rng));
        if (n % 97 == 1) r.b[obj::width] = 5;
        set_obj_kind_colour(r, obj_kind(r), 11 + 37 * n % 240);
        v.push_back(r);
    }
    v.push_back(drav::test::line_rec(2.3, 9.6, 14.1, 0.2));
    store(v);
    filled_widths();
    record_view(20);
    smear();
    replay_bands = 1;
    clear_and_sketchlist();
    EXPECT_EQ(last_replay_bands, 1);
    const Pixels single = screen();
    EXPECT_EQ(myCGrafPtr->pixel(5, 10), plat::white_pixel) << "the smear is cleared";
    for (int bands : {7, 3}) {
        smear();
        replay_bands = bands;
        clear_and_sketchlist();
        EXPECT_EQ(last_replay_bands, bands);
        const Pixels banded = screen();
        ASSERT_EQ(single.size(), banded.size());
        std::size_t differ = 0;
        for (std::size_t k = 0; k < single.size(); ++k) differ += single[k] != banded[k];
        EXPECT_EQ(differ, 0u) << bands << " bands";
    }
    ASSERT_TRUE(myCGrafPtr->resize(myCGrafPtr->width(), myCGrafPtr->height()));
    replay_bands = 7;
    clear_and_sketchlist();
    replay_bands = 0;
    EXPECT_EQ(last_replay_bands, 7);
    EXPECT_TRUE(screen() == single);
}

// Stroke letters go to the list as runs of lines, and straight to the copy
// as runs too: turned texts and one running past the view's edge look the
// same both ways.
// A text: its origin, character size, turn, font and characters.
struct TextCase {
    double x, y, w, h, t;
    int font;
    const char* s;
};

// The texts' records, each followed by its continuation where it needs one.
template <std::size_t N>
std::vector<ObjectRec> text_records(const TextCase (&texts)[N]) {
    std::vector<ObjectRec> v;
    for (const TextCase& t : texts) {
        ObjectRec r = drav::test::text_rec(t.x, t.y, t.w, t.h);
        set_text_info(r, t.font, 4, false);
        set_rec_f64(r, obj::rotation, t.t);
        ObjectRec tail{};
        const bool two = set_text_chars(r, tail, t.s) != 0;
        v.push_back(r);
        if (two) v.push_back(tail);
    }
    return v;
}

// The strokes of text `text` taken one by one as its font gives them: each
// character starts 1.5 widths along from the last, each stroke's step is
// scaled by the size and turned. stroke(up, px, py, nx, ny) is told each
// move of the pen.
template <class Stroke>
void walk_strokes(const TextCase& text, Stroke&& stroke) {
    const auto [x, y, w, h, t, font, s] = text;
    std::int16_t hardware = 0;
    loadfont(static_cast<std::int16_t>(font), 0, &hardware, nullptr);
    const double sx = w / stk_xsize(), sy = h / stk_ysize(), c = std::cos(t), sn = std::sin(t);
    double x0 = x, y0 = y;
    for (std::int16_t i = 0; i < static_cast<std::int16_t>(std::strlen(s));) {
        double px = x0, py = y0;
        std::int16_t count = 0;
        startstk(s, &i, &count);
        for (std::int16_t k = 0; k < count; ++k) {
            double dx = 0, dy = 0;
            std::int16_t up = 0;
            getstk(&dx, &dy, &up);
            dx *= sx;
            dy *= sy;
            if (t != 0) {
                const double rx = dx * c - dy * sn;
                dy = dx * sn + dy * c;
                dx = rx;
            }
            const double nx = px + dx, ny = py + dy;
            stroke(up != 0, px, py, nx, ny);
            px = nx;
            py = ny;
        }
        x0 += 1.5 * w * c;
        y0 += 1.5 * w * sn;
    }
}

// Texts in four fonts, turned, off the origin, one running out of the
// views the tests record.
const TextCase texts_in_four_fonts[] = {
    {-2.37, 0.44, 0.41, 0.67, 0.23, 1, "Kitchen 11.25 m2 - tiles 300 x 300 (rev C) #48"},
    {0.62, 6.68, 0.52, 0.81, 5.9, 7, "Stair 14 risers at 185 mm"},
    {3.84, -1.03, 0.93, 1.5, 0.61, 11, "beyond the edge of the view, and on past it"},
    {1.14, 3.71, 0.47, 0.73, 0, 12, "Note: check on site @ 1:20"},
};

// A symbol of two texts in fonts 7 and 11 (the first turned, the second
// reading label) placed count times off the origin, turned, at unequal
// scales and the second mirrored, placement k given style style(k) (-1:
// the record's own). None when the symbol could not be made.
std::vector<ObjectRec> placed_text_symbols(const char* label, const char* library, int count, int (*style)(int)) {
    ObjectRec tail{};
    ObjectRec note = drav::test::text_rec(0.2, 0.3, 0.21, 0.33);
    set_rec_f64(note, obj::rotation, 0.3);
    set_text_info(note, 7, 4, false);
    ObjectRec words = drav::test::text_rec(0.4, 1.1, 0.17, 0.26);
    set_text_info(words, 11, 4, false);
    if (set_text_chars(note, tail, "Bath 2.5 m2") != 0 || set_text_chars(words, tail, label) != 0) return {};
    const std::int16_t n = drav::test::work_symbol({note, words}, 3, 2, library);
    if (n < 0) return {};
    std::vector<ObjectRec> v;
    for (int k = 0; k < count; ++k) {
        ObjectRec sym =
            drav::test::symbol_ref(n, 2.9 + 2.3 * k, 1.6 + 1.1 * k, 0.7 + 0.53 * k, (k == 1 ? -1 : 1) * 1.35);
        set_rec_f64(sym, obj::rotation, 0.37 + 1.9 * k);
        if (const int s = style(k); s >= 0) sym.b[obj::style] = static_cast<std::uint8_t>(s);
        v.push_back(sym);
    }
    return v;
}

using drav::test::ProgramFonts;

TEST_F(ListPixels, StrokeTextFromTheListLooksAsDrawnDirectly) {
    const ProgramFonts fonts;
    swaper |= sw_stroke_text;
    const struct {
        double x, y, w, h, t;
        const char* s;
    } texts[] = {
        {1.37, 2.14, 0.63, 0.99, 0.37, "Wall A-17 & 4'6\""},
        {6.62, 9.18, 0.71, 1.12, 5.1, "@Qg%8$ m2"},
        {14.84, 6.03, 0.76, 1.28, 0, "beyond the edge"},
    };
    std::vector<ObjectRec> v;
    for (const auto& t : texts) {
        ObjectRec r = drav::test::text_rec(t.x, t.y, t.w, t.h);
        set_rec_f64(r, obj::rotation, t.t);
        ObjectRec tail{};
        ASSERT_EQ(set_text_chars(r, tail, t.s), 0);
        v.push_back(r);
    }
    store(v);
    reset_on_screen = 1;
    show_objects(1, 1, first_object_slot);
    ASSERT_EQ(listavail(), 1);
    const Pixels from_list = screen();
    termlist();
    cleargraphics();
    for (std::int16_t i = first_object_slot; i < number_of_objects; ++i) {
        get_info(i);
        cumstgs(i);
        show(mode_draw, &info);
    }
    const drav::test::PictureDiff d = drav::test::compare_pictures(from_list, screen());
    EXPECT_GT(d.ink, 450);
    EXPECT_EQ(d.differ, 0);
}

// Long texts (their strokes gathered many characters at a time), turned,
// off the origin and one running out of the view: recorded into the list
// and drawn with the list off, each gives the pixels of its strokes drawn
// one line at a time from the font.
TEST_F(ListPixels, ATextsStrokesAreTheLinesOfItsCharactersOneByOne) {
    const ProgramFonts fonts;
    swaper |= sw_stroke_text;
    const TextCase texts[] = {
        {0.37, 0.44, 0.041, 0.067, 0.23, 1,
         "Kitchen 11.25 m2 - tiles 300 x 300, extract fan to outside wall, see detail 7 @ 1:20 (rev C) #48"},
        {0.62, 2.68, 0.052, 0.081, 5.9, 2, "Stair 14 risers at 185 mm, going 250 mm, handrail one side at 900 mm"},
        {3.84, 1.03, 0.093, 0.15, 0.61, 3, "beyond the edge of the view, and on past it for a while yet"},
        {0.14, 1.71, 0.047, 0.073, 0, 1, "Note: all dimensions to be checked on site before fabrication starts"},
        // An odd count of characters of very unequal length, some lifting
        // the pen between strokes, blanks among them and last.
        {1.93, 2.27, 0.061, 0.094, 2.7, 2, "%i@ .W:m;8 %!  "},
        {4.21, 0.63, 0.072, 0.11, 0.9, 3, "  ,i"},
        {2.58, 0.31, 0.083, 0.13, 0, 1, "@"},
        {3.12, 2.37, 0.091, 0.14, 0.4, 1, "W"},
        {4.66, 2.41, 0.077, 0.12, 0, 2, "L"},
        {5.03, 1.38, 0.069, 0.11, 5.1, 3, "7"},
        {1.21, 0.29, 0.074, 0.12, 0, 1, "V"},
    };
    const std::uint32_t marks = stk_question_marks();
    std::vector<ObjectRec> v = text_records(texts);
    store(v);
    // Recorded with the baseline's instructions and, where the processor
    // has them, the wider ones.
    const bool wide_here = wide_strokes;
    // Each text's segment limits, and those of its pen-down strokes' ends in
    // canvas pixels (xl xr yb yt).
    using Box = std::array<int, 4>;
    const auto recorded_boxes = [] {
        std::vector<Box> boxes;
        for (std::int16_t i = first_object_slot; i < number_of_objects; ++i) {
            get_info(i);
            if (obj_kind(info) != ok_text) continue;
            const SegBox* b = seg_box(i);
            boxes.push_back(b ? Box{b->xl, b->xr, b->yb, b->yt} : Box{});
        }
        return boxes;
    };
    const auto strokes_box = [](const TextCase& t) {
        Box b{32767, -32767, 32767, -32767};
        walk_strokes(t, [&b](bool up, double px, double py, double nx, double ny) {
            if (up) return;
            for (const auto& [x, y] : {std::pair{px, py}, std::pair{nx, ny}}) {
                const int cx = canvas_pixel(x * pwvxm + pwvxa), cy = canvas_pixel(y * pwvym + pwvya);
                b = {std::min(b[0], cx), std::max(b[1], cx), std::min(b[2], cy), std::max(b[3], cy)};
            }
        });
        return b;
    };
    std::vector<std::pair<const char*, Pixels>> from_list;
    for (const bool wide : {false, true}) {
        if (wide && !wide_here) continue;
        wide_strokes = wide;
        record_view(6);
        from_list.emplace_back(wide ? "wider instructions" : "baseline instructions", screen());
        const std::vector<Box> boxes = recorded_boxes();
        ASSERT_EQ(boxes.size(), std::size(texts));
        for (std::size_t k = 0; k < boxes.size(); ++k) {
            if (k == 2) continue;  // the one running out of the view
            EXPECT_EQ(boxes[k], strokes_box(texts[k])) << from_list.back().first << ", text " << k;
        }
    }
    wide_strokes = wide_here;
    termlist();
    cleargraphics();
    for (std::int16_t i = first_object_slot; i < number_of_objects; ++i) {
        get_info(i);
        if (obj_kind(info) != ok_text) continue;
        cumstgs(i);
        show(mode_draw, &info);
    }
    const Pixels direct = screen();
    // Each stroke as a line of its own: the character's origin steps 1.5
    // widths along the text, a stroke's step scaled by the size and turned.
    cleargraphics();
    curlwidth = 0;
    setlstyle(solidstyle);
    setscreencolor(static_cast<std::int16_t>(obj_colour(v[0])));
    for (const auto& t : texts)
        walk_strokes(t, [](bool up, double px, double py, double nx, double ny) {
            if (up) return;
            move_abs(px, py);
            line_abs(nx, ny);
        });
    const Pixels strokes = screen();
    EXPECT_EQ(stk_question_marks(), marks);
    EXPECT_EQ(drav::test::compare_pictures(direct, strokes).differ, 0);
    // Where a line leaves the view, the list (clipped at its canvas) and
    // the direct drawing (clipped at the view) may end a pixel apart on the
    // view's edge: that frame is left out of the list's comparison.
    const auto inner = without_frame;
    for (const auto& [how, pixels] : from_list) {
        SCOPED_TRACE(how);
        const drav::test::PictureDiff listed = drav::test::compare_pictures(inner(pixels), inner(strokes));
        EXPECT_GT(listed.ink, 600);
        EXPECT_EQ(listed.differ, 0);
    }
}

// Placed symbols of a filled wide line, a plain line and texts (one turned)
// are segments whose plain lines lie among filled pieces: turned, scaled
// unequally and mirrored, in a view off the origin, their replay at every
// zoom (on one thread, in bands, each segment alone in every mode) gives the
// general path's pixels.
TEST_F(ListPixels, PlainLinesAmongTheFilledPiecesOfSymbolsGiveTheGeneralPathsPixels) {
    const ProgramFonts fonts;
    swaper |= sw_stroke_text | sw_symbols_expanded;
    filled_widths();
    init_symbols();
    ObjectRec rail = drav::test::line_rec(0.1, 1.7, 2.6, 0.15);
    rail.b[obj::width] = 5;
    ObjectRec edge = drav::test::line_rec(0, 0, 3, 0.4);
    set_obj_kind_colour(edge, ok_line, 131);
    ObjectRec tail{};
    ObjectRec note = drav::test::text_rec(0.2, 0.3, 0.21, 0.33);
    set_rec_f64(note, obj::rotation, 0.3);
    ASSERT_EQ(set_text_chars(note, tail, "Kitchen 11.25 m2 - tiles"), 0);
    ObjectRec label = drav::test::text_rec(0.4, 1.1, 0.17, 0.26);
    ASSERT_EQ(set_text_chars(label, tail, "WC 3"), 0);
    const std::int16_t n = drav::test::work_symbol({rail, edge, note, label}, 3, 2, "pieces.lib");
    ASSERT_GE(n, 0);
    std::vector<ObjectRec> v;
    for (int k = 0; k < 9; ++k) {
        const double sx = 0.7 + 0.13 * k, sy = (k % 3 == 1 ? -1 : 1) * (1.25 - 0.09 * k);
        ObjectRec s = drav::test::symbol_ref(n, -2.9 + 2.3 * k, -1.6 + 1.1 * k, sx, sy);
        s.b[obj::width] = 0;  // the pieces keep their own widths
        s.b[obj::style] = 0;
        set_rec_f64(s, obj::rotation, 0.37 * k);
        v.push_back(s);
    }
    store(v);
    expect_fast_draws_general([] {
        record_view(20, -3.7, -2.3);
        return replays_at_every_zoom(2);
    });
    swaper &= static_cast<std::uint16_t>(~sw_symbols_expanded);
}

// Symbols whose filled piece comes after pieces in two other colours, each
// placed after plain lines in a colour of their own: the whole replay meets
// the filled piece with the colours' lines still waiting to be drawn.
TEST_F(ListPixels, AFilledPieceAfterPiecesInOtherColoursGivesTheGeneralPathsPixels) {
    const ProgramFonts fonts;
    swaper |= sw_stroke_text | sw_symbols_expanded;
    filled_widths();
    init_symbols();
    ObjectRec edge = drav::test::line_rec(0, 0, 3, 0.4);
    set_obj_kind_colour(edge, ok_line, 131);
    ObjectRec tail{};
    ObjectRec label = drav::test::text_rec(0.4, 1.1, 0.17, 0.26);
    set_obj_kind_colour(label, ok_text, 77);
    ASSERT_EQ(set_text_chars(label, tail, "WC 3"), 0);
    ObjectRec rail = drav::test::line_rec(0.1, 1.7, 2.6, 0.15);
    rail.b[obj::width] = 5;
    set_obj_kind_colour(rail, ok_line, 203);
    const std::int16_t n = drav::test::work_symbol({edge, label, rail}, 3, 2, "late.lib");
    ASSERT_GE(n, 0);
    std::vector<ObjectRec> v;
    for (int k = 0; k < 7; ++k) {
        ObjectRec plain = drav::test::line_rec(-3.1 + 2.1 * k, 2.3 - 0.7 * k, -1.2 + 2.3 * k, -0.4 + 0.9 * k);
        set_obj_kind_colour(plain, ok_line, 20 + 31 * k);
        v.push_back(plain);
        ObjectRec s = drav::test::symbol_ref(n, -2.7 + 2.2 * k, -1.3 + 1.05 * k, 0.8 + 0.11 * k, 1.3 - 0.08 * k);
        s.b[obj::width] = 0;  // the pieces keep their own widths and colours
        s.b[obj::style] = 0;
        set_obj_kind_colour(s, ok_symbol, 0);
        set_rec_f64(s, obj::rotation, 0.41 * k);
        v.push_back(s);
    }
    store(v);
    expect_fast_draws_general([] {
        record_view(20, -3.7, -2.3);
        return replays_at_every_zoom(3);
    });
    swaper &= static_cast<std::uint16_t>(~sw_symbols_expanded);
}

// Texts whose characters' origins lie inside the canvas and whose strokes
// reach past its edge (right, top, turned past the left, below the bottom),
// plain and dashed: every line recorded ends on the canvas, cut at its edge.
TEST_F(ListPixels, TextsReachingPastTheCanvasAreCutAtItsEdge) {
    const ProgramFonts fonts;
    swaper |= sw_stroke_text;
    record_view(6, 0.3, 0.2);
    const WindowRec w = clpcur_win;
    const TextCase texts[] = {
        {w.xr - 6.58, 1.37, 0.53, 0.81, 0, 1, "WC 3 - W4"},
        {2.21, w.yt - 0.71, 0.47, 1.19, 0.07, 7, "Stair 14"},
        {w.xl + 8.63, 0.62, 0.61, 0.93, 3.2, 11, "D 14 - 900"},
        {1.3, w.yb + 0.09, 0.55, 0.87, 0.02, 12, "gypsy jig"},
    };
    for (const TextCase& t : texts) {
        const double last = 1.5 * t.w * (std::strlen(t.s) - 1.0);
        for (const double x : {t.x, t.x + last * std::cos(t.t)}) EXPECT_TRUE(x > w.xl && x < w.xr) << t.s;
        for (const double y : {t.y, t.y + last * std::sin(t.t)}) EXPECT_TRUE(y > w.yb && y < w.yt) << t.s;
        bool past = false;
        walk_strokes(t, [&](bool, double, double, double x, double y) {
            past = past || x < w.xl || x > w.xr || y < w.yb || y > w.yt;
        });
        EXPECT_TRUE(past) << t.s;
    }
    std::vector<ObjectRec> v = text_records(texts);
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        ObjectRec r = v[i];
        r.b[obj::style] = 5;
        v.push_back(r);
    }
    store(v);
    record_view(6, 0.3, 0.2);
    const auto pixel = [](double x, double y) {
        return std::array<int, 2>{canvas_pixel(x * pwvxm + pwvxa), canvas_pixel(y * pwvym + pwvya)};
    };
    const auto a = pixel(w.xl, w.yb), b = pixel(w.xr, w.yt);
    for (std::int16_t i = first_object_slot; i < number_of_objects; ++i) {
        int lines = 0;
        startinq(i);
        std::uint8_t r[10];
        while (inqseg(r)) {
            if ((seg_word(r, 0) & 15) != seg_line) continue;
            ++lines;
            for (int k = 1; k < 5; k += 2) {
                const int x = std::int16_t(seg_word(r, k)), y = std::int16_t(seg_word(r, k + 1));
                EXPECT_TRUE(x >= std::min(a[0], b[0]) && x <= std::max(a[0], b[0]) && y >= std::min(a[1], b[1]) &&
                            y <= std::max(a[1], b[1]))
                    << i << ": " << x << " " << y;
            }
        }
        EXPECT_GT(lines, 6) << i;
    }
}

// Texts in four fonts, turned, off the origin, one running out of the view,
// and texts placed in a symbol mirrored and at unequal scales: at every view
// (zoomed in, panned, zoomed back out) the texts recorded into the list give
// the pixels of the same texts drawn with the list off, inside the view's
// frame. A font file changed and read anew between two recordings gives its
// new strokes in both.
TEST_F(ListPixels, TextsRecordedAtEveryViewLookAsDrawnDirectly) {
    const ProgramFonts fonts;
    swaper |= sw_stroke_text | sw_symbols_expanded;
    init_symbols();
    const auto& texts = texts_in_four_fonts;
    std::vector<ObjectRec> v = text_records(texts);
    const std::vector<ObjectRec> symbols = placed_text_symbols("WC 3", "texts.lib", 3, [](int) { return -1; });
    ASSERT_FALSE(symbols.empty());
    v.insert(v.end(), symbols.begin(), symbols.end());
    store(v);
    // Where a line leaves the view, the list (clipped at its canvas) and
    // the direct drawing (clipped at the view) may end a pixel apart on the
    // view's edge: that frame is left out.
    const auto inner = without_frame;
    // Each free text lying inside the canvas holds one line record for each
    // pen-down stroke of its characters, each end the canvas pixel of where
    // the strokes taken one by one put the pen.
    const auto strokes_recorded = [&] {
        int checked = 0;
        std::int16_t index = first_object_slot;
        for (const auto& t : texts) {
            const auto pixel = [](double x, double y) {
                return std::array<int, 2>{canvas_pixel(x * pwvxm + pwvxa), canvas_pixel(y * pwvym + pwvya)};
            };
            std::vector<std::array<int, 4>> want;
            bool inside = true;
            walk_strokes(t, [&](bool up, double px, double py, double nx, double ny) {
                inside =
                    inside && nx >= clpcur_win.xl && nx <= clpcur_win.xr && ny >= clpcur_win.yb && ny <= clpcur_win.yt;
                if (up) return;
                const auto a = pixel(px, py), b = pixel(nx, ny);
                want.push_back({a[0], a[1], b[0], b[1]});
            });
            std::vector<std::array<int, 4>> got;
            startinq(index);
            std::uint8_t b[10];
            while (inqseg(b))
                if ((seg_word(b, 0) & 15) == seg_line)
                    got.push_back({std::int16_t(seg_word(b, 1)), std::int16_t(seg_word(b, 2)),
                                   std::int16_t(seg_word(b, 3)), std::int16_t(seg_word(b, 4))});
            if (inside) {
                EXPECT_TRUE(got == want) << t.s;
                // The segment's box reaches the ends of its lines.
                int xl = 32767, xr = -32767, yb = 32767, yt = -32767;
                for (const auto& l : want) {
                    xl = std::min({xl, l[0], l[2]});
                    xr = std::max({xr, l[0], l[2]});
                    yb = std::min({yb, l[1], l[3]});
                    yt = std::max({yt, l[1], l[3]});
                }
                const SegBox* box = seg_box(index);
                EXPECT_TRUE(box && std::vector<int>({box->xl, box->xr, box->yb, box->yt}) ==
                                       std::vector<int>({xl, xr, yb, yt}))
                    << t.s;
                ++checked;
            }
            get_info(index);
            index = static_cast<std::int16_t>(index + 1 + (text_continued(info) ? 1 : 0));
        }
        return checked;
    };
    // The view W wide from (xl, yb), recorded (its strokes checked), and
    // drawn from the list and with the list off.
    const auto both_ways = [&](double W, double xl, double yb, bool compare) {
        record_view(W, xl, yb);
        EXPECT_GE(strokes_recorded(), 2) << W << " " << xl << " " << yb;
        const Pixels from_list = inner(screen());
        termlist();
        cleargraphics();
        reset_on_screen = 1;
        show_objects(1, 1, first_object_slot);
        const Pixels direct = inner(screen());
        const drav::test::PictureDiff d = drav::test::compare_pictures(from_list, direct);
        EXPECT_GT(d.ink, 300) << W << " " << xl << " " << yb;
        if (compare) {
            EXPECT_EQ(d.differ, 0) << W << " " << xl << " " << yb;
        }
        return direct;
    };
    const std::uint32_t marks = stk_question_marks();
    const Pixels wide = both_ways(14, -3.1, -2.3, true);
    both_ways(5.3, 0.7, 0.35, true);
    // Here lines leaving the view part by more than the frame's pixel.
    both_ways(5.3, 2.45, 1.9, false);
    EXPECT_TRUE(both_ways(14, -3.1, -2.3, true) == wide);
    EXPECT_EQ(stk_question_marks(), marks);

    // Font 1's strokes become font 12's, read anew.
    drav::test::give_font_strokes_of(1, 12);
    EXPECT_FALSE(both_ways(14, -3.1, -2.3, true) == wide);
    swaper &= static_cast<std::uint16_t>(~sw_symbols_expanded);
}

// Every record (limits, attribute and lines) of every segment and each
// segment's box, in order.
std::vector<std::vector<int>> list_contents() {
    std::vector<std::vector<int>> out;
    for (std::int16_t i = first_object_slot; i < number_of_objects; ++i) {
        std::vector<int> seg;
        if (const SegBox* box = seg_box(i)) seg = {box->xl, box->xr, box->yb, box->yt, box->filled};
        startinq(i);
        std::uint8_t b[10];
        while (inqseg(b))
            for (int w = 0; w < 5; ++w) seg.push_back(seg_word(b, w));
        out.push_back(std::move(seg));
    }
    return out;
}

// Every byte the list holds for its objects: the control entries' flags and
// counts, the segments' boxes and primitive records, and how many records
// were written in all.
std::vector<std::uint8_t> whole_list() {
    std::vector<std::uint8_t> out;
    const auto add = [&](const void* p, std::size_t n) {
        const auto* b = static_cast<const std::uint8_t*>(p);
        out.insert(out.end(), b, b + n);
    };
    // Object by object, wherever in the blocks each segment lies: the
    // objects on the canvas beyond the view are recorded after the rest.
    for (int i = first_object_slot; i < number_of_objects; ++i) {
        const SegCtrlRec* e = seg_entry(i);
        if (!e) continue;
        const std::uint16_t flags = seg_word(e->b, 0), count = seg_word(e->b, 3);
        add(&flags, sizeof flags);
        add(&count, sizeof count);
        if (!(flags & 0x8000)) continue;
        if (const SegBox* b = seg_box(i)) add(b, sizeof *b);
        int block = seg_word(e->b, 1), rec = seg_word(e->b, 2);
        for (int n = 0; n < count; ++n) {
            const SegPrimRec* r = seg_record(block, rec);
            EXPECT_NE(r, nullptr) << "object " << i;
            if (!r) break;
            add(r->b, 10);
            if (++rec == seg_recs_per_block) rec = 0, ++block;
        }
    }
    // Nothing recorded twice: every record written belongs to one segment.
    const std::uint64_t bytes = list_records_written() * 10;
    const std::uint32_t size = static_cast<std::uint32_t>(bytes);
    add(&size, sizeof size);
    return out;
}

// Texts drawn with dash patterns (each its own, or a symbol's for all its
// texts, so that the cut goes on from character to character and from text
// to text), turned, off the origin, running out of the view, placed in
// symbols mirrored and at unequal scales, and enough long texts, solid and
// dashed, that many run on over the end of a list block: at every view,
// recorded again into the blocks kept, the list holds record for record
// what it holds when each line goes to the list one by one through the
// driver table (where nothing is taken a text at a time).
TEST_F(ListPixels, DashedTextsAreRecordedAsTheirLinesOneByOne) {
    const ProgramFonts fonts;
    swaper |= sw_stroke_text | sw_symbols_expanded;
    init_symbols();
    const TextCase small[] = {
        {7.31, 2.05, 0.083, 0.131, 1.17, 1, "small print: the dash stops below a pixel, then goes on solid"}};
    std::vector<ObjectRec> v = text_records(texts_in_four_fonts);
    const std::vector<ObjectRec> last = text_records(small);
    v.insert(v.end(), last.begin(), last.end());
    const std::uint8_t styles[] = {3, 5, 7, 9, 9};
    for (std::size_t k = 0, i = 0; k < std::size(styles); ++k, ++i) {
        v[i].b[obj::style] = styles[k];
        if (text_continued(v[i])) ++i;
    }
    const std::vector<ObjectRec> symbols =
        placed_text_symbols("WC 3 & store", "dashes.lib", 4, [](int k) { return 3 + 2 * k; });
    ASSERT_FALSE(symbols.empty());
    v.insert(v.end(), symbols.begin(), symbols.end());
    for (int k = 0; k < 40; ++k) {
        const TextCase line[] = {
            {-2.9 + 0.31 * k, -1.7 + 0.37 * k, 0.097 + 0.002 * k, 0.151, 0.013 * k, 1 + k % 3 * 6,
             "Wall type W3: 100 blockwork, 75 cavity fill, 102 facing brick; ties at 450 centres #"}};
        std::vector<ObjectRec> r = text_records(line);
        r[0].b[obj::style] = static_cast<std::uint8_t>(k % 3 == 0 ? 0 : 3 + 2 * (k % 4));
        v.insert(v.end(), r.begin(), r.end());
    }
    store(v);
    ASSERT_EQ(patopen, 1);
    const std::uint32_t marks = stk_question_marks();
    // The lines handed over one at a time: no recorder takes more at once.
    const auto one_by_one = [](double x1, double y1, double x2, double y2) { _growseg(x1, y1, x2, y2); };
    const double views[][3] = {{14, -3.1, -2.3}, {5.3, 0.7, 0.35}, {5.3, 2.45, 1.9}, {1.7, 7.2, 2.1}, {31, -9.4, -6.2}};
    for (const auto& w : views) {
        record_view(w[0], w[1], w[2]);
        reset_on_screen = 1;
        show_objects(1, 1, first_object_slot);
        complete_list();
        const std::vector<std::vector<int>> listed = list_contents();
        const int blocks = seg_blocks_used(), last = seg_records_in_last_block();
        listdriver.growseg = one_by_one;
        record_view(w[0], w[1], w[2]);
        listdriver.growseg = _growseg;
        const std::vector<std::vector<int>> single = list_contents();
        EXPECT_EQ(blocks, seg_blocks_used());
        EXPECT_EQ(last, seg_records_in_last_block());
        ASSERT_EQ(listed.size(), single.size());
        std::size_t lines = 0;
        for (std::size_t i = 0; i < listed.size(); ++i) {
            EXPECT_TRUE(listed[i] == single[i]) << "object " << i << " view " << w[0] << " " << w[1] << " " << w[2];
            lines += single[i].size() / 5;
        }
        EXPECT_GT(lines, 400u) << w[0];
    }
    EXPECT_EQ(stk_question_marks(), marks);
    swaper &= static_cast<std::uint16_t>(~sw_symbols_expanded);
}

// The list running out of memory half way through a dashed text, turned and
// off the origin, in the middle of a stroke or at its first piece: the
// recording stops at the block's end with nothing of it left counted, the
// list says so once and is switched off, and the rest of the text is drawn
// directly, its dashes going on from the piece after the one that found no
// room. Drawn again with the list off, the text is what a direct drawing
// draws.
TEST_F(ListPixels, AListRunningOutInADashedTextDrawsTheRestOfItsDashesDirectly) {
    const ProgramFonts fonts;
    swaper |= sw_stroke_text;
    // Its size is kept as single floats: these are exact as such.
    const TextCase texts[] = {{2.93, 1.37, 0.9375, 1.40625, 0.23, 2, "Wall W3 14"}};
    std::vector<ObjectRec> v = text_records(texts);
    ASSERT_EQ(v.size(), 1u);
    v[0].b[obj::style] = 3;
    store(v);
    const std::int16_t index = first_object_slot;
    const std::uint32_t marks = stk_question_marks();
    // The text's pen-down pieces, each stroke cut as a line is cut on its
    // own, the cut going on from stroke to stroke; the pieces that start a
    // stroke; where the pen ends.
    std::vector<std::array<double, 4>> pieces;
    std::vector<bool> starts;
    double ex = 0, ey = 0;
    setlstyle(3);
    walk_strokes(texts[0], [&](bool up, double px, double py, double nx, double ny) {
        ex = nx;
        ey = ny;
        if (up) return;
        ASSERT_EQ(pattern_toosmall(), 0);
        startlinstk(px, py, nx, ny);
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        std::int16_t down = 0;
        for (bool first = true; getlinstk(&x1, &y1, &x2, &y2, &down);) {
            if (!down) continue;
            pieces.push_back({x1, y1, x2, y2});
            starts.push_back(first);
            first = false;
        }
    });
    ASSERT_GT(pieces.size(), 40u);
    const auto draw_pieces = [&](std::size_t from) {
        cleargraphics();
        setlstyle(solidstyle);
        setscreencolor(colour_black);
        for (std::size_t k = from; k < pieces.size(); ++k) {
            move_abs(pieces[k][0], pieces[k][1]);
            line_abs(pieces[k][2], pieces[k][3]);
        }
        return screen();
    };
    // The piece that finds the block full: past half way, inside a stroke
    // or at its start.
    std::size_t inside = pieces.size() / 2, first = inside;
    while (starts[inside]) ++inside;
    while (!starts[first]) ++first;
    ASSERT_LT(std::max(inside, first), pieces.size() - 5);

    std::vector<Pixels> again;
    for (const std::size_t lost : {inside, first}) {
        SCOPED_TRACE(lost == inside ? "inside a stroke" : "at a stroke's start");
        // The last block holds the text's limits, attributes and the pieces
        // before `lost`; the next block cannot be had.
        initlist();
        release_list_memory();
        freelist();
        const int room = 2 + static_cast<int>(lost);
        genlist = 1;
        startseg(ok_line);
        begseg(ok_line, colour_black, 1, 1, 1);
        for (int i = 0; i < seg_recs_per_block - 2 - room; ++i) growseg(1, 1, 2, 2);
        stopseg(90);
        ASSERT_EQ(seg_blocks_used(), 1);
        ASSERT_EQ(seg_records_in_last_block(), seg_recs_per_block - room);
        plat::fail_next_allocations(1);
        drav::test::answers().expect("not enough memory to keep the drawing ready for quick redraws");
        const auto said = drav::test::answers().shown().size();
        quit = 0;
        cleargraphics();
        setscreencolor(colour_black);
        // What `show` does with the list on, up to the segment's end.
        get_info(index);
        cumstgs(index);
        startseg(ok_text);
        showgen(mode_draw, &info);
        EXPECT_EQ(listing, 0);
        stopseg(index);
        genlist = 0;
        plat::fail_next_allocations(0);
        EXPECT_TRUE(drav::test::answers().done());
        EXPECT_EQ(drav::test::answers().shown().size(), said + 1);
        EXPECT_EQ(listavail(), 0);
        EXPECT_EQ(listinstalled(), 1);
        EXPECT_EQ(quit, 1);
        // Nothing recorded stays, nor is counted.
        EXPECT_EQ(seg_blocks_used(), 0);
        EXPECT_EQ(seg_records_in_last_block(), 0);
        for (const std::int16_t i : {index, std::int16_t{90}}) {
            const SegCtrlRec* e = seg_entry(i);
            ASSERT_NE(e, nullptr);
            EXPECT_EQ((std::array<int, 4>{seg_word(e->b, 0), seg_word(e->b, 1), seg_word(e->b, 2), seg_word(e->b, 3)}),
                      (std::array<int, 4>{0, 0, 0, 0}))
                << i;
        }
        EXPECT_EQ(cx_pos, ex);
        EXPECT_EQ(cy_pos, ey);
        EXPECT_EQ(stk_question_marks(), marks);
        // The pieces recorded went with the list; the one that found the
        // block full is lost with it; every later one is drawn.
        const Pixels rest = screen();
        const drav::test::PictureDiff d = drav::test::compare_pictures(rest, draw_pieces(lost + 1));
        EXPECT_GT(d.ink, 80);
        EXPECT_EQ(d.differ, 0);
        EXPECT_GT(drav::test::compare_pictures(draw_pieces(0), rest).differ, 80);

        // Drawn again while the list is off.
        cleargraphics();
        redraw_area(plat::Rect{0, 0, static_cast<std::int16_t>(myCGrafPtr->height()),
                               static_cast<std::int16_t>(myCGrafPtr->width())},
                    -1);
        again.push_back(screen());
    }
    // And with no list at all.
    termlist();
    cleargraphics();
    get_info(index);
    cumstgs(index);
    show(mode_draw, &info);
    const Pixels direct = screen();
    EXPECT_EQ(drav::test::compare_pictures(direct, draw_pieces(0)).differ, 0);
    for (const Pixels& p : again) {
        const drav::test::PictureDiff whole = drav::test::compare_pictures(p, direct);
        EXPECT_GT(whole.ink, 200);
        EXPECT_EQ(whole.differ, 0);
    }
}

// Symbols placed turned, mirrored, at unequal scales and off the origin,
// some with their own colour, level, style and width, some placed again
// elsewhere at a scale and turn met before, one holding a placed symbol and
// a text longer than its record: a whole redraw at a zoom above
// 0 writes the very list that drawing each stored object by itself writes,
// and so does the next redraw after a piece, a long text and the width of
// a symbol were changed in the work library.
TEST_F(ListPixels, AWholeRedrawOfSymbolsWritesTheListOfEachObjectDrawnAlone) {
    const ProgramFonts fonts;
    swaper |= sw_stroke_text | sw_symbols_expanded;
    filled_widths();
    init_symbols();
    ObjectRec tail{};
    ObjectRec wall = drav::test::line_rec(0.1, 1.7, 2.6, 0.15);
    wall.b[obj::width] = 5;
    ObjectRec edge = drav::test::line_rec(0.05, 0.02, 2.9, 0.43);
    set_obj_kind_colour(edge, ok_line, 131);
    edge.b[obj::style] = 3;
    ObjectRec arc = drav::test::ellipse_rec(1.3, 0.8, 0.61, 0.37, 0.4, 0.3, 4.1);
    ObjectRec box = drav::test::rect_rec(0.4, 0.3, 1.1, 0.55, 0.21);
    ObjectRec note = drav::test::text_rec(0.2, 0.3, 0.21, 0.33);
    set_rec_f64(note, obj::rotation, 0.3);
    ASSERT_EQ(set_text_chars(note, tail, "Bath"), 0);
    ObjectRec remark = drav::test::text_rec(0.3, 1.2, 0.11, 0.19);
    ASSERT_EQ(set_text_chars(remark, tail, "Floor finish: tiles 300 x 300 on screed, falls to the gully 1:80"), 1);
    const ObjectRec remark_tail = tail;
    ObjectRec inner = drav::test::symbol_ref(first_ctrl_record, 0.5, 0.5, 1, 1);
    ObjectRec bend = drav::test::bezier_rec(0.2, 0.1, 0.5, 0.9, 1.4, -0.3, 2.1, 0.6);
    const std::vector<ObjectRec> room = {wall, edge, arc, note, remark, remark_tail, inner, box, bend};
    const std::int16_t a = drav::test::work_symbol(room, 3, 2, "room.lib");
    ASSERT_GE(a, 0);
    ObjectRec label = drav::test::text_rec(0.4, 1.1, 0.17, 0.26);
    ASSERT_EQ(set_text_chars(label, tail, "WC 3"), 0);
    const std::int16_t b =
        drav::test::work_symbol({drav::test::line_rec(0, 0, 1.9, 0.7), label, box}, 2, 1, "small.lib");
    ASSERT_GE(b, 0);
    std::vector<ObjectRec> v;
    ObjectRec placed[8];
    for (int k = 0; k < 8; ++k) {
        const double sx = (k == 5 ? -1 : 1) * (0.7 + 0.13 * k), sy = (k % 3 == 1 ? -1 : 1) * (1.25 - 0.09 * k);
        ObjectRec s = drav::test::symbol_ref(k % 3 == 2 ? b : a, -2.9 + 2.3 * k, -1.6 + 1.1 * k, sx, sy);
        set_rec_f64(s, obj::rotation, 0.37 * k);
        s.b[obj::width] = static_cast<std::uint8_t>(k == 3 ? 3 : 0);
        s.b[obj::style] = static_cast<std::uint8_t>(k == 4 ? 7 : 0);
        s.b[obj::level] = static_cast<std::uint8_t>(k == 6 ? 9 : 0);
        if (k == 2) set_obj_kind_colour(s, ok_symbol, 77);
        placed[k] = s;
        v.push_back(s);
        if (k == 4) v.push_back(drav::test::line_rec(1.1, 4.2, 3.3, -0.8));
    }
    // Placed again at a scale and turn met before, elsewhere and with
    // properties of their own.
    for (const int k : {1, 5, 2, 3, 1}) {
        ObjectRec s = placed[k];
        set_rec_f64(s, obj::ref_x, 0.63 + 1.7 * k + 0.11 * static_cast<double>(v.size()));
        set_rec_f64(s, obj::ref_y, 3.9 - 0.85 * k);
        s.b[obj::width] = static_cast<std::uint8_t>(k == 1 ? 4 : 0);
        s.b[obj::style] = static_cast<std::uint8_t>(k == 5 ? 5 : 0);
        set_obj_kind_colour(s, ok_symbol, k == 2 ? 0 : 140 + k);
        v.push_back(s);
    }
    // And at the turn and height of one before but another width.
    ObjectRec wider = placed[6];
    set_rec_f64(wider, sym::scale_x, 1.13);
    set_rec_f64(wider, obj::ref_x, 4.4);
    v.push_back(wider);
    store(v);
    const auto each_alone = [] {
        freelist();
        curlwidth = 0;
        for (int i = first_object_slot; i < number_of_objects; ++i) {
            get_info(static_cast<std::int16_t>(i));
            if (!is_live_object(info)) continue;
            if (obj_kind(info) == ok_text) cumstgs(static_cast<std::int16_t>(i));
            show(mode_draw, &info);
        }
        EXPECT_EQ(listavail(), 1);
        return whole_list();
    };
    record_view(7.3, -2.1, -1.4);
    const std::vector<std::uint8_t> before = whole_list();
    EXPECT_GT(before.size(), 20000u);
    EXPECT_TRUE(before == each_alone());

    // The room's wall turns and takes a colour, its long text changes, and
    // the small symbol's first piece is made wide.
    std::int16_t first = 0, count = 0;
    ASSERT_EQ(ctrl_run(a, &first, &count), 1);
    ObjectRec piece, text_piece, text_tail;
    ASSERT_EQ(get_symbol(first, 0, piece), 1);
    set_rec_f64(piece, line::dy, 1.35);
    set_obj_kind_colour(piece, ok_line, 45);
    ASSERT_EQ(put_ctrlrec(first, piece), 1);
    ASSERT_EQ(get_symbol(first, 4, text_piece), 1);
    ASSERT_EQ(set_text_chars(text_piece, text_tail, "Floor finish: oak boards 22 mm on battens, sound mat under"), 1);
    ASSERT_EQ(put_ctrlrec(static_cast<std::int16_t>(first + 4), text_piece), 1);
    ASSERT_EQ(put_ctrlrec(static_cast<std::int16_t>(first + 5), text_tail), 1);
    ASSERT_EQ(ctrl_run(b, &first, &count), 1);
    ASSERT_EQ(get_symbol(first, 0, piece), 1);
    piece.b[obj::width] = 6;
    ASSERT_EQ(put_ctrlrec(first, piece), 1);
    record_view(7.3, -2.1, -1.4);
    const std::vector<std::uint8_t> after = whole_list();
    EXPECT_FALSE(after == before);
    EXPECT_TRUE(after == each_alone());
    swaper &= static_cast<std::uint16_t>(~sw_symbols_expanded);
}

// Texts in four fonts by turns, turned and off the origin: once each font
// has been read, a redraw (recording the list, or with the list off) opens
// and reads no file, and draws each text in its own font, no character as
// the mark of a missing one.
TEST_F(ListPixels, ARedrawOfTextsInFourFontsOpensNoFile) {
    const ProgramFonts fonts;
    swaper |= sw_stroke_text;
    std::vector<ObjectRec> v;
    for (int k = 0; k < 12; ++k) {
        ObjectRec r = drav::test::text_rec(1.3 + 1.45 * k, 0.7 + 0.83 * k, 0.62, 0.93);
        set_rec_f64(r, obj::rotation, 0.21 * k);
        ObjectRec tail{};
        ASSERT_EQ(set_text_chars(r, tail, "Ab 3"), 0);
        set_text_info(r, 1 + k % 4, 4, false);
        v.push_back(r);
    }
    store(v);
    // Each text drawn straight into the copy with its font read afresh.
    const auto draw_reading_each_font = [] {
        cleargraphics();
        for (std::int16_t i = first_object_slot; i < number_of_objects; ++i) {
            closestk();
            get_info(i);
            cumstgs(i);
            show(mode_draw, &info);
        }
        return screen();
    };
    reset_on_screen = 1;
    show_objects(1, 1, first_object_slot);
    ASSERT_EQ(listavail(), 1);
    const Pixels from_list = screen();
    const std::uint32_t marks = stk_question_marks();
    plat::reset_io_stats();
    reset_on_screen = 1;
    show_objects(1, 1, first_object_slot);
    EXPECT_EQ(plat::io_stats().opens, 0u) << "list on";
    EXPECT_TRUE(screen() == from_list);

    termlist();
    const Pixels direct = draw_reading_each_font();
    show_objects(1, 1, first_object_slot);
    plat::reset_io_stats();
    show_objects(1, 1, first_object_slot);
    EXPECT_EQ(plat::io_stats().opens, 0u) << "list off";
    const drav::test::PictureDiff d = drav::test::compare_pictures(direct, screen());
    EXPECT_GT(d.ink, 400);
    EXPECT_EQ(d.differ, 0);
    EXPECT_EQ(stk_question_marks(), marks);
}

TEST_F(ListPixels, ThinSolidObjectsInsideTheViewLookTheSameFromTheList) {
    std::vector<ObjectRec> v;
    v.push_back(drav::test::line_rec(1, 1, 5, 3));
    v.push_back(drav::test::line_rec(2, 8, 7, -4));
    v.push_back(drav::test::rect_rec(10, 2, 4, 3));
    v.push_back(drav::test::rect_rec(12, 6, 3, 2, 0.4));
    v.push_back(drav::test::ellipse_rec(5, 5, 2, 1));
    v.push_back(drav::test::ellipse_rec(16, 5, 1.5, 1.5));
    v.push_back(drav::test::bezier_rec(1, 5, 2, 3, 4, -2, 6, 1));
    store(v);
    reset_on_screen = 1;
    show_objects(1, 1, first_object_slot);
    const Pixels from_list = screen();
    termlist();
    cleargraphics();
    for (std::int16_t i = first_object_slot; i < number_of_objects; ++i) {
        get_info(i);
        show(mode_draw, &info);
    }
    EXPECT_TRUE(from_list == screen());
    EXPECT_FALSE(drav::test::all_white(*myCGrafPtr));
}

}  // namespace

namespace {

// An object drawn straight into the copy (as one being made is drawn) lands
// on the pixels a replay of the list puts it on, at every zoom and in a
// view off the origin: drawn over a redraw of the others, the picture is
// the whole redraw's.
class DirectOverReplay : public ListPixels, public testing::WithParamInterface<int> {};

// The list's view off the origin at zoom z, panned one step right and down.
void set_panned_view(int z) {
    initlist();
    change_window(-2.35, 17.8, -1.15, aspectratio, 1);
    changezoomlimits();
    reset_on_screen = 1;
    show_objects(1, 1, first_object_slot);
    ASSERT_EQ(listavail(), 1);
    if (z) zoomlist(static_cast<std::int16_t>(z));
    ASSERT_EQ(zoom, z);
    const double left = cur_win.xl, bottom = cur_win.yb;
    panlist(1, -1);
    ASSERT_GT(cur_win.xl, left);
    ASSERT_LT(cur_win.yb, bottom);
}

TEST_P(DirectOverReplay, DrawsWhatTheWholeRedrawDraws) {
    const int z = GetParam();
    const ProgramFonts fonts;
    swaper |= sw_stroke_text;
    // The panned view, empty, to place lines on its top row and last column:
    // world (a, b) view pixels from its lower left corner.
    set_panned_view(z);
    const WindowRec w = cur_win;
    const double px = (w.xr - w.xl) / 200;
    const auto at = [&](double a, double b, double da, double db) {
        return drav::test::line_rec(w.xl + a * px, w.yb + b * px, da * px, db * px);
    };
    struct Kind {
        const char* name;
        ObjectRec r;
        std::pair<int, int> inked{-1, -1};  // a port pixel it must ink
    };
    std::vector<Kind> kinds;
    kinds.push_back({"a downward slanted line", drav::test::line_rec(1.37, 6.81, 7.93, -4.66)});
    kinds.push_back({"a turned ellipse arc", drav::test::ellipse_rec(9.3, 4.1, 2.7, 1.35, 0.61, 0.4, 4.2)});
    kinds.push_back({"a rectangle", drav::test::rect_rec(11.23, 1.31, 4.45, 2.85)});
    {
        ObjectRec r = drav::test::text_rec(2.21, 1.63, 0.63, 0.99);
        set_rec_f64(r, obj::rotation, 0.37);
        ObjectRec tail{};
        ASSERT_EQ(set_text_chars(r, tail, "Wall A-17 & 4'6\""), 0);
        kinds.push_back({"a turned text", r});
    }
    kinds.push_back({"a dimension", drav::test::ldim_rec(3.13, 7.41, 6.29, 1.73, 1.21,
                                                         ldim::ext1 | ldim::ext2 | (1 << ldim::arrow_shift))});
    // Past the right edge of the view at every zoom here.
    kinds.push_back({"a line across the view's edge", drav::test::line_rec(12.1, 2.3, 40, 9.7)});
    // View x 198.9 is the last column, 199, at every zoom (the list halves
    // canvas pixels rounding up: at zoom 1 view x 199.3 is canvas 398.6,
    // 399, and column (399 + 1) / 2 = 200); view y 99.6 is 100, the top row
    // (port row 100 - 100).
    kinds.push_back({"a line along the top row out past the right edge", at(37.3, 99.6, 170, 0), {150, 0}});
    kinds.push_back({"a line up the last column out past the top", at(198.9, 23.7, 0, 80), {199, 50}});
    kinds.push_back({"a slanted line out through the top right corner", at(11.1, 3.3, 193, 101.7)});
    kinds.push_back({"a slanted line out past the last column", at(150.1, 98.4, 80.5, 0.3)});
    kinds.push_back({"a slanted line to the last column's top pixel", at(60.3, 50.2, 138.6, 49.4), {199, 0}});
    std::vector<ObjectRec> v;
    for (const Kind& k : kinds) v.push_back(k.r);
    store(v);
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        SCOPED_TRACE(kinds[k].name);
        const auto index = static_cast<std::int16_t>(first_object_slot + k);
        // Panned: the list's canvas no longer starts at the view's corner.
        set_panned_view(z);
        ASSERT_EQ(cur_win.xl, w.xl);
        clear_and_sketchlist();
        const Pixels whole = screen();
        // The others replayed, then the object drawn straight into the copy.
        deleteseg(index);
        clear_and_sketchlist();
        get_info(index);
        if (obj_kind(info) == ok_text) cumstgs(index);
        curlwidth = 0;
        showgen(mode_draw, &info);
        const drav::test::PictureDiff d = drav::test::compare_pictures(whole, screen());
        EXPECT_GT(d.ink, 40);
        EXPECT_EQ(d.differ, 0);
        if (const auto [c, r] = kinds[k].inked; c >= 0) {
            EXPECT_NE(whole[static_cast<std::size_t>(r) * 200 + c], plat::white_pixel) << c << ", " << r;
        }
    }
}

// A slanted line out past the last column of a panned view, from view
// pixel (150.1, 98.4) to (230.6, 98.7): replayed from the list it keeps its
// whole steps, port (150, 2) to (231, 1), and changes rows near column 190;
// drawn with the list away it is cut at the window first, at view y 98.4 +
// 0.3 x 49.9 / 80.5 = 98.59, and its steps are those of port (150, 2) to
// (200, 1), changing rows at column 175.
TEST_F(ListPixels, ALineOutPastTheLastColumnStepsAsTheListOrTheCutAtTheWindowHasIt) {
    set_panned_view(0);
    const WindowRec w = cur_win;
    const double px = (w.xr - w.xl) / 200;
    store({drav::test::line_rec(w.xl + 150.1 * px, w.yb + 98.4 * px, 80.5 * px, 0.3 * px)});
    struct Case {
        const char* what;
        bool list;
        int row_at_180;
    };
    for (const Case& c : {Case{"replayed from the list", true, 2}, Case{"drawn with the list away", false, 1}}) {
        SCOPED_TRACE(c.what);
        set_panned_view(0);
        if (!c.list) {
            termlist();
            cleargraphics();
            get_info(first_object_slot);
            curlwidth = 0;
            show(mode_draw, &info);
        }
        const Pixels p = screen();
        for (const auto& [col, row] : {std::pair{160, 2}, {180, c.row_at_180}, {199, 1}})
            EXPECT_NE(p[static_cast<std::size_t>(row) * 200 + col], plat::white_pixel) << col << ", " << row;
        EXPECT_EQ(p[static_cast<std::size_t>(3 - c.row_at_180) * 200 + 180], plat::white_pixel);
    }
}

// An area of the copy drawn again from the list (as after an erase) holds
// what a whole replay draws there, up to its edges, and nothing outside it
// changes: in a panned view off the origin, zoomed or not, for an area in
// the middle and one on the top row and last column.
TEST_F(ListPixels, AnAreaDrawnAgainFromTheListHoldsTheWholeReplaysPixelsThere) {
    filled_widths();
    store(scattered(53, 160, 2, 3.5, 4));
    const plat::Rect areas[] = {{23, 41, 67, 122}, {0, 150, 37, 200}};
    for (const int z : {0, 1}) {
        set_panned_view(z);
        cleargraphics();
        const Pixels whole = replay_whole();
        for (const plat::Rect& a : areas) {
            SCOPED_TRACE(testing::Message() << "zoom " << z << ", area " << a.left << " " << a.top);
            smear();
            const std::uint32_t smeared = screen()[0];
            redraw_area(a, -1);
            const Pixels p = screen();
            int differ = 0, ink = 0;
            for (int y = 0; y < 100; ++y)
                for (int x = 0; x < 200; ++x) {
                    const auto k = static_cast<std::size_t>(y) * 200 + x;
                    const bool in = x >= a.left && x < a.right && y >= a.top && y < a.bottom;
                    differ += p[k] != (in ? whole[k] : smeared);
                    ink += in && whole[k] != plat::white_pixel;
                }
            EXPECT_EQ(differ, 0);
            EXPECT_GT(ink, 40);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Zooms, DirectOverReplay, testing::Values(0, 1, 2),
                         [](const testing::TestParamInfo<int>& i) { return "Zoom" + std::to_string(i.param); });

}  // namespace

// Zooming out near the canvas's top edge and back in with the drawing area
// made shorter (a smaller window) carries the view up, past the canvas: a line
// recorded up from the canvas's far edge then ends more rows below the
// view's top than 16 bits hold. Replayed whole, in bands and one segment at
// a time, it still runs from its upper end down to the view's last row,
// and nowhere above that end.
TEST_F(ListPixels, ALineFromTheCanvasFarEdgeBelowAViewCarriedPastTheCanvasRunsDownToTheLastRow) {
    const ViewportRec shown = viewport;
    objopts->scroll_pages = 30000;
    viewport.height = 87;
    viewport.yb = static_cast<std::int16_t>(viewport.yt - viewport.height);
    record_view(20, 0.35, 0.15);
    const WindowRec canvas = clpcur_win;
    // The upper end 23 rows below the canvas's top edge, in a column off the view's middle.
    const double x = 0.35 + 20 * 71.3 / qdviewport.width;
    const double top = canvas.yt - (23.4 / pwvym);
    store({drav::test::line_rec(x, canvas.yb + 0.6 / pwvym, 0.0, top - (canvas.yb + 0.6 / pwvym))});
    record_view(20, 0.35, 0.15);
    const int col = canvas_pixel(x * pwvxm + pwvxa) - panvp.xl;
    const int low = canvas_pixel((canvas.yb + 0.6 / pwvym) * pwvym + pwvya);
    const int high = canvas_pixel(top * pwvym + pwvya);
    for (int i = 0; i < 2000 && panvp.yt < high; ++i) panlist(0, 1);
    for (int i = 0; i < 400 && panvp.yt - low <= 32767; ++i) {
        zoomlist(1);
        viewport.height = 9;
        zoomlist(-1);
        viewport.height = 87;
    }
    ASSERT_EQ(zoom, 0);
    ASSERT_GT(panvp.yt - low, 32767);
    const int row = panvp.yt - high;
    const int rows = myCGrafPtr->height(), width = myCGrafPtr->width();
    ASSERT_GT(row, 10);
    ASSERT_LT(row, rows - 10);
    ASSERT_EQ(qdviewport.yt, rows);
    const auto expect_column = [&](const Pixels& p) {
        for (int y = 0; y < rows; ++y)
            EXPECT_EQ(p[static_cast<std::size_t>(y * width + col)] != plat::white_pixel, y >= row) << "row " << y;
    };
    {
        SCOPED_TRACE("whole");
        cleargraphics();
        expect_column(replay_whole());
    }
    {
        SCOPED_TRACE("one segment");
        cleargraphics();
        showseg(mode_draw, first_object_slot);
        expect_column(screen());
    }
    viewport = shown;
}

// Objects on a level hidden at the last whole redraw and shown since (as
// the Levels window or a module shows it, without a redraw of its own) are
// drawn by the next redraw of the same view, however it records and
// replays, and by a pan: the picture is the one a drawing with the level
// shown from the start gives. Off the origin, at a zoom above 0.
TEST_F(ListPixels, ALevelHiddenAtTheLastWholeRedrawAndShownSinceIsDrawnByTheNext) {
    std::vector<ObjectRec> v = scattered(83, 420, 2, 4, 3);
    for (std::size_t n = 0; n < v.size(); n += 3) v[n].b[obj::level] = 9;
    store(v);
    filled_widths();
    objopts->scroll_pages = 4;
    objopts->scroll_single = 0.025;
    // The view 24 units across from (-1.7, 1.3), then one step in.
    const auto view = [] {
        initlist();
        change_window(-1.7, 22.3, 1.3, aspectratio, 1);
        changezoomlimits();
        zoomlist(1);
    };
    const auto whole_redraw = [] {
        reset_on_screen = 1;
        show_objects(1, 1, first_object_slot);
        complete_list();
    };
    const struct {
        const char* what;
        std::function<void()> redraw;
    } cases[] = {
        {"redrawn, replayed after the recording",
         [] {
             replay_bands = 1;
             show_objects(1, 1, first_object_slot);
         }},
        {"redrawn, replayed along the recording in bands",
         [] {
             replay_bands = 5;
             show_objects(1, 1, first_object_slot);
         }},
        {"redrawn, recorded in chunks",
         [] {
             pretend_record_workers(3);
             show_objects(1, 1, first_object_slot);
         }},
        {"panned", [] { panlist(1, 0); }},
    };
    // Drawn with level 9 hidden or shown, then shown, then redrawn or
    // panned: the picture before it is shown and the one after.
    const auto drawn = [&](const auto& c, bool shown_first, Pixels* before) {
        set_LevelVisible(9, shown_first ? 1 : 0);
        view();
        EXPECT_EQ(zoom, 1);
        whole_redraw();
        *before = screen();
        set_LevelVisible(9, 1);
        c.redraw();
        complete_list();
        replay_bands = 0;
        pretend_record_workers(0);
        return screen();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Pixels hidden, shown_before;
        const Pixels got = drawn(c, false, &hidden);
        const Pixels want = drawn(c, true, &shown_before);
        std::size_t differ = 0, shown = 0;
        for (std::size_t k = 0; k < want.size(); ++k) {
            differ += got[k] != want[k];
            shown += shown_before[k] != hidden[k];
        }
        EXPECT_GT(shown, 500u) << "pixels level 9 adds";
        EXPECT_EQ(differ, 0u);
    }
}

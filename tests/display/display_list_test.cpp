// The display list: the driver table, segments as recorded, blocks, replay,
// picking, fences and erasing. The window (0..20, 0..10) fills the 200 x 100
// screen and is the canvas's home area, so world (x, y) is canvas pixel
// (10 x, 10 y) and port pixel (10 x, 100 - 10 y).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "base/command_loop.h"
#include "base/idle.h"
#include "display/display_list.h"
#include "display/graphics_unit.h"
#include "display/line_styles.h"
#include "display/list_replay.h"
#include "display/list_view.h"
#include "display/pan_canvas.h"
#include "display/redraw.h"
#include "files/drawing_reader.h"
#include "platform/core/memory.h"
#include "store/group_build.h"
#include "store/object_walk.h"
#include "store/record_store.h"
#include "store/selection_state.h"
#include "store/workfile.h"
#include "tests/display/renderer_fixture.h"
#include "tests/support/harness.h"
#include "tests/support/pixels.h"
#include "tests/support/workfile.h"

namespace {

using namespace drav;
using drav::test::answers;
using drav::test::pixel_rows;

std::int16_t word(const std::uint8_t* p, int w) { return static_cast<std::int16_t>(seg_word(p, w)); }

class DisplayList : public drav::test::Renderer {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(set_up_drawing(false));
        vmlistinit();
        ASSERT_EQ(listinstalled(), 1);
        ASSERT_EQ(listavail(), 1);
        objopts->background_colour = colour_white;
        setbackgnd(colour_white);
        set_valid_objects();
        adding = 1;
        quit = 0;
    }
    void TearDown() override {
        limit_list_blocks(0);
        termlist();
        Renderer::TearDown();
    }

    // Blocks the list gets in the tests that run it out of memory.
    static constexpr long blocks_to_spare = 3;
    // One segment that leaves `room` records free in the list's last block,
    // with no memory left for another.
    static void fill_list_leaving(int room) {
        genlist = 1;
        startseg(ok_line);
        begseg(ok_line, colour_black, 1, 1, 1);
        for (long i = 0; i < blocks_to_spare * seg_recs_per_block - 2 - room; ++i) growseg(1, 1, 2, 2);
        stopseg(90);
        plat::fail_next_allocations(1);
    }

    // Stores rec as the next object and draws it through the list.
    std::int16_t add(const ObjectRec& rec) {
        const auto n = number_of_objects++;
        dir_put_info(n, rec);
        get_info(n);
        show(mode_draw, &info);
        put_on_screen(n, clipped);
        return n;
    }
    static const SegCtrlRec& entry(int index) { return *seg_entry(index); }
    // The records of a segment as `inqseg` reads them.
    static std::vector<SegPrimRec> records(std::int16_t index) {
        std::vector<SegPrimRec> v;
        startinq(index);
        SegPrimRec r;
        while (inqseg(r.b)) v.push_back(r);
        return v;
    }
    static void clear_screen() { myCGrafPtr->erase_rect(offRect); }
};

TEST_F(DisplayList, EverySlotHoldsTheEngineAndTheCapabilitiesAreAnswered) {
    listdriver = ListDriver{};
    vmlistinit();
    EXPECT_EQ(listdriver.zoommsg, &_zoommsg);
    EXPECT_EQ(listdriver.sketchlist, &_sketchlist);
    EXPECT_EQ(listdriver.showseg, &_showseg);
    EXPECT_EQ(listdriver.findseg, &_findseg);
    EXPECT_EQ(listdriver.startinq, &_startinq);
    EXPECT_EQ(listdriver.inqseg, &_inqseg);
    EXPECT_EQ(listdriver.deleteseg, &_deleteseg);
    EXPECT_EQ(listdriver.crunchseg, &_crunchseg);
    EXPECT_EQ(listdriver.growseg, &_growseg);
    EXPECT_EQ(listdriver.growrect, &_growrect);
    EXPECT_EQ(listdriver.growcir, &_growcir);
    EXPECT_EQ(listdriver.begseg, &_begseg);
    EXPECT_EQ(listdriver.startseg, &_startseg);
    EXPECT_EQ(listdriver.stopseg, &_stopseg);
    EXPECT_EQ(listdriver.statslist, &_statslist);
    EXPECT_EQ(listdriver.listinstalled, &_listinstalled);
    EXPECT_EQ(listdriver.listavail, &_listavail);
    EXPECT_EQ(listdriver.freelist, &_freelist);
    EXPECT_EQ(listdriver.initlist, &_initlist);
    EXPECT_EQ(listdriver.termlist, &_termlist);
    EXPECT_EQ(listdriver.updatelist, &_updatelist);
    EXPECT_EQ(listdriver.panlist, &_panlist);
    EXPECT_EQ(listdriver.zoomlist, &_zoomlist);
    EXPECT_EQ(listdriver.cenlist, &_cenlist);
    EXPECT_EQ(listdriver.homelist, &_homelist);
    EXPECT_EQ(listdriver.multlist, &_multlist);
    EXPECT_EQ(listdriver.regenlist, &_regenlist);
    EXPECT_EQ(listdriver.changelist, &_changelist);
    EXPECT_EQ(listdriver.fulllist, &_fulllist);
    EXPECT_EQ(listdriver.crunchlist, &_crunchlist);
    EXPECT_EQ(listdriver.visiblelist, &_visiblelist);
    EXPECT_EQ(listdriver.colorseg, &_colorseg);
    const std::int16_t caps[] = {has_birdseye(), has_fastobj(), has_inoutzoom(),
                                 has_inqseg(),   has_findseg(), has_levels()};
    EXPECT_EQ(std::vector<std::int16_t>(std::begin(caps), std::end(caps)),
              (std::vector<std::int16_t>{0, 1, 0, 1, 1, 0}));
    std::int32_t a = -1, b = -1, c = -1;
    statslist(&a, &b, &c);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 16384 + 16380);
    EXPECT_EQ(c, 0);
}

TEST_F(DisplayList, ALineIsFiledAsLimitsAttributesAndPixels) {
    ObjectRec r = drav::test::line_rec(2, 3, 3, 4);
    set_obj_kind_colour(r, ok_line, 35);
    r.b[obj::level] = 1;
    const std::int16_t n = add(r);
    const SegCtrlRec& e = entry(n);
    EXPECT_EQ(seg_word(e.b, 0), 0x8000 | 1 << 11);
    EXPECT_EQ(seg_word(e.b, 1), 0);
    EXPECT_EQ(seg_word(e.b, 2), 0);
    EXPECT_EQ(seg_word(e.b, 3), 3);
    const auto v = records(n);
    ASSERT_EQ(v.size(), 3u);
    // Limits (20, 50, 30, 70), then level 1, class 1, colour 35, then the line.
    EXPECT_EQ(seg_word(v[0].b, 0) & 15, 3);
    EXPECT_EQ((std::vector<int>{word(v[0].b, 1), word(v[0].b, 2), word(v[0].b, 3), word(v[0].b, 4)}),
              (std::vector<int>{20, 50, 30, 70}));
    EXPECT_EQ(seg_word(v[1].b, 0) & 15, 1);
    EXPECT_EQ(seg_word(v[1].b, 1), 1 << 8 | 1);
    EXPECT_EQ(v[1].b[5], 35);
    EXPECT_EQ(v[1].b[4], 1);
    EXPECT_EQ(seg_word(v[2].b, 0) & 15, 2);
    EXPECT_EQ((std::vector<int>{word(v[2].b, 1), word(v[2].b, 2), word(v[2].b, 3), word(v[2].b, 4)}),
              (std::vector<int>{20, 30, 50, 70}));
    // Shown at once: both end pixels are drawn.
    EXPECT_NE(myCGrafPtr->pixel(20, 70), plat::white_pixel);
    EXPECT_NE(myCGrafPtr->pixel(50, 30), plat::white_pixel);
    EXPECT_EQ(clipped, 1);
    // The same limits beside the entry, and with it where the entry moves.
    for (const std::int16_t at : {n, static_cast<std::int16_t>(n + 7)}) {
        if (at != n) crunchseg(at, n);
        const SegBox* box = seg_box(at);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ((std::vector<int>{box->xl, box->xr, box->yb, box->yt, box->filled}),
                  (std::vector<int>{20, 50, 30, 70, 0}));
    }
}

TEST_F(DisplayList, ASegmentContinuesInTheNextBlockAfterRecord1637) {
    // A filler of 1636 records: limits, attributes and 1634 lines.
    genlist = 1;
    startseg(ok_line);
    begseg(ok_line, colour_black, 1, 1, 1);
    for (int i = 0; i < 1634; ++i) growseg(1, 1, 2, 2);
    stopseg(90);
    genlist = 0;
    EXPECT_EQ(seg_records_in_last_block(), 1636);
    // Two lines: limits at 1636, attributes at 1637, the lines at 0 and 1 of block 1.
    startseg(ok_line);
    begseg(ok_line, 35, 1, 1, 1);
    growseg(1, 1, 5, 1);
    growseg(5, 1, 5, 5);
    stopseg(40);
    const SegCtrlRec& e = entry(40);
    EXPECT_EQ(seg_word(e.b, 1), 0);
    EXPECT_EQ(seg_word(e.b, 2), 1636);
    EXPECT_EQ(seg_word(e.b, 3), 4);
    EXPECT_EQ(seg_blocks_used(), 2);
    const auto v = records(40);
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(seg_word(v[3].b, 0) & 15, 2);
    EXPECT_EQ(word(v[3].b, 4), 50);
    // Recolouring reaches the attributes; the replay draws the second block's line.
    colorseg(40, colour_black);
    EXPECT_EQ(records(40)[1].b[5], colour_black);
    clear_screen();
    number_of_objects = 41;
    showseg(mode_draw, 40);
    EXPECT_EQ(myCGrafPtr->pixel(50, 70), plat::black_pixel);  // (5, 3) on the second line
    EXPECT_EQ(myCGrafPtr->pixel(30, 90), plat::black_pixel);  // (3, 1) on the first
}

TEST_F(DisplayList, ABlockThatCannotBeHadSwitchesTheListOffAndTheObjectIsDrawnDirectly) {
    fill_list_leaving(0);
    genlist = 0;
    ASSERT_EQ(seg_blocks_used(), blocks_to_spare);
    ASSERT_EQ(seg_records_in_last_block(), seg_recs_per_block);
    answers().expect("not enough memory to keep the drawing ready for quick redraws");
    clear_screen();
    const std::int16_t n = add(drav::test::line_rec(1, 1, 4, 0));
    EXPECT_TRUE(answers().done());
    EXPECT_EQ(answers().shown().size(), 1u);
    EXPECT_EQ(quit, 1);
    EXPECT_EQ(listavail(), 0);
    EXPECT_EQ(listinstalled(), 1);
    EXPECT_EQ(seg_word(entry(n).b, 0), 0);
    EXPECT_EQ(myCGrafPtr->pixel(25, 90), plat::black_pixel);  // drawn directly
    // Nothing more is said while the list is off; the next whole redraw
    // makes it available again.
    add(drav::test::line_rec(1, 2, 4, 0));
    EXPECT_EQ(answers().shown().size(), 1u);
    show_objects(1, 1, first_object_slot);
    EXPECT_EQ(listavail(), 1);
    EXPECT_NE(seg_word(entry(n).b, 0) & 0x8000, 0);
}

// growsegs takes a run of lines at once, and growseg_now one line without
// the driver table; both must write what growseg writes line by line:
// halves rounded away from zero on both sides of 0, ends beyond the 16-bit
// pixel range, and a run that crosses into a new block.
TEST_F(DisplayList, ARunOfLinesIsRecordedAsLineByLine) {
    const double ends[] = {0.05, -0.05, 0.15, -0.25, 3.35, -1e4, 1e4, 3276.65, -3276.75, 0, -0.0, 7.2, 19.99, -2.45};
    std::vector<double> xy;
    for (int i = 0; i < 2000; ++i)
        for (int k = 0; k < 4; ++k) xy.push_back(ends[(i * (k + 3) + k * k) % 14] + (i % 7) * 0.1);
    const int lines = static_cast<int>(xy.size() / 4);
    genlist = 1;
    startseg(ok_line);
    begseg(ok_line, 35, 1, 1, 1);
    EXPECT_EQ(growsegs(xy.data(), lines), lines);
    stopseg(40);
    startseg(ok_line);
    begseg(ok_line, 35, 1, 1, 1);
    for (int i = 0; i < lines; ++i) growseg(xy[4 * i], xy[4 * i + 1], xy[4 * i + 2], xy[4 * i + 3]);
    stopseg(41);
    startseg(ok_line);
    begseg(ok_line, 35, 1, 1, 1);
    for (int i = 0; i < lines; ++i) growseg_now(xy[4 * i], xy[4 * i + 1], xy[4 * i + 2], xy[4 * i + 3]);
    stopseg(42);
    genlist = 0;
    ASSERT_EQ(seg_blocks_used(), 4);
    const auto run = records(40), single = records(41), now = records(42);
    ASSERT_EQ(run.size(), static_cast<std::size_t>(lines + 2));
    ASSERT_EQ(single.size(), run.size());
    ASSERT_EQ(now.size(), run.size());
    // Record 0 holds the limits.
    for (std::size_t i = 0; i < run.size(); ++i) {
        EXPECT_EQ(std::memcmp(run[i].b, single[i].b, 10), 0) << "record " << i;
        EXPECT_EQ(std::memcmp(now[i].b, single[i].b, 10), 0) << "record " << i;
    }
    // Hand-worked: world 0.05 is canvas pixel 0.5, rounded away from zero to 1; -0.05 to -1.
    EXPECT_EQ(word(run[2].b, 1), iround(10 * xy[0]));
    EXPECT_EQ(iround(0.5), 1);
    EXPECT_EQ(iround(-0.5), -1);
}

// A run that meets the end of the list's memory records what fits, stops
// the recording and says how many lines it took.
TEST_F(DisplayList, ARunThatMeetsTheLastBlockStopsWhereTheListIsFull) {
    fill_list_leaving(5);
    ASSERT_EQ(seg_records_in_last_block(), seg_recs_per_block - 5);
    answers().expect("");
    startseg(ok_line);
    begseg(ok_line, colour_black, 1, 1, 1);
    const double xy[] = {1, 1, 2, 2, 1, 1, 3, 3, 1, 1, 4, 4, 1, 1, 5, 5, 1, 1, 6, 6, 1, 1, 7, 7};
    // Limits, attributes and three lines fill the block; the fourth line finds no room.
    EXPECT_EQ(growsegs(xy, 6), 4);
    EXPECT_EQ(listing, 0);
    EXPECT_EQ(listavail(), 0);
    EXPECT_EQ(answers().shown().size(), 1u);
    EXPECT_EQ(growsegs(xy, 6), 0);
    genlist = 0;
}

// A character whose pen passes a point lifted keeps that point out of its
// segment's limits; its lines are its pen-down steps in turn. Three of them
// off the origin, scaled unequally, with the baseline's instructions and,
// where the processor has them, the wider ones.
TEST_F(DisplayList, ALiftedPensWayPointStaysOutOfATextsLimits) {
    constexpr std::int16_t up = 32767, down = -32768;
    // A lifted step to the first point, two lines, a lifted detour out and
    // back, two lines, a lifted step off.
    alignas(16) const StrokeStep steps[] = {{up, 0, {}, 1.5f, 1.25f}, {down, 10, {}, 2, 0},       {down, 10, {}, 0, 2},
                                            {up, 0, {}, 6, 5},        {up, 0, {}, -7.5f, -4.25f}, {down, 10, {}, 1, 0},
                                            {down, 10, {}, 0, 1},     {up, 0, {}, 3, 0}};
    const StrokeGlyph g{steps, 8, 4, 1, 6, true};
    const StrokeGlyph text[] = {g, g, g};
    const StrokePlace at{0.5, 0.75, 1, 0, false, true};
    const double x0 = 2.3, y0 = 1.7, ax = 4.1, ay = 0.3;
    // The pen-down lines by hand, world units, and their ends' pixels.
    std::vector<std::array<int, 4>> lines;
    int xl = 32767, xr = -32767, yb = 32767, yt = -32767;
    for (int k = 0; k < 3; ++k) {
        double px = x0 + k * ax, py = y0 + k * ay;
        for (const StrokeStep& s : steps) {
            const double nx = px + static_cast<double>(s.dx) * 0.5, ny = py + static_cast<double>(s.dy) * 0.75;
            if (s.lift < 0) {
                const int x1 = canvas_pixel(px * pwvxm + pwvxa), y1 = canvas_pixel(py * pwvym + pwvya);
                const int x2 = canvas_pixel(nx * pwvxm + pwvxa), y2 = canvas_pixel(ny * pwvym + pwvya);
                lines.push_back({x1, y1, x2, y2});
                xl = std::min({xl, x1, x2}), xr = std::max({xr, x1, x2});
                yb = std::min({yb, y1, y2}), yt = std::max({yt, y1, y2});
            }
            px = nx;
            py = ny;
        }
    }
    const bool wide_here = wide_strokes;
    for (const bool wide : {false, true}) {
        if (wide && !wide_here) continue;
        SCOPED_TRACE(wide ? "wider instructions" : "baseline instructions");
        wide_strokes = wide;
        genlist = 1;
        startseg(ok_text);
        begseg(ok_text, colour_black, 1, 1, 1);
        double px = 0, py = 0;
        ASSERT_TRUE(growstrokes(text, 3, x0, y0, ax, ay, at, &px, &py));
        stopseg(static_cast<std::int16_t>(40 + wide));
        genlist = 0;
        const auto r = records(static_cast<std::int16_t>(40 + wide));
        ASSERT_EQ(r.size(), lines.size() + 2);
        EXPECT_EQ((std::array<int, 4>{word(r[0].b, 1), word(r[0].b, 2), word(r[0].b, 3), word(r[0].b, 4)}),
                  (std::array<int, 4>{xl, xr, yb, yt}));
        for (std::size_t i = 0; i < lines.size(); ++i)
            EXPECT_EQ((std::array<int, 4>{word(r[i + 2].b, 1), word(r[i + 2].b, 2), word(r[i + 2].b, 3),
                                          word(r[i + 2].b, 4)}),
                      lines[i])
                << "line " << i;
        // The pen ends where the last character's last step takes it.
        EXPECT_DOUBLE_EQ(px, x0 + 2 * ax + (1.5 + 2 + 6 - 7.5 + 1 + 3) * 0.5);
        EXPECT_DOUBLE_EQ(py, y0 + 2 * ay + (1.25 + 2 + 5 - 4.25 + 1) * 0.75);
    }
    wide_strokes = wide_here;
}

// A text whose lines run past the block's end into a block kept from before
// goes on there from the very line that found the block full. The character
// cut there keeps each of its lifted detours out of the limits, whichever
// side of the cut the detour lies: before it, after it or both. Turned,
// scaled unequally, off the origin; baseline and, where the processor has
// them, wider instructions.
TEST_F(DisplayList, ATextCutAtABlocksEndKeepsItsLiftedDetoursOutOfItsLimits) {
    constexpr std::int16_t up = 32767, down = -32768;
    // Five lines with a lifted detour far up between the second and third
    // and one far down and right between the fourth and fifth.
    alignas(16) const StrokeStep steps[] = {
        {up, 0, {}, 1.25f, 0.5f},  {down, 10, {}, 2, 0},        {down, 10, {}, 0.5f, 2},  {up, 0, {}, 0, 7},
        {up, 0, {}, -1.5f, -6.5f}, {down, 10, {}, 1.5f, -0.5f}, {down, 10, {}, 0, 1.75f}, {up, 0, {}, 6.5f, -7.5f},
        {up, 0, {}, -5.5f, 6.75f}, {down, 10, {}, -1, 1},       {up, 0, {}, 4, -1}};
    constexpr int nsteps = 11, downs = 5, chars = 3;
    const StrokeGlyph g{steps, nsteps, downs, 1, 9, true};
    const StrokeGlyph text[chars] = {g, g, g};
    const double turn = 0.35, c = std::cos(turn), s = std::sin(turn);
    const double sx = 0.43, sy = 0.61, x0 = 3.7, y0 = 2.9, ax = 2.2 * c, ay = 2.2 * s;
    // Every position of the pen by hand, world units, as a text steps.
    std::vector<std::array<double, 2>> at_step;  // after step i of character k: [k * nsteps + i]
    std::vector<std::array<double, 2>> before;   // where each step starts
    {
        double ox = x0, oy = y0;
        for (int k = 0; k < chars; ++k, ox += ax, oy += ay) {
            double px = ox, py = oy;
            for (const StrokeStep& t : steps) {
                before.push_back({px, py});
                const double dx = static_cast<double>(t.dx) * sx, dy = static_cast<double>(t.dy) * sy;
                px += dx * c - dy * s;
                py += dx * s + dy * c;
                at_step.push_back({px, py});
            }
        }
    }
    const auto pixel = [](const std::array<double, 2>& p) {
        return std::array<int, 2>{canvas_pixel(p[0] * pwvxm + pwvxa), canvas_pixel(p[1] * pwvym + pwvya)};
    };
    using Box = std::array<int, 4>;  // xl xr yb yt
    const auto widen = [](Box& b, std::array<int, 2> p) {
        b = {std::min(b[0], p[0]), std::max(b[1], p[0]), std::min(b[2], p[1]), std::max(b[3], p[1])};
    };
    std::vector<std::array<int, 4>> lines;
    Box box{32767, -32767, 32767, -32767};
    bool inside = true;
    for (std::size_t i = 0; i < before.size(); ++i) {
        for (const auto& p : {before[i], at_step[i]})
            inside =
                inside && p[0] > clpcur_win.xl && p[0] < clpcur_win.xr && p[1] > clpcur_win.yb && p[1] < clpcur_win.yt;
        if (steps[i % nsteps].lift >= 0) continue;
        const auto a = pixel(before[i]), b = pixel(at_step[i]);
        lines.push_back({a[0], a[1], b[0], b[1]});
        widen(box, a);
        widen(box, b);
    }
    ASSERT_TRUE(inside);
    const StrokePlace place{sx, sy, c, s, true, true};

    struct Case {
        const char* what;
        int ch, line;  // the block's last line: character ch's line-th (from 1)
        // The lifted step whose position lies in the part before the cut
        // and in the part after it; -1: none.
        int head_lift, tail_lift;
    };
    const Case cases[] = {
        {"detour after the cut", 1, 2, -1, 7},
        {"detour before the cut", 1, 4, 3, -1},
        {"detours both sides, first character", 0, 3, 3, 7},
        {"both detours after the cut, last character", 2, 1, -1, 7},
    };
    const bool wide_here = wide_strokes;
    for (const Case& t : cases) {
        // Each case reaches what it names: counting the lifted position
        // would widen the limits.
        for (const int lift : {t.head_lift, t.tail_lift}) {
            if (lift < 0) continue;
            Box wrong = box;
            widen(wrong, pixel(at_step[static_cast<std::size_t>(t.ch * nsteps + lift)]));
            ASSERT_NE(wrong, box) << t.what;
        }
        const int room = t.ch * downs + t.line;
        for (const bool wide : {false, true}) {
            if (wide && !wide_here) continue;
            SCOPED_TRACE(std::string(t.what) + (wide ? ", wider instructions" : ", baseline instructions"));
            wide_strokes = wide;
            // Two blocks, then emptied: both kept.
            genlist = 1;
            freelist();
            startseg(ok_line);
            begseg(ok_line, colour_black, 1, 1, 1);
            for (int i = 0; i < seg_recs_per_block + 20; ++i) growseg(1, 1, 2, 2);
            stopseg(90);
            freelist();
            // Room for the text's limits, attributes and `room` of its lines.
            startseg(ok_line);
            begseg(ok_line, colour_black, 1, 1, 1);
            for (int i = 0; i < seg_recs_per_block - 4 - room; ++i) growseg(1, 1, 2, 2);
            stopseg(90);
            ASSERT_EQ(seg_records_in_last_block(), seg_recs_per_block - 2 - room);
            startseg(ok_text);
            begseg(ok_text, colour_black, 1, 1, 1);
            double px = 0, py = 0;
            ASSERT_TRUE(growstrokes(text, chars, x0, y0, ax, ay, place, &px, &py));
            stopseg(40);
            genlist = 0;
            EXPECT_EQ(seg_blocks_used(), 2);
            EXPECT_EQ(seg_records_in_last_block(), chars * downs - room);
            EXPECT_EQ(seg_word(entry(40).b, 1), 0);
            EXPECT_EQ(seg_word(entry(40).b, 2), seg_recs_per_block - 2 - room);
            EXPECT_EQ(seg_word(entry(40).b, 3), chars * downs + 2);
            const auto r = records(40);
            ASSERT_EQ(r.size(), lines.size() + 2);
            EXPECT_EQ((Box{word(r[0].b, 1), word(r[0].b, 2), word(r[0].b, 3), word(r[0].b, 4)}), box);
            const SegBox* b = seg_box(40);
            ASSERT_NE(b, nullptr);
            EXPECT_EQ((Box{b->xl, b->xr, b->yb, b->yt}), box);
            for (std::size_t i = 0; i < lines.size(); ++i) {
                EXPECT_EQ(seg_word(r[i + 2].b, 0), seg_line) << "line " << i;
                EXPECT_EQ((std::array<int, 4>{word(r[i + 2].b, 1), word(r[i + 2].b, 2), word(r[i + 2].b, 3),
                                              word(r[i + 2].b, 4)}),
                          lines[i])
                    << "line " << i;
            }
            // The pen ends where the last character's last step takes it.
            EXPECT_EQ(px, at_step.back()[0]);
            EXPECT_EQ(py, at_step.back()[1]);
        }
    }
    wide_strokes = wide_here;
}

// polyline_abs hands its lines over a run at a time; it must record what
// line_abs records one line after the other: lines cut at every side of the
// canvas, lines wholly outside, more lines than one run holds.
TEST_F(DisplayList, APolylineIsRecordedAsLineByLine) {
    const WindowRec& w = clpcur_win;
    const double cx = (w.xl + w.xr) / 2, cy = (w.yb + w.yt) / 2, rx = w.xr - w.xl, ry = w.yt - w.yb;
    // Across the left, top, right and bottom edges, inside, far outside.
    const double spots[][2] = {{0.1, 0.2},  {-0.9, 0.3}, {0.2, 0.8},  {0.3, -0.45}, {0.95, 0.1},
                               {-3, -3},    {-2.5, 2},   {0.05, 0.05}, {-0.2, -0.35}, {0.49, 0.49}};
    std::vector<double> xy;
    for (int i = 0; i < 150; ++i) {
        const auto& p = spots[(i * 7 + i / 10) % 10];
        xy.push_back(cx + p[0] * rx + 0.013 * i);
        xy.push_back(cy + p[1] * ry - 0.007 * i);
    }
    const int n = static_cast<int>(xy.size() / 2);
    setdrawmode(mode_draw);
    genlist = 1;
    startseg(ok_line);
    begseg(ok_line, 35, 1, 1, 1);
    listing = 1;
    move_abs(cx, cy);
    EXPECT_TRUE(polyline_abs(xy.data(), n));
    const std::uint16_t run_clipped = clipped;
    const double run_x = cx_pos, run_y = cy_pos;
    stopseg(40);
    startseg(ok_line);
    begseg(ok_line, 35, 1, 1, 1);
    listing = 1;
    move_abs(cx, cy);
    int visible = 0;
    for (int i = 0; i < n; ++i) {
        line_abs(xy[2 * i], xy[2 * i + 1]);
        visible += clipped;
    }
    stopseg(41);
    genlist = 0;
    const auto run = records(40), single = records(41);
    // Some lines were cut away: the test drives the clip both ways.
    ASSERT_GT(visible, 20);
    ASSERT_LT(visible, n);
    ASSERT_EQ(single.size(), static_cast<std::size_t>(visible + 2));
    ASSERT_EQ(run.size(), single.size());
    for (std::size_t i = 0; i < run.size(); ++i)
        EXPECT_EQ(std::memcmp(run[i].b, single[i].b, 10), 0) << "record " << i;
    EXPECT_EQ(run_clipped, clipped);
    EXPECT_EQ(run_x, cx_pos);
    EXPECT_EQ(run_y, cy_pos);
    EXPECT_EQ(run_x, xy[2 * n - 2]);
}

// A polyline that meets the end of the list's memory: what fits is
// recorded, the rest is drawn directly and the pen ends at the last point.
TEST_F(DisplayList, APolylineThatMeetsTheLastBlockDrawsTheRestDirectly) {
    setdrawmode(mode_draw);
    genlist = 1;
    startseg(ok_line);
    begseg(ok_line, colour_black, 1, 1, 1);
    for (long i = 0; i < blocks_to_spare * seg_recs_per_block - 7; ++i) growseg(1, 1, 2, 2);
    stopseg(90);
    plat::fail_next_allocations(1);
    answers().expect("");
    clear_screen();
    startseg(ok_line);
    begseg(ok_line, colour_black, 1, 1, 1);
    listing = 1;
    move_abs(1, 1);
    // Limits, attributes and three lines fill the block; the fourth is lost
    // with the list, the last two are drawn.
    const double xy[] = {1, 2, 2, 2, 2, 1, 3, 1, 3, 6, 8, 6};
    EXPECT_TRUE(polyline_abs(xy, 6));
    EXPECT_EQ(listing, 0);
    EXPECT_EQ(listavail(), 0);
    EXPECT_EQ(cx_pos, 8);
    EXPECT_EQ(cy_pos, 6);
    EXPECT_EQ(clipped, 1);
    // World (5, 6) on the last line is port pixel (50, 40).
    EXPECT_NE(myCGrafPtr->pixel(50, 40), plat::white_pixel);
    // World (3, 3.5), on the fifth line, is port pixel (30, 65).
    EXPECT_NE(myCGrafPtr->pixel(30, 65), plat::white_pixel);
    genlist = 0;
}

// growdashes cuts a dashed segment and records its pen-down pieces at once;
// it must leave the list, the cutter and what is left to draw exactly as
// getlinstk_down's runs handed to growsegs do: a pattern that starts with a
// gap, elements ending on a segment's end, dashes carried round corners,
// empty segments, ends beyond the 16-bit pixel range or just inside it
// (with and without a pixel to spare), the piece limit, a run
// across a block's end, and a list that runs out at the heads, in the middle
// or is off already.
TEST_F(DisplayList, DashesRecordedAtOnceMatchRunByRun) {
#if !defined(__SSE2__)
    GTEST_SKIP() << "the one-pass dash recorder is built with SSE2 only; without it the run cutter records";
#endif
    std::ofstream(drav::test::use_data_folder() / line_styles_file, std::ios::binary)
        << "3 d0.25 m0.125\n5 d0.75 m0.125 d0.125 m0.125\n6 m0.3 d0.2 d0.1 m0.05\n7 d0.125 m0.0625\n";
    openlinstk();
    ASSERT_EQ(patopen, 1);
    // The memory runs out after this many records.
    constexpr long whole_list = blocks_to_spare * seg_recs_per_block;
    struct Case {
        const char* what;
        std::int16_t style;
        std::vector<double> pts;  // a polyline, x y each
        long before;              // records recorded ahead of it
        bool off = false;         // the recording already stopped
    };
    const Case cases[] = {
        {"plain", 3, {1, 1, 9, 6}, 0},
        {"gap first, corners, empty segments", 6, {0.1, 0.2, 0.43, 0.9, 2.9, 7.3, 2.9, 7.3, -1.7, 3, 5, 5, 5, 5}, 0},
        {"ends on elements", 5, {0, 0, 0.75, 0, 0.875, 0, 3.1, 0, 3.1, 1.0}, 0},
        {"beyond 16 bits", 3, {3000, 5, 3300, -20, -3300, -3000}, 0},
        {"at the 16-bit edge", 3, {3270, 1, 3276.55, 1, 3276.55, -3276.55, 3276.65, -3276.6}, 0},
        {"piece limit", 7, {0, 0, 7000, 0.5}, 0},
        {"across a block", 3, {1, 1, 19, 2}, seg_recs_per_block - 7},
        {"full at the heads", 3, {1, 1, 19, 2}, whole_list - 1},
        {"full in the middle", 5, {1, 1, 19, 2, 3, 9}, whole_list - 9},
        {"off", 3, {1, 1, 4, 2}, 0, true},
    };
    struct Outcome {
        std::vector<std::vector<std::uint8_t>> records;
        std::vector<double> drawn, state;
        const LineStkRec* pat;
        int listing, any, blocks, last, avail, shown;
    };
    const auto run = [&](const Case& c, bool fast) {
        // A list that runs out does so with blocks of its own, not ones kept
        // from before, and after an emptying that followed a whole
        // recording (so it speaks again).
        if (c.before > whole_list / 2) {
            release_list_memory();
            freelist();
        } else {
            freelist();
        }
        quit = 0;
        if (c.before > whole_list / 2) answers().expect("");
        if (c.before > 0) {
            startseg(ok_line);
            begseg(ok_line, colour_black, 1, 1, 1);
            for (long i = 0; i < c.before - 2; ++i) growseg(1, 1, 2, 2);
            stopseg(90);
        }
        const auto shown_before = answers().shown().size();
        genlist = 1;
        startseg(ok_line);
        begseg(ok_line, 35, c.style, 1, 1);
        // As do_obj asks before it cuts: the ring is scaled to the view.
        EXPECT_EQ(pattern_toosmall(), 0) << c.what;
        if (c.before > whole_list / 2) plat::fail_next_allocations(1);
        if (c.off) listing = 0;
        std::uint16_t any = 0;
        Outcome o;
        for (std::size_t i = 2; i + 1 < c.pts.size(); i += 2) {
            startlinstk(c.pts[i - 2], c.pts[i - 1], c.pts[i], c.pts[i + 1]);
            if (fast) {
                EXPECT_GE(growdashes(&any), 0) << c.what;
            } else {
                double xy[4 * 64];
                for (int n; (n = getlinstk_down(xy, 64)) > 0;) {
                    any = 1;
                    const int done = growsegs(xy, n);
                    o.drawn.insert(o.drawn.end(), xy + 4 * done, xy + 4 * n);
                    if (done < n) break;
                }
            }
            // What the list did not take is drawn piece by piece.
            double x1, y1, x2, y2;
            std::int16_t down;
            while (getlinstk(&x1, &y1, &x2, &y2, &down))
                if (down) o.drawn.insert(o.drawn.end(), {x1, y1, x2, y2});
        }
        o.listing = listing;
        stopseg(40);
        genlist = 0;
        for (const SegPrimRec& r : records(40)) o.records.emplace_back(r.b, r.b + 10);
        o.state = {linedist, leftover, x_current, y_current, unitdist, static_cast<double>(pieces_cut)};
        o.pat = curlpat;
        o.any = any;
        o.blocks = seg_blocks_used();
        o.last = seg_records_in_last_block();
        o.avail = listavail();
        o.shown = static_cast<int>(answers().shown().size() - shown_before);
        return o;
    };
    // Each case on both instruction sets the recorder may take.
    const bool wide_here = wide_dashes;
    std::vector<std::pair<const Case*, bool>> sides;
    for (const Case& c : cases)
        for (const bool wide : {false, true})
            if (!wide || wide_here) sides.emplace_back(&c, wide);
    for (const auto& [side, wide] : sides) {
        const Case& c = *side;
        SCOPED_TRACE(wide ? "wider instructions" : "baseline instructions");
        wide_dashes = wide;
        const Outcome slow = run(c, false), fast = run(c, true);
        wide_dashes = wide_here;
        EXPECT_EQ(fast.records, slow.records) << c.what;
        EXPECT_EQ(fast.drawn, slow.drawn) << c.what;
        EXPECT_EQ(fast.state, slow.state) << c.what;
        EXPECT_EQ(fast.pat, slow.pat) << c.what;
        EXPECT_EQ(fast.listing, slow.listing) << c.what;
        EXPECT_EQ(fast.any, slow.any) << c.what;
        EXPECT_EQ(fast.blocks, slow.blocks) << c.what;
        EXPECT_EQ(fast.last, slow.last) << c.what;
        EXPECT_EQ(fast.avail, slow.avail) << c.what;
        EXPECT_EQ(fast.shown, slow.shown) << c.what;
        // The case drives what it names.
        EXPECT_EQ(slow.any, 1) << c.what;
        const bool full = c.before > whole_list / 2;
        EXPECT_EQ(slow.avail, full ? 0 : 1) << c.what;
        EXPECT_EQ(slow.drawn.empty(), !full && !c.off) << c.what;
        if (!full && !c.off) {
            EXPECT_GT(slow.records.size(), 2u) << c.what;
        }
    }
    EXPECT_EQ(run(cases[5], false).state[5], max_pieces_per_segment + 1);
    EXPECT_EQ(run(cases[6], false).blocks, 2);
    // A ring not scaled to the scale in force is not taken.
    freelist();
    startseg(ok_line);
    begseg(ok_line, 35, 5, 1, 1);
    setlpatscale(2);
    sclpatlen = 2;
    startlinstk(1, 1, 5, 5);
    std::uint16_t any = 0;
    EXPECT_EQ(growdashes(&any), -1);
    EXPECT_EQ(any, 0);
    EXPECT_EQ(x_current, 1);
    EXPECT_EQ(curlpat, lpathead);
    setlpatscale(1);
    listing = 0;
    genlist = 0;
}

TEST_F(DisplayList, AFailedAllocationSaysSoOnceAndTheNextRedrawRestoresTheList) {
    answers().expect("");
    plat::fail_next_allocations(1);
    add(drav::test::line_rec(1, 1, 4, 0));
    EXPECT_EQ(answers().shown().size(), 1u);
    EXPECT_EQ(listavail(), 0);
    EXPECT_EQ(quit, 1);
    add(drav::test::line_rec(1, 2, 4, 0));
    EXPECT_EQ(answers().shown().size(), 1u);
    show_objects(1, 1, first_object_slot);
    EXPECT_EQ(listavail(), 1);
    EXPECT_NE(seg_word(entry(first_object_slot).b, 0) & 0x8000, 0);
}

// Out of memory the list says what ran out and what to do, once: a whole
// redraw that runs short again stays quiet, one that records everything
// lets the next shortage speak again. The drawing goes on being drawn.
TEST_F(DisplayList, RunningOutOfMemorySaysWhatRanOutOnceAndTheDrawingIsStillDrawn) {
    const std::int16_t first = add(drav::test::line_rec(1.5, 1.5, 5, 2.5));
    release_list_memory();
    answers().expect("not enough memory to keep the drawing ready for quick redraws");
    plat::fail_next_allocations(1);
    clear_screen();
    const std::int16_t second = add(drav::test::line_rec(2, 7, 6, 0));
    ASSERT_TRUE(answers().done());
    EXPECT_NE(answers().shown().back().find("Close other programs"), std::string::npos);
    EXPECT_EQ(listinstalled(), 1);
    EXPECT_EQ(listavail(), 0);
    EXPECT_EQ(quit, 1);
    EXPECT_EQ(seg_blocks_used(), 0);
    EXPECT_EQ(seg_word(entry(first).b, 0), 0);
    EXPECT_EQ(myCGrafPtr->pixel(40, 30), plat::black_pixel);  // (4, 7) of the second line, drawn directly

    // The next whole redraw runs short too: nothing said, everything drawn.
    const auto said = answers().shown().size();
    plat::fail_next_allocations(1);
    show_objects(1, 1, first_object_slot);
    EXPECT_EQ(answers().shown().size(), said);
    EXPECT_EQ(listavail(), 0);
    EXPECT_EQ(myCGrafPtr->pixel(40, 30), plat::black_pixel);
    EXPECT_EQ(myCGrafPtr->pixel(15, 85), plat::black_pixel);  // (1.5, 1.5), the first line's start

    // A whole redraw with memory enough brings the list back, silently.
    show_objects(1, 1, first_object_slot);
    EXPECT_EQ(answers().shown().size(), said);
    EXPECT_EQ(listavail(), 1);
    EXPECT_NE(seg_word(entry(second).b, 0) & 0x8000, 0);

    // Short again after that: said again.
    release_list_memory();
    answers().expect("not enough memory to keep the drawing ready for quick redraws");
    plat::fail_next_allocations(1);
    add(drav::test::line_rec(3, 3, 1, 1));
    EXPECT_TRUE(answers().done());
    EXPECT_EQ(listavail(), 0);
}

// A whole redraw that runs out of memory half way: what it recorded before
// went with the list, and is drawn directly like the rest. The same where
// band threads were replaying the list as it was recorded: they stop before
// its memory goes.
TEST_F(DisplayList, AWholeRedrawThatRunsShortStillDrawsWhatItRecordedFirst) {
    add(drav::test::line_rec(1.5, 1.5, 5, 2.5));
    add(drav::test::line_rec(2, 7, 6, 0));
    // Polygons of 40 sides in the top right corner, more than one block holds.
    for (int k = 0; k < 50; ++k)
        dir_put_info(number_of_objects++, drav::test::ellipse_rec(18 + 0.003 * k, 8.5, 0.9, 0.6, 0.1, 0, 0, false, 40));
    nomore_info();
    for (const int bands : {1, 4}) {
        SCOPED_TRACE(bands);
        if (bands > 1) {
            // The list back with one block, holding the first line.
            initlist();
            get_info(first_object_slot);
            show(mode_draw, &info);
        }
        ASSERT_EQ(seg_blocks_used(), 1);
        clear_screen();
        answers().expect("not enough memory to keep the drawing ready for quick redraws");
        plat::fail_next_allocations(1);
        replay_bands = bands;
        reset_on_screen = 1;
        show_objects(1, 1, first_object_slot);
        replay_bands = 0;
        EXPECT_EQ(last_replay_along, bands > 1);
        EXPECT_TRUE(answers().done());
        EXPECT_EQ(listavail(), 0);
        EXPECT_EQ(myCGrafPtr->pixel(15, 85), plat::black_pixel);  // (1.5, 1.5), the first line
        EXPECT_EQ(myCGrafPtr->pixel(40, 30), plat::black_pixel);  // (4, 7), the second
        EXPECT_EQ(myCGrafPtr->pixel(180, 9), plat::black_pixel);   // (18, 9.1), the polygons' top
        EXPECT_EQ(myCGrafPtr->pixel(100, 50), plat::white_pixel);
        EXPECT_EQ(get_on_screen(first_object_slot), 1);
    }
}

// The list numbers its blocks in 16 bits: a drawing that needs more than
// it numbers switches it off and ends the running command, and the word
// says the drawing is too large, not that memory ran short, and that the
// command was stopped only where one ran: a command drawing one more line,
// a whole redraw of an idle program, an open (at start-up the program is
// not idle yet).
TEST_F(DisplayList, ADrawingPastTheBlockLimitSwitchesTheListOffAndSaysItIsTooLarge) {
    enum class How { command, idle_redraw, open };
    const struct Case {
        How how;
        bool stopped;  // the word says the command was stopped
    } cases[] = {{How::command, true}, {How::idle_redraw, false}, {How::open, false}};
    // Polygons of 40 sides in the top right corner, more than one block holds.
    std::vector<ObjectRec> polygons;
    for (int k = 0; k < 50; ++k)
        polygons.push_back(drav::test::ellipse_rec(18 + 0.003 * k, 8.5, 0.9, 0.6, 0.1, 0, 0, false, 40));
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.how));
        initlist();
        quit = 0;
        clear_screen();
        answers().expect("too large to keep ready for quick redraws");
        if (c.how == How::command) {
            setidle(0);
            limit_list_blocks(blocks_to_spare);
            genlist = 1;
            startseg(ok_line);
            begseg(ok_line, colour_black, 1, 1, 1);
            for (long i = 0; i < blocks_to_spare * seg_recs_per_block - 2; ++i) growseg(1, 1, 2, 2);
            stopseg(90);
            genlist = 0;
            ASSERT_EQ(seg_blocks_used(), blocks_to_spare);
            add(drav::test::line_rec(1, 1, 4, 0));
            EXPECT_EQ(myCGrafPtr->pixel(25, 90), plat::black_pixel);  // (2.5, 1), drawn directly
        } else if (c.how == How::idle_redraw) {
            setidle(1);
            limit_list_blocks(1);
            number_of_objects = first_object_slot;
            for (const ObjectRec& r : polygons) dir_put_info(number_of_objects++, r);
            nomore_info();
            reset_on_screen = 1;
            show_objects(1, 1, first_object_slot);
        } else {
            setidle(0);
            limit_list_blocks(1);
            drav::test::DrawingFile d;
            d.default_settings(3);
            d.objects = polygons;
            const auto path = drav::test::scratch_dir() / "large.drw";
            d.write(path);
            ASSERT_EQ(open_drawing(FSRef{path}, 1, 0, "large.drw", 0, 0, 0), 1);
            closesegs();
        }
        limit_list_blocks(0);
        setidle(0);
        EXPECT_TRUE(answers().done());
        ASSERT_FALSE(answers().shown().empty());
        const std::string& said = answers().shown().back();
        EXPECT_EQ(said.find("The command was stopped") != std::string::npos, c.stopped) << said;
        EXPECT_EQ(said.find("memory"), std::string::npos) << said;
        EXPECT_EQ(said.find("Close other programs"), std::string::npos) << said;
        EXPECT_EQ(quit, 1);
        EXPECT_EQ(listavail(), 0);
        EXPECT_EQ(listinstalled(), 1);
        if (c.how == How::idle_redraw) {
            EXPECT_EQ(myCGrafPtr->pixel(180, 9), plat::black_pixel);  // (18, 9.1), the polygons' top, drawn
        }
    }
}

// A list far past what 512 blocks held: no message, the list stays on, and
// a segment that starts beyond block 512 and runs on into the next block
// reads, replays and recolours from there.
TEST_F(DisplayList, TheListGrowsPastFiveHundredAndTwelveBlocks) {
    constexpr long old_whole_list = 512L * seg_recs_per_block;
    genlist = 1;
    startseg(ok_line);
    begseg(ok_line, colour_black, 1, 1, 1);
    // Ends 3 records short of a block's end, in block 520.
    for (long i = 0; i < old_whole_list + 8L * seg_recs_per_block - 5; ++i) growseg(1, 1, 2, 2);
    stopseg(90);
    startseg(ok_line);
    begseg(ok_line, 35, 1, 1, 1);
    growseg(1.5, 2.5, 7.5, 2.5);
    growseg(7.5, 2.5, 7.5, 8);
    growseg(7.5, 8, 3, 8);
    stopseg(41);
    genlist = 0;
    EXPECT_EQ(listavail(), 1);
    EXPECT_EQ(quit, 0);
    EXPECT_EQ(seg_blocks_used(), 521);
    const SegCtrlRec& e = entry(41);
    EXPECT_EQ(seg_word(e.b, 1), 519);
    EXPECT_EQ(seg_word(e.b, 2), seg_recs_per_block - 3);
    EXPECT_EQ(seg_word(e.b, 3), 5);
    const auto v = records(41);
    ASSERT_EQ(v.size(), 5u);
    EXPECT_EQ((std::vector<int>{word(v[0].b, 1), word(v[0].b, 2), word(v[0].b, 3), word(v[0].b, 4)}),
              (std::vector<int>{15, 75, 25, 80}));
    EXPECT_EQ((std::vector<int>{word(v[4].b, 1), word(v[4].b, 2), word(v[4].b, 3), word(v[4].b, 4)}),
              (std::vector<int>{75, 80, 30, 80}));
    colorseg(41, colour_black);
    EXPECT_EQ(records(41)[1].b[5], colour_black);
    clear_screen();
    number_of_objects = 42;
    showseg(mode_draw, 41);
    EXPECT_EQ(myCGrafPtr->pixel(40, 75), plat::black_pixel);  // (4, 2.5), first line, block 519
    EXPECT_EQ(myCGrafPtr->pixel(75, 50), plat::black_pixel);  // (7.5, 5), second line, block 520
    EXPECT_EQ(myCGrafPtr->pixel(50, 20), plat::black_pixel);  // (5, 8), third line
    EXPECT_EQ(myCGrafPtr->pixel(20, 50), plat::white_pixel);
}

TEST_F(DisplayList, ASegmentWithNothingRecordedFilesNoEntry) {
    startseg(ok_line);
    begseg(ok_line, colour_black, 1, 1, 1);
    stopseg(37);
    const SegCtrlRec& e = entry(37);
    EXPECT_EQ(std::vector<std::uint8_t>(e.b, e.b + 8), std::vector<std::uint8_t>(8, 0));
    EXPECT_EQ(seg_blocks_used(), 0);
    // An object wholly outside the canvas is the same.
    const std::int16_t n = add(drav::test::line_rec(-1e6, -1e6, 1, 1));
    EXPECT_EQ(seg_word(entry(n).b, 3), 0);
    EXPECT_EQ(clipped, 0);
}

TEST_F(DisplayList, ReplayDrawsOnlySegmentsThatMeetTheView) {
    // Both ends off the screen: recorded whole on the canvas, clipped by the port.
    const std::int16_t across = add(drav::test::line_rec(-5, 5, 30, 0));
    const std::int16_t outside = add(drav::test::line_rec(25, 5, 3, 0));
    clear_screen();
    showseg(mode_draw, outside);
    EXPECT_EQ(clipped, 0);
    EXPECT_TRUE(drav::test::all_white(*myCGrafPtr));
    showseg(mode_draw, across);
    EXPECT_EQ(clipped, 1);
    for (int x : {0, 100, 199}) EXPECT_EQ(myCGrafPtr->pixel(x, 50), plat::black_pixel) << x;
    // Tested against a box: only the part inside counts.
    t_vp = panvp;
    const ViewportRec view = panvp;
    panvp = {40, 46, 47, 53, 6, 6};
    showseg(mode_trace, across);
    EXPECT_EQ(clipped, 1);
    panvp = {40, 46, 60, 66, 6, 6};
    showseg(mode_trace, across);
    EXPECT_EQ(clipped, 0);
    panvp = view;
}

TEST_F(DisplayList, ACircleIsCutIntoEdgesByItsPixelRadius) {
    struct Case {
        int r, sides;
    } cases[] = {{0, 1}, {1, 4}, {2, 4}, {3, 8}, {7, 8}, {8, 12}, {29, 12}, {30, 20}, {70, 24},
                 {120, 36}, {250, 40}, {350, 60}, {600, 72}, {999, 72}, {1000, 120}};
    for (const Case& c : cases) {
        determine_sides(100, 100, 100 + 2 * c.r, 100 + 2 * c.r);
        EXPECT_EQ(circle_sides(), c.sides) << c.r;
    }
    max_resolution = 1;
    determine_sides(5, 5, 5, 5);
    EXPECT_EQ(circle_sides(), 180);
    max_resolution = 0;
    // A zero-radius circle tested through the list is one edge from 0 to 360
    // degrees: a point, hit where it lies and nowhere else.
    startseg(ok_ellipse);
    begseg(ok_ellipse, colour_black, 1, 1, 1);
    growcir(5, 5, 5, 5);
    genlist = 1;
    stopseg(36);
    genlist = 0;
    number_of_objects = 37;
    t_vp = panvp;
    const ViewportRec view = panvp;
    panvp = {47, 53, 47, 53, 6, 6};
    showseg(mode_trace, 36);
    EXPECT_EQ(clipped, 1);
    panvp = {54, 60, 47, 53, 6, 6};
    showseg(mode_trace, 36);
    EXPECT_EQ(clipped, 0);
    panvp = view;
}

// A segment whose limits lie on an edge of the view (canvas 0..200 x
// 0..100, the edges counted in) is on screen after its replay and after a
// whole replay; one a pixel beyond (a world 0.06 is 0.6 pixel, rounded to 1)
// is not.
TEST_F(DisplayList, ASegmentOnAnEdgeOfTheViewIsOnScreenAndOneAPixelBeyondIsNot) {
    struct Case {
        const char* what;
        double x, y, dx, dy;
        std::uint16_t on;
    } cases[] = {
        {"on the right edge", 20, 2.3, 0, 5.1, 1},      {"beyond it", 20.06, 2.3, 0, 5.1, 0},
        {"on the top edge", 3.7, 10, 11.2, 0, 1},       {"beyond it", 3.7, 10.06, 11.2, 0, 0},
        {"on the left edge", -3.1, 4.4, 3.1, 2.2, 1},   {"beyond it", -3.1, 4.4, 3.04, 2.2, 0},
        {"on the bottom edge", 6.2, -2.7, 5.3, 2.7, 1}, {"beyond it", 6.2, -2.7, 5.3, 2.64, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::int16_t n = add(drav::test::line_rec(c.x, c.y, c.dx, c.dy));
        showseg(mode_draw, n);
        EXPECT_EQ(clipped, c.on);
        put_on_screen(n, 0);
        sketchlist();
        EXPECT_EQ(get_on_screen(n), c.on);
        deleteseg(n);
    }
}

// Zoomed out once from home the view is canvas -100..300 x -50..150, and a
// canvas offset v from its corner is view pixel (v + 1) / 2 when v >= 0 and
// -((1 - v) / 2) below, halved away from the corner. A line from world
// (-10.7, 2) to (-7.9, 9.1), canvas offsets (-7, 70) and (21, 141), runs
// from view (-4, 35) to (11, 71), port (-4, 65) to (11, 29). Walked down
// its 36 rows from (11, 29), step i is at column 11 + floor((36 - 30 i) /
// 72): column 0 at steps 26 and 27, rows 55 and 56 (from (-3, 65), the end
// halved toward the corner, it would be rows 57 and 58).
TEST_F(DisplayList, AZoomedOutLineFromBeyondTheLeftEdgeEntersWhereItsEndHalvedOutwardPutsIt) {
    zoomlist(1);
    ASSERT_EQ(panvp, (ViewportRec{-100, 300, -50, 150, 400, 200}));
    clear_screen();
    add(drav::test::line_rec(-10.7, 2, 2.8, 7.1));
    for (const int row : {55, 56}) EXPECT_NE(myCGrafPtr->pixel(0, row), plat::white_pixel) << row;
    for (const int row : {54, 57, 58}) EXPECT_EQ(myCGrafPtr->pixel(0, row), plat::white_pixel) << row;
}

TEST_F(DisplayList, FindsegStepsThroughWhatLiesUnderTheCursor) {
    const std::int16_t a = add(drav::test::line_rec(1, 5, 10, 0));   // 36
    const std::int16_t b = add(drav::test::line_rec(5, 1, 0, 8));    // 37, crosses a at (5, 5)
    add(drav::test::line_rec(15, 8, 3, 0));                          // 38, elsewhere
    struct Case {
        std::int16_t from;
        double x, y;
        std::int16_t found;
        std::uint16_t hit;
    } cases[] = {
        {a, 5, 5, b, 1},        // the object after the current one first
        {b, 5, 5, a, 1},        // wrapping round to the start
        {a, 2, 5.2, a, 1},      // only a lies there: found again
        {b, 12, 2, b, 0},       // nothing within 3 pixels: index unchanged
        {a, 5.25, 7, b, 1},     // 2.5 pixels off b still hits it
        {a, 5.45, 7, a, 0},     // 4.5 pixels off misses it
    };
    for (const Case& c : cases) {
        std::int16_t n = c.from;
        const ViewportRec view = panvp;
        findseg(&n, c.x, c.y);
        EXPECT_EQ(n, c.found) << c.x << "," << c.y;
        EXPECT_EQ(clipped, c.hit) << c.x << "," << c.y;
        EXPECT_EQ(panvp, view);
    }
}

// A pick cuts circles and ellipses into edges about their own centre: an
// ellipse off the origin with radii 31 and 17 pixels (20 edges, one every
// 18 degrees, so a vertex at each quarter) is found at each quarter of its
// outline and not at its centre.
TEST_F(DisplayList, APickFindsAnEllipseAtEachQuarterOfItsOutline) {
    const std::int16_t e = add(drav::test::ellipse_rec(7.3, 4.6, 3.1, 1.7));
    struct Case {
        double x, y;
        std::uint16_t hit;
    } cases[] = {{10.4, 4.6, 1}, {7.3, 6.3, 1}, {4.2, 4.6, 1}, {7.3, 2.9, 1}, {7.3, 4.6, 0}};
    for (const Case& c : cases) {
        std::int16_t n = e;
        findseg(&n, c.x, c.y);
        EXPECT_EQ(clipped, c.hit) << c.x << ", " << c.y;
        EXPECT_EQ(n, e);
    }
}

// A wide line is a filled outline: cut where it leaves the view, it is
// filled up to that edge about its own line and nowhere else along it. Nine
// strokes a pixel apart: the band reaches 4 pixels each side.
TEST_F(DisplayList, AWideLineCutAtAnEdgeIsFilledUpToThatEdgeAboutItsLine) {
    struct Case {
        const char* what;
        double x, y, dx, dy;
        int col, row;  // where its middle meets the edge's pixels
        int across_x, across_y;  // a step across the band to pixels it misses
    };
    // Right: at x 19.9, y = 4 + 3 x 4.8 / 11 = 5.31, row 100 - 53. Left:
    // at x 0, y = 6 - 3 x 4.9 / 11 = 4.66, row 53. Top: at y 10, x = 8 + 3
    // x 3.9 / 10 = 9.17, column 92. Bottom: at y 0.05 (row 99), x = 12 - 3 x
    // 3.85 / 10 = 10.85, column 108.
    const Case cases[] = {
        {"out through the right edge", 15.1, 4, 11, 3, 199, 47, 0, 10},
        {"out through the left edge", 4.9, 6, -11, -3, 0, 53, 0, 10},
        {"out through the top", 8, 6.1, 3, 10, 92, 0, 10, 0},
        {"out through the bottom", 12, 3.9, -3, -10, 108, 99, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear_screen();
        ObjectRec r = drav::test::line_rec(c.x, c.y, c.dx, c.dy);
        r.b[obj::width] = 9;
        const std::int16_t n = add(r);
        ASSERT_EQ(seg_box(n)->filled, 1);
        EXPECT_NE(myCGrafPtr->pixel(c.col, c.row), plat::white_pixel);
        for (const int s : {-1, 1}) {
            const int x = c.col + s * c.across_x, y = c.row + s * c.across_y;
            if (x >= 0 && x < 200 && y >= 0 && y < 100) {
                EXPECT_EQ(myCGrafPtr->pixel(x, y), plat::white_pixel) << x << ", " << y;
            }
        }
        deleteseg(n);
    }
}

// A wide ellipse round most of the view, centred at canvas (90, 50) with
// inner radii 111 and 88 pixels and outer ones 119 and 96: its hole's edges
// pass just outside the view's top left corner, one of them cut to that
// corner's single point. The band is filled where it crosses the view, at
// the top between x 180 and 191; the hole, which holds the view's middle,
// stays empty: the corner point joins the hole's outline no way round the
// far side of the view.
TEST_F(DisplayList, AWideEllipseWhoseHoleGrazesACornerOfTheViewLeavesTheHoleEmpty) {
    ObjectRec e = drav::test::ellipse_rec(9, 5, 11.5, 9.2);
    e.b[obj::width] = 9;
    clear_screen();
    const std::int16_t n = add(e);
    ASSERT_EQ(seg_box(n)->filled, 1);
    EXPECT_NE(myCGrafPtr->pixel(186, 0), plat::white_pixel);
    for (const auto& [x, y] : {std::pair{100, 50}, {30, 20}, {170, 80}, {5, 5}})
        EXPECT_EQ(myCGrafPtr->pixel(x, y), plat::white_pixel) << x << ", " << y;
    // The same from a whole replay.
    clear_screen();
    sketchlist();
    EXPECT_EQ(myCGrafPtr->pixel(100, 50), plat::white_pixel);
    EXPECT_NE(myCGrafPtr->pixel(186, 0), plat::white_pixel);
}

TEST_F(DisplayList, AFenceTouchesOutlinesAndFilledAreas) {
    const std::int16_t plain = add(drav::test::rect_rec(2, 2, 8, 6));   // 20..100 x 20..80 pixels
    ObjectRec wide = drav::test::rect_rec(11, 2, 8, 6);
    wide.b[obj::width] = 20;  // a band of 9 strokes: a filled outline
    const std::int16_t filled = add(wide);
    setfindfence(4, 3, 6, 5, 5);  // inside the plain rectangle
    EXPECT_EQ(get_in_group(plain), 0);
    setfindfence(13, 3, 15, 5, 5);  // inside the filled band's outline
    EXPECT_EQ(get_in_group(filled), 0) << "the band is a thin ring round its hole";
    setfindfence(10.6, 1.6, 10.9, 1.9, 5);  // in the band itself, away from both edges
    EXPECT_EQ(get_in_group(filled), 1);
    EXPECT_EQ(grpchanged, 1);
    setfindfence(1.5, 3, 2.5, 5, 5);  // across the plain rectangle's left edge
    EXPECT_EQ(get_in_group(plain), 1);
}

// A fence takes only objects that can be edited: one on a locked level lies
// under it and one on a hidden level too, and neither joins or leaves the
// group, whether the fence takes what it touches (5) or the rest (6).
TEST_F(DisplayList, AFenceLeavesObjectsOnLockedAndHiddenLevelsAlone) {
    // All three drawn while shown; then a level locked and one hidden, the
    // hidden one's segment still in the list as until the next redraw.
    set_LevelVisible(5, 1);
    set_LevelVisible(6, 1);
    const std::int16_t plain = add(drav::test::line_rec(3.25, 2.5, 4, 1.5));
    ObjectRec r = drav::test::line_rec(3.5, 4.75, 3, -1.25);
    r.b[obj::level] = 5;
    const std::int16_t locked = add(r);
    r = drav::test::rect_rec(4.5, 3, 2.5, 1.5, 0.4);
    r.b[obj::level] = 6;
    const std::int16_t hidden = add(r);
    set_LevelLocked(5, 1);
    set_LevelVisible(6, 0);
    ASSERT_EQ(get_on_screen(locked), 1);
    ASSERT_EQ(get_on_screen(hidden), 1);
    struct Case {
        const char* what;
        int adding;
        double xl, yb, xr, yt;
        std::int16_t mode;
        int plain_in;
    } cases[] = {
        {"added by the fence over all three", 1, 2.75, 1.75, 8.25, 5.5, 5, 1},
        {"removed by it", 0, 2.75, 1.75, 8.25, 5.5, 5, 0},
        {"added as untouched by a fence far off", 1, 15.5, 7.25, 18, 9, 6, 1},
        {"removed as untouched", 0, 15.5, 7.25, 18, 9, 6, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        adding = static_cast<std::uint16_t>(c.adding);
        setfindfence(c.xl, c.yb, c.xr, c.yt, c.mode);
        EXPECT_EQ(get_in_group(plain), c.plain_in);
        EXPECT_EQ(get_in_group(locked), 0);
        EXPECT_EQ(get_in_group(hidden), 0);
        EXPECT_EQ(grpchanged, 1);
    }
    adding = 1;
}

TEST_F(DisplayList, AFilledOutlineAroundTheWholeViewFillsIt) {
    startseg(ok_rect);
    begseg(ok_rect, 215, 1, 1, 5);
    growrect(-30, -30, 50, 40);
    genlist = 1;
    stopseg(36);
    genlist = 0;
    number_of_objects = 37;
    clear_screen();
    showseg(mode_draw, 36);
    EXPECT_EQ(clipped, 0);
    const std::uint32_t red = plat::pixel_of(dravColors[215]);
    for (auto [x, y] : {std::pair{0, 0}, {100, 50}, {199, 99}}) EXPECT_EQ(myCGrafPtr->pixel(x, y), red) << x;
    // Its box says so, and a whole replay in bands (the outline kept by one
    // band, drawn by all) fills the view too.
    EXPECT_EQ(seg_box(36)->filled, 1);
    clear_screen();
    replay_bands = 4;
    sketchlist();
    replay_bands = 0;
    EXPECT_EQ(last_replay_bands, 4);
    for (auto [x, y] : {std::pair{0, 0}, {100, 50}, {199, 99}}) EXPECT_EQ(myCGrafPtr->pixel(x, y), red) << x;
    // A test box anywhere in the view touches it.
    t_vp = panvp;
    const ViewportRec view = panvp;
    panvp = {90, 96, 40, 46, 6, 6};
    showseg(mode_trace, 36);
    EXPECT_EQ(clipped, 1);
    panvp = view;
}

TEST_F(DisplayList, ErasingPaintsTheBackgroundWhateverTheColourAndXorTwiceRestores) {
    ObjectRec r = drav::test::line_rec(2, 5, 10, 0);
    set_obj_kind_colour(r, ok_line, 215);
    ObjectRec w = drav::test::rect_rec(4, 2, 6, 4);
    w.b[obj::width] = 20;
    const std::int16_t n = add(r);
    const std::int16_t m = add(w);
    myCGrafPtr->set_back_color({0, 0, 0});
    for (std::uint32_t& px : const_cast<std::vector<std::uint32_t>&>(myCGrafPtr->pixels())) px = plat::black_pixel;
    myCGrafPtr->set_back_color({0xFFFF, 0xFFFF, 0xFFFF});
    showseg(mode_erase, n);
    for (int x : {20, 60, 120}) EXPECT_EQ(myCGrafPtr->pixel(x, 50), plat::white_pixel) << x;
    EXPECT_EQ(myCGrafPtr->pixel(20, 51), plat::black_pixel);

    drav::test::fill_gradient(*drawCWindow);
    const std::vector<std::uint32_t> before = drawCWindow->pixels();
    showseg(mode_xor, m);
    EXPECT_NE(drawCWindow->pixels(), before);
    showseg(mode_xor, m);
    EXPECT_EQ(drawCWindow->pixels(), before);
}

TEST_F(DisplayList, TheWholeRedrawKeepsOnScreenMarks) {
    const std::int16_t in = add(drav::test::line_rec(1, 1, 2, 2));
    const std::int16_t off = add(drav::test::line_rec(25, 1, 2, 2));
    const std::int16_t none = add(drav::test::line_rec(-1e6, 1, 1, 0));
    put_on_screen(off, 1);
    put_on_screen(none, 1);
    clear_screen();
    sketchlist();
    EXPECT_EQ(get_on_screen(in), 1);
    EXPECT_EQ(get_on_screen(off), 1) << "a segment outside the view keeps its mark";
    EXPECT_EQ(get_on_screen(none), 0) << "no segment: not on screen";
    EXPECT_EQ(myCGrafPtr->pixel(15, 85), plat::black_pixel);
}

}  // namespace

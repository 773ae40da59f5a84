// A whole redraw whose recording is cut into runs of objects taken by
// several threads, each run started from a fresh state, writes for every
// object the segment one thread writes, draws the pixels one thread draws
// (its bands going along) and marks the same objects as shown. Where the
// segments lie in the list's blocks may differ; what a replay reads may not.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/loop_services.h"
#include "display/chunked_recording.h"
#include "display/display_list.h"
#include "display/list_replay.h"
#include "display/list_view.h"
#include "display/redraw.h"
#include "display/stroke_text.h"
#include "store/levels.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/selection_state.h"
#include "store/symbol_library.h"
#include "tests/display/escape_looks.h"
#include "tests/display/list_fixture.h"
#include "tests/support/drawing_file.h"

namespace {

using namespace drav;
using Pixels = std::vector<std::uint32_t>;

// FNV-1a of object i's segment as a replay reads it: the entry's flags and
// record count, the box and the records through the list's reader; 0 for
// no segment.
std::uint64_t segment_hash(std::int16_t i) {
    std::uint64_t h = 14695981039346656037ull;
    const auto add = [&](const void* p, std::size_t n) {
        const auto* b = static_cast<const std::uint8_t*>(p);
        for (std::size_t k = 0; k < n; ++k) h = (h ^ b[k]) * 1099511628211ull;
    };
    const SegCtrlRec* e = seg_entry(i);
    if (!e || !(seg_word(e->b, 0) & 0x8000)) return 0;
    const std::uint16_t words[] = {seg_word(e->b, 0), seg_word(e->b, 3)};
    add(words, sizeof words);
    const SegBox& box = *seg_box(i);
    const int limits[] = {box.xl, box.xr, box.yb, box.yt, box.filled};
    add(limits, sizeof limits);
    startinq(i);
    std::uint8_t r[10];
    while (inqseg(r)) add(r, sizeof r);
    return h;
}

// What a whole redraw left: each object's segment and on-screen mark, the
// characters drawn as the missing-character mark, and the canvas.
struct Redrawn {
    int chunks = 0;  // stitched from the recorder threads
    std::vector<std::uint64_t> segments;
    std::vector<int> marks;
    std::uint32_t question_marks = 0;
    Pixels pixels;
};

// Recorders, objects a run and bands for the parallel redraws; a run of one
// object starts every object from a fresh state. Bands going along record
// the runs on their threads (recorders only add threads), and more bands
// than the machine has threads make each thread take several in turn; with
// one band, recorder threads of their own record, and the replay follows.
struct Split {
    int recorders, chunk, bands;
};
constexpr Split splits[] = {{2, 1, 5},  {3, 1, 13},  {7, 1, 1},   {2, 7, 3},   {3, 7, 5},
                            {7, 7, 13}, {2, 512, 1}, {3, 512, 5}, {7, 512, 13}};

class ParallelRecording : public drav::test::RecordedList {
protected:
    void TearDown() override {
        pretend_record_workers(0);
        force_record_chunk(0);
        replay_bands = 0;
        set_loop_services(LoopServices{});
        RecordedList::TearDown();
    }
    static void store(const std::vector<ObjectRec>& objects) {
        for (const ObjectRec& r : objects) dir_put_info(number_of_objects++, r);
        nomore_info();
    }

    // A whole redraw recorded by `recorders` threads `chunk` objects at a
    // time (1: the calling thread alone, as before), replayed in `bands`
    // (1: after the recording, on the calling thread), over a canvas
    // painted in a colour no drawing uses.
    static Redrawn redraw(int recorders, int chunk, int bands) {
        plat::Port& p = *myCGrafPtr;
        const plat::RGBColor keep = p.fore_color();
        p.set_fore_color({0x8000, 0x2000, 0x6000});
        p.paint_rect(p.port_rect());
        p.set_fore_color(keep);
        pretend_record_workers(recorders);
        force_record_chunk(chunk);
        replay_bands = bands;
        Redrawn r;
        const std::uint32_t marks = stk_question_marks();
        reset_on_screen = 1;
        show_objects(1, 1, first_object_slot);
        r.question_marks = stk_question_marks() - marks;
        r.chunks = last_redraw_chunks();
        pretend_record_workers(0);
        force_record_chunk(0);
        replay_bands = 0;
        EXPECT_EQ(listavail(), 1);
        EXPECT_EQ(last_replay_along, bands > 1);
        r.pixels = p.pixels();
        for (int i = first_object_slot; i < number_of_objects; ++i) {
            r.segments.push_back(segment_hash(static_cast<std::int16_t>(i)));
            r.marks.push_back(get_on_screen(i));
        }
        return r;
    }

    struct View {
        double xl, xr, yb;
    };
    static void expect_same(const Redrawn& got, const Redrawn& one) {
        const auto at = std::mismatch(got.segments.begin(), got.segments.end(), one.segments.begin()).first;
        EXPECT_TRUE(got.segments == one.segments)
            << "first at object " << first_object_slot + (at - got.segments.begin());
        EXPECT_TRUE(got.marks == one.marks);
        EXPECT_EQ(got.question_marks, one.question_marks);
        std::size_t pixels = 0;
        for (std::size_t k = 0; k < got.pixels.size(); ++k) pixels += got.pixels[k] != one.pixels[k];
        EXPECT_EQ(pixels, 0u);
    }
    // At each view: the one-thread redraw, at least `shown` objects on
    // screen, then a parallel one for every split, each giving what the
    // first gave. Returns the characters the
    // one-thread redraws drew as the missing-character mark.
    template <std::size_t N>
    static std::uint32_t expect_as_one_thread(const View (&views)[N], int shown = 100) {
        std::uint32_t question_marks = 0;
        for (const View& v : views) {
            change_window(v.xl, v.xr, v.yb, aspectratio, 1);
            changezoomlimits();
            const Redrawn one = redraw(1, 0, 1);
            EXPECT_EQ(one.chunks, 0);
            question_marks += one.question_marks;
            EXPECT_GE(std::count(one.marks.begin(), one.marks.end(), 1), shown) << v.xl << " " << v.xr;
            for (const Split& s : splits) {
                SCOPED_TRACE(testing::Message() << "view " << v.xl << " " << v.xr << " " << v.yb << ", " << s.recorders
                                                << " recorders, " << s.chunk << " a run, " << s.bands << " bands");
                const Redrawn got = redraw(s.recorders, s.chunk, s.bands);
                // Every chunk came from the recorder threads: none was left
                // for the calling thread to record.
                EXPECT_EQ(got.chunks, (number_of_objects - first_object_slot + s.chunk - 1) / s.chunk);
                expect_same(got, one);
            }
        }
        return question_marks;
    }
};

// The drawing and the views the list's byte test records: every kind,
// colour, width, style, marker and arrow, over and beyond the view.
TEST_F(ParallelRecording, ObjectsOfEveryKindRecordAsOnOneThread) {
    store(drav::test::mixed_objects(4000, 21));
    const View views[] = {{0, 20, 0}, {6, 8.5, 3}, {-60, 90, -30}};
    expect_as_one_thread(views);
    // Wide lines drawn as strokes side by side rather than as outlines.
    swaper = sw_midmarks | sw_templates;
    const View whole[] = {{0, 20, 0}};
    expect_as_one_thread(whole);
}

// Escape pressed half way through: what was handed over before it is drawn,
// marked and kept in the list as when one thread records; the objects after
// it are left unrecorded and marked as not shown, whichever chunk they were
// recorded in.
TEST_F(ParallelRecording, AnEscapeHalfWayKeepsWhatOneThreadKeeps) {
    store(drav::test::mixed_objects(4000, 21));
    const auto aborted_redraw = [](int recorders, int chunk, int bands) {
        drav::test::on_escape_look(17, true);
        const Redrawn r = redraw(recorders, chunk, bands);
        EXPECT_EQ(drav::test::escape_looks.count, 17);
        EXPECT_EQ(reset_on_screen, 1);
        return r;
    };
    // With the bands along, what was handed over before the escape is
    // drawn; without, nothing is.
    const Redrawn one = aborted_redraw(1, 0, 5), alone = aborted_redraw(1, 0, 1);
    // Objects up to the 17th look for an escape are kept, no more.
    const auto unrecorded = std::count(one.segments.begin(), one.segments.end(), 0u);
    EXPECT_GT(unrecorded, 2000);
    EXPECT_LT(unrecorded, 2500);
    EXPECT_TRUE(alone.segments == one.segments);
    EXPECT_FALSE(alone.pixels == one.pixels);
    for (const Split& s : splits) {
        SCOPED_TRACE(testing::Message() << s.recorders << " recorders, " << s.chunk << " a run, " << s.bands
                                        << " bands");
        expect_same(aborted_redraw(s.recorders, s.chunk, s.bands), s.bands > 1 ? one : alone);
    }
}

// A text in font `font` turned by `turn`, with its continuation where it
// needs one.
void add_text(std::vector<ObjectRec>& v, double x, double y, double w, double turn, int font, int style,
              const char* s) {
    ObjectRec r = drav::test::text_rec(x, y, w, 1.57 * w);
    set_text_info(r, font, 4, false);
    set_rec_f64(r, obj::rotation, turn);
    r.b[obj::style] = static_cast<std::uint8_t>(style);
    ObjectRec tail{};
    const bool two = set_text_chars(r, tail, s) != 0;
    v.push_back(r);
    if (two) v.push_back(tail);
}

// Stroke texts in four fonts, solid and dashed, long ones running on into a
// second record; symbols of texts, wide and dashed lines and an arc placed
// turned, mirrored and at unequal scales, some dashed or wide as placed;
// objects of every kind; some of them on a hidden level and some far beyond
// every view.
TEST_F(ParallelRecording, TextsAndSymbolsRecordAsOnOneThread) {
    const drav::test::ProgramFonts fonts;
    swaper |= sw_stroke_text | sw_symbols_expanded;
    init_symbols();
    const char* const words[] = {
        "Kitchen 11.25 m2 - tiles 300 x 300 rev C 48",
        "Stair 14 risers at 185 mm",
        "Wall type W3 100 blockwork, 75 cavity fill, 102 facing brick, ties at 450 centres",
        "WC 3 and store",
    };
    const int fonts_used[] = {1, 7, 11, 12};
    const int styles[] = {1, 3, 5, 7, 9};
    std::vector<ObjectRec> v;
    for (int k = 0; k < 240; ++k)
        add_text(v, -2.9 + 0.097 * k, -1.7 + 0.053 * (k % 211), 0.09 + 0.003 * (k % 37), 0.013 * k, fonts_used[k % 4],
                 styles[k % 5], words[k % 4]);

    ObjectRec tail{};
    ObjectRec wall = drav::test::line_rec(0.1, 1.7, 2.6, 0.15);
    wall.b[obj::width] = 5;
    ObjectRec edge = drav::test::line_rec(0.05, 0.02, 2.9, 0.43);
    edge.b[obj::style] = 3;
    ObjectRec arc = drav::test::ellipse_rec(1.3, 0.8, 0.61, 0.37, 0.4, 0.3, 4.1);
    ObjectRec note = drav::test::text_rec(0.2, 0.3, 0.21, 0.33);
    set_text_info(note, 7, 4, false);
    set_rec_f64(note, obj::rotation, 0.3);
    ASSERT_EQ(set_text_chars(note, tail, "Bath 2.5 m2"), 0);
    ObjectRec remark = drav::test::text_rec(0.3, 1.2, 0.11, 0.19);
    set_text_info(remark, 11, 4, false);
    ASSERT_EQ(set_text_chars(remark, tail, "Floor finish: tiles 300 x 300 on screed, falls to the gully 1:80"), 1);
    const ObjectRec remark_tail = tail;
    const std::int16_t room = drav::test::work_symbol({wall, edge, arc, note, remark, remark_tail}, 3, 2, "room.lib");
    ASSERT_GE(room, 0);
    ObjectRec label = drav::test::text_rec(0.4, 1.1, 0.17, 0.26);
    set_text_info(label, 12, 4, false);
    ASSERT_EQ(set_text_chars(label, tail, "WC 3"), 0);
    const std::int16_t small = drav::test::work_symbol(
        {drav::test::line_rec(0, 0, 1.9, 0.7), label, drav::test::rect_rec(0.4, 0.3, 1.1, 0.55, 0.21)}, 2, 1,
        "small.lib");
    ASSERT_GE(small, 0);
    for (int k = 0; k < 160; ++k) {
        const double sx = (k % 5 == 2 ? -1 : 1) * (0.7 + 0.013 * k), sy = (k % 3 == 1 ? -1 : 1) * (1.25 - 0.004 * k);
        ObjectRec s = drav::test::symbol_ref(k % 3 == 2 ? small : room, -2.9 + 0.16 * k, -1.6 + 0.077 * k, sx, sy);
        set_rec_f64(s, obj::rotation, 0.37 * k);
        s.b[obj::width] = static_cast<std::uint8_t>(k % 7 == 3 ? 3 : 0);
        s.b[obj::style] = static_cast<std::uint8_t>(k % 6 == 4 ? 7 : 0);
        v.push_back(s);
    }
    // Their texts name no font: each character would be the missing one's mark.
    for (const ObjectRec& r : drav::test::mixed_objects(700, 33))
        if (obj_kind(r) != ok_text) v.push_back(r);
    for (std::size_t n = 0; n < v.size(); ++n) {
        ObjectRec& r = v[n];
        if (n % 23 == 5) r.b[obj::level] = 9;
        if (n % 31 == 7) set_rec_f64(r, obj::ref_x, 400 + rec_f64(r, obj::ref_x));
        if (text_continued(r)) ++n;
    }
    store(v);
    ASSERT_EQ(LevelShowable(9), 0);
    ASSERT_GT(number_of_objects - first_object_slot, 1100);
    const View views[] = {{-3.1, 10.9, -2.3}, {2.45, 7.75, 1.9}, {-30, 60, -20}};
    EXPECT_EQ(expect_as_one_thread(views), 0u);

    // Font 1's strokes become font 12's and the room's wall turns and takes
    // a colour: what the recorder threads kept of the fonts and of the
    // pieces they turned in the redraws before is not drawn again.
    change_window(views[0].xl, views[0].xr, views[0].yb, aspectratio, 1);
    const Redrawn before = redraw(1, 0, 1);
    drav::test::give_font_strokes_of(1, 12);
    std::int16_t first = 0, count = 0;
    ASSERT_EQ(ctrl_run(room, &first, &count), 1);
    ObjectRec piece;
    ASSERT_EQ(get_symbol(first, 0, piece), 1);
    set_rec_f64(piece, line::dy, 1.35);
    set_obj_kind_colour(piece, ok_line, 45);
    ASSERT_EQ(put_ctrlrec(first, piece), 1);
    const View again[] = {views[0]};
    expect_as_one_thread(again);
    const Redrawn changed = redraw(1, 0, 1);
    EXPECT_FALSE(changed.pixels == before.pixels);

    // The band threads record each run as soon as it is fed. The first
    // redraw after the symbols met are forgotten, and the pieces kept with
    // them (the library is written again), fills their pieces only when the
    // feed comes to them, holding the threads meanwhile; the next finds
    // them filled before it starts. Both draw what one thread draws.
    forget_symbols_met();
    ASSERT_EQ(put_ctrlrec(first, piece), 1);
    for (const bool held : {true, false}) {
        SCOPED_TRACE(held ? "held" : "not held");
        expect_same(redraw(3, 7, 5), changed);
        EXPECT_EQ(last_feed_held(), held);
    }
    swaper &= static_cast<std::uint16_t>(~sw_symbols_expanded);
}

// Characters no font has, in texts of four fonts: the recorder threads
// draw as many missing-character marks as one thread, and count them.
TEST_F(ParallelRecording, MissingCharactersAreCountedAsOnOneThread) {
    const drav::test::ProgramFonts fonts;
    swaper |= sw_stroke_text;
    const int font[] = {1, 7, 11, 12};
    std::vector<ObjectRec> v;
    for (int k = 0; k < 40; ++k)
        add_text(v, 0.3 + 0.47 * k, 0.2 + 0.23 * k, 0.31, 0.07 * k, font[k % 4], 1 + k % 3 * 2,
                 k % 5 ? "Bath \xff 2.5 m2" : "\xff\xff");
    store(v);
    const View views[] = {{0, 20, 0}};
    EXPECT_GT(expect_as_one_thread(views, 10), 40u);
}

}  // namespace

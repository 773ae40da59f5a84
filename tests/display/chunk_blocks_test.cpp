// Recording into chunks of blocks of their own, on this thread and another,
// then stitched into the list in order: every object's entry, box and
// records must be those of the same segments recorded straight into the
// list. The window (0..20, 0..10) fills the 200 x 100 screen, so world
// (x, y) is canvas pixel (10 x, 10 y).
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <ostream>
#include <thread>
#include <vector>

#include "base/command_loop.h"
#include "display/display_list.h"
#include "display/graphics_unit.h"
#include "platform/core/memory.h"
#include "store/records.h"
#include "store/selection_state.h"
#include "store/workfile.h"
#include "tests/display/renderer_fixture.h"
#include "tests/support/harness.h"
#include "tests/support/workfile.h"

namespace {

using namespace drav;
using drav::test::answers;

constexpr std::int16_t up = 32767, down = -32768;
// A character of five lines with lifted detours between them.
alignas(16) const StrokeStep glyph_steps[] = {
    {up, 0, {}, 1.25f, 0.5f},  {down, 10, {}, 2, 0},        {down, 10, {}, 0.5f, 2},  {up, 0, {}, 0, 7},
    {up, 0, {}, -1.5f, -6.5f}, {down, 10, {}, 1.5f, -0.5f}, {down, 10, {}, 0, 1.75f}, {up, 0, {}, 6.5f, -7.5f},
    {up, 0, {}, -5.5f, 6.75f}, {down, 10, {}, -1, 1},       {up, 0, {}, 4, -1}};
constexpr int glyph_downs = 5;
const StrokeGlyph glyph{glyph_steps, 11, glyph_downs, 1, 9, true};

// One object's segment: how it is recorded, and how many records it takes
// (worked out from the recipe: limits, attributes, one a line or shape).
struct Recipe {
    std::function<void()> grow;
    int records;
};

// Lines slanted, off the origin, unequal steps in x and y.
std::vector<double> slanted_lines(int n, double x, double y) {
    std::vector<double> xy;
    for (int i = 0; i < n; ++i) {
        const double t = i * 0.013;
        xy.insert(xy.end(), {x + t, y + 0.7 * t, x + 1.3 + 0.4 * t, y + 2.1 - 0.9 * t});
    }
    return xy;
}

Recipe lines_at_once(int n, double x, double y) {
    return {[n, x, y] {
                const auto xy = slanted_lines(n, x, y);
                const int took = growsegs(xy.data(), n);
                // All of them, unless the recording stopped.
                if (listing) {
                    ASSERT_EQ(took, n);
                }
            },
            n + 2};
}

Recipe lines_one_by_one(int n, double x, double y) {
    return {[n, x, y] {
                const auto xy = slanted_lines(n, x, y);
                for (int i = 0; i < n; ++i) growseg(xy[4 * i], xy[4 * i + 1], xy[4 * i + 2], xy[4 * i + 3]);
            },
            n + 2};
}

Recipe shapes(double x, double y) {
    return {[x, y] {
                growrect(x, y, x + 3.3, y + 1.7);
                growcir(x - 0.6, y - 1.1, x + 2.45, y + 0.9);
                growseg(x, y, x + 5.55, y - 2.05);
            },
            5};
}

// Texts growstrokes took whole (it may leave a text to its caller).
std::atomic<int> texts_taken{0};

// A text of n characters turned by `turn`, scaled unequally, taken by
// growstrokes or else as its caller takes it: line by line, each pen
// position worked out here as a text steps.
Recipe text(int n, double x0, double y0, double turn) {
    return {[n, x0, y0, turn] {
                const std::vector<StrokeGlyph> glyphs(static_cast<std::size_t>(n), glyph);
                const double c = std::cos(turn), s = std::sin(turn), sx = 0.043, sy = 0.061;
                const StrokePlace at{sx, sy, c, s, turn != 0, true};
                double px = 0, py = 0;
                if (growstrokes(glyphs.data(), n, x0, y0, 0.22 * c, 0.22 * s, at, &px, &py)) {
                    ++texts_taken;
                    return;
                }
                std::vector<double> xy;
                double ox = x0, oy = y0;
                for (int k = 0; k < n; ++k, ox += 0.22 * c, oy += 0.22 * s) {
                    px = ox, py = oy;
                    for (const StrokeStep& t : glyph_steps) {
                        const double dx = static_cast<double>(t.dx) * sx, dy = static_cast<double>(t.dy) * sy;
                        const double nx = turn != 0 ? px + (dx * c - dy * s) : px + dx;
                        const double ny = turn != 0 ? py + (dx * s + dy * c) : py + dy;
                        if (t.lift < 0) xy.insert(xy.end(), {px, py, nx, ny});
                        px = nx, py = ny;
                    }
                }
                growsegs(xy.data(), static_cast<int>(xy.size() / 4));
            },
            n * glyph_downs + 2};
}

// What a reader finds of one object's segment.
struct Segment {
    std::uint16_t flags = 0, count = 0;
    std::array<int, 5> box{};
    std::vector<std::array<std::uint8_t, 10>> records;
    bool operator==(const Segment&) const = default;
};
void PrintTo(const Segment& s, std::ostream* os) {
    *os << "flags " << s.flags << " count " << s.count << " box " << s.box[0] << ' ' << s.box[1] << ' ' << s.box[2]
        << ' ' << s.box[3] << ' ' << s.box[4] << ", " << s.records.size() << " records";
}

class ChunkBlocks : public drav::test::Renderer {
protected:
    static constexpr std::int16_t first = 40;

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(set_up_drawing(false));
        vmlistinit();
        ASSERT_EQ(listavail(), 1);
        quit = 0;
        genlist = 1;
        // Nearly 9,000 records: five blocks, segments running across their
        // ends, the texts' at other places than in the list.
        objects = {lines_at_once(700, 2.3, 1.9),    text(90, 4.1, 3.3, 0.35),
                   lines_one_by_one(500, 6.7, 2.2), shapes(3.1, 4.4),
                   text(130, 1.7, 6.2, 0),          lines_at_once(1900, 0.9, 0.8),
                   text(70, 8.3, 2.6, -0.6),        shapes(12.2, 7.3),
                   lines_one_by_one(300, 9.9, 5.1), text(220, 2.6, 1.1, 0.2),
                   lines_at_once(2600, 11.4, 3.7),  {[] {}, 0},
                   lines_at_once(1200, 5.5, 6.6),   text(40, 13.3, 4.4, 1.1)};
    }
    void TearDown() override {
        genlist = 0;
        termlist();
        Renderer::TearDown();
    }

    std::int16_t last() const { return static_cast<std::int16_t>(first + objects.size() - 1); }

    void record(std::int16_t index) {
        const Recipe& r = objects[static_cast<std::size_t>(index - first)];
        startseg(ok_line);
        begseg(ok_line, colour_black, 1, 1, 1);
        r.grow();
        stopseg(index);
    }
    void record(std::int16_t from, std::int16_t to) {
        for (std::int16_t i = from; i <= to; ++i) record(i);
    }
    // Objects from..to into chunk c, on this thread or another.
    void record_chunk(ChunkRecording& c, std::int16_t from, std::int16_t to, bool other_thread) {
        const auto run = [&] {
            record_into(&c);
            record(from, to);
            record_into(nullptr);
        };
        if (other_thread) {
            std::thread t(run);
            t.join();
        } else {
            run();
        }
    }

    // A whole redraw in two chunks, objects up to split and past it, the
    // first recorded on another thread.
    void redraw_in_two_chunks(std::int16_t split) {
        freelist();
        begin_chunked_recording(first, last());
        ChunkRecording c[2];
        record_chunk(c[0], first, split, true);
        record_chunk(c[1], static_cast<std::int16_t>(split + 1), last(), false);
        ASSERT_TRUE(stitch_chunk(c[0], first, split));
        ASSERT_TRUE(stitch_chunk(c[1], split + 1, last()));
        end_chunked_recording();
    }

    static Segment segment(std::int16_t index) {
        Segment s;
        const SegCtrlRec* e = seg_entry(index);
        s.flags = seg_word(e->b, 0);
        s.count = seg_word(e->b, 3);
        if (s.flags & 0x8000) {
            const SegBox* b = seg_box(index);
            s.box = {b->xl, b->xr, b->yb, b->yt, b->filled};
        }
        startinq(index);
        std::array<std::uint8_t, 10> r;
        while (inqseg(r.data())) s.records.push_back(r);
        return s;
    }
    std::vector<Segment> segments() const {
        std::vector<Segment> v;
        for (std::int16_t i = first; i <= last(); ++i) v.push_back(segment(i));
        return v;
    }
    // Every object recorded straight into the list, twice: the second time
    // into the blocks the first left, as a whole redraw records.
    std::vector<Segment> straight_into_the_list() {
        for (int pass = 0; pass < 2; ++pass) {
            freelist();
            record(first, last());
        }
        return segments();
    }
    std::uint64_t records_of(std::int16_t from, std::int16_t to) const {
        std::uint64_t n = 0;
        for (std::int16_t i = from; i <= to; ++i)
            n += static_cast<std::uint64_t>(objects[std::size_t(i - first)].records);
        return n;
    }
    std::uint64_t records_of_all() const { return records_of(first, last()); }
    // The blocks a chunk of objects from..to fills, from a block of its own.
    std::uint32_t blocks_for(std::int16_t from, std::int16_t to) const {
        return static_cast<std::uint32_t>((records_of(from, to) + seg_recs_per_block - 1) / seg_recs_per_block);
    }
    // Where the segment of index lies: whether it runs past its block's end.
    static bool crosses_a_block_end(std::int16_t index) {
        const SegCtrlRec* e = seg_entry(index);
        return seg_word(e->b, 2) + seg_word(e->b, 3) > seg_recs_per_block;
    }

    std::vector<Recipe> objects;
};

// Three chunks, the middle one recorded on another thread, stitched in
// order: the list reads as if recorded straight, though every chunk
// starts a block of its own and the texts of the middle chunk run past a
// block's end where they did not in the list.
TEST_F(ChunkBlocks, StitchedChunksReadAsTheListRecordedStraight) {
    const auto straight = straight_into_the_list();
    ASSERT_EQ(list_records_written(), records_of_all());
    for (std::int16_t i = first; i <= last(); ++i)
        EXPECT_EQ(straight[static_cast<std::size_t>(i - first)].count,
                  objects[static_cast<std::size_t>(i - first)].records)
            << "object " << i;
    const int text_start_straight = seg_word(seg_entry(first + 9)->b, 2);
    const std::uint32_t blocks_before = list_blocks_got();
    const auto kept = static_cast<std::uint32_t>(seg_blocks_used());

    freelist();
    begin_chunked_recording(first, last());
    const std::int16_t ends[] = {first + 3, first + 10, last()};
    ChunkRecording chunks[3];
    record_chunk(chunks[0], first, ends[0], false);
    const int taken = texts_taken;
    record_chunk(chunks[1], ends[0] + 1, ends[1], true);
    // Its three texts whole, the one across a block's end too.
    EXPECT_EQ(texts_taken - taken, 3);
    // The middle chunk's entries are its own: its first segment starts its
    // first block, and its long text runs past a block's end.
    EXPECT_EQ(seg_word(seg_entry(ends[0] + 1)->b, 1), 0);
    EXPECT_EQ(seg_word(seg_entry(ends[0] + 1)->b, 2), 0);
    EXPECT_TRUE(crosses_a_block_end(first + 9));
    EXPECT_NE(seg_word(seg_entry(first + 9)->b, 2), text_start_straight);
    record_chunk(chunks[2], ends[1] + 1, ends[2], false);
    std::uint32_t needed = 0;
    for (int k = 0; k < 3; ++k) {
        const std::int16_t from = k == 0 ? first : static_cast<std::int16_t>(ends[k - 1] + 1);
        EXPECT_EQ(chunks[k].blocks.size(), blocks_for(from, ends[k])) << "chunk " << k;
        needed += blocks_for(from, ends[k]);
    }
    const std::uint32_t edits = list_edits;
    std::int16_t from = first;
    for (int k = 0; k < 3; ++k) {
        ASSERT_FALSE(chunks[k].ran_short);
        ASSERT_TRUE(stitch_chunk(chunks[k], from, ends[k]));
        from = static_cast<std::int16_t>(ends[k] + 1);
    }
    end_chunked_recording();
    EXPECT_EQ(list_edits, edits + 3);
    EXPECT_EQ(segments(), straight);
    // The empty rest of each chunk's last block is not counted.
    EXPECT_EQ(list_records_written(), records_of_all());
    // The list's kept blocks first, then the system's.
    ASSERT_GT(needed, kept);
    EXPECT_EQ(list_blocks_got(), blocks_before + needed - kept);
    // The list's thread goes on recording after the last chunk, past its
    // records.
    objects.push_back(lines_at_once(30, 1.1, 2.2));
    record(last());
    EXPECT_EQ(segment(last()).count, 32);
    EXPECT_EQ(list_records_written(), records_of_all());
    for (std::int16_t i = first; i < last(); ++i)
        EXPECT_EQ(segment(i), straight[static_cast<std::size_t>(i - first)]) << "object " << i;
}

// A chunk that finds no block stops its recording and says nothing; the
// list and what was stitched stay. Dropped, its entries are cleared and its
// blocks, with the pool's rest, serve the next redraw, which needs none
// from the system.
TEST_F(ChunkBlocks, AChunkThatRunsShortIsDroppedAndItsBlocksServeTheNextRedraw) {
    const auto straight = straight_into_the_list();
    termlist();
    initlist();  // no blocks kept: every chunk asks the system for its own
    genlist = 1;
    begin_chunked_recording(first, last());
    ChunkRecording kept, short_one;
    record_chunk(kept, first, first + 3, false);
    ASSERT_TRUE(stitch_chunk(kept, first, first + 3));
    // The second chunk's first block comes, its second does not.
    plat::fail_next_allocations(1, 1);
    record_chunk(short_one, first + 4, last(), true);
    plat::fail_next_allocations(0);
    EXPECT_TRUE(short_one.ran_short);
    EXPECT_EQ(short_one.blocks.size(), 1u);
    EXPECT_TRUE(answers().shown().empty());
    EXPECT_EQ(quit, 0);
    EXPECT_EQ(listavail(), 1);
    drop_chunk(short_one, first + 4, last());
    end_chunked_recording();
    for (std::int16_t i = first + 4; i <= last(); ++i) EXPECT_EQ(seg_word(seg_entry(i)->b, 0), 0) << "object " << i;
    for (std::int16_t i = first; i <= first + 3; ++i)
        EXPECT_EQ(segment(i), straight[static_cast<std::size_t>(i - first)]) << "object " << i;

    // The next redraw in chunks: the three blocks kept come first.
    const std::uint32_t got = list_blocks_got();
    redraw_in_two_chunks(first + 4);
    EXPECT_EQ(segments(), straight);
    EXPECT_EQ(list_blocks_got(), got + blocks_for(first, first + 4) + blocks_for(first + 5, last()) - 3);
    const std::uint32_t after = list_blocks_got();
    // A third, straight into the list, needs none.
    freelist();
    record(first, last());
    EXPECT_EQ(list_blocks_got(), after);
    EXPECT_EQ(segments(), straight);
}

// A whole redraw after a chunked one finds every block again: the pool's,
// a dropped chunk's and those stitched, and records the same.
TEST_F(ChunkBlocks, ASecondRedrawReusesTheKeptBlocks) {
    const auto straight = straight_into_the_list();
    const std::uint32_t got = list_blocks_got();
    const auto kept = static_cast<std::uint32_t>(seg_blocks_used());
    const std::uint32_t needed =
        blocks_for(first, first + 5) + 2 * blocks_for(first + 6, first + 9) + blocks_for(first + 10, last());
    ASSERT_GT(needed, kept);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        freelist();
        begin_chunked_recording(first, last());
        ChunkRecording c[3];
        record_chunk(c[0], first, first + 5, round == 0);
        record_chunk(c[1], first + 6, first + 9, round == 1);
        record_chunk(c[2], first + 10, last(), false);
        // The middle one is recorded again after it is dropped, as an
        // aborted redraw's objects are in the next.
        drop_chunk(c[1], first + 6, first + 9);
        EXPECT_TRUE(c[1].blocks.empty());
        ChunkRecording redo;
        record_chunk(redo, first + 6, first + 9, round == 0);
        ASSERT_TRUE(stitch_chunk(c[0], first, first + 5));
        ASSERT_TRUE(stitch_chunk(redo, first + 6, first + 9));
        ASSERT_TRUE(stitch_chunk(c[2], first + 10, last()));
        end_chunked_recording();
        EXPECT_EQ(segments(), straight);
        EXPECT_EQ(list_records_written(), records_of_all());
        // Chunks leave part-empty blocks behind them and the dropped one's
        // aside: the first chunked redraw gets what the kept ones lack, the
        // second none.
        EXPECT_EQ(list_blocks_got(), got + needed - kept);
    }
    freelist();
    record(first, last());
    EXPECT_EQ(segments(), straight);
    EXPECT_EQ(list_blocks_got(), got + needed - kept);
    // A chunked redraw of a few objects leaves most of the pool: kept for
    // the next, which needs them all.
    freelist();
    begin_chunked_recording(first, first + 3);
    ChunkRecording few;
    record_chunk(few, first, first + 3, true);
    ASSERT_TRUE(stitch_chunk(few, first, first + 3));
    end_chunked_recording();
    redraw_in_two_chunks(first + 5);
    EXPECT_EQ(segments(), straight);
    EXPECT_EQ(list_blocks_got(), got + needed - kept);
}

}  // namespace

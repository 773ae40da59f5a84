// A whole redraw recorded in chunks on recorder threads ends as the calling
// thread's recording ends where it is cut short: aborted half way, the list
// running short half way, another replay coming in between; and it records
// on the calling thread alone where the threads cannot help.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "base/command_loop.h"
#include "base/loop_services.h"
#include "display/chunked_recording.h"
#include "display/display_list.h"
#include "display/list_replay.h"
#include "display/list_view.h"
#include "display/object_renderer.h"
#include "display/redraw.h"
#include "platform/core/band_pool.h"
#include "platform/core/memory.h"
#include "store/record_store.h"
#include "store/selection_state.h"
#include "store/workfile.h"
#include "tests/display/escape_looks.h"
#include "tests/display/list_fixture.h"
#include "tests/support/harness.h"
#include "tests/support/pixels.h"
#include "tests/support/workfile.h"

namespace {

using namespace drav;
using drav::test::answers;
using Pixels = std::vector<std::uint32_t>;

// What a whole redraw leaves: the pixels, and per object its on-screen mark
// and whether the list holds a segment for it.
struct Left {
    Pixels pixels;
    std::vector<int> marks;
    std::vector<int> segments;
    bool operator==(const Left&) const = default;
};

class ChunkedRedraw : public drav::test::RecordedList {
protected:
    void SetUp() override {
        RecordedList::SetUp();
        change_window(0.35, 19.6, 0.2, aspectratio, 1);
        changezoomlimits();
    }
    void TearDown() override {
        pretend_record_workers(0);
        force_record_chunk(0);
        set_loop_services(LoopServices{});
        plat::fail_next_allocations(0);
        aborted = quit = 0;
        RecordedList::TearDown();
    }
    void store(const std::vector<ObjectRec>& objects) {
        for (const ObjectRec& r : objects) dir_put_info(number_of_objects++, r);
        nomore_info();
    }
    // Thin solid slanted lines of one colour inside the view: drawn
    // directly or from the list, in any order, they give the same pixels.
    static std::vector<ObjectRec> thin_lines(unsigned seed, int count) {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<double> ux(2.5, 17.5), uy(2.5, 7.5), d(-2, 2);
        std::vector<ObjectRec> v;
        for (int n = 0; n < count; ++n) v.push_back(drav::test::line_rec(ux(rng), uy(rng), d(rng), 0.7 * d(rng)));
        return v;
    }
    // A whole redraw of every object with `recorders` recorder threads (1:
    // the calling thread alone), chunks of `chunk` objects, and four bands
    // replaying along whatever the machine's load.
    static Left redraw_with(int recorders, int chunk = 0) {
        pretend_record_workers(recorders);
        force_record_chunk(chunk);
        reset_on_screen = 1;
        replay_bands = 4;
        show_objects(1, 1, first_object_slot);
        replay_bands = 0;
        EXPECT_TRUE(last_replay_along);
        Left left{myCGrafPtr->pixels(), {}, {}};
        for (int i = first_object_slot; i < number_of_objects; ++i) {
            left.marks.push_back(get_on_screen(i));
            const SegCtrlRec* e = seg_entry(i);
            left.segments.push_back(e && (seg_word(e->b, 0) & 0x8000) ? 1 : 0);
        }
        return left;
    }
    static int count(const std::vector<int>& v) { return static_cast<int>(std::count(v.begin(), v.end(), 1)); }
};

// The escape seen at the third look: objects up to there marked and in the
// list, none after, as where the calling thread records alone; the chunk
// the escape fell in half way through keeps nothing of its rest.
TEST_F(ChunkedRedraw, AnAbortHalfWayKeepsWhatTheCallingThreadWouldHaveKept) {
    store(drav::test::mixed_objects(1500, 13));
    const auto aborted_redraw = [](int recorders, int chunk) {
        drav::test::on_escape_look(3, true);
        aborted = 0;
        const Left left = redraw_with(recorders, chunk);
        EXPECT_EQ(aborted, 1);
        EXPECT_EQ(reset_on_screen, 1);
        return left;
    };
    const Left alone = aborted_redraw(1, 0);
    EXPECT_EQ(last_redraw_chunks(), 0);
    // The third look comes after 306 objects: in the fifth chunk of 64.
    const Left chunked = aborted_redraw(3, 64);
    EXPECT_EQ(last_redraw_chunks(), 5);
    EXPECT_EQ(chunked.marks, alone.marks);
    EXPECT_EQ(chunked.segments, alone.segments);
    EXPECT_GT(count(alone.segments), 100);
    EXPECT_EQ(count(std::vector<int>(alone.segments.begin() + 306, alone.segments.end())), 0);
    EXPECT_EQ(count(std::vector<int>(alone.marks.begin() + 306, alone.marks.end())), 0);

    // The list and its memory as the next whole redraw needs them.
    set_loop_services(LoopServices{});
    aborted = 0;
    EXPECT_TRUE(redraw_with(3, 64) == redraw_with(1));
}

// Blocks run out half way: no new one can be had, and the two the list
// kept from a recording of half the drawing hold two chunks of 200 at
// most. The recorders stop, and the redraw ends as the calling thread's
// ends, the list switched off and said so once, every object drawn
// directly and marked.
TEST_F(ChunkedRedraw, TheListRunningShortHalfWayEndsAsOnTheCallingThread) {
    store(thin_lines(5, 1800));
    const auto short_redraw = [](int recorders) {
        release_list_memory();
        initlist();
        const std::int16_t all = number_of_objects;
        number_of_objects = static_cast<std::int16_t>(first_object_slot + 900);
        redraw_with(1);
        EXPECT_EQ(seg_blocks_used(), 2);
        number_of_objects = all;
        answers().expect("not enough memory to keep the drawing ready for quick redraws");
        plat::fail_next_allocations(1 << 30);
        quit = 0;
        const Left left = redraw_with(recorders, 200);
        plat::fail_next_allocations(0);
        EXPECT_TRUE(answers().done());
        EXPECT_EQ(listavail(), 0);
        EXPECT_EQ(quit, 1);
        return left;
    };
    const Left alone = short_redraw(1);
    const Left chunked = short_redraw(3);
    EXPECT_LE(last_redraw_chunks(), 2);
    EXPECT_EQ(chunked.marks, alone.marks);
    EXPECT_EQ(chunked.segments, alone.segments);
    EXPECT_TRUE(chunked.pixels == alone.pixels);
    EXPECT_EQ(count(alone.marks), 1800);
}

// A replay of the whole list in the middle (from the redraw's look for an
// escape) ends the recorders' writing first and replays what was stitched;
// the redraw records the rest on the calling thread, and its pixels, marks
// and segments are those of a redraw without it.
TEST_F(ChunkedRedraw, AReplayInTheMiddleEndsTheRecordersAndTheRedrawStillDrawsEverything) {
    store(drav::test::mixed_objects(1400, 29));
    const Left want = redraw_with(1);
    drav::test::on_escape_look(2, false, [] { sketchlist(); });
    const Left got = redraw_with(4, 50);
    EXPECT_GE(drav::test::escape_looks.count, 2);
    // Stitched up to the second look (after 204 objects): five chunks.
    EXPECT_EQ(last_redraw_chunks(), 5);
    EXPECT_EQ(got.marks, want.marks);
    EXPECT_EQ(got.segments, want.segments);
    EXPECT_TRUE(got.pixels == want.pixels);
}

// Recorder threads that wake and are then left waiting for the processor
// hold up nothing: the calling thread records every chunk they have not
// taken, and the redraw is the one-thread redraw.
TEST_F(ChunkedRedraw, TheCallingThreadRecordsTheChunksNoRecorderTakes) {
    store(drav::test::mixed_objects(1100, 37));
    const Left want = redraw_with(1);
    plat::hold_band_workers(true);
    const Left got = redraw_with(3, 90);
    plat::hold_band_workers(false);
    EXPECT_EQ(last_redraw_chunks(), 13);
    EXPECT_EQ(got.marks, want.marks);
    EXPECT_EQ(got.segments, want.segments);
    EXPECT_TRUE(got.pixels == want.pixels);
}

// Where the threads cannot help, the calling thread records alone: a small
// drawing, a machine with fewer than three free cores, the list off, the
// tests' one thread; and where a show watcher must see every object.
TEST_F(ChunkedRedraw, TheCallingThreadRecordsAloneWhereTheThreadsCannotHelp) {
    if (plat::band_workers() < 8) GTEST_SKIP() << "needs 8 cores to pretend as many free";
    struct Case {
        int free, objects, pretended, want;
    };
    const Case cases[] = {
        {8, 1000, 0, 3},  {8, 999, 0, 0},   {4, 30000, 0, 1}, {3, 30000, 0, 1},
        {2, 30000, 0, 0}, {1, 30000, 0, 0}, {8, 30000, 1, 0}, {2, 10, 5, 5},
    };
    for (const Case& c : cases) {
        plat::pretend_free_workers(c.free);
        pretend_record_workers(c.pretended);
        EXPECT_EQ(chunk_recorders(c.objects), c.want) << c.free << " " << c.objects << " " << c.pretended;
    }
    plat::pretend_free_workers(0);
    pretend_record_workers(0);
    termlist();
    EXPECT_EQ(chunk_recorders(30000), 0);
    initlist();

    store(drav::test::mixed_objects(1200, 3));
    const Left want = redraw_with(1);
    EXPECT_TRUE(redraw_with(3, 100) == want);
    EXPECT_EQ(last_redraw_chunks(), 12);
    static int watched = 0;
    watched = 0;
    const ShowWatcher before = set_show_watcher([](std::int16_t, const ObjectRec&) { ++watched; });
    EXPECT_TRUE(redraw_with(3, 100) == want);
    set_show_watcher(before);
    EXPECT_EQ(last_redraw_chunks(), 0);
    EXPECT_EQ(watched, 1200);
}

}  // namespace

// Objects recorded into the list on a thread of their own give the segments
// the calling thread's whole redraw gives them, whatever that thread
// recorded before, and leave the calling thread's drawing state alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <latch>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "display/display_list.h"
#include "display/graphics_unit.h"
#include "display/line_styles.h"
#include "display/list_view.h"
#include "display/object_renderer.h"
#include "display/record_context.h"
#include "display/list_rest.h"
#include "display/redraw.h"
#include "display/screen.h"
#include "display/stroke_text.h"
#include "platform/core/process.h"
#include "store/levels.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/selection_state.h"
#include "store/symbol_library.h"
#include "store/workfile.h"
#include "tests/display/renderer_fixture.h"
#include "tests/support/drawing_file.h"
#include "tests/support/harness.h"
#include "tests/support/workfile.h"

namespace {

using namespace drav;

// What the list holds for one object, read through its entry.
struct Segment {
    std::uint16_t head = 0, count = 0;  // entry words 0 and 3
    SegBox box{};
    std::vector<std::array<std::uint8_t, 10>> records;
    std::int16_t shown = 0;
    bool operator==(const Segment& o) const {
        return head == o.head && count == o.count && std::memcmp(&box, &o.box, sizeof box) == 0 &&
               records == o.records && shown == o.shown;
    }
};

Segment segment_of(int index, std::int16_t shown) {
    Segment s;
    s.shown = shown;
    const SegCtrlRec* e = seg_entry(index);
    if (!e) return s;
    s.head = seg_word(e->b, 0);
    s.count = seg_word(e->b, 3);
    if (!(s.head & 0x8000)) return s;
    if (const SegBox* b = seg_box(index)) s.box = *b;
    startinq(static_cast<std::int16_t>(index));
    std::array<std::uint8_t, 10> r{};
    while (inqseg(r.data())) s.records.push_back(r);
    return s;
}

// An object as the driver hands it to a worker.
struct Input {
    int index;
    ObjectRec rec;
    bool text;
    std::string chars;  // the string alone, as the driver packs it
};

class RecordContext : public drav::test::Renderer {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(set_up_drawing(true));
        std::ofstream(drav::test::use_data_folder() / line_styles_file, std::ios::binary)
            << "3 d0.25 m0.125\n5 d0.75 m0.125 d0.125 m0.125\n7 d0.125 m0.0625\n";
        openlinstk();
        for (const auto& entry : std::filesystem::directory_iterator(plat::bundle_dir()))
            if (entry.is_regular_file())
                std::filesystem::copy_file(entry.path(), plat::user_data_dir() / entry.path().filename(),
                                           std::filesystem::copy_options::overwrite_existing);
        openfontlist("DRAVfonts.txt", 0, 0);
        vmlistinit();
        swaper = sw_wide_strokes | sw_midmarks | sw_stroke_text | sw_symbols_expanded;
        init_symbols();
        store(drawing());
        initlist();
    }
    void TearDown() override {
        termlist();
        closestk();
        Renderer::TearDown();
    }

    static void store(const std::vector<ObjectRec>& objects) {
        for (const ObjectRec& r : objects) dir_put_info(number_of_objects++, r);
        nomore_info();
    }

    static ObjectRec text(double x, double y, double w, double h, double turn, int font, int style, const char* s) {
        ObjectRec r = drav::test::text_rec(x, y, w, h);
        set_rec_f64(r, obj::rotation, turn);
        set_text_info(r, font, 4, false);
        ObjectRec tail{};
        EXPECT_EQ(set_text_chars(r, tail, s), 0) << s;
        r.b[obj::style] = static_cast<std::uint8_t>(style);
        return r;
    }

    // Texts straight and dashed in two fonts, a symbol with text pieces
    // placed turned and at unequal scales, wide lines, a dashed ellipse, a
    // polygon of many sides, a curve, dimensions and a marked point.
    static std::vector<ObjectRec> drawing() {
        const ObjectRec note = text(0.2, 0.3, 0.21, 0.33, 0.3, 7, 1, "Bath 2.5 m2");
        const ObjectRec words = text(0.4, 1.1, 0.17, 0.26, 0, 11, 5, "WC 3");
        ObjectRec rail = drav::test::line_rec(0.1, 1.7, 2.6, 0.15);
        rail.b[obj::width] = 5;
        const std::int16_t n = drav::test::work_symbol({note, rail, words}, 3, 2, "context.lib");
        EXPECT_GE(n, 0);
        std::vector<ObjectRec> v;
        // First: a worker's width in hand from an earlier view must not carry into it.
        ObjectRec wide = drav::test::line_rec(3.3, 7.1, 9.7, -2.35);
        wide.b[obj::width] = 7;
        v.push_back(wide);
        v.push_back(text(1.37, 2.14, 0.63, 0.99, 0.37, 7, 1, "Wall A-17 & 4'6\""));
        v.push_back(text(6.62, 9.18, 0.71, 1.12, 5.1, 11, 3, "@Qg%8$ m2"));
        for (int k = 0; k < 3; ++k) {
            ObjectRec s =
                drav::test::symbol_ref(n, 2.9 + 2.3 * k, 1.6 + 1.1 * k, 0.7 + 0.53 * k, (k == 1 ? -1 : 1) * 1.35);
            set_rec_f64(s, obj::rotation, 0.37 + 1.9 * k);
            v.push_back(s);
        }
        v.push_back(text(11.2, 3.3, 0.5, 0.8, 0, 11, 1, "Door D4"));
        ObjectRec dashed = drav::test::line_rec(-1.3, 8.2, 17.9, 1.45);
        dashed.b[obj::style] = 5;
        v.push_back(dashed);
        ObjectRec ring = drav::test::ellipse_rec(9.4, 5.2, 2.7, 1.3, 0.61);
        ring.b[obj::style] = 3;
        v.push_back(ring);
        ObjectRec wide_ring = drav::test::ellipse_rec(4.1, 3.9, 1.9, 1.9, 0, 0.4, 4.4);
        wide_ring.b[obj::width] = 4;
        v.push_back(wide_ring);
        v.push_back(drav::test::ellipse_rec(15.2, 7.7, 1.4, 1.1, 0.2, 0, 0, false, 17));
        ObjectRec curve = drav::test::bezier_rec(12.3, 1.1, 1.5, 3.7, 4.2, -1.9, 5.6, 2.3);
        curve.b[obj::style] = 7;
        v.push_back(curve);
        v.push_back(drav::test::ldim_rec(2.2, 10.1, 6.3, 1.7, 1.2, ldim::ext1 | ldim::ext2 | (1 << ldim::arrow_shift)));
        v.push_back(drav::test::adim_rec(14.1, 9.3, 0.4, 1.1, 2.3, 0.6, adim::ext1 | (1 << adim::arrow_shift)));
        ObjectRec point = drav::test::object(ok_point, 7.7, 7.7);
        set_rec_f64(point, obj::rotation, 2.2);
        set_obj_density_marks(point, 0, 1, 0);
        v.push_back(point);
        v.push_back(drav::test::rect_rec(16.3, 2.2, 2.1, -1.4, 0.8));
        return v;
    }

    // The view every recording here is made at: off the origin, zoomed in.
    static void view(double xl, double yb, double w) {
        change_window(xl, xl + w, yb, aspectratio, 1);
        changezoomlimits();
    }

    // The calling thread's whole redraw, object by object.
    static std::vector<Segment> redraw_on_this_thread() {
        initlist();
        reset_on_screen = 1;
        show_objects(1, 1, first_object_slot);
        complete_list();
        EXPECT_EQ(listavail(), 1);
        std::vector<Segment> v;
        for (int i = first_object_slot; i < number_of_objects; ++i) v.push_back(segment_of(i, get_on_screen(i)));
        return v;
    }

    // The objects as the driver feeds them to the workers, each made ready.
    static std::vector<Input> feed(bool ready = true) {
        std::vector<Input> in;
        for (int i = first_object_slot; i < number_of_objects; ++i) {
            get_info(static_cast<std::int16_t>(i));
            if (!is_live_object(info)) continue;
            Input x{i, info, obj_kind(info) == ok_text, {}};
            if (x.text) {
                cumstgs(static_cast<std::int16_t>(i));
                x.chars = textline;
            }
            if (ready) {
                EXPECT_TRUE(ready_for_recording(x.rec, x.text ? x.chars.c_str() : nullptr));
            }
            in.push_back(x);
        }
        return in;
    }

    // Records `in` in the order given by `record` (on other threads), as a
    // whole redraw would, and reads the list back.
    static std::vector<Segment> redraw_by(const std::function<void(const std::vector<Input>&, std::int16_t*)>& record,
                                          bool reversed = false, bool ready = true) {
        initlist();
        genlist = 1;
        curlwidth = 0;
        keep_symbol_pieces(true);
        EXPECT_TRUE(prepare_parallel_recording());
        std::vector<Input> in = feed(ready);
        if (reversed) std::reverse(in.begin(), in.end());
        std::vector<std::int16_t> shown(static_cast<std::size_t>(number_of_objects), 0);
        begin_chunked_recording(first_object_slot, number_of_objects - 1);
        record(in, shown.data());
        end_chunked_recording();
        keep_symbol_pieces(false);
        genlist = 0;
        std::vector<Segment> v;
        for (int i = first_object_slot; i < number_of_objects; ++i)
            v.push_back(segment_of(i, shown[static_cast<std::size_t>(i)]));
        return v;
    }

    static void on_new_thread(const std::function<void()>& f) { std::thread(f).join(); }

    // Records `in` on the thread `run` puts it on, into a chunk of its own
    // for objects first..last, then stitched into the list.
    static void record_chunk(const std::vector<Input>& in, std::int16_t* shown, std::uint32_t* marks, int first,
                             int last, const std::function<void(const std::function<void()>&)>& run = on_new_thread) {
        ChunkRecording c;
        run([&] {
            record_into(&c);
            record_all(in, shown, marks);
            record_into(nullptr);
        });
        EXPECT_TRUE(stitch_chunk(c, first, last));
    }

    static void record_all(const std::vector<Input>& in, std::int16_t* shown, std::uint32_t* marks) {
        begin_worker_recording();
        for (const Input& x : in) shown[x.index] = record_object(x.index, x.rec, x.text ? x.chars.c_str() : nullptr);
        *marks += take_worker_question_marks();
    }

    static void expect_same(const std::vector<Segment>& got, const std::vector<Segment>& want, const char* how) {
        ASSERT_EQ(got.size(), want.size());
        int drawn = 0;
        for (std::size_t k = 0; k < want.size(); ++k) {
            EXPECT_TRUE(got[k] == want[k])
                << how << ": object " << k + first_object_slot << " has " << got[k].records.size() << " records, "
                << want[k].records.size() << " wanted";
            drawn += want[k].records.size() > 2;
        }
        // Most of the drawing shows at the views used.
        EXPECT_GE(2 * drawn, static_cast<int>(want.size())) << how;
    }
};

TEST_F(RecordContext, AWorkerRecordsEachObjectAsTheWholeRedrawDoes) {
    const struct Case {
        const char* name;
        bool reversed;
        bool thread_each;  // every object on a thread of its own
    } cases[] = {
        {"one worker, in order", false, false},
        {"one worker, last object first", true, false},
        {"a fresh thread for every object", false, true},
    };
    const double views[][3] = {{-1.3, -0.7, 19.1}, {2.05, 1.35, 7.7}};
    for (const auto& at : views) {
        view(at[0], at[1], at[2]);
        const std::uint32_t marks_before = stk_question_marks();
        const std::vector<Segment> want = redraw_on_this_thread();
        const std::uint32_t marks = stk_question_marks() - marks_before;
        for (const Case& c : cases) {
            std::uint32_t worker_marks = 0;
            const auto got = redraw_by(
                [&](const std::vector<Input>& in, std::int16_t* shown) {
                    if (!c.thread_each) {
                        record_chunk(in, shown, &worker_marks, first_object_slot, number_of_objects - 1);
                        return;
                    }
                    for (const Input& x : in) record_chunk({x}, shown, &worker_marks, x.index, x.index);
                },
                c.reversed);
            expect_same(got, want, c.name);
            EXPECT_EQ(worker_marks, marks) << c.name;
            EXPECT_FALSE(recording_missed_cache()) << c.name;
        }
    }
}

// Two workers at once, each recording its half of the objects into a chunk
// of its own, the chunks stitched in order: every object's segment is the
// calling thread's.
TEST_F(RecordContext, TwoWorkersAtOnceRecordTheirObjectsAsTheWholeRedrawDoes) {
    view(-1.3, -0.7, 19.1);
    const std::uint32_t marks_before = stk_question_marks();
    const std::vector<Segment> want = redraw_on_this_thread();
    const std::uint32_t marks = stk_question_marks() - marks_before;
    const int last = number_of_objects - 1;
    for (int split = first_object_slot + 1; split < last; split += 5) {
        std::uint32_t worker_marks[2] = {0, 0};
        const auto got = redraw_by([&](const std::vector<Input>& in, std::int16_t* shown) {
            ChunkRecording chunk[2];
            std::latch start(2);
            const auto half = [&](int k) {
                std::vector<Input> mine;
                for (const Input& x : in)
                    if ((x.index < split) == (k == 0)) mine.push_back(x);
                start.arrive_and_wait();
                record_into(&chunk[k]);
                record_all(mine, shown, &worker_marks[k]);
                record_into(nullptr);
            };
            std::thread a(half, 0), b(half, 1);
            a.join();
            b.join();
            EXPECT_TRUE(stitch_chunk(chunk[0], first_object_slot, split - 1));
            EXPECT_TRUE(stitch_chunk(chunk[1], split, last));
        });
        expect_same(got, want, "two workers");
        EXPECT_EQ(worker_marks[0] + worker_marks[1], marks);
        EXPECT_FALSE(recording_missed_cache());
    }
}

// A worker kept from one redraw to the next (as the recorder threads are)
// starts the second with what the first left: another view, its own turned
// pieces, a font current that is no longer loaded.
TEST_F(RecordContext, AWorkerKeptFromAnEarlierRedrawRecordsAsAFreshOne) {
    std::mutex m;
    std::condition_variable cv;
    std::function<void()> job;
    bool done = false, stop = false;
    std::thread worker([&] {
        std::unique_lock lock(m);
        for (;;) {
            cv.wait(lock, [&] { return job || stop; });
            if (stop) return;
            job();
            job = nullptr;
            done = true;
            cv.notify_all();
        }
    });
    const auto on_worker = [&](std::function<void()> f) {
        std::unique_lock lock(m);
        done = false;
        job = std::move(f);
        cv.notify_all();
        cv.wait(lock, [&] { return done; });
    };
    std::uint32_t marks = 0;
    const auto by_worker = [&](const std::vector<Input>& in, std::int16_t* shown) {
        record_chunk(in, shown, &marks, first_object_slot, number_of_objects - 1, on_worker);
    };
    view(2.05, 1.35, 7.7);
    redraw_by(by_worker, true);
    // Naming the font list again lets go of every font loaded.
    openfontlist("DRAVfonts.txt", 0, 0);
    view(-1.3, -0.7, 19.1);
    const std::vector<Segment> want = redraw_on_this_thread();
    expect_same(redraw_by(by_worker), want, "the worker's second redraw");
    {
        std::lock_guard lock(m);
        stop = true;
    }
    cv.notify_all();
    worker.join();
}

// What the calling thread had in hand before the workers ran is what it has
// afterwards: the workers' pen, widths, dash cutter, font and text are their own.
TEST_F(RecordContext, WorkersLeaveTheCallingThreadsDrawingStateAlone) {
    view(-1.3, -0.7, 19.1);
    redraw_on_this_thread();
    struct State {
        std::tuple<double, double, double, double, double, std::uint16_t, std::uint16_t, std::uint16_t, std::int16_t,
                   std::int16_t, std::int16_t, std::int16_t, const LineStkRec*, const std::uint8_t*, std::uint32_t>
            values;
        std::vector<std::uint8_t> rec, text, font_name;
        bool operator==(const State&) const = default;
    };
    const auto now = [] {
        return State{{cx_pos, cy_pos, leftover, linedist, lastbx, clipped, listing, save_clip, num_pts, curlwidth,
                      oldfont, stkvalid, curlpat, stkstrokes, stk_question_marks()},
                     {sinfo.b, sinfo.b + sizeof sinfo.b},
                     {textline, textline + textline_size},
                     {currentfontname, currentfontname + stk_name_size}};
    };
    std::uint32_t marks = 0;
    redraw_by([&](const std::vector<Input>& in, std::int16_t* shown) {
        // Values no worker starts from or ends with.
        cx_pos = -3.25;
        cy_pos = 71.5;
        leftover = 0.0625;
        curlwidth = 29;
        clipped = 7;
        num_pts = 3;
        std::strcpy(textline, "calling");
        const State before = now();
        record_chunk(in, shown, &marks, first_object_slot, number_of_objects - 1);
        const State after = now();
        EXPECT_TRUE(before == after);
        EXPECT_EQ(cx_pos, -3.25);
        EXPECT_EQ(curlwidth, 29);
        EXPECT_STREQ(textline, "calling");
    });
}

#ifdef NDEBUG
// A symbol whose pieces were not made ready is not read by the worker: the
// object comes out unseen and the redraw is marked to be done again on one
// thread. (A debug build stops at the miss instead.)
TEST_F(RecordContext, AnObjectNotMadeReadyIsMissedNotRead) {
    view(-1.3, -0.7, 19.1);
    std::uint32_t marks = 0;
    const auto got = redraw_by(
        [&](const std::vector<Input>& in, std::int16_t* shown) {
            record_chunk(in, shown, &marks, first_object_slot, number_of_objects - 1);
        },
        false, false);
    EXPECT_TRUE(recording_missed_cache());
    int symbols = 0;
    for (int i = first_object_slot; i < number_of_objects; ++i) {
        get_info(static_cast<std::int16_t>(i));
        if (obj_kind(info) != ok_symbol) continue;
        ++symbols;
        EXPECT_EQ(got[static_cast<std::size_t>(i - first_object_slot)].shown, 0) << i;
        EXPECT_TRUE(got[static_cast<std::size_t>(i - first_object_slot)].records.empty()) << i;
    }
    EXPECT_EQ(symbols, 3);
    // The next redraw that makes them ready records them.
    const std::vector<Segment> want = redraw_on_this_thread();
    const auto again = redraw_by([&](const std::vector<Input>& in, std::int16_t* shown) {
        record_chunk(in, shown, &marks, first_object_slot, number_of_objects - 1);
    });
    expect_same(again, want, "made ready");
    EXPECT_FALSE(recording_missed_cache());
}

// The pen's mode is the ports': a worker that finds it other than drawing
// does not set it but is marked as missed.
TEST_F(RecordContext, AWorkerLeavesThePortsPenAlone) {
    view(-1.3, -0.7, 19.1);
    std::uint32_t marks = 0;
    redraw_by([&](const std::vector<Input>& in, std::int16_t* shown) {
        setdrawmode(mode_erase);
        record_chunk(in, shown, &marks, first_object_slot, number_of_objects - 1);
        EXPECT_EQ(gdrawmode, mode_erase);
        setdrawmode(mode_draw);
    });
    EXPECT_TRUE(recording_missed_cache());
}
#endif

}  // namespace

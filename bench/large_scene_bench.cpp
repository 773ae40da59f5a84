// A drawing near the workfile's limit whose placed symbols expand to more
// than 100,000 drawn pieces: 26,000 plain objects and 5,000 placed symbols
// of four definitions (12 to 18 pieces each), turned and scaled unevenly.
// Opened, saved, redrawn, replayed, panned and picked in a 1920 x 1080
// window, each with the display list on (argument 1) and off (0).
#include "bench/bench_support.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "base/command_loop.h"
#include "base/messages.h"
#include "display/display_list.h"
#include "display/graphics_unit.h"
#include "display/list_replay.h"
#include "display/list_rest.h"
#include "display/list_view.h"
#include "display/object_find.h"
#include "display/object_renderer.h"
#include "display/redraw.h"
#include "display/screen.h"
#include "files/drawing_reader.h"
#include "files/drawing_writer.h"
#include "files/preview_pictures.h"
#include "platform/ui/answerer.h"
#include "shell/tool_options.h"
#include "store/current_drawing.h"
#include "store/geometry.h"
#include "store/levels.h"
#include "store/object_walk.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/records.h"
#include "store/selection_state.h"
#include "store/settings.h"
#include "store/symbol_library.h"
#include "store/units.h"
#include "store/workfile.h"

namespace {

using namespace drav;

constexpr int plain_count = 26000;
constexpr int symbol_count = 5000;
constexpr int object_count = plain_count + symbol_count;
constexpr int first_slot = 7;  // the file's first object record
constexpr double view_width = 420, view_height = view_width * 1080 / 1920;
constexpr double view_left = -37.5, view_bottom = 12.25;  // off the origin
constexpr int piece_counts[] = {12, 14, 16, 18};
constexpr int definitions = 4;

bench::CountingAnswerer answer_all;

int pieces_in_all_symbols() {
    int n = 0;
    for (int k = 0; k < symbol_count; ++k) n += piece_counts[k % definitions];
    return n;
}

// Pieces of definition d inside its 3 x 2 box: a frame of lines, then
// circles, arcs and slanted lines, different for each definition.
std::vector<ObjectRec> symbol_pieces(int d) {
    std::vector<ObjectRec> v;
    const double frame[4][4] = {{0, 0, 3, 0}, {3, 0, 0, 2}, {3, 2, -3, 0}, {0, 2, 0, -2}};
    for (const auto& f : frame) {
        ObjectRec r = bench::bench_object(ok_line, f[0], f[1], 7);
        set_rec_f64(r, line::dx, f[2]);
        set_rec_f64(r, line::dy, f[3]);
        v.push_back(r);
    }
    for (int k = 0; static_cast<int>(v.size()) < piece_counts[d]; ++k) {
        const double x = 0.25 + std::fmod(0.37 * (k + 1) * (d + 2), 2.5), y = 0.2 + std::fmod(0.29 * (k + 3) * (d + 1), 1.6);
        ObjectRec r;
        switch ((k + d) % 3) {
        case 0:
            r = bench::bench_object(ok_ellipse, x, y, 35);
            set_rec_f64(r, ell::radius1, 0.15 + 0.05 * (k % 4));
            set_rec_f64(r, ell::radius2, 0.15 + 0.05 * (k % 4));
            break;
        case 1:
            r = bench::bench_object(ok_ellipse, x, y, 210);
            set_rec_f64(r, ell::radius1, 0.3);
            set_rec_f64(r, ell::radius2, 0.3);
            set_rec_f64(r, ell::begin, 0.4 * k);
            set_rec_f64(r, ell::end, 0.4 * k + 2.1);
            break;
        default:
            r = bench::bench_object(ok_line, x, y, 185);
            set_rec_f64(r, line::dx, 0.7 - 0.13 * k);
            set_rec_f64(r, line::dy, 0.45 + 0.07 * d);
            break;
        }
        v.push_back(r);
    }
    set_rec_word0_bits(v.front(), w0_first_piece, true);
    return v;
}

// Header, settings (from the workfile), objects, control records, pieces.
std::vector<ObjectRec> drawing_records() {
    std::mt19937 rng(9091);
    std::uniform_real_distribution<double> ux(view_left, view_left + view_width),
        uy(view_bottom, view_bottom + view_height);
    std::uniform_real_distribution<double> len(-9, 9), size(0.2, 6), angle(0, two_pie), scale(0.6, 2.4);
    const int ctrl = first_slot + object_count;
    std::vector<ObjectRec> objects;
    objects.reserve(object_count);
    for (int i = 0; i < object_count; ++i) {
        const double x = ux(rng), y = uy(rng);
        ObjectRec r;
        if (i % 6 == 5 && i / 6 < symbol_count) {
            const int d = (i / 6) % definitions;
            r = bench::bench_object(ok_symbol, x, y, 0);
            set_rec_str(r, sym::library, sym::library_size, "BENCH");
            const double sx = scale(rng), sy = scale(rng);
            set_rec_f64(r, sym::scale_x, sx);
            set_rec_f64(r, sym::scale_y, sy);
            set_rec_f64(r, sym::width, 3 * sx);
            set_rec_f64(r, sym::height, 2 * sy);
            set_rec_f64(r, obj::rotation, angle(rng));
            set_rec_i16(r, sym::ctrl, static_cast<std::int16_t>(ctrl + d));
        } else {
            const int pick = static_cast<int>(rng() % 100);
            if (pick < 50) {
                r = bench::bench_object(ok_line, x, y, 35);
                set_rec_f64(r, line::dx, len(rng));
                set_rec_f64(r, line::dy, len(rng));
            } else if (pick < 62) {
                r = bench::bench_object(ok_rect, x, y, 210);
                set_rec_f64(r, rect::width, len(rng));
                set_rec_f64(r, rect::height, len(rng));
                set_rec_f64(r, obj::rotation, angle(rng));
            } else if (pick < 82) {
                r = bench::bench_object(ok_ellipse, x, y, 185);
                const double a = size(rng);
                set_rec_f64(r, ell::radius1, a);
                set_rec_f64(r, ell::radius2, pick < 75 ? a : size(rng));
                if (pick >= 70) {
                    set_rec_f64(r, ell::begin, angle(rng));
                    set_rec_f64(r, ell::end, angle(rng));
                }
            } else if (pick < 92) {
                r = bench::bench_object(ok_text, x, y, 100);
                set_rec_f32(r, text::char_width, 0.8f);
                set_rec_f32(r, text::char_height, 1.2f);
                ObjectRec tail{};
                set_text_chars(r, tail, "Room 12 - 3.40 m");
            } else {
                r = bench::bench_object(ok_point, x, y, 1);
            }
        }
        objects.push_back(r);
    }
    std::vector<std::vector<ObjectRec>> pieces;
    int piece_total = 0;
    for (int d = 0; d < definitions; ++d) {
        pieces.push_back(symbol_pieces(d));
        piece_total += static_cast<int>(pieces.back().size());
    }
    std::vector<ObjectRec> recs;
    ObjectRec head{};
    set_rec_kind(head, rk_header);
    set_rec_i16(head, hdr::version, twddbrel);
    set_rec_i16(head, hdr::first_slot, first_slot);
    set_rec_i16(head, hdr::object_count, object_count);
    set_rec_i16(head, hdr::ctrl_count, definitions);
    set_rec_i16(head, hdr::piece_count, static_cast<std::int16_t>(piece_total));
    recs.push_back(head);
    write_sav_rec();
    for (std::int16_t n = 1; n <= 6; ++n) {
        get_info(n);
        recs.push_back(info);
    }
    recs.insert(recs.end(), objects.begin(), objects.end());
    int first_piece = ctrl + definitions;
    for (int d = 0; d < definitions; ++d) {
        ObjectRec c{};
        set_rec_kind(c, rk_symbol_ctrl);
        set_rec_str(c, sctl::library, sctl::name_size, "BENCH");
        set_rec_i16(c, sctl::number, static_cast<std::int16_t>(d + 1));
        set_rec_i16(c, sctl::first_piece, static_cast<std::int16_t>(first_piece));
        set_rec_i16(c, sctl::piece_count, static_cast<std::int16_t>(pieces[d].size()));
        set_rec_f64(c, sctl::width, 3);
        set_rec_f64(c, sctl::height, 2);
        set_rec_i16(c, sctl::units_code, units_defs.units_code);
        set_rec_i16(c, sctl::real_unit, units_defs.units_code);
        set_rec_f64(c, sctl::units_factor, 1);
        recs.push_back(c);
        first_piece += static_cast<int>(pieces[d].size());
    }
    for (const auto& p : pieces) recs.insert(recs.end(), p.begin(), p.end());
    return recs;
}

std::filesystem::path g_file;

void setup() {
    static bool done = false;
    if (done) return;
    done = true;
    plat::set_answerer(&answer_all);
    vmlistinit();
    drav::bench::open_bench_screen();
    init_symbols();
    drav::bench::inch_drawing_settings();
    // Every kind may be picked, as the selection tool allows.
    set_valid_objects();
    cur_win = bse_win = {view_left, view_left + view_width, view_bottom, view_bottom + view_height};
    remember_start_settings();

    const auto folder = bench::prepare_scratch("large");
    init_record_store();
    number_of_objects = first_object_slot;
    // As an "ObjectSize" preference near the limit would.
    set_work_sizes(max_work_records - first_object_slot - 12, 10000, 5000);
    setup_workfile();
    init_selection_sets();
    change_window(view_left, view_left + view_width, view_bottom, aspectratio, 1);

    g_file = folder / "large.drw";
    std::ofstream f(g_file, std::ios::binary | std::ios::trunc);
    for (const ObjectRec& r : drawing_records()) f.write(reinterpret_cast<const char*>(r.b), 128);
}

void list_on(bool on) {
    if (on)
        initlist();
    else
        termlist();
}

// Opened and shown once, with the list on or off as the benchmark asks.
bool opened(benchmark::State& state) {
    setup();
    list_on(state.range(0) != 0);
    if (!open_drawing(FSRef{g_file}, 1, 0, "large", 0, 0, 0)) {
        state.SkipWithError("the drawing was refused");
        return false;
    }
    if (number_of_objects != first_object_slot + object_count) {
        state.SkipWithError("objects missing");
        return false;
    }
    if (state.range(0) && !listavail()) {
        state.SkipWithError("the display list switched itself off");
        return false;
    }
    // The list the open recorded replays to nothing here: the view is set
    // and drawn again, as a view command would, so the list holds what shows.
    change_window(view_left, view_left + view_width, view_bottom, aspectratio, 1);
    changezoomlimits();
    reset_on_screen = 1;
    show_objects(1, 1, first_object_slot);
    complete_list();
    return true;
}

// Records in the list now (a recording in chunks leaves blocks' tails unwritten).
double list_records() { return static_cast<double>(list_records_written()); }

void counters(benchmark::State& state) {
    // What the offscreen copy shows at the end, and what the list holds, so
    // a figure says what it drew: an open without a window draws nothing
    // and records nothing.
    state.counters["list_records"] = list_records();
    double dark = 0;
    for (std::uint32_t p : myCGrafPtr->pixels()) dark += p != plat::white_pixel;
    state.counters["dark_pixels"] = dark;
    state.counters["objects"] = object_count;
    state.counters["drawn_pieces"] = plain_count + pieces_in_all_symbols();
}

void BM_LargeOpen(benchmark::State& state) {
    if (!opened(state)) return;
    for (auto _ : state)
        if (!open_drawing(FSRef{g_file}, 1, 0, "large", 0, 0, 0)) state.SkipWithError("the drawing was refused");
    if (state.range(0) && !listavail()) state.SkipWithError("the display list switched itself off");
    counters(state);
}
BENCHMARK(BM_LargeOpen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The whole atomic save: temporary file, flush to disk, rename.
void BM_LargeSave(benchmark::State& state) {
    if (!opened(state)) return;
    GetMyLocalCString(current_drawing.name, tbl_names, 1);
    current_drawing.ref = FSRef{};
    const FSRef folder{g_file.parent_path()};
    answer_all.alerts = 0;
    for (auto _ : state) {
        FSRef file;
        if (!save(folder, "saved.drw", &file)) state.SkipWithError("the save failed");
    }
    if (validobjects < object_count || validctrls != definitions || answer_all.alerts)
        state.SkipWithError("the drawing was not saved whole");
    counters(state);
}
BENCHMARK(BM_LargeSave)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The save's previews alone, the list on: the small one, and the large
// one of the drawing area's size (second arg 1) that the tool option adds.
void BM_LargeSavePreview(benchmark::State& state) {
    if (!opened(state)) return;
    const plat::Rect size = state.range(1) ? plat::Rect{0, 0, static_cast<std::int16_t>(drawRect.bottom - drawRect.top),
                                                        static_cast<std::int16_t>(drawRect.right - drawRect.left)}
                                           : small_preview_rect();
    if (size.empty()) {
        state.SkipWithError("no preview size");
        return;
    }
    std::size_t ops = 0;
    for (auto _ : state) ops += preview_picture(size, 0).ops.size();
    if (ops != static_cast<std::size_t>(state.iterations())) state.SkipWithError("no bitmap in the preview");
    state.counters["width"] = size.right;
    state.counters["height"] = size.bottom;
}
BENCHMARK(BM_LargeSavePreview)->Args({1, 0})->Args({1, 1})->Unit(benchmark::kMillisecond);

// The redraw of the whole view from the records (recording the list when on).
void BM_LargeFullRedraw(benchmark::State& state) {
    if (!opened(state)) return;
    for (auto _ : state) {
        reset_on_screen = 1;
        show_objects(1, 1, first_object_slot);
        // The whole canvas, as before the view went first.
        complete_list();
    }
    if (aborted) state.SkipWithError("the redraw was cancelled");
    if (state.range(0) && !listavail()) state.SkipWithError("the display list switched itself off");
    counters(state);
}
BENCHMARK(BM_LargeFullRedraw)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The picture again without the records: the list replayed; with the list
// off the only way is drawing every object again.
void BM_LargeReplay(benchmark::State& state) {
    if (!opened(state)) return;
    if (state.range(0) && list_records() == 0) {
        state.SkipWithError("the list holds nothing to replay");
        return;
    }
    for (auto _ : state) {
        if (state.range(0)) {
            clear_and_sketchlist();
        } else {
            cleargraphics();
            curlwidth = 0;
            for (std::int16_t i = first_object_slot; i < number_of_objects; ++i) {
                get_info(i);
                if (!is_live_object(info)) continue;
                if (obj_kind(info) == ok_text) cumstgs(i);
                show(mode_draw, &info);
            }
        }
    }
    counters(state);
}
BENCHMARK(BM_LargeReplay)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A quarter of the view right and back by turns: the list pans; without it
// the view is moved and drawn again from the records.
void BM_LargePan(benchmark::State& state) {
    if (!opened(state)) return;
    objopts->scroll_single = 0.25;
    bigpan = 0;
    int dir = 1;
    for (auto _ : state) {
        if (state.range(0)) {
            panlist(static_cast<std::int16_t>(dir), 0);
        } else {
            const double d = dir * (cur_win.xr - cur_win.xl) / 4;
            change_window(cur_win.xl + d, cur_win.xr + d, cur_win.yb, aspectratio, 1);
            reset_on_screen = 1;
            show_objects(1, 1, first_object_slot);
        }
        dir = -dir;
    }
    counters(state);
}
BENCHMARK(BM_LargePan)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The object under the cursor at points spread over the view.
void BM_LargePick(benchmark::State& state) {
    if (!opened(state)) return;
    std::mt19937 rng(17);
    std::uniform_real_distribution<double> ux(view_left, view_left + view_width),
        uy(view_bottom, view_bottom + view_height);
    std::int64_t hits = 0;
    for (auto _ : state) {
        std::int16_t n = first_object_slot;
        hits += find_object(&n, ux(rng), uy(rng), 0);
    }
    state.counters["hit_rate"] = benchmark::Counter(static_cast<double>(hits), benchmark::Counter::kAvgIterations);
    if (hits == 0) state.SkipWithError("no pick found an object");
    counters(state);
}
BENCHMARK(BM_LargePick)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return drav::bench::run_benchmarks(argc, argv, "large"); }

// Hatching a regular polygon held in the hatch scratch file at 45 degrees,
// 0.1 apart (about 1,000 lines drawn and stored, taken back between runs),
// its area and moments, and building a boundary of 149 line picks whose
// ends miss by 0.001.
#include "bench/bench_support.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "annotation/hatch_boundary.h"
#include "annotation/hatch_engine.h"
#include "annotation/hatch_picks.h"
#include "annotation/hatch_scratch.h"
#include "display/display_list.h"
#include "store/files.h"
#include "store/settings.h"
#include "store/undo.h"

namespace {

using namespace drav;

// Radius of every polygon here: at 0.1 spacing a hatch crosses its 100-unit diameter with about
// 1,000 lines, which the 900-line check in hatch_polygon relies on.
constexpr double radius = 50;
constexpr int picked_lines = 149;

bench::CountingAnswerer quiet;

// The screen, scratch folder, names and picks are made on the first call only; each call rewrites
// the workfile and reopens the hatch file. The record count rounds up to a multiple of 12, e.g.
// 4,007 gives (4,007 + 11) / 12 * 12 = 4,008.
void open_workspace(int objects_room, const std::vector<ObjectRec>& objects) {
    static bool opened = false;
    if (!opened) {
        opened = true;
        vmlistinit();
        bench::open_bench_screen();
        plat::set_answerer(&quiet);
        const auto folder = bench::prepare_scratch("hatch");
        change_window(-100, 100, -100, aspectratio, 1);
        termlist();
        dfilenames = static_cast<char*>(getmemory(dfilenames_bytes));
        std::strcpy(dfilenames + 2 * dfilename_size, "hatch-bench");
        workvrefnum = plat::the_volume;
        workDirID = plat::folder_id(folder);
        alloc_picks();
    }
    bench::open_bench_workfile("hatch", objects, (first_object_slot + objects_room + 11) / 12 * 12);
    // A hatch file left open by an earlier benchmark is closed first, so each benchmark starts
    // from a newly opened one.
    if (hatch_open) close_hatch();
    users_defs.boundary_capacity = hatch_capacity_limit;
    hatch_open = static_cast<std::uint16_t>(open_hatch_file());
}

// A regular n-gon round the origin, one boundary record a side.
void put_polygon(int sides) {
    const double step = 2 * std::numbers::pi / sides;
    for (int i = 0; i < sides; ++i) {
        const double a = i * step, b = (i + 1) * step;
        // Each boundary record holds a vertex and the step to the next vertex, stored at index i +
        // 1.
        coors_info = CoorRec{radius * std::cos(a), radius * std::sin(a), radius * (std::cos(b) - std::cos(a)),
                             radius * (std::sin(b) - std::sin(a))};
        change_coors(i + 1);
    }
    // The count is kept one past the last record, as pick_number is below.
    coor_number = static_cast<std::int16_t>(sides + 1);
}

void hatch_polygon(benchmark::State& state, int sides) {
    open_workspace(4000, {});
    put_polygon(sides);
    users_defs.hatch_spacing = 0.1;
    users_defs.hatch_offset = 0;
    users_defs.hatch_angle = std::numbers::pi / 4;
    // The object count before the first run is kept so the lines a run adds can be counted and
    // taken away.
    const std::int16_t before = number_of_objects;
    std::int64_t lines = 0;
    for (auto _ : state) {
        init_lookat();
        do_operation(32, 0, 0, 0, 0, 0, 0);
        draw_hatch(0);
        free_lookat();
        state.PauseTiming();
        lines = number_of_objects - before;
        if (lines < 900 || quiet.alerts != 0) state.SkipWithError("the hatch did not do what it measures");
        // Undo, the restored count and the hatch number put the workfile back as it was, so every
        // timed run hatches the same empty drawing.
        do_undo();
        number_of_objects = before;
        users_defs.hatch_number = 1;
        state.ResumeTiming();
    }
    // Only the last run's count is reported; every run was checked above.
    state.counters["lines"] = static_cast<double>(lines);
}

void BM_Hatch1000Gon(benchmark::State& state) { hatch_polygon(state, 1000); }
void BM_Hatch10000Gon(benchmark::State& state) { hatch_polygon(state, 10000); }

// The sides of a 149-gon as lines, each end 0.001 short of the next line's start.
std::vector<ObjectRec> gapped_polygon() {
    std::vector<ObjectRec> v;
    const double step = 2 * std::numbers::pi / picked_lines;
    for (int i = 0; i < picked_lines; ++i) {
        const double a = i * step, b = (i + 1) * step;
        const double x0 = radius * std::cos(a), y0 = radius * std::sin(a);
        const double dx = radius * std::cos(b) - x0, dy = radius * std::sin(b) - y0;
        // Scales the side so it ends 0.001 short: a side of about 2.108 gives a factor of about
        // 0.99953.
        const double shorten = 1 - 0.001 / std::hypot(dx, dy);
        ObjectRec r = bench::bench_object(ok_line, x0, y0, 1);
        set_rec_f64(r, line::dx, dx * shorten);
        set_rec_f64(r, line::dy, dy * shorten);
        v.push_back(r);
    }
    return v;
}

void BM_Build149LinePicks(benchmark::State& state) {
    open_workspace(200, gapped_polygon());
    for (int i = 0; i < picked_lines; ++i) {
        PickRec p;
        // The lines were written from first_object_slot on, so pick i names the i-th side.
        p.index = static_cast<std::int16_t>(first_object_slot + i);
        put_pick(i + 1, p);
    }
    pick_number = picked_lines + 1;
    for (auto _ : state) {
        make_boundaries();
        // The build must leave 298 boundary records, two per pick, with coor_number one past them.
        if (coor_number != 2 * picked_lines + 1 || quiet.alerts != 0)
            state.SkipWithError("the build did not do what it measures");
    }
}

// Area and moments of the same 1,000-gon at 100 divisions: two sweeps of
// 100 vertical lines, no records made.
void BM_AreaMoments1000Gon(benchmark::State& state) {
    open_workspace(4000, {});
    put_polygon(1000);
    users_defs.area_divisions = 100;
    // Area of a regular n-gon, n/2 r² sin(2π/n): about 7,853.9 here; a sweep more than 1% away
    // fails.
    const double want = 0.5 * 1000 * radius * radius * std::sin(2 * std::numbers::pi / 1000);
    for (auto _ : state) {
        init_lookat();
        moments = 1;
        draw_hatch(1);
        // Set back to 0 so that the draw_hatch calls in the other benchmarks run without moments.
        moments = 0;
        free_lookat();
        if (std::fabs(area_results.area - want) > 0.01 * want || sections_calculated != 1 || quiet.alerts != 0)
            state.SkipWithError("the sweep did not do what it measures");
    }
    state.counters["area"] = area_results.area;
}

// Runs in this order, nine repetitions each, reporting only mean, median and spread.
BENCHMARK(BM_Hatch1000Gon)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_Hatch10000Gon)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_AreaMoments1000Gon)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_Build149LinePicks)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

// The same name as prepare_scratch, so the folder removed after the run is the one made.
int main(int argc, char** argv) { return drav::bench::run_benchmarks(argc, argv, "hatch"); }

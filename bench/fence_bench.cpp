// A remove fence cut through 1,000 of 10,000 lines, and its Undo, as the
// break command registers them: the crossed lines are cut into three, the
// middles thrown away; Undo erases the pieces and brings the lines back.
#include "bench/bench_support.h"

#include <filesystem>
#include <fstream>
#include <vector>

#include "commands/edit/construct.h"
#include "commands/edit/cut_links.h"
#include "commands/edit/fence_cut.h"
#include "display/display_list.h"
#include "display/graphics_unit.h"
#include "display/screen.h"
#include "platform/core/files.h"
#include "store/record_store.h"
#include "store/records.h"
#include "store/selection_state.h"
#include "store/settings.h"
#include "store/undo.h"
#include "store/workfile.h"

namespace {

using namespace drav;

constexpr int lines = 10000, crossed = 1000;
constexpr double view_width = 400;

bench::CountingAnswerer quiet;

// Lines 10 long, 0.1 apart: the first `crossed` from x 0, the rest from x 200,
// away from the fence.
std::vector<ObjectRec> drawing() {
    std::vector<ObjectRec> v;
    for (int i = 0; i < lines; ++i) {
        const bool in = i < crossed;
        ObjectRec r = bench::bench_object(ok_line, in ? 0 : 200, (in ? i : i - crossed) * 0.1, 1);
        set_rec_f64(r, line::dx, 10);
        v.push_back(r);
    }
    return v;
}

// The workfile holds the drawing and room for every piece.
void open_drawing() {
    static bool opened = false;
    if (!opened) {
        opened = true;
        vmlistinit();
        bench::open_bench_screen();
        plat::set_answerer(&quiet);
        bench::prepare_scratch("fence");
        change_window(0, view_width, 0, aspectratio, 1);
        termlist();
        install_construction();
    }
    const std::vector<ObjectRec> objects = drawing();
    bench::open_bench_workfile("fence", objects, (first_object_slot + lines + 4 * crossed + 11) / 12 * 12);
    cut_release();
    link_init();
}

// The fence of the break command, 2 wide across the middles of the crossed lines.
void cut() {
    savedrot = 0;
    do_operation(op_fence_break, 4, -0.05, 2, crossed * 0.1, 0, 1);
}

void check(benchmark::State& state, int expected) {
    if (number_of_objects != expected || quiet.alerts != 0) state.SkipWithError("the cut did not do what it measures");
}

void BM_FenceRemoveCut(benchmark::State& state) {
    open_drawing();
    for (auto _ : state) {
        cut();
        state.PauseTiming();
        check(state, first_object_slot + lines + 3 * crossed);
        do_undo();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FenceRemoveCut)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_FenceRemoveUndo(benchmark::State& state) {
    open_drawing();
    for (auto _ : state) {
        state.PauseTiming();
        cut();
        state.ResumeTiming();
        do_undo();
        state.PauseTiming();
        check(state, first_object_slot + lines);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FenceRemoveUndo)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) { return drav::bench::run_benchmarks(argc, argv, "fence"); }

// Opening a drawing of 30,000 objects (lines, rectangles, circles, arcs,
// texts, points and 300 placed symbols) into the workfile and showing it in
// a 1920 x 1080 window, from a native and from a PC file, and saving it in
// both forms. The workfile is
// made big enough for it, as an "ObjectSize" preference of 30006 would.
#include "bench/bench_support.h"
#include "bench/reader_drawing.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "base/messages.h"
#include "dialogs/common/dialog_helpers.h"
#include "dialogs/info/info_dialogs.h"
#include "display/graphics_unit.h"
#include "display/line_styles.h"
#include "display/screen.h"
#include "files/drawing_reader.h"
#include "files/drawing_writer.h"
#include "files/file_info.h"
#include "platform/core/files.h"
#include "platform/core/process.h"
#include "platform/ui/answerer.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/events.h"
#include "shell/startup.h"
#include "shell/tool_options.h"
#include "store/current_drawing.h"
#include "store/files.h"
#include "store/geometry.h"
#include "store/levels.h"
#include "store/pc_convert.h"
#include "store/record_store.h"
#include "store/records.h"
#include "store/selection_state.h"
#include "store/settings.h"
#include "store/symbol_library.h"
#include "store/units.h"
#include "store/workfile.h"

namespace {

using namespace drav;

bench::CountingAnswerer answer_all;

using bench::reader::object_count;

std::filesystem::path g_native, g_pc;

void setup() {
    static bool done = false;
    if (done) return;
    done = true;
    const auto folder = bench::reader::set_up("reader", &answer_all);
    g_native = folder / "bench.drw";
    g_pc = folder / "bench.2d";
}

void open_file(benchmark::State& state, bool pc, bool shown = true) {
    setup();
    const FSRef ref{pc ? g_pc : g_native};
    const std::uint16_t graphics = graphwasinit;
    if (!shown) graphwasinit = 0;  // the read alone, nothing drawn
    for (auto _ : state) {
        if (!open_drawing(ref, 1, 0, "bench", 0, pc ? 1 : 0, 0)) state.SkipWithError("the drawing was refused");
    }
    if (number_of_objects != first_object_slot + object_count) state.SkipWithError("objects missing");
    graphwasinit = graphics;
    closesegs();
    state.counters["objects_per_second"] =
        benchmark::Counter(object_count, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_OpenNative(benchmark::State& state) { open_file(state, false); }
BENCHMARK(BM_OpenNative)->Unit(benchmark::kMillisecond);
void BM_OpenPc(benchmark::State& state) { open_file(state, true); }
BENCHMARK(BM_OpenPc)->Unit(benchmark::kMillisecond);
void BM_ReadNativeUnshown(benchmark::State& state) { open_file(state, false, false); }
BENCHMARK(BM_ReadNativeUnshown)->Unit(benchmark::kMillisecond);
void BM_ReadPcUnshown(benchmark::State& state) { open_file(state, true, false); }
BENCHMARK(BM_ReadPcUnshown)->Unit(benchmark::kMillisecond);

// Saving the same drawing, opened once, in native and PC byte order: the
// whole atomic save (temporary file, flush to disk, rename).
void save_file(benchmark::State& state, bool pc) {
    setup();
    const std::uint16_t graphics = graphwasinit;
    graphwasinit = 0;
    if (!open_drawing(FSRef{g_native}, 1, 0, "bench", 0, 0, 0)) state.SkipWithError("the drawing was refused");
    graphwasinit = graphics;
    closesegs();
    GetMyLocalCString(current_drawing.name, tbl_names, 1);
    current_drawing.ref = FSRef{};
    const FSRef folder{g_native.parent_path()};
    answer_all.alerts = 0;
    for (auto _ : state) {
        dosfile = pc ? 1 : 0;
        FSRef file;
        if (!save(folder, pc ? "saved.2d" : "saved.drw", &file)) state.SkipWithError("the save failed");
        dosfile = 0;
    }
    if (validobjects < object_count) state.SkipWithError("objects missing");
    if (validctrls != 1 || validsymbols != 4 || answer_all.alerts) state.SkipWithError("the symbol was not saved");
    state.counters["objects_per_second"] =
        benchmark::Counter(object_count, benchmark::Counter::kIsIterationInvariantRate);
}

// File > Drawing File Information… on the same native file, once the
// person has named it and the window is up: the file opened, its form
// told, every record read for the levels and pens it uses, the window's
// rows marked.
void BM_FileInfoNative(benchmark::State& state) {
    setup();
    const FSRef ref{g_native};
    DialogPtr d = open_dialog(454);
    if (!d) {
        state.SkipWithError("no file information window");
        return;
    }
    for (auto _ : state) {
        std::int16_t file = 0;
        if (FSRef_OpenMyFile(ref, &file) != plat::noErr || file <= 0) {
            state.SkipWithError("the drawing did not open");
            break;
        }
        do_saved_file(d, file, drawing_file_format(ref) == format_pc);
        FSRef_CloseMyFile(&file);
    }
    // Level 1 is the first place of the first levels row (item 12).
    if (!plat::item_text(plat::dialog_item(d, 12)).starts_with("x")) state.SkipWithError("no level marked");
    ourdisposdialog2(d);
    state.counters["objects_per_second"] =
        benchmark::Counter(object_count, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FileInfoNative)->Unit(benchmark::kMillisecond);

// The window itself, made from its layout and put away: what the person
// waits for on top of the walk above.
void BM_FileInfoWindow(benchmark::State& state) {
    setup();
    for (auto _ : state) {
        DialogPtr d = open_dialog(454);
        if (!d) {
            state.SkipWithError("no file information window");
            break;
        }
        ourdisposdialog2(d);
    }
}
BENCHMARK(BM_FileInfoWindow)->Unit(benchmark::kMillisecond);

void BM_SaveNative(benchmark::State& state) { save_file(state, false); }
BENCHMARK(BM_SaveNative)->Unit(benchmark::kMillisecond);
void BM_SavePc(benchmark::State& state) { save_file(state, true); }
BENCHMARK(BM_SavePc)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return drav::bench::run_benchmarks(argc, argv, "reader"); }

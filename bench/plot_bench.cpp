// Printing a large drawing to a PDF file: the mixed drawing of 30,000
// records (lines, rectangles, circles, arcs, polygons, stroke texts, points,
// curves, dimensions) with 2,274 placed symbols, read from the open
// workfile, clipped, mapped and written by our page writer into a closed
// file. The baseline draws 30,000 lines with the toolkit's PDF engine.
#include "bench/bench_support.h"

#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <fstream>
#include <random>
#include <sys/resource.h>

#include "display/stroke_text.h"
#include "platform/print/print_session.h"
#include "plot/plot_record.h"
#include "store/settings.h"
#include "store/symbol_library.h"

namespace {

using namespace drav;

// Both the world window of the plot and the baseline's mapping use this width. Across 8 inches
// (576 points) it gives 576 / 400 = 1.44 points per unit.
constexpr double extent = 400;  // drawing units of the world window

// Makes `n` lines for the baseline from a fixed seed, so repeated runs of one build draw the same
// set. Each line starts anywhere in the 400-unit square and reaches up to 12 units either way in x
// and y. Its colour is one of five, picked by `rng() % 5`.
std::vector<ObjectRec> lines(int n) {
    std::mt19937 rng(2024);
    std::uniform_real_distribution<double> u(0, extent), len(-12, 12);
    static const int colours[] = {colour_black, 35, 210, 185, 100};
    std::vector<ObjectRec> v;
    v.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        ObjectRec r = bench::bench_object(ok_line, u(rng), u(rng), colours[rng() % 5]);
        set_rec_f64(r, line::dx, len(rng));
        set_rec_f64(r, line::dy, len(rng));
        v.push_back(r);
    }
    return v;
}

// Accepts the print request with no dialog and sends the job to a PDF file at `file`, which must
// be set before `plotdoc` runs. The page setup reply is left at its defaults.
struct ToFile final : plat::PrintAnswerer {
    std::filesystem::path file;
    plat::PageSetupReply page_setup(const plat::PageFormat&) override { return {}; }
    plat::PrintReply print(const plat::PrintRequest&) override {
        plat::PrintReply r;
        r.accepted = true;
        r.target = plat::PrintTarget::pdf_file;
        r.file = file;
        return r;
    }
};

// Reads `ru_maxrss` as kibibytes, as Linux reports it, so 262144 becomes 256 MiB. It is the peak
// of the whole process so far, not of one benchmark alone.
double peak_rss_mib() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

// `plot_drawing` asks for this many fewer mixed records and slips the symbols in among them, so
// the drawing keeps `n` records.
constexpr int placed_symbols = 2274;

// One symbol of four lines in a work library of its own, as opening a
// drawing leaves it: its control record at `first_ctrl_record`.
void open_symbol_library() {
    const auto path = bench::scratch_folder("plot") / "worklib";
    // Records below `first_ctrl_record` stay zeroed, so the control record lands at that index and
    // the pieces follow it.
    std::vector<ObjectRec> recs(first_ctrl_record + 1);
    ObjectRec c{};
    set_rec_kind(c, rk_symbol_ctrl);
    set_rec_str(c, sctl::library, sctl::name_size, "BENCH");
    set_rec_str(c, sctl::symbol, sctl::name_size, "BOX");
    set_rec_i16(c, sctl::number, 1);
    // The first piece lands at `recs.size()`, which is `first_ctrl_record + 1`, because the pieces
    // are appended right after this.
    set_rec_i16(c, sctl::first_piece, static_cast<std::int16_t>(recs.size()));
    set_rec_i16(c, sctl::piece_count, 4);
    set_rec_f64(c, sctl::width, 3);
    set_rec_f64(c, sctl::height, 2);
    set_rec_i16(c, sctl::users, 1);
    set_rec_u16(c, sctl::valid, 1);
    set_rec_i16(c, sctl::units_code, 1);
    set_rec_i16(c, sctl::real_unit, 1);
    set_rec_f64(c, sctl::units_factor, 1);
    recs[first_ctrl_record] = c;
    // The four sides of a 3 × 2 box, each given as start x, start y, dx, dy. A start plus its
    // offset is the next corner: (3,0) + (0,2) = (3,2).
    const double piece[4][4] = {{0, 0, 3, 0}, {3, 0, 0, 2}, {3, 2, -3, 0}, {0, 2, 0, -2}};
    for (const auto& p : piece) {
        ObjectRec r = bench::bench_object(ok_line, p[0], p[1], 7);
        set_rec_f64(r, line::dx, p[2]);
        set_rec_f64(r, line::dy, p[3]);
        // Only the first piece is marked, by comparing its address with that of the first row.
        if (&p == &piece[0]) set_rec_word0_bits(r, w0_first_piece, true);
        recs.push_back(r);
    }
    // Pads the file to whole blocks of 12 records. For example, 17 records become (17 + 11) / 12 ×
    // 12 = 24.
    recs.resize((recs.size() + 11) / 12 * 12);
    {
        std::ofstream f(path, std::ios::binary | std::ios::trunc);
        for (const ObjectRec& r : recs) f.write(reinterpret_cast<const char*>(r.b), 128);
    }
    // A library left open by an earlier argument set is closed first, so `worklibRefNum` refers to
    // the file just written.
    if (worklibRefNum > 0) plat::close_file(worklibRefNum);
    plat::open_file({path}, plat::Perm::read_write, &worklibRefNum);
    plat::keep_in_memory(worklibRefNum, static_cast<std::int64_t>(recs.size()) * 128);
    // `libsize` counts the padded records and `ctrlsize` the one control record. Both are set
    // before `init_symbols` runs.
    libsize = static_cast<std::uint16_t>(recs.size());
    ctrlsize = 1;
    init_symbols();
}

// The mixed drawing `width` units across with its texts in font 1 and the
// symbols among it.
std::vector<ObjectRec> plot_drawing(int n, double width) {
    std::vector<ObjectRec> mixed = bench::mixed_drawing(n - placed_symbols, width);
    bench::texts_in_fonts(mixed, 1);
    // A fixed seed of its own places the symbols, so their positions repeat from run to run.
    std::mt19937 rng(4242);
    std::uniform_real_distribution<double> u(0, width);
    std::vector<ObjectRec> v;
    v.reserve(static_cast<std::size_t>(n));
    int placed = 0;
    for (std::size_t i = 0; i < mixed.size(); ++i) {
        v.push_back(mixed[i]);
        // One symbol follows each mixed record at index 5, 17, 29 and so on. Placing all 2,274
        // needs at least 5 + 12 × 2273 + 1 = 27,282 mixed records.
        if (placed < placed_symbols && i % 12 == 5) {
            ObjectRec r = bench::bench_object(ok_symbol, u(rng), u(rng), 0);
            set_rec_str(r, sym::library, sym::library_size, "BENCH");
            set_rec_f64(r, sym::scale_x, 1);
            set_rec_f64(r, sym::scale_y, 1);
            set_rec_f64(r, sym::width, 3);
            set_rec_f64(r, sym::height, 2);
            // Points at the control record that `open_symbol_library` writes, so that library must
            // be open before `plotdoc` runs.
            set_rec_i16(r, sym::ctrl, first_ctrl_record);
            v.push_back(r);
            ++placed;
        }
    }
    return v;
}

// Arguments: the records; line styles in drawing units (0) or on paper
// (1); the scale: 0 the world of 400 units on 8 inches of paper, 1250 a
// drawing in metres at 1:1,250 (254 metres on 8 inches) with its texts in
// four fonts.
void BM_PlotToPdf(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const bool on_paper = state.range(1) != 0;
    const bool metres = state.range(2) == 1250;
    // The world is 254 units across in metres and 400 otherwise.
    const double world = metres ? 254 : extent;
    const auto folder = bench::prepare_scratch("plot");
    bench::open_bench_screen();
    bench::use_stroke_fonts(folder);
    std::vector<ObjectRec> drawing = plot_drawing(n, world);
    // Spreads the texts over four fonts, replacing the single font set in `plot_drawing`.
    if (metres) bench::texts_in_fonts(drawing, 4);
    // Room for every record plus the first object slot and 64 spare.
    bench::open_bench_workfile("plot", drawing, static_cast<int>(drawing.size()) + first_object_slot + 64);
    open_symbol_library();
    swaper = sw_symbols_expanded | sw_templates;
    bench::CountingAnswerer alerts;
    // Alerts are only counted here. Any alert marks the run as failed once it ends.
    plat::set_answerer(&alerts);
    ToFile to_file;
    to_file.file = folder / "plot.pdf";
    plat::set_print_answerer(&to_file);
    cur_win = {0, world, 0, world};
    // The unit, paper-unit and style settings below come after `PlotDefault` so that it does not
    // reset them.
    PlotDefault();
    if (metres) units_defs.units_code = units_defs.real_unit = uc_metre;
    output_defs.paper_units = uc_inch_decimal;
    if (on_paper)
        output_defs.flags |= of_style_on_paper;
    else
        output_defs.flags &= static_cast<std::uint16_t>(~of_style_on_paper);
    // The world square maps onto 8 × 8 inches of paper: 400 units give 50 units per inch, and 254
    // m give 31.75 m per inch, that is 1:1,250.
    plot_record_if_any()->world = {0, world, 0, world};
    plot_record_if_any()->paper = {0, 8, 0, 8};
    for (auto _ : state) plotdoc();
    // Only the last job's statistics are kept. The counters below assume every iteration draws the
    // same.
    const plat::VectorStats s = plat::last_job_stats();
    state.counters["records"] = static_cast<double>(drawing.size());
    state.counters["segments"] = static_cast<double>(s.segments);
    state.counters["strokes"] = static_cast<double>(s.strokes);
    // Segments are counted over all iterations. As an inverted rate the counter shows seconds per
    // segment, printed with a metric prefix.
    state.counters["us_per_segment"] = benchmark::Counter(
        static_cast<double>(s.segments) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
    state.counters["peak_rss_MiB"] = peak_rss_mib();
    state.counters["file_KiB"] = static_cast<double>(std::filesystem::file_size(to_file.file)) / 1024.0;
    if (alerts.alerts) state.SkipWithError("an alert during the run");
    // Both answerers are locals, so they are unset before they go out of scope.
    plat::set_print_answerer(nullptr);
    plat::set_answerer(nullptr);
}
BENCHMARK(BM_PlotToPdf)
    ->Args({30000, 0, 0})
    ->Args({30000, 1, 0})
    ->Args({30000, 0, 1250})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same lines, one path each, through the toolkit's own PDF engine.
void BM_QtPdfWriterBaseline(benchmark::State& state) {
    const std::vector<ObjectRec> v = lines(static_cast<int>(state.range(0)));
    const QString file = QString::fromStdString((bench::scratch_folder("plot") / "qt.pdf").string());
    // The folder must exist before `QPdfWriter` opens its file.
    std::filesystem::create_directories(bench::scratch_folder("plot"));
    const double k = 576.0 / extent;
    for (auto _ : state) {
        QPdfWriter writer(file);
        writer.setResolution(72);
        // A Letter page of 612 × 792 points with these margins leaves 576 points across and 792 −
        // 18 − 40 = 734 points down. Drawing at `734 - y * k` makes y grow upward from the bottom
        // of that area.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(18, 18, 18, 40)));
        QPainter p(&writer);
        QPen pen(Qt::black, 0.354331);
        pen.setCapStyle(Qt::FlatCap);
        p.setPen(pen);
        for (const ObjectRec& r : v) {
            const double x = rec_f64(r, obj::ref_x), y = rec_f64(r, obj::ref_y);
            QPainterPath path;
            path.moveTo(x * k, 734 - y * k);
            path.lineTo((x + rec_f64(r, line::dx)) * k, 734 - (y + rec_f64(r, line::dy)) * k);
            p.drawPath(path);
        }
        // Ending the painter finishes the document each iteration, so the timing includes writing
        // the file.
        p.end();
    }
    state.counters["segments"] = static_cast<double>(v.size());
}
BENCHMARK(BM_QtPdfWriterBaseline)->Arg(30000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return drav::bench::run_benchmarks(argc, argv, "plot"); }

// Printing a large drawing to a PDF file: 30,000 lines read from the open
// workfile, clipped, mapped and written by our page writer into a closed
// file. The baseline draws the same lines with the toolkit's PDF engine.
#include "bench/bench_support.h"

#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <random>
#include <sys/resource.h>

#include "platform/print/print_session.h"
#include "plot/plot_record.h"
#include "store/settings.h"

namespace {

using namespace drav;

constexpr double extent = 400;  // drawing units of the world window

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

double peak_rss_mib() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

void BM_PlotToPdf(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    bench::prepare_scratch("plot");
    bench::open_bench_screen();
    bench::open_bench_workfile("plot", lines(n), n + first_object_slot + 64);
    bench::CountingAnswerer alerts;
    plat::set_answerer(&alerts);
    ToFile to_file;
    to_file.file = bench::scratch_folder("plot") / "plot.pdf";
    plat::set_print_answerer(&to_file);
    cur_win = {0, extent, 0, extent};
    PlotDefault();
    plot_record_if_any()->world = {0, extent, 0, extent};
    plot_record_if_any()->paper = {0, 8, 0, 8};
    for (auto _ : state) plotdoc();
    const plat::VectorStats s = plat::last_job_stats();
    state.counters["segments"] = static_cast<double>(s.segments);
    state.counters["strokes"] = static_cast<double>(s.strokes);
    state.counters["us_per_segment"] = benchmark::Counter(
        static_cast<double>(s.segments) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
    state.counters["peak_rss_MiB"] = peak_rss_mib();
    state.counters["file_KiB"] = static_cast<double>(std::filesystem::file_size(to_file.file)) / 1024.0;
    if (alerts.alerts) state.SkipWithError("an alert during the run");
    plat::set_print_answerer(nullptr);
    plat::set_answerer(nullptr);
}
BENCHMARK(BM_PlotToPdf)->Arg(30000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same lines, one path each, through the toolkit's own PDF engine.
void BM_QtPdfWriterBaseline(benchmark::State& state) {
    const std::vector<ObjectRec> v = lines(static_cast<int>(state.range(0)));
    const QString file = QString::fromStdString((bench::scratch_folder("plot") / "qt.pdf").string());
    std::filesystem::create_directories(bench::scratch_folder("plot"));
    const double k = 576.0 / extent;
    for (auto _ : state) {
        QPdfWriter writer(file);
        writer.setResolution(72);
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
        p.end();
    }
    state.counters["segments"] = static_cast<double>(v.size());
}
BENCHMARK(BM_QtPdfWriterBaseline)->Arg(30000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return drav::bench::run_benchmarks(argc, argv, "plot"); }

// What the drawing benchmarks share: a scratch folder of their own holding
// the line styles, and the run of the benchmarks themselves.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>
#include <time.h>
#include <unistd.h>
#include <vector>

#include "base/paths.h"
#include "base/tool_options.h"
#include "display/graphics_unit.h"
#include "display/screen.h"
#include "display/line_styles.h"
#include "display/stroke_text.h"
#include "platform/core/files.h"
#include "platform/core/process.h"
#include "platform/ui/answerer.h"
#include "platform/ui/events.h"
#include "store/geometry.h"
#include "store/levels.h"
#include "store/record_store.h"
#include "store/records.h"
#include "store/selection_state.h"
#include "store/settings.h"
#include "store/units.h"
#include "store/workfile.h"

namespace drav::bench {

// Presses the default button of every alert and counts them: a message
// during a timed run means the run did not do what it measures.
struct CountingAnswerer final : plat::Answerer {
    int alerts = 0;
    int answer(const plat::AlertRequest&) override { return ++alerts, 1; }
};

// The screen, the unit tables and the levels, as the start-up makes them.
inline void open_bench_screen() {
    objopts = new ObjOptsRec;
    std::int16_t err = 0;
    opengraphics(&err);
    initgunit();
    opencossin();
    init_poly();
    init_worldunits();
    init_levels();
}

// A drawing in inches at plot scale 1, symbols expanded and templates shown.
inline void inch_drawing_settings() {
    output_defs.plot_scale = 1;
    output_defs.width_factor = 1;
    units_defs.units_code = 3;
    units_defs.real_unit = 3;
    units_defs.unit_size = 1;
    units_defs.increment = 1.0 / 64;
    swaper = sw_symbols_expanded | sw_templates;
}

// This run's own folder, named after the benchmark.
inline std::filesystem::path scratch_folder(const char* name) {
    return std::filesystem::temp_directory_path() /
           ("dravelin-" + std::string(name) + "-bench-" + std::to_string(::getpid()));
}

// Makes the folder, makes it the user's support folder and reads the line
// styles from a copy of the program's there.
inline std::filesystem::path prepare_scratch(const char* name) {
    const auto folder = scratch_folder(name);
    std::filesystem::create_directories(folder);
    UserAppSupportFSRef = plat::FileRef{folder};
    std::error_code ec;
    std::filesystem::copy_file(plat::bundle_dir() / line_styles_file, folder / line_styles_file,
                               std::filesystem::copy_options::overwrite_existing, ec);
    openlinstk();
    return folder;
}

// The program's stroke fonts and their list copied into `folder`, as the
// first start copies them, and the list named.
inline void use_stroke_fonts(const std::filesystem::path& folder) {
    for (const auto& e : std::filesystem::directory_iterator(plat::bundle_dir()))
        if (e.is_regular_file() && e.path().extension().empty())
            std::filesystem::copy_file(e.path(), folder / e.path().filename(),
                                       std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(plat::bundle_dir() / "DRAVfonts.txt", folder / "DRAVfonts.txt",
                               std::filesystem::copy_options::overwrite_existing);
    drav::openfontlist("DRAVfonts.txt", 0, 0);
}

// Texts of `objects` in font 1, or (`fonts` 4) in four fonts by turns:
// 1, 7, 11 and 12, whose letters are drawn with as many strokes as font
// 1's, so that the two scenes differ in their fonts and not in their ink.
inline void texts_in_fonts(std::vector<drav::ObjectRec>& objects, int fonts) {
    using namespace drav;
    static const int four[] = {1, 7, 11, 12};
    int k = 0;
    for (ObjectRec& r : objects)
        if (rec_kind(r) == rk_object && obj_kind(r) == ok_text)  // a text's continuation is left alone
            set_text_info(r, fonts == 4 ? four[k++ % 4] : 1, text_count(r), text_continued(r));
}

// Processor time of the whole process and of the calling thread, in ms.
inline double process_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}
inline double thread_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Runs the benchmarks on an offscreen screen of a fixed size, then removes
// the scratch folder.
inline int run_benchmarks(int argc, char** argv, const char* name) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("DRAVELIN_SCREEN", "1920x1080", 1);
    if (!plat::init_application(argc, argv)) return 1;
    // Without the program's data the dashed styles draw solid: every
    // figure would be of less work than it says.
    if (!std::filesystem::exists(plat::bundle_dir() / line_styles_file)) {
        std::fprintf(stderr, "no %s in %s: build the data first\n", line_styles_file,
                     plat::bundle_dir().string().c_str());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(scratch_folder(name), ec);
    return 0;
}

// A live object of `kind` at (x, y) on level 1, thin and solid.
inline drav::ObjectRec bench_object(int kind, double x, double y, int colour) {
    using namespace drav;
    ObjectRec r{};
    set_rec_u16(r, o_word0, live_object_word);
    r.b[obj::level] = 1;
    r.b[obj::width] = 1;
    r.b[obj::style] = 1;
    set_obj_kind_colour(r, kind, colour);
    set_rec_f64(r, obj::ref_x, x);
    set_rec_f64(r, obj::ref_y, y);
    return r;
}

// The drawing `objects` in a workfile of `records` slots of its own in the
// scratch folder `name`, opened as a redraw finds it.
inline void open_bench_workfile(const char* name, const std::vector<drav::ObjectRec>& objects, int records) {
    using namespace drav;
    const auto path = scratch_folder(name) / "workfile";
    const int used = first_object_slot + static_cast<int>(objects.size());
    {
        std::ofstream f(path, std::ios::binary | std::ios::trunc);
        const ObjectRec empty{};
        for (int i = 0; i < first_object_slot; ++i) f.write(reinterpret_cast<const char*>(empty.b), 128);
        for (const ObjectRec& r : objects) f.write(reinterpret_cast<const char*>(r.b), 128);
        for (int i = used; i < records; ++i) f.write(reinterpret_cast<const char*>(empty.b), 128);
    }
    if (workfileRefNum > 0) plat::close_file(workfileRefNum);
    free_record_store();
    plat::open_file({path}, plat::Perm::read_write, &workfileRefNum);
    plat::keep_in_memory(workfileRefNum, std::int64_t{max_work_records} * 128);
    worksize = static_cast<std::uint16_t>(records);
    init_record_store();
    init_selection_sets();
    number_of_objects = static_cast<std::int16_t>(used);
}

// One of the mixed drawing's objects: a colour and a line style drawn at random.
inline drav::ObjectRec styled_object(std::mt19937& rng, int kind, double x, double y) {
    using namespace drav;
    static const int colours[] = {colour_black, 35, 210, 185, 100};
    static const std::uint8_t styles[] = {1, 1, 1, 3, 5, 8};
    // The style is drawn before the colour, as the drawing has always been made.
    const std::uint8_t style = styles[rng() % 6];
    ObjectRec r = bench_object(kind, x, y, colours[rng() % 5]);
    r.b[obj::style] = style;
    return r;
}

// A drawing as a draftsman leaves it: mostly lines, then circles, arcs,
// rectangles, texts, points, curves and dimensions; a few wide objects and
// markers.
inline std::vector<drav::ObjectRec> mixed_drawing(int n, double view_width = 400) {
    using namespace drav;
    std::mt19937 rng(12345);
    std::uniform_real_distribution<double> ux(0, view_width), uy(0, view_width * 1080 / 1920);
    std::uniform_real_distribution<double> len(-12, 12), size(0.3, 8), angle(0, two_pie);
    std::vector<ObjectRec> v;
    v.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const int pick = static_cast<int>(rng() % 100);
        const double x = ux(rng), y = uy(rng);
        ObjectRec r;
        if (pick < 38) {
            r = styled_object(rng, ok_line, x, y);
            set_rec_f64(r, line::dx, len(rng));
            set_rec_f64(r, line::dy, len(rng));
        } else if (pick < 46) {
            r = styled_object(rng, ok_rect, x, y);
            set_rec_f64(r, rect::width, len(rng));
            set_rec_f64(r, rect::height, len(rng));
            if (pick % 3 == 0) set_rec_f64(r, obj::rotation, angle(rng));
        } else if (pick < 64) {
            r = styled_object(rng, ok_ellipse, x, y);
            const double a = size(rng);
            set_rec_f64(r, ell::radius1, a);
            set_rec_f64(r, ell::radius2, pick < 58 ? a : size(rng));
            if (pick >= 52 && pick < 58) {  // arcs
                set_rec_f64(r, ell::begin, angle(rng));
                set_rec_f64(r, ell::end, angle(rng));
            }
            if (pick >= 61) {  // polygons
                set_rec_u16(r, ell::flags, ell::polygon);
                set_rec_i16(r, ell::sides, static_cast<std::int16_t>(3 + rng() % 10));
            }
            if (pick >= 58) set_rec_f64(r, obj::rotation, angle(rng));
        } else if (pick < 74) {
            r = styled_object(rng, ok_text, x, y);
            set_rec_f32(r, text::char_width, 0.8f);
            set_rec_f32(r, text::char_height, 1.2f);
            ObjectRec tail{};
            set_text_chars(r, tail, "Room 12 - 3.40 m");
        } else if (pick < 82) {
            r = styled_object(rng, ok_point, x, y);
        } else if (pick < 88) {
            r = styled_object(rng, ok_bezier, x, y);
            for (int k = 0; k < 6; ++k) set_rec_f64(r, bez::c1x + 8 * k, len(rng));
        } else if (pick < 94) {
            r = styled_object(rng, ok_lindim, x, y);
            set_rec_f64(r, ldim::second_x, len(rng));
            set_rec_f64(r, ldim::offset, 2);
            set_rec_u16(r, ldim::mode, ldim::ext1 | ldim::ext2 | (1 << ldim::arrow_shift));
        } else if (pick < 96) {
            r = styled_object(rng, ok_angdim, x, y);
            set_rec_f64(r, adim::second_x, -3);
            set_rec_f64(r, adim::second_y, 4);
            set_rec_f64(r, adim::arc_dist, 1);
            set_rec_f64(r, adim::vertex_dist, 5);
            set_rec_f32(r, adim::angle, 1.2f);
            set_rec_u16(r, adim::mode, adim::ext1 | adim::ext2 | (1 << adim::arrow_shift));
        } else {
            r = styled_object(rng, ok_line, x, y);  // wide lines with arrows and markers
            set_rec_f64(r, line::dx, len(rng));
            set_rec_f64(r, line::dy, len(rng));
            r.b[obj::width] = static_cast<std::uint8_t>(3 + rng() % 4);
            set_obj_density_marks(r, 0, 1, 1);
        }
        v.push_back(r);
    }
    return v;
}

}  // namespace drav::bench

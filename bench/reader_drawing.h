// The drawing reader_bench opens and startup_bench starts the program with:
// 30,000 objects (lines, rectangles, circles, arcs, texts, points and 300
// placed symbols of one symbol) in a native and a PC file.
#pragma once

#include "bench/bench_support.h"

#include <filesystem>
#include <fstream>
#include <random>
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

namespace drav::bench::reader {

constexpr int object_count = 30000;
constexpr double view_width = 400;

inline ObjectRec base(int kind, double x, double y, int colour) { return bench::bench_object(kind, x, y, colour); }

// Records of the file: header, settings (from the workfile), objects, one
// symbol of four pieces.
inline std::vector<ObjectRec> drawing_records() {
    // The seed is fixed, so the file is identical every time. The y range of 400 × 1080 / 1920 =
    // 225 fills a 16:9 window.
    std::mt19937 rng(4242);
    std::uniform_real_distribution<double> ux(0, view_width), uy(0, view_width * 1080 / 1920);
    std::uniform_real_distribution<double> len(-12, 12), size(0.3, 8), angle(0, two_pie);
    std::vector<ObjectRec> objects;
    const int symbols = 300;
    // S = 7 is the header plus six settings records, so the objects begin at record 7. K is one
    // control record and P its four pieces.
    const int S = 7, K = 1, P = 4;
    // The control record follows the objects at 7 + 30000 = 30007, and its pieces start at 30008.
    const int ctrl = S + object_count;
    for (int i = 0; i < object_count; ++i) {
        // The first 300 objects are symbols whatever `pick` is. The rest split as 45% lines, 10%
        // rectangles, 20% ellipses, 13% texts and 12% points.
        const int pick = static_cast<int>(rng() % 100);
        const double x = ux(rng), y = uy(rng);
        ObjectRec r;
        if (i < symbols) {
            r = base(ok_symbol, x, y, 0);
            set_rec_str(r, sym::library, sym::library_size, "BENCH");
            set_rec_f64(r, sym::scale_x, 1);
            set_rec_f64(r, sym::scale_y, 1);
            set_rec_f64(r, sym::width, 3);
            set_rec_f64(r, sym::height, 2);
            set_rec_i16(r, sym::ctrl, static_cast<std::int16_t>(ctrl));
        } else if (pick < 45) {
            r = base(ok_line, x, y, 35);
            set_rec_f64(r, line::dx, len(rng));
            set_rec_f64(r, line::dy, len(rng));
        } else if (pick < 55) {
            r = base(ok_rect, x, y, 210);
            set_rec_f64(r, rect::width, len(rng));
            set_rec_f64(r, rect::height, len(rng));
        } else if (pick < 75) {
            r = base(ok_ellipse, x, y, 185);
            const double a = size(rng);
            set_rec_f64(r, ell::radius1, a);
            set_rec_f64(r, ell::radius2, a);
            // Picks 68 to 74, seven of the twenty ellipse values, get begin and end angles and so
            // become arcs.
            if (pick >= 68) {
                set_rec_f64(r, ell::begin, angle(rng));
                set_rec_f64(r, ell::end, angle(rng));
            }
        } else if (pick < 88) {
            r = base(ok_text, x, y, 100);
            set_rec_f32(r, text::char_width, 0.8f);
            set_rec_f32(r, text::char_height, 1.2f);
            ObjectRec tail{};
            set_text_chars(r, tail, "Room 12 - 3.40 m");
        } else {
            r = base(ok_point, x, y, 1);
        }
        objects.push_back(r);
    }
    std::vector<ObjectRec> recs;
    ObjectRec head{};
    set_rec_kind(head, rk_header);
    set_rec_i16(head, hdr::version, twddbrel);
    set_rec_i16(head, hdr::first_slot, S);
    set_rec_i16(head, hdr::object_count, object_count);
    set_rec_i16(head, hdr::ctrl_count, K);
    set_rec_i16(head, hdr::piece_count, P);
    recs.push_back(head);
    // The settings are put into the workfile first. Each `get_info` then leaves one of them in the
    // global `info`, which is copied into the file before the next call replaces it.
    write_sav_rec();
    for (std::int16_t n = 1; n <= 6; ++n) {
        get_info(n);
        recs.push_back(info);
    }
    recs.insert(recs.end(), objects.begin(), objects.end());
    ObjectRec c{};
    set_rec_kind(c, rk_symbol_ctrl);
    set_rec_str(c, sctl::library, sctl::name_size, "BENCH");
    set_rec_i16(c, sctl::number, 1);
    set_rec_i16(c, sctl::first_piece, static_cast<std::int16_t>(ctrl + 1));
    set_rec_i16(c, sctl::piece_count, P);
    set_rec_f64(c, sctl::width, 3);
    set_rec_f64(c, sctl::height, 2);
    // Both unit fields take `units_code`, so the symbol is in the drawing's own unit.
    set_rec_i16(c, sctl::units_code, units_defs.units_code);
    set_rec_i16(c, sctl::real_unit, units_defs.units_code);
    set_rec_f64(c, sctl::units_factor, 1);
    recs.push_back(c);
    const double piece[4][4] = {{0, 0, 3, 0}, {3, 0, 0, 2}, {3, 2, -3, 0}, {0, 2, 0, -2}};
    for (const auto& p : piece) {
        ObjectRec r = base(ok_line, p[0], p[1], 7);
        set_rec_f64(r, line::dx, p[2]);
        set_rec_f64(r, line::dy, p[3]);
        if (&p == &piece[0]) set_rec_word0_bits(r, w0_first_piece, true);
        recs.push_back(r);
    }
    return recs;
}

// Every record takes 128 bytes. For the PC form, each record goes through `tweak` into a zeroed
// record before it is written.
inline void write_file(const std::filesystem::path& path, const std::vector<ObjectRec>& recs, bool pc) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    for (const ObjectRec& r : recs) {
        ObjectRec w = r;
        if (pc) {
            w = ObjectRec{};
            tweak(w, r);
        }
        f.write(reinterpret_cast<const char*>(w.b), 128);
    }
}

// The store as the program's start leaves it, made big enough for the
// drawing (as an "ObjectSize" preference of 30006 would), in the scratch
// folder `name`; the drawing written there as bench.drw and bench.2d. The
// folder.
inline std::filesystem::path set_up(const char* name, plat::Answerer* answerer) {
    plat::set_answerer(answerer);
    drav::bench::open_bench_screen();
    init_symbols();
    drav::bench::inch_drawing_settings();
    users_defs.hatch_spacing = 0.25;
    // The window is 400 × 225 units, matching the spread of the objects.
    cur_win = bse_win = {0, view_width, 0, view_width * 1080 / 1920};
    remember_start_settings();

    const auto folder = bench::prepare_scratch(name);
    init_record_store();
    // The store starts empty, with no objects past the first slot.
    number_of_objects = first_object_slot;
    // 30,000 + 6 = 30006 object records, the size an "ObjectSize" preference of 30006 gives.
    set_work_sizes(object_count + 6, 10000, 5000);
    setup_workfile();
    init_selection_sets();
    change_window(0, view_width, 0, aspectratio, 1);

    // The records are made only after the workfile exists, because the settings records are read
    // back from it.
    const std::vector<ObjectRec> recs = drawing_records();
    write_file(folder / "bench.drw", recs, false);
    write_file(folder / "bench.2d", recs, true);
    return folder;
}

}  // namespace drav::bench::reader

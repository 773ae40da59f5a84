// A full redraw of a mixed drawing into a 1920 x 1080 offscreen copy: every
// record loaded from the workfile, a text's string joined, then drawn.
#include "bench/bench_support.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "base/command_loop.h"
#include "base/messages.h"
#include "base/paths.h"
#include "commands/edit/modify.h"
#include "commands/edit/move_stretch.h"
#include "commands/edit/parallel.h"
#include "commands/edit/selection_group.h"
#include "dialogs/common/dialog_helpers.h"
#include "dialogs/info/info_dialogs.h"
#include "dialogs/plotting/plot_style_dialog.h"
#include "dialogs/properties/props_windows.h"
#include "display/display_hooks.h"
#include "display/display_list.h"
#include "display/graphics_unit.h"
#include "display/line_styles.h"
#include "display/list_replay.h"
#include "display/list_rest.h"
#include "display/list_view.h"
#include "display/object_renderer.h"
#include "display/redraw.h"
#include "display/screen.h"
#include "display/selection_display.h"
#include "display/stroke_text.h"
#include "api/api_calls.h"
#include "api/custom_event.h"
#include "modules/arch_symbols.h"
#include "modules/lib/undo_file.h"
#include "modules/modules.h"
#include "files/drawing_writer.h"
#include "platform/core/band_pool.h"
#include "platform/core/files.h"
#include "platform/core/process.h"
#include "platform/ui/answerer.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/events.h"
#include "plot/plot_record.h"
#include "shell/startup.h"
#include "shell/tool_options.h"
#include "store/geometry.h"
#include "store/current_drawing.h"
#include "store/levels.h"
#include "store/object_walk.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/records.h"
#include "store/selection_state.h"
#include "store/settings.h"
#include "store/symbol_library.h"
#include "store/undo.h"
#include "store/units.h"
#include "store/workfile.h"

namespace {

using namespace drav;

constexpr double view_width = 400;  // drawing units across the screen

ObjectRec base(std::mt19937& rng, int kind, double x, double y) { return bench::styled_object(rng, kind, x, y); }

std::vector<ObjectRec> mixed_drawing(int n) { return bench::mixed_drawing(n, view_width); }

// Texts as a drawing carries them: room names with their areas, notes.
const char* const long_texts[] = {
    "Living room 24.60 m2 - oak floor, skirting 80 mm, ceiling 2.60 m",
    "Note: all dimensions to be checked on site before fabrication starts",
    "Kitchen 11.25 m2 - tiles 300 x 300, extract fan to outside wall, see detail 7",
    "Bedroom 2 - 13.40 m2 - built-in wardrobe 2400 wide, window W4",
    "Stair 14 risers at 185 mm, going 250 mm, handrail one side at 900 mm",
};

// A record in a drawing with a long text: the text and its continuation.
void push_long_text(std::vector<ObjectRec>& v, ObjectRec r, const char* s) {
    ObjectRec tail{};
    const bool two = set_text_chars(r, tail, s) != 0;
    v.push_back(r);
    if (two) v.push_back(tail);
}

// The pieces of the symbols: a door, a window, a desk, a column, a grid
// head, ... each with outline lines, an arc or circle, a filled wide line
// and a long text. Drawn about (0, 0) in a 6 x 4 box.
std::vector<std::vector<ObjectRec>> symbol_pieces(int kinds) {
    std::mt19937 rng(99);
    std::vector<std::vector<ObjectRec>> all;
    for (int k = 0; k < kinds; ++k) {
        std::vector<ObjectRec> p;
        ObjectRec r = base(rng, ok_rect, 0, 0);
        set_rec_f64(r, rect::width, 6);
        set_rec_f64(r, rect::height, 4);
        p.push_back(r);
        for (int i = 0; i < 4; ++i) {
            r = base(rng, ok_line, 0.5 * i, 0.3 + 0.9 * i);
            set_rec_f64(r, line::dx, 5 - i);
            set_rec_f64(r, line::dy, 0.4 * (k % 3) - 0.2 * i);
            p.push_back(r);
        }
        r = base(rng, ok_ellipse, 4.5, 2.5);
        set_rec_f64(r, ell::radius1, 1.2);
        set_rec_f64(r, ell::radius2, k % 2 ? 0.8 : 1.2);
        set_rec_f64(r, ell::begin, 0.3 * k);
        set_rec_f64(r, ell::end, 0.3 * k + 2.5);
        p.push_back(r);
        for (int i = 0; i < 2; ++i) {  // hidden edges, dashed
            r = base(rng, ok_line, 0, 4.0 * i);
            set_rec_f64(r, line::dx, 6);
            set_rec_f64(r, line::dy, 4.0 - 8.0 * i);
            r.b[obj::style] = 5;
            p.push_back(r);
        }
        r = base(rng, ok_line, 0.2, 3.6);  // a filled wide line
        set_rec_f64(r, line::dx, 5.6);
        set_rec_f64(r, line::dy, 0);
        r.b[obj::width] = static_cast<std::uint8_t>(3 + k % 3);
        p.push_back(r);
        r = base(rng, ok_text, 0.3, 1.6);
        set_rec_f32(r, text::char_width, 0.3f);
        set_rec_f32(r, text::char_height, 0.45f);
        push_long_text(p, r, long_texts[k % 5]);
        r = base(rng, ok_text, 0.3, 0.7);
        set_rec_f32(r, text::char_width, 0.2f);
        set_rec_f32(r, text::char_height, 0.3f);
        push_long_text(p, r, k % 2 ? "WC 3" : "D 14 - 900");
        bench::texts_in_fonts(p, 4);
        all.push_back(p);
    }
    return all;
}

// The drawing of a real job: the mixed objects, 1 in 20 long texts (two
// records each) and 1 in 10 placed symbols (of the symbols above, in
// the work library at `ctrl_first`), some turned, some scaled.
std::vector<ObjectRec> symbol_drawing(int n, int symbols, int kinds, int ctrl_first) {
    std::mt19937 rng(4242);
    std::uniform_real_distribution<double> ux(0, view_width), uy(0, view_width * 1080 / 1920), angle(0, two_pie);
    std::vector<ObjectRec> v = mixed_drawing(n - symbols - 2 * (n / 20));
    for (int i = 0; i < n / 20; ++i) {
        ObjectRec r = base(rng, ok_text, ux(rng), uy(rng));
        set_rec_f32(r, text::char_width, 0.6f);
        set_rec_f32(r, text::char_height, 0.9f);
        if (i % 4 == 0) set_rec_f64(r, obj::rotation, angle(rng));
        push_long_text(v, r, long_texts[i % 5]);
    }
    for (int i = 0; i < symbols; ++i) {
        const double sx = 0.6 + 0.1 * (i % 9), sy = i % 7 == 0 ? -sx : sx;
        ObjectRec r = bench::bench_object(ok_symbol, ux(rng), uy(rng), 0);
        r.b[obj::width] = 0;
        r.b[obj::style] = 0;
        set_rec_f64(r, sym::scale_x, sx);
        set_rec_f64(r, sym::scale_y, sy);
        set_rec_f64(r, sym::width, 6 * sx);
        set_rec_f64(r, sym::height, 4 * sy);
        if (i % 5 == 0) set_rec_f64(r, obj::rotation, angle(rng));
        set_rec_i16(r, sym::ctrl, static_cast<std::int16_t>(ctrl_first + i % kinds));
        v.push_back(r);
    }
    // Symbols among the rest, as they are placed while drawing.
    std::vector<ObjectRec> out;
    out.reserve(v.size());
    std::size_t s = v.size() - symbols;
    for (std::size_t i = 0; i < v.size() - symbols; ++i) {
        // Never between a text and its continuation.
        if (s < v.size() && rec_kind(v[i]) != rk_text_tail && i % 12 == 5) out.push_back(v[s++]);
        out.push_back(v[i]);
    }
    while (s < v.size()) out.push_back(v[s++]);
    bench::texts_in_fonts(out, 4);
    return out;
}

void open_screen() {
    static bool opened = false;
    if (opened) return;
    opened = true;
    vmlistinit();
    drav::bench::open_bench_screen();
    output_defs.plot_scale = 1;
    // A width step of half a unit (2.4 pixels at this view): the wide
    // objects (widths 3 to 6) are 5 to 12 strokes, drawn as filled outlines.
    output_defs.width_size = 0.5;
    output_defs.width_factor = 1;
    output_defs.arrow_length = 1;
    output_defs.arrow_half_angle = degrad(15);
    output_defs.marker_half_size = 0.5;
    output_defs.ext_line_gap = 0.3;
    units_defs.units_code = 1;
    swaper = sw_wide_strokes | sw_midmarks | sw_templates;

    bench::prepare_scratch("render");
    // Every kind may be picked, as the selection tool allows.
    set_valid_objects();
    change_window(0, view_width, 0, aspectratio, 1);
}

// The drawing in a workfile of its own, as a redraw finds it.
void open_workfile(const std::vector<ObjectRec>& objects) {
    bench::open_bench_workfile("render", objects, (first_object_slot + static_cast<int>(objects.size()) + 11) / 12 * 12 + 12);
}

constexpr int symbol_kinds = 8;
constexpr int symbol_ctrls = 20;

// The symbols in a work library of their own, as opening the drawing
// leaves them: control records from record 4, the pieces after them.
void open_worklib(const std::vector<std::vector<ObjectRec>>& symbols) {
    const auto path = bench::scratch_folder("render") / "worklib";
    std::vector<ObjectRec> recs(first_ctrl_record + symbol_ctrls);
    for (std::size_t k = 0; k < symbols.size(); ++k) {
        ObjectRec c{};
        set_rec_kind(c, rk_symbol_ctrl);
        set_rec_str(c, sctl::library, sctl::name_size, "PLAN");
        set_rec_str(c, sctl::symbol, sctl::name_size, "SYM");
        set_rec_i16(c, sctl::number, static_cast<std::int16_t>(k));
        set_rec_i16(c, sctl::first_piece, static_cast<std::int16_t>(recs.size()));
        set_rec_i16(c, sctl::piece_count, static_cast<std::int16_t>(symbols[k].size()));
        set_rec_f64(c, sctl::width, 6);
        set_rec_f64(c, sctl::height, 4);
        set_rec_i16(c, sctl::users, 1);
        set_rec_u16(c, sctl::valid, 1);
        set_rec_i16(c, sctl::units_code, 1);
        set_rec_i16(c, sctl::real_unit, 1);
        set_rec_f64(c, sctl::units_factor, 1);
        recs[first_ctrl_record + k] = c;
        for (std::size_t i = 0; i < symbols[k].size(); ++i) {
            ObjectRec piece = symbols[k][i];
            if (i == 0) set_rec_word0_bits(piece, w0_first_piece, true);
            recs.push_back(piece);
        }
    }
    recs.resize((recs.size() + 11) / 12 * 12);
    {
        std::ofstream f(path, std::ios::binary | std::ios::trunc);
        for (const ObjectRec& r : recs) f.write(reinterpret_cast<const char*>(r.b), 128);
    }
    if (worklibRefNum > 0) plat::close_file(worklibRefNum);
    plat::open_file({path}, plat::Perm::read_write, &worklibRefNum);
    plat::keep_in_memory(worklibRefNum, static_cast<std::int64_t>(recs.size()) * 128);
    libsize = static_cast<std::uint16_t>(recs.size());
    ctrlsize = symbol_ctrls;
    init_symbols();
}

// A message of the list would otherwise wait for a person.
bench::CountingAnswerer quiet;

// The 30,000-record drawing of a real job: 3,000 placed symbols
// with a long text, a label and a filled wide line in them, 1,500 long
// texts and the mixed objects, in the workfile and the work library; the
// texts in four stroke fonts by turns.
void open_symbol_drawing(int n) {
    open_screen();
    bench::use_stroke_fonts(bench::scratch_folder("render"));
    plat::set_answerer(&quiet);
    swaper = sw_wide_strokes | sw_midmarks | sw_templates | sw_symbols_expanded | sw_stroke_text;
    open_worklib(symbol_pieces(symbol_kinds));
    open_workfile(symbol_drawing(n, n / 10, symbol_kinds, first_ctrl_record));
}

// Records in the list now.
double list_records() { return static_cast<double>(list_records_written()); }

void redraw(benchmark::State& state, std::int16_t mode) {
    open_screen();
    const int n = static_cast<int>(state.range(0));
    open_workfile(mixed_drawing(n));
    // Today's direct drawing: the list is set aside.
    termlist();
    for (auto _ : state) {
        if (mode == mode_draw) cleargraphics();
        curlwidth = 0;
        for (std::int16_t i = first_object_slot; i < number_of_objects; ++i) {
            get_info(i);
            if (!is_live_object(info)) continue;
            if (obj_kind(info) == ok_text) cumstgs(i);
            show(mode, &info);
        }
    }
    benchmark::DoNotOptimize(myCGrafPtr->pixels().data());
    state.counters["objects_per_second"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate);
}

// The offscreen copy cleared and every object drawn into it.
void BM_FullRedraw(benchmark::State& state) { redraw(state, mode_draw); }
BENCHMARK(BM_FullRedraw)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);

// What a redraw leaves: the objects inside the view marked as on screen.
void mark_on_screen() {
    for (std::int16_t i = first_object_slot; i < number_of_objects; ++i) {
        get_info(i);
        if (!is_live_object(info)) continue;
        if (obj_kind(info) == ok_text) cumstgs(i);
        show(mode_trace, &info);
        put_on_screen(i, clipped);
    }
}

// The drawing opened with the list set aside, as a redraw leaves it.
void open_marked(const std::vector<ObjectRec>& objects) {
    open_workfile(objects);
    termlist();
    mark_on_screen();
}

// Each pass in two halves, each timed; the counters give each half per pass.
template <class First, class Second>
void time_halves(benchmark::State& state, const char* first_name, First first, const char* second_name,
                 Second second) {
    double first_seconds = 0, second_seconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        first();
        const auto t1 = std::chrono::steady_clock::now();
        second();
        const auto t2 = std::chrono::steady_clock::now();
        first_seconds += std::chrono::duration<double>(t1 - t0).count();
        second_seconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double passes = static_cast<double>(state.iterations());
    state.counters[first_name] = first_seconds * 1000 / passes;
    state.counters[second_name] = second_seconds * 1000 / passes;
}

// Select All on the mixed drawing: the group emptied, then every object
// made a member and drawn highlighted.
void BM_SelectAll(benchmark::State& state) {
    open_screen();
    const int n = static_cast<int>(state.range(0));
    open_marked(mixed_drawing(n));
    macgroup = 1;
    for (auto _ : state) {
        build_group(1);
        build_group(2);
    }
    state.counters["members"] = objs_in_grp;
    macgroup = 0;
}
BENCHMARK(BM_SelectAll)->Arg(30000)->Unit(benchmark::kMillisecond);

// The whole selected drawing moved as one operation: each member erased,
// moved and drawn again; back and forth so the drawing stays in view.
void BM_GroupMove(benchmark::State& state) {
    open_screen();
    const int n = static_cast<int>(state.range(0));
    open_marked(mixed_drawing(n));
    install_modify_commands();
    macgroup = 1;
    build_group(1);
    build_group(2);
    double step = 3;
    for (auto _ : state) {
        stretch_group(step, step / 2, 0, 1);
        step = -step;
    }
    state.counters["members"] = objs_in_grp;
    state.counters["moved"] = saved_operation().code == op_move;
    macgroup = 0;
}
BENCHMARK(BM_GroupMove)->Arg(30000)->Unit(benchmark::kMillisecond);

// Align on n lines: each erased, drawn at its new place, made the current
// object and its 84-byte undo record written; then the module undo
// replays the records. The counters give each half per pass.
void BM_AlignGroup(benchmark::State& state) {
    open_screen();
    const int n = static_cast<int>(state.range(0));
    std::mt19937 rng(777);
    std::uniform_real_distribution<double> ux(0, view_width), uy(0, view_width * 1080 / 1920), len(-12, 12);
    std::vector<ObjectRec> lines;
    for (int i = 0; i < n; ++i) {
        ObjectRec r = bench::bench_object(ok_line, ux(rng), uy(rng), colour_black);
        set_rec_f64(r, line::dx, len(rng));
        set_rec_f64(r, line::dy, len(rng));
        lines.push_back(r);
    }
    open_marked(lines);
    const std::int16_t saved_vol = ourvrefnum;
    const std::int32_t saved_dir = ourDirID;
    ourvrefnum = plat::the_volume;
    ourDirID = plat::folder_id(bench::scratch_folder("render"));
    ModuleEntry saved_entry = module_table[4];
    module_table[4] = UndoMain;
    time_halves(
        state, "align_ms",
        [] {
            std::int16_t ref = -1;
            createUndoFile(&ref);
            for (std::int16_t i = first_object_slot; i < number_of_objects; ++i) calcOffset(i, 4, 150, 0, ref);
            closeUndoFile(&ref);
        },
        "replay_ms", [] { custom_event(1, 502, 1, 0, "", nullptr); });
    module_table[4] = saved_entry;
    ourvrefnum = saved_vol;
    ourDirID = saved_dir;
}
BENCHMARK(BM_AlignGroup)->Arg(30000)->Unit(benchmark::kMillisecond)->Iterations(3);

// A work library as a new drawing has it: room for nctrl control records
// and `pieces` pieces, all empty.
void open_empty_worklib(int nctrl, int pieces) {
    const auto path = bench::scratch_folder("render") / "worklib";
    std::vector<ObjectRec> recs(static_cast<std::size_t>(first_ctrl_record + nctrl + pieces));
    ObjectRec& head = recs[0];
    set_rec_u16(head, o_word0, rk_header);
    set_rec_i16(head, hdr::version, twddbrel);
    set_rec_i16(head, hdr::lib_lastctrl, first_ctrl_record);
    set_rec_i16(head, hdr::lib_lastsymb, static_cast<std::int16_t>(nctrl + first_ctrl_record));
    set_rec_i16(head, hdr::lib_maxctrls, static_cast<std::int16_t>(nctrl));
    {
        std::ofstream f(path, std::ios::binary | std::ios::trunc);
        for (const ObjectRec& r : recs) f.write(reinterpret_cast<const char*>(r.b), 128);
    }
    if (worklibRefNum > 0) plat::close_file(worklibRefNum);
    plat::open_file({path}, plat::Perm::read_write, &worklibRefNum);
    libsize = static_cast<std::uint16_t>(recs.size());
    ctrlsize = static_cast<std::int16_t>(nctrl);
    init_symbols();
}

// Replace Symbols over the whole drawing: n references to one door of
// Archlib1, each erased, exchanged for another door (the drawing state
// written and the store flushed each time) and drawn again; back and forth
// between doors 4 and 2 so that every pass finds n to replace.
void BM_ReplaceAll(benchmark::State& state) {
    open_screen();
    plat::set_answerer(&quiet);
    const int n = static_cast<int>(state.range(0));
    open_empty_worklib(240, 400);
    open_workfile({});
    const plat::FileRef lib{plat::bundle_dir() / "Archlib1"};
    const std::int16_t first = FSRef_api_addsymbol1(10, 10, lib, "ArchLib1", 4, 1, 1, 0);
    ObjectRec door;
    if (!first || !api_get_objrecord(first, door.b)) {
        state.SkipWithError("the door of Archlib1 could not be placed");
        return;
    }
    const std::int16_t ctrl = rec_i16(door, sym::ctrl);
    ObjectRec c;
    get_ctrlrec(ctrl, c);
    set_rec_i16(c, sctl::users, static_cast<std::int16_t>(n));
    put_ctrlrec(ctrl, c);
    std::mt19937 rng(31);
    std::uniform_real_distribution<double> ux(0, view_width), uy(0, view_width * 1080 / 1920);
    std::vector<ObjectRec> doors(static_cast<std::size_t>(n), door);
    for (ObjectRec& d : doors) {
        set_rec_f64(d, obj::ref_x, ux(rng));
        set_rec_f64(d, obj::ref_y, uy(rng));
    }
    open_marked(doors);
    std::int16_t from = 4, to = 2;
    for (auto _ : state) {
        replace_all_like("ArchLib1", from, lib, "ArchLib1", to);
        std::swap(from, to);
    }
    std::int16_t number = 0;
    api_getsymbol_libnumber(first_object_slot, &number);
    if (number != from) state.SkipWithError("the doors were not replaced");
    state.counters["references_per_second"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ReplaceAll)->Arg(30000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Dual Dimensions on n linear dimensions, each followed by its text, as the
// dialog's OK leaves them to do (millimetres, in brackets), then Remove Dual
// Dimensions: every text written again, re-placed, both records drawn.
// The counters give each command per pass.
void BM_DualDim(benchmark::State& state) {
    open_screen();
    const int n = static_cast<int>(state.range(0));
    std::mt19937 rng(4242);
    std::uniform_real_distribution<double> ux(0, view_width), uy(0, view_width * 1080 / 1920), len(-30, 30);
    std::vector<ObjectRec> recs;
    for (int i = 0; i < n; ++i) {
        ObjectRec d = bench::bench_object(ok_lindim, ux(rng), uy(rng), colour_black);
        set_rec_f64(d, ldim::second_x, len(rng));
        set_rec_f64(d, ldim::second_y, len(rng));
        set_rec_f64(d, ldim::offset, 2);
        set_rec_u16(d, ldim::mode, static_cast<std::uint16_t>(i % 3 | 12));
        recs.push_back(d);
        ObjectRec t = bench::bench_object(ok_text, 0, 0, colour_black);
        set_rec_f32(t, text::char_width, 0.8f);
        set_rec_f32(t, text::char_height, 1.2f);
        set_rec_u16(t, text::info, 1 << 1);
        t.b[text::chars] = '0';
        recs.push_back(t);
    }
    open_marked(recs);
    units_defs.units_code = uc_inch_decimal;
    write_sav_rec();
    time_halves(
        state, "on_ms", [] { dual_dim_texts(uc_millimetre, true, "", ""); }, "off_ms", [] { DualDimOff(); });
}
BENCHMARK(BM_DualDim)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Group Properties with the colour alone: every member recoloured and
// drawn again; two colours in turn so each pass changes every record.
void BM_GroupColour(benchmark::State& state) {
    open_screen();
    const int n = static_cast<int>(state.range(0));
    open_marked(mixed_drawing(n));
    macgroup = 1;
    build_group(1);
    build_group(2);
    GroupChange change;
    change.colored = true;
    int colour = 3;
    for (auto _ : state) {
        change.v.colour = colour;
        PropSetGroup(change);
        colour = colour == 3 ? 18 : 3;
    }
    state.counters["members"] = objs_in_grp;
    macgroup = 0;
}
BENCHMARK(BM_GroupColour)->Arg(30000)->Unit(benchmark::kMillisecond);

// Edit > Object Geometry… on the whole selected drawing, the group's own
// form: the handle's x retyped and OK, so every member moves with the
// handle and is drawn again; the window is made and read each time, as a
// person's OK makes it. Back and forth so the drawing stays in view.
void BM_GroupInfoWhole(benchmark::State& state) {
    open_screen();
    const int n = static_cast<int>(state.range(0));
    open_marked(mixed_drawing(n));
    macgroup = 1;
    build_group(1);
    build_group(2);
    objopts->show_group_opt = 0;
    plat::set_answerer(&quiet);
    quiet.alerts = 0;
    double step = 3;
    int typed = 0;
    // The person's part, whenever the window waits: the handle's x moved by
    // the step, then OK.
    plat::set_feeder([&] {
        plat::Dialog* d = plat::front_dialog();
        if (!d) return true;
        plat::DItem* field = plat::dialog_item(d, 5);
        if (!field) return false;
        const std::string shown = plat::item_text(field);
        char* end = nullptr;
        const double x = std::strtod(shown.c_str(), &end);
        if (end == shown.c_str()) return false;
        char text[64];
        std::snprintf(text, sizeof text, "%.6f", x + step);
        plat::set_item_text(field, text);
        plat::post_item_hit(d, 1);
        ++typed;
        return true;
    });
    double hx0 = 0, hy0 = 0, hx1 = 0, hy1 = 0;
    get_oghandle(&hx0, &hy0);
    for (auto _ : state) {
        show_group();
        step = -step;
    }
    get_oghandle(&hx1, &hy1);
    plat::set_feeder(nullptr);
    if (typed == 0 || hx0 == hx1 || quiet.alerts) state.SkipWithError("OK moved nothing");
    state.counters["members"] = objs_in_grp;
    macgroup = 0;
}
BENCHMARK(BM_GroupInfoWhole)->Arg(30000)->Unit(benchmark::kMillisecond);

// The whole selected drawing turned as one operation about the view's
// centre: each member erased, turned and drawn again; back and forth so
// the drawing stays in view.
void BM_GroupRotate(benchmark::State& state) {
    open_screen();
    const int n = static_cast<int>(state.range(0));
    open_marked(mixed_drawing(n));
    install_modify_commands();
    // Each member is erased and drawn again through the store's display hooks.
    install_display_hooks();
    macgroup = 1;
    build_group(1);
    build_group(2);
    const double cx = (cur_win.xl + cur_win.xr) / 2, cy = (cur_win.yb + cur_win.yt) / 2;
    double a = 0.05;
    for (auto _ : state) {
        do_operation(op_rotate, cx, cy, a, 0, 0, 0);
        a = -a;
    }
    state.counters["members"] = objs_in_grp;
    state.counters["turned"] = saved_operation().code == op_rotate;
    macgroup = 0;
}
BENCHMARK(BM_GroupRotate)->Arg(30000)->Unit(benchmark::kMillisecond);

// A 100 x 100 array of one line: 9,999 copies appended and drawn into the
// offscreen copy as one operation; Undo, outside the timing, takes them back.
void BM_ArrayCopy(benchmark::State& state) {
    open_screen();
    const int copies = static_cast<int>(state.range(0));
    const int side = static_cast<int>(std::lround(std::sqrt(copies + 1.0)));
    std::vector<ObjectRec> one = {bench::bench_object(ok_line, 5, 7, colour_black)};
    set_rec_f64(one[0], line::dx, 1.5);
    set_rec_f64(one[0], line::dy, 0.5);
    bench::open_bench_workfile("render", one, (first_object_slot + copies + 24) / 12 * 12 + 12);
    termlist();
    mark_on_screen();
    install_modify_commands();
    macgroup = 0;
    indx = first_object_slot;
    objopts->copy_mode = 3;
    objopts->copy2_count1 = static_cast<std::int16_t>(side);
    objopts->copy2_count2 = static_cast<std::int16_t>(side);
    int made = 0;
    for (auto _ : state) {
        do_operation(op_copy, 3.5, 2, 0, 0, 3, 0);
        state.PauseTiming();
        made = number_of_objects - first_object_slot - 1;
        do_undo();
        state.ResumeTiming();
    }
    state.counters["copies"] = made;
}
BENCHMARK(BM_ArrayCopy)->Arg(9999)->Unit(benchmark::kMillisecond);

// Ten circles, each exploded into 1000 arcs, as one operation of the group;
// Undo, outside the timing, brings them back.
void BM_ExplodeCircles(benchmark::State& state) {
    open_screen();
    const int parts = static_cast<int>(state.range(0));
    std::vector<ObjectRec> circles;
    for (int k = 0; k < 10; ++k) {
        ObjectRec c = bench::bench_object(ok_ellipse, 20 + 35 * k, 100 + 3 * k, 35);
        set_rec_f64(c, ell::radius1, 10 + k);
        set_rec_f64(c, ell::radius2, 10 + k);
        circles.push_back(c);
    }
    bench::open_bench_workfile("render", circles, (first_object_slot + 10 + 10 * parts + 24) / 12 * 12 + 12);
    termlist();
    mark_on_screen();
    install_modify_commands();
    macgroup = 1;
    build_group(1);
    build_group(2);
    objopts->explode_opt = static_cast<std::int16_t>(parts);
    int pieces = 0;
    for (auto _ : state) {
        do_operation(op_explode, 0, 0, 0, 0, 0, 0);
        state.PauseTiming();
        pieces = number_of_objects - first_object_slot - 10;
        do_undo();
        state.ResumeTiming();
    }
    state.counters["pieces"] = pieces;
    macgroup = 0;
}
BENCHMARK(BM_ExplodeCircles)->Arg(1000)->Unit(benchmark::kMillisecond);

// The same walk in trace mode: everything but the pixels.
void BM_TraceWalk(benchmark::State& state) { redraw(state, mode_trace); }
BENCHMARK(BM_TraceWalk)->Arg(30000)->Unit(benchmark::kMillisecond);

// A module asking, object by object, which show inside a fence: the middle
// half of the view.
void BM_FenceWalk(benchmark::State& state) {
    open_screen();
    const int n = static_cast<int>(state.range(0));
    open_workfile(mixed_drawing(n));
    termlist();
    const WindowRec v = cur_win;
    const double w = v.xr - v.xl, h = v.yt - v.yb;
    const double xl = v.xl + w / 4, xr = v.xr - w / 4, yb = v.yb + h / 4, yt = v.yt - h / 4;
    int inside = 0;
    for (auto _ : state) {
        inside = 0;
        for (std::int16_t i = first_object_slot; i < number_of_objects; ++i) inside += api_fenceobj(i, xl, xr, yb, yt);
    }
    benchmark::DoNotOptimize(inside);
    state.counters["inside"] = inside;
    state.counters["objects_per_second"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FenceWalk)->Arg(30000)->Unit(benchmark::kMillisecond);

// The drawing recorded into the display list and shown from it.
// The second argument: the replay's bands, 0 as many as the cores give, 1
// one band on the calling thread, more that many whatever the cores.
void list_ready(benchmark::State& state) {
    open_screen();
    replay_bands = static_cast<int>(state.range(1));
    open_workfile(mixed_drawing(static_cast<int>(state.range(0))));
    initlist();
    change_window(0, view_width, 0, aspectratio, 1);
    changezoomlimits();
    reset_on_screen = 1;
    show_objects(1, 1, first_object_slot);
    if (!listavail()) state.SkipWithError("the display list is not available");
}

// Segments of the list with a filled piece (a line wide enough to be drawn
// as a filled outline), so a figure says what workload it measured.
double filled_segments() {
    int n = 0;
    for (int i = first_object_slot; i < number_of_objects; ++i) {
        const SegCtrlRec* e = seg_entry(i);
        if (!e || !(seg_word(e->b, 0) & 0x8000)) continue;
        int block = seg_word(e->b, 1), rec = seg_word(e->b, 2);
        for (int k = seg_word(e->b, 3); k > 0; --k) {
            const SegPrimRec* r = seg_record(block, rec);
            if (!r) break;
            if ((seg_word(r->b, 0) & 15) == seg_attr && (seg_word(r->b, 1) & 0xF000)) {
                ++n;
                break;
            }
            if (++rec == seg_recs_per_block) rec = 0, ++block;
        }
    }
    return n;
}

// Full redraw from the records: every object recorded into the list, then the list replayed.
// With every core busy the redraws learn whether bands beside the recording
// pay: beside `setsid stress --cpu 8` (work of another session, as a program
// started elsewhere is) they do, beside `stress --cpu 8` in the same session
// they may not.
//
// band_cpu_share: the processor time of the band threads (every thread but
// the calling one and the recorder threads), less what they spent while
// lent to the recording, over the recording's (the calling thread's, the
// recorders' and that); record_cpu_share: the other threads' part of the
// recording.
void whole_redraws(benchmark::State& state, std::int16_t clear = 1) {
    double process = 0, caller = 0, recorders = 0;
    time_lent_work(true);
    for (auto _ : state) {
        const double p0 = bench::process_cpu_ms(), t0 = bench::thread_cpu_ms(),
                     r0 = plat::record_threads_cpu_ms() + lent_work_cpu_ms();
        reset_on_screen = 1;
        show_objects(clear, 1, first_object_slot);
        process += bench::process_cpu_ms() - p0;
        caller += bench::thread_cpu_ms() - t0;
        recorders += plat::record_threads_cpu_ms() + lent_work_cpu_ms() - r0;
    }
    time_lent_work(false);
    const double recording = caller + recorders;
    state.counters["band_cpu_share"] = recording > 0 ? (process - recording) / recording : 0;
    state.counters["record_cpu_share"] = recording > 0 ? recorders / recording : 0;
}
void BM_ListFullRedraw(benchmark::State& state) {
    list_ready(state);
    whole_redraws(state);
    if (!listavail()) state.SkipWithError("the display list switched itself off");
    state.counters["filled_segments"] = filled_segments();
    state.counters["bands"] = last_replay_bands;
}
BENCHMARK(BM_ListFullRedraw)->Args({30000, 0})->Args({30000, 1})->Args({30000, 3})->Unit(benchmark::kMillisecond);

// The same whole redraw, without the clear, of a view beside the drawing:
// every object is recorded and none is shown, so the bands that go along
// get nothing to do.
void BM_ListRecordNothingShown(benchmark::State& state) {
    list_ready(state);
    change_window(3 * view_width, 4 * view_width, 0, aspectratio, 1);
    changezoomlimits();
    whole_redraws(state, 0);
    if (!listavail()) state.SkipWithError("the display list switched itself off");
    state.counters["bands"] = last_replay_bands;
    state.counters["along"] = last_replay_along;
}
BENCHMARK(BM_ListRecordNothingShown)->Args({30000, 0})->Args({30000, 3})->Unit(benchmark::kMillisecond);

// The whole redraw of the mixed drawing with its texts in stroke fonts:
// all in font 1, or in four by turns (arg 1 4); list on or off (arg 2).
void BM_FontsFullRedraw(benchmark::State& state) {
    open_screen();
    replay_bands = 0;
    std::vector<ObjectRec> objects = mixed_drawing(static_cast<int>(state.range(0)));
    bench::texts_in_fonts(objects, static_cast<int>(state.range(1)));
    bench::use_stroke_fonts(bench::scratch_folder("render"));
    open_workfile(objects);
    const std::uint16_t was = swaper;
    swaper |= sw_stroke_text;
    if (state.range(2))
        initlist();
    else
        termlist();
    change_window(0, view_width, 0, aspectratio, 1);
    changezoomlimits();
    reset_on_screen = 1;
    show_objects(1, 1, first_object_slot);
    const plat::IoStats before = plat::io_stats();
    const std::uint32_t marks = stk_question_marks();
    for (auto _ : state) {
        reset_on_screen = 1;
        show_objects(1, 1, first_object_slot);
    }
    state.counters["opens_per_redraw"] = benchmark::Counter(
        static_cast<double>(plat::io_stats().opens - before.opens), benchmark::Counter::kAvgIterations);
    // Characters drawn as the missing-character mark: 0 unless a font is missing.
    state.counters["question_marks"] = stk_question_marks() - marks;
    if (state.range(2) && !listavail()) state.SkipWithError("the display list switched itself off");
    swaper = was;
    termlist();
}
BENCHMARK(BM_FontsFullRedraw)
    ->Args({30000, 1, 1})
    ->Args({30000, 4, 1})
    ->Args({30000, 1, 0})
    ->Args({30000, 4, 0})
    ->Unit(benchmark::kMillisecond);

// What opening the plot style dialog costs beyond the dialog itself: the
// drawing recorded from the list into the preview picture, and both
// previews drawn once from it.
void BM_PlotStyleOpen(benchmark::State& state) {
    list_ready(state);
    PlotDefault();
    output_defs.paper_units = 1;
    plotDPtr = open_dialog(604);
    if (!plotDPtr) {
        state.SkipWithError("no plot style dialog");
        return;
    }
    specsplotsetup();
    std::size_t ops = 0;
    for (auto _ : state) {
        screenPict = record_preview_picture(false);
        showscreen(plotDPtr, pstl::screen_preview);
        showpaper(plotDPtr, pstl::paper_preview);
        ops = screenPict.ops.size();
    }
    state.counters["picture_ops"] = static_cast<double>(ops);
    screenPict = plat::Picture{};
    ourdisposdialog1(plotDPtr);
    plotDPtr = nullptr;
}
BENCHMARK(BM_PlotStyleOpen)->Args({30000, 0})->Unit(benchmark::kMillisecond);

// The recording alone: every object recorded into the list, nothing replayed.
void BM_ListRecord(benchmark::State& state) {
    list_ready(state);
    for (auto _ : state) {
        freelist();
        curlwidth = 0;
        genlist = 1;
        for (std::int16_t i = first_object_slot; i < number_of_objects; ++i) {
            get_info(i);
            if (!is_live_object(info)) continue;
            if (obj_kind(info) == ok_text) cumstgs(i);
            show(mode_draw, &info);
            put_on_screen(i, clipped);
        }
        genlist = 0;
    }
    if (!listavail()) state.SkipWithError("the display list switched itself off");
}
BENCHMARK(BM_ListRecord)->Args({30000, 0})->Unit(benchmark::kMillisecond);

// The offscreen copy cleared and the list replayed into it, as the redraw
// from the list does it.
void BM_ListReplay(benchmark::State& state) {
    list_ready(state);
    for (auto _ : state) clear_and_sketchlist();
}
BENCHMARK(BM_ListReplay)->Args({30000, 0})->Args({30000, 1})->Args({30000, 8})->Args({30000, 16})->Args({30000, 32})->Unit(benchmark::kMillisecond);

// The same replay with the drawing in the middle of a view twice its size:
// the rows of the margins above and below hold nothing, as a drawing
// fitted to a wider window leaves them.
void BM_ListReplayMargins(benchmark::State& state) {
    list_ready(state);
    initlist();
    change_window(-view_width / 2, 1.5 * view_width, -view_width * aspectratio / 2, aspectratio, 1);
    changezoomlimits();
    reset_on_screen = 1;
    show_objects(1, 1, first_object_slot);
    for (auto _ : state) clear_and_sketchlist();
}
BENCHMARK(BM_ListReplayMargins)->Args({30000, 0})->Args({30000, 8})->Args({30000, 16})->Unit(benchmark::kMillisecond);

// The object under the cursor, at points spread over the view.
void BM_ListPick(benchmark::State& state) {
    list_ready(state);
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> ux(0, view_width), uy(0, view_width * 1080 / 1920);
    std::int16_t n = first_object_slot;
    std::int64_t hits = 0;
    for (auto _ : state) {
        findseg(&n, ux(rng), uy(rng));
        hits += clipped;
        benchmark::DoNotOptimize(n);
    }
    // A pick that finds nothing walks every object; one that hits stops there.
    state.counters["hit_rate"] = benchmark::Counter(static_cast<double>(hits), benchmark::Counter::kAvgIterations);
    if (hits == 0) state.SkipWithError("no pick found an object");
}
BENCHMARK(BM_ListPick)->Args({30000, 0})->Unit(benchmark::kMicrosecond);

// A closed chain of 1,000 lines (a regular polygon of radius 100 in the
// middle of the view) among the mixed objects, 30,000 in all, offset 1 inside
// as the parallel command does with connected objects: each joint is found by
// picks at it, every piece is stored.
void BM_ParallelChain(benchmark::State& state) {
    constexpr int sides = 1000;
    const int n = static_cast<int>(state.range(0));
    open_screen();
    replay_bands = 0;
    std::vector<ObjectRec> objects = mixed_drawing(n - sides);
    const double cx = view_width / 2, cy = view_width * 1080 / 1920 / 2, r = 100;
    std::mt19937 rng(99);
    auto corner = [&](int k, double* x, double* y) {
        *x = cx + r * std::cos(two_pie * k / sides);
        *y = cy + r * std::sin(two_pie * k / sides);
    };
    for (int k = 0; k < sides; ++k) {
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        corner(k, &x0, &y0);
        corner((k + 1) % sides, &x1, &y1);
        ObjectRec l = base(rng, ok_line, x0, y0);
        set_rec_f64(l, line::dx, x1 - x0);
        set_rec_f64(l, line::dy, y1 - y0);
        objects.push_back(l);
    }
    // Room for the offset chain after the drawing.
    bench::open_bench_workfile("render", objects,
                               (first_object_slot + static_cast<int>(objects.size()) + sides + 11) / 12 * 12 + 12);
    initlist();
    change_window(0, view_width, 0, aspectratio, 1);
    changezoomlimits();
    reset_on_screen = 1;
    show_objects(1, 1, first_object_slot);
    if (!listavail()) state.SkipWithError("the display list is not available");
    const auto first = static_cast<std::int16_t>(number_of_objects - sides);
    const std::int16_t count = number_of_objects;
    // The side point: 1 inside the middle of the first side.
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    corner(0, &x0, &y0);
    corner(1, &x1, &y1);
    const double len = std::hypot(x1 - x0, y1 - y0);
    users_defs.parallel_distance = 0;
    int stored = 0;
    for (auto _ : state) {
        par::paralleltype = 1;
        par::findfirstpoint = 0;
        par::pindx = first;
        get_info(first);
        par::tpick1 = info;
        par::pickx = (x0 + x1) / 2 - (y1 - y0) / len;
        par::picky = (y0 + y1) / 2 + (x1 - x0) / len;
        quit = aborted = 0;
        par::par_next_obj(ok_line);  // the record in hand is the free slot
        par::findparallels();
        stored = number_of_objects - count;
        state.PauseTiming();
        erase_many_objects(count);
        state.ResumeTiming();
    }
    state.counters["stored"] = stored;
    state.counters["objects"] = count - first_object_slot;
    if (stored != sides) state.SkipWithError("the chain was not offset whole");
}
BENCHMARK(BM_ParallelChain)->Args({30000})->Unit(benchmark::kMillisecond);

// A pan by a quarter of the view, right and back left by turns.
void pan_quarters(benchmark::State& state) {
    objopts->scroll_single = 0.25;
    bigpan = 0;
    int dir = 1;
    for (auto _ : state) {
        panlist(static_cast<std::int16_t>(dir), 0);
        dir = -dir;
    }
}
void BM_ListPanQuarter(benchmark::State& state) {
    list_ready(state);
    pan_quarters(state);
}
BENCHMARK(BM_ListPanQuarter)->Args({30000, 0})->Args({30000, 1})->Unit(benchmark::kMillisecond);

// The job's drawing without the list: every record loaded and drawn into
// the offscreen copy, as while the list is off.
void BM_SymbolDrawingRedrawListOff(benchmark::State& state) {
    open_symbol_drawing(static_cast<int>(state.range(0)));
    termlist();
    for (auto _ : state) {
        reset_on_screen = 1;
        show_objects(1, 1, first_object_slot);
    }
    benchmark::DoNotOptimize(myCGrafPtr->pixels().data());
    state.counters["objects"] = number_of_objects - first_object_slot;
}
BENCHMARK(BM_SymbolDrawingRedrawListOff)->Arg(30000)->Unit(benchmark::kMillisecond);

// Every object of the job's drawing drawn in xor straight into the
// window, as a moved selection is shown and taken back.
void BM_SymbolDrawingXor(benchmark::State& state) {
    open_symbol_drawing(static_cast<int>(state.range(0)));
    termlist();
    for (auto _ : state) {
        curlwidth = 0;
        for (std::int16_t i = first_object_slot; i < number_of_objects; ++i) {
            get_info(i);
            if (!is_live_object(info)) continue;
            if (obj_kind(info) == ok_text) cumstgs(i);
            show(mode_xor, &info);
        }
    }
    state.counters["objects"] = number_of_objects - first_object_slot;
}
BENCHMARK(BM_SymbolDrawingXor)->Arg(30000)->Unit(benchmark::kMillisecond);

// The job's drawing opened and recorded in the fitted view, as opening it
// does, then the window zoomed by `factor` (the second argument) about the
// drawing's middle and recorded again, untimed.
void open_zoomed_symbol_drawing(benchmark::State& state) {
    open_symbol_drawing(static_cast<int>(state.range(0)));
    quiet.alerts = 0;
    initlist();
    change_window(0, view_width, 0, aspectratio, 1);
    changezoomlimits();
    reset_on_screen = 1;
    show_objects(1, 1, first_object_slot);
    const double factor = static_cast<double>(state.range(1));
    if (factor == 1) return;
    const double w = view_width / factor, cx = view_width / 2, cy = view_width * aspectratio / 2;
    change_window(cx - w / 2, cx + w / 2, cy - w * aspectratio / 2, aspectratio, 1);
    changezoomlimits();
    reset_on_screen = 1;
    show_objects(1, 1, first_object_slot);
    // The rest of the canvas too, as the program records it while it waits.
    complete_list();
}
constexpr int job_zooms[] = {1, 8, 32, 128};

// The list built once (as opening the drawing does), then the whole
// window redrawn from it: a refresh, a change of highlight colour. The
// second argument zooms the view first.
void BM_SymbolDrawingRedrawListOn(benchmark::State& state) {
    open_zoomed_symbol_drawing(state);
    const double cpu0 = bench::process_cpu_ms();
    for (auto _ : state) {
        if (listavail())
            clear_and_sketchlist();  // what the redraw command does
        else {
            cleargraphics();
            show_objects(1, 1, first_object_slot);  // what a redraw does when the list is off
        }
    }
    state.counters["process_ms"] = (bench::process_cpu_ms() - cpu0) / static_cast<double>(state.iterations());
    state.counters["list_on"] = listavail();
    state.counters["list_records"] = list_records();
    state.counters["messages"] = quiet.alerts;
}
BENCHMARK(BM_SymbolDrawingRedrawListOn)
    ->ArgsProduct({{30000}, {std::begin(job_zooms), std::end(job_zooms)}})
    ->Unit(benchmark::kMillisecond);

// The list built again with every redraw from the records (a window in or
// out rebases the canvas and records everything), in the view zoomed by
// the second argument. A zoom comes after the open's own recording, whose
// list blocks it reuses: that one is not timed.
void BM_SymbolDrawingRecordAndRedraw(benchmark::State& state) {
    open_zoomed_symbol_drawing(state);
    const std::uint32_t marks = stk_question_marks();
    const double cpu0 = bench::process_cpu_ms();
    for (auto _ : state) {
        reset_on_screen = 1;
        show_objects(1, 1, first_object_slot);
        // The whole canvas: the rest the redraw left after the view.
        complete_list();
    }
    state.counters["process_ms"] = (bench::process_cpu_ms() - cpu0) / static_cast<double>(state.iterations());
    state.counters["list_on"] = listavail();
    state.counters["list_records"] = list_records();
    state.counters["messages"] = quiet.alerts;
    // Characters drawn as the missing-character mark: the texts would not be the job's.
    state.counters["question_marks"] = stk_question_marks() - marks;
}
BENCHMARK(BM_SymbolDrawingRecordAndRedraw)
    ->ArgsProduct({{30000}, {std::begin(job_zooms), std::end(job_zooms)}})
    ->Unit(benchmark::kMillisecond);

// The zoom of BM_SymbolDrawingRecordAndRedraw up to the view's pixels being
// ready: the objects that may show in the view recorded and replayed, the
// rest of the canvas left (the next zoom drops it).
void BM_SymbolDrawingTimeToView(benchmark::State& state) {
    open_zoomed_symbol_drawing(state);
    const double cpu0 = bench::process_cpu_ms();
    int rest = 0;
    for (auto _ : state) {
        reset_on_screen = 1;
        show_objects(1, 1, first_object_slot);
        rest = list_rest_left();
    }
    state.counters["process_ms"] = (bench::process_cpu_ms() - cpu0) / static_cast<double>(state.iterations());
    state.counters["rest_objects"] = rest;
    state.counters["view_records"] = list_records();
    complete_list();
    state.counters["list_records"] = list_records();
    state.counters["messages"] = quiet.alerts;
}
BENCHMARK(BM_SymbolDrawingTimeToView)
    ->ArgsProduct({{30000}, {std::begin(job_zooms), std::end(job_zooms)}})
    ->Unit(benchmark::kMillisecond);

// In the view zoomed by the second argument, a pan by a quarter of the
// view, right and back left by turns: what was recorded beyond the view
// comes in from the list.
void BM_SymbolDrawingPanZoomed(benchmark::State& state) {
    open_zoomed_symbol_drawing(state);
    pan_quarters(state);
    state.counters["list_records"] = list_records();
    state.counters["messages"] = quiet.alerts;
}
BENCHMARK(BM_SymbolDrawingPanZoomed)->Args({30000, 128})->Unit(benchmark::kMillisecond);

// The job's drawing saved with the program's own writer as job.drw, in the
// folder DRAV_JOB_DRAWING_DIR names (else this run's scratch folder), so
// that the program opens it as a person would and its zooms can be timed
// there. The work library gets the counts a library file keeps: its last
// control and piece, and each symbol's placements.
void BM_SaveJobDrawing(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    open_symbol_drawing(n);
    quiet.alerts = 0;
    ObjectRec head{};
    std::int64_t got = 0;
    plat::read_at(worklibRefNum, 0, head.b, 128, &got);
    set_rec_i16(head, hdr::lib_lastctrl, static_cast<std::int16_t>(first_ctrl_record + symbol_kinds));
    set_rec_i16(head, hdr::lib_lastsymb, static_cast<std::int16_t>(libsize));
    plat::write_at(worklibRefNum, 0, head.b, 128, &got);
    const int symbols = n / 10;
    for (int k = 0; k < symbol_kinds; ++k) {
        ObjectRec c{};
        const std::int64_t at = std::int64_t{first_ctrl_record + k} * 128;
        plat::read_at(worklibRefNum, at, c.b, 128, &got);
        set_rec_i16(c, sctl::users, static_cast<std::int16_t>((symbols - k + symbol_kinds - 1) / symbol_kinds));
        plat::write_at(worklibRefNum, at, c.b, 128, &got);
    }
    // A file's units record must give a unit size.
    const double unit_size = units_defs.unit_size;
    if (!(units_defs.unit_size > 0)) units_defs.unit_size = 1;
    write_sav_rec();
    GetMyLocalCString(current_drawing.name, tbl_names, 1);
    current_drawing.ref = FSRef{};
    const char* to = std::getenv("DRAV_JOB_DRAWING_DIR");
    const FSRef folder{to && *to ? std::filesystem::path(to) : bench::scratch_folder("render")};
    FSRef file;
    int saved = 0;
    for (auto _ : state) saved = save(folder, "job.drw", &file);
    units_defs.unit_size = unit_size;
    if (!saved || quiet.alerts) state.SkipWithError("the drawing was not saved whole");
    state.counters["objects"] = validobjects;
    state.counters["symbols"] = validctrls;
    state.counters["pieces"] = validsymbols;
}
BENCHMARK(BM_SaveJobDrawing)->Arg(30000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return drav::bench::run_benchmarks(argc, argv, "render"); }

#include "store/settings.h"

#include <array>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "base/command_loop.h"
#include "base/messages.h"
#include "store/geometry.h"
#include "store/hooks.h"
#include "store/object_snap.h"
#include "store/record_store.h"
#include "store/record_changes.h"
#include "store/records.h"
#include "store/settings_changes.h"
#include "store/strings.h"
#include "store/undo.h"
#include "store/units.h"

namespace drav {

// Start values come from the start-up defaults; until then everything is zero.
WindowRec cur_win{};
WindowRec bse_win{};
GridRec grid_data{};
UnitsRec units_defs{};
OutputRec output_defs{};
PropsRec props_defs{};
UsersRec users_defs{};
MiscRec misc_defs{};
std::uint16_t swaper = 0;
std::uint16_t levels_visible[level_set_words] = {};
std::uint16_t levels_locked[level_set_words] = {};

std::uint32_t total_dwg_time = 0;
std::int32_t current_dwg_time = 0;

namespace {

// Settings slots and where their structures sit in the records.
constexpr int slot_windows = 1, slot_units = 2, slot_output = 3, slot_props = 4, slot_users = 5,
              slot_misc = 6;
constexpr int err_settings_kind = 50;  // + slot

// Field-by-field conversion between the native structs and the big-endian
// records: one table of (offset, member) per struct keeps reading and
// writing in step.
struct Io {
    ObjectRec& r;
    int base;
    bool writing;
    const ObjectRec* fallback = nullptr;  // reading: where non-finite reals come from
    void f64(int off, double& v, const char*) {
        if (writing) {
            set_rec_f64(r, base + off, v);
            return;
        }
        v = rec_f64(r, base + off);
        if (fallback && !std::isfinite(v)) v = rec_f64(*fallback, base + off);
    }
    void f32(int off, float& v, const char*) {
        if (writing) {
            set_rec_f32(r, base + off, v);
            return;
        }
        v = rec_f32(r, base + off);
        if (fallback && !std::isfinite(v)) v = rec_f32(*fallback, base + off);
    }
    void i16(int off, std::int16_t& v, const char*) {
        if (writing) set_rec_i16(r, base + off, v); else v = rec_i16(r, base + off);
    }
    void u16(int off, std::uint16_t& v, const char*) {
        if (writing) set_rec_u16(r, base + off, v); else v = rec_u16(r, base + off);
    }
    void bytes(int off, char* v, const char*, int n) {
        if (writing) std::memcpy(r.b + base + off, v, static_cast<std::size_t>(n));
        else std::memcpy(v, r.b + base + off, static_cast<std::size_t>(n));
    }
    void words(int off, std::uint16_t* v, const char* name, int n) {
        for (int i = 0; i < n; ++i) u16(off + 2 * i, v[i], name);
    }
};

// A table row names its member, so that a list of the fields can say which.
#define DRAV_NAMED(member) member, #member

template <class X>
constexpr void io(X&& x, WindowRec& w) {
    x.f64(0, DRAV_NAMED(w.xl));
    x.f64(8, DRAV_NAMED(w.xr));
    x.f64(16, DRAV_NAMED(w.yb));
    x.f64(24, DRAV_NAMED(w.yt));
}

template <class X>
constexpr void io(X&& x, GridRec& g) {
    x.f64(0, DRAV_NAMED(g.x_spacing));
    x.f64(8, DRAV_NAMED(g.x_direction));
    x.i16(16, DRAV_NAMED(g.x_divisor));
    x.f64(18, DRAV_NAMED(g.y_spacing));
    x.f64(26, DRAV_NAMED(g.y_direction));
    x.i16(34, DRAV_NAMED(g.y_divisor));
}

template <class X>
constexpr void io(X&& x, UnitsRec& u) {
    x.f64(0, DRAV_NAMED(u.increment));
    x.f64(8, DRAV_NAMED(u.rotation_step));
    x.f64(16, DRAV_NAMED(u.symbol_scale_x));
    x.f64(24, DRAV_NAMED(u.symbol_scale_y));
    x.i16(32, DRAV_NAMED(u.coord_display));
    x.i16(34, DRAV_NAMED(u.angle_format));
    x.i16(36, DRAV_NAMED(u.units_code));
    x.i16(38, DRAV_NAMED(u.real_unit));
    x.f64(40, DRAV_NAMED(u.unit_size));
    x.bytes(48, DRAV_NAMED(u.name), 8);
    x.bytes(56, DRAV_NAMED(u.abbrev), 4);
}

template <class X>
constexpr void io(X&& x, OutputRec& o) {
    x.f64(0, DRAV_NAMED(o.plot_scale));
    x.i16(8, DRAV_NAMED(o.paper_units));
    x.u16(10, DRAV_NAMED(o.flags));
    x.f64(12, DRAV_NAMED(o.arrow_length));
    x.f64(20, DRAV_NAMED(o.arrow_half_angle));
    x.f64(28, DRAV_NAMED(o.style_length));
    x.f64(36, DRAV_NAMED(o.width_size));
    x.f64(44, DRAV_NAMED(o.width_factor));
    x.f64(52, DRAV_NAMED(o.marker_half_size));
    x.f64(60, DRAV_NAMED(o.dim_mark_half_size));
    x.f64(68, DRAV_NAMED(o.ext_line_gap));
    x.f64(76, DRAV_NAMED(o.outside_marker_length));
    x.f64(84, DRAV_NAMED(o.dim_size_84));
}

template <class X>
constexpr void io(X&& x, PropsRec& p) {
    x.u16(0, DRAV_NAMED(p.level));
    x.u16(2, DRAV_NAMED(p.colour));
    x.u16(4, DRAV_NAMED(p.pen));
    x.u16(6, DRAV_NAMED(p.density));
    x.u16(8, DRAV_NAMED(p.width));
    x.u16(10, DRAV_NAMED(p.style));
    x.u16(12, DRAV_NAMED(p.group));
    x.u16(14, DRAV_NAMED(p.font));
    x.f32(16, DRAV_NAMED(p.z_top));
    x.f32(20, DRAV_NAMED(p.z_bottom));
    x.f64(24, DRAV_NAMED(p.text_width));
    x.f64(32, DRAV_NAMED(p.text_height));
    x.f64(40, DRAV_NAMED(p.x_spacing));
    x.f64(48, DRAV_NAMED(p.y_spacing));
    x.bytes(56, DRAV_NAMED(p.name), 8);
}

template <class X>
constexpr void io(X&& x, UsersRec& u) {
    x.f64(0, DRAV_NAMED(u.hatch_spacing));
    x.f64(8, DRAV_NAMED(u.hatch_offset));
    x.f64(16, DRAV_NAMED(u.hatch_angle));
    x.i16(24, DRAV_NAMED(u.hatch_number));
    x.i16(26, DRAV_NAMED(u.area_divisions));
    x.i16(28, DRAV_NAMED(u.boundary_capacity));
    x.f64(30, DRAV_NAMED(u.fillet_radius));
    x.f64(38, DRAV_NAMED(u.parallel_distance));
    x.f64(46, DRAV_NAMED(u.spline_band));
    x.f64(54, DRAV_NAMED(u.spline_step));
    x.f64(62, DRAV_NAMED(u.iso_angle));
    x.f64(70, DRAV_NAMED(u.wall_width));
    x.f64(78, DRAV_NAMED(u.lindim_tol_lower));
    x.f64(86, DRAV_NAMED(u.lindim_tol_upper));
    x.f64(94, DRAV_NAMED(u.angdim_tol_lower));
    x.f64(102, DRAV_NAMED(u.angdim_tol_upper));
    x.i16(110, DRAV_NAMED(u.lindim_format));
    x.i16(112, DRAV_NAMED(u.angdim_format));
    x.u16(114, DRAV_NAMED(u.dim_style_bits));
    x.u16(116, DRAV_NAMED(u.mlin_bits));
    x.u16(118, DRAV_NAMED(u.dim_mode_bits));
    x.u16(120, DRAV_NAMED(u.dim_tol_bits));
    x.u16(122, DRAV_NAMED(u.rddim_tol_bits));
}

template <class X>
constexpr void io(X&& x, MiscRec& m) {
    x.i16(0, DRAV_NAMED(m.input_mode));
    x.i16(2, DRAV_NAMED(m.snap_mode));
    x.f64(4, DRAV_NAMED(m.user_origin_x));
    x.f64(12, DRAV_NAMED(m.user_origin_y));
    for (int i = 0; i < 5; ++i) x.f64(20 + 8 * i, DRAV_NAMED(m.digitizer[i]));
    x.bytes(60, DRAV_NAMED(m.tag), 2);
}

// Bytes each structure takes in its settings record. Its `io` table covers
// every one, and the slots are laid out from these sizes: the asserts
// below fail when a field is added without its table line or a record
// overflows. A PropsRec is full.
constexpr int window_rec_bytes = 32, grid_rec_bytes = 36, units_rec_bytes = 60, output_rec_bytes = 92,
              props_rec_bytes = 64, users_rec_bytes = 124, misc_rec_bytes = 62;
// The native structs, as the tool modules see them.
static_assert(sizeof(WindowRec) == 32 && sizeof(GridRec) == 48 && sizeof(UnitsRec) == 64 && sizeof(OutputRec) == 96 &&
              sizeof(PropsRec) == 64 && sizeof(UsersRec) == 128 && sizeof(MiscRec) == 72);

// The bytes a table covers, counted at compile time.
struct Span {
    int end = 0, covered = 0;
    constexpr void add(int off, int n) {
        end = off + n > end ? off + n : end;
        covered += n;
    }
    constexpr void f64(int off, double&, const char*) { add(off, 8); }
    constexpr void f32(int off, float&, const char*) { add(off, 4); }
    constexpr void i16(int off, std::int16_t&, const char*) { add(off, 2); }
    constexpr void u16(int off, std::uint16_t&, const char*) { add(off, 2); }
    constexpr void bytes(int off, char*, const char*, int n) { add(off, n); }
};

// True when the table of T fills exactly `bytes`, with no gap and no overlap.
template <class T>
constexpr bool fills(int bytes) {
    T v{};
    Span s;
    io(s, v);
    return s.end == bytes && s.covered == bytes;
}
static_assert(fills<WindowRec>(window_rec_bytes) && fills<GridRec>(grid_rec_bytes) &&
              fills<UnitsRec>(units_rec_bytes) && fills<OutputRec>(output_rec_bytes) &&
              fills<PropsRec>(props_rec_bytes) && fills<UsersRec>(users_rec_bytes) && fills<MiscRec>(misc_rec_bytes));

// Where each structure sits in its slot's record: after the kind word, one
// after another.
constexpr int at_cur_win = 2, at_bse_win = at_cur_win + window_rec_bytes;
constexpr int at_grid = 2, at_units = at_grid + grid_rec_bytes;
constexpr int at_swaper = 2, at_visible = 4, at_output = at_visible + 2 * level_set_words;
constexpr int at_props = 2, at_locked = at_props + props_rec_bytes;
constexpr int at_users = 2, at_misc = 2;
constexpr int record_bytes = sizeof(ObjectRec);
static_assert(at_bse_win + window_rec_bytes <= record_bytes && at_units + units_rec_bytes <= record_bytes &&
              at_output + output_rec_bytes <= record_bytes && at_locked + 2 * level_set_words <= record_bytes &&
              at_users + users_rec_bytes <= record_bytes && at_misc + misc_rec_bytes <= record_bytes);

// What each settings slot carries, in both directions: `at(base, global)`
// gives the visitor of the global at `base` of the slot's record.
template <class At>
void slot_tables(int slot, At&& at, bool writing) {
    switch (slot) {
    case slot_windows:
        io(at(at_cur_win, "cur_win"), cur_win);
        io(at(at_bse_win, "bse_win"), bse_win);
        break;
    case slot_units:
        io(at(at_grid, "grid_data"), grid_data);
        io(at(at_units, "units_defs"), units_defs);
        break;
    case slot_output:
        at(0, "swaper").u16(at_swaper, DRAV_NAMED(swaper));
        at(at_visible, "levels_visible").words(0, DRAV_NAMED(levels_visible), level_set_words);
        io(at(at_output, "output_defs"), output_defs);
        break;
    case slot_props:
        io(at(at_props, "props_defs"), props_defs);
        at(at_locked, "levels_locked").words(0, DRAV_NAMED(levels_locked), level_set_words);
        break;
    case slot_users: io(at(at_users, "users_defs"), users_defs); break;
    case slot_misc:
        if (writing) {
            io(at(at_misc, "misc_defs"), misc_defs);
        } else {
            // Snap mode, user origin and digitizer mapping stay those of the running program.
            at(at_misc, "misc_defs").i16(0, DRAV_NAMED(misc_defs.input_mode));
        }
        break;
    }
}

void slot_io(int slot, ObjectRec& r, bool writing) {
    const auto at = [&](int base, const char*) { return Io{r, base, writing, nullptr}; };
    slot_tables(slot, at, writing);
}

// Lists the rows a slot's tables visit.
struct FieldLister {
    std::vector<SettingsField>& out;
    int base;
    const char* global;
    void add(int off, int n, bool text, const char* name) { out.push_back({base + off, n, text, name, global}); }
    void f64(int off, double&, const char* name) { add(off, 8, false, name); }
    void f32(int off, float&, const char* name) { add(off, 4, false, name); }
    void i16(int off, std::int16_t&, const char* name) { add(off, 2, false, name); }
    void u16(int off, std::uint16_t&, const char* name) { add(off, 2, false, name); }
    void bytes(int off, char*, const char* name, int n) { add(off, n, true, name); }
    void words(int off, std::uint16_t*, const char* name, int n) {
        for (int i = 0; i < n; ++i) add(off + 2 * i, 2, false, name);
    }
};

struct StartSettings {
    bool known = false;
    WindowRec cur, bse;
    GridRec grid;
    UnitsRec units;
    OutputRec output;
    PropsRec props;
    UsersRec users;
} g_start;

// Every real of a struct whose value is not finite takes the start value:
// both go through the struct's table into scratch records, and the reading
// pass falls back where the stored real is unusable.
template <class T>
void replace_non_finite(T& v, T& start) {
    ObjectRec now{}, fallback{};
    io(Io{now, 0, true, nullptr}, v);
    io(Io{fallback, 0, true, nullptr}, start);
    io(Io{now, 0, false, &fallback}, v);
}

constexpr int msg_sizes_mended = 83;
constexpr double largest_size = 9999999.0;

// A size of 0 leaves texts, arrows and dimensions without size, so that
// nothing of them can be added; files saved where the number tables were
// misread carry such zeros. Each takes the start value.
bool mend_size(double& v, double start, double high = largest_size) {
    if (v > 0 && v < high) return false;
    v = start;
    return true;
}

bool mend_sizes() {
    OutputRec& o = output_defs;
    const OutputRec& s = g_start.output;
    bool mended = false;
    for (auto [v, start] : {std::pair{&o.arrow_length, s.arrow_length},
                            {&o.width_size, s.width_size},
                            {&o.marker_half_size, s.marker_half_size},
                            {&o.dim_mark_half_size, s.dim_mark_half_size},
                            {&o.ext_line_gap, s.ext_line_gap},
                            {&o.outside_marker_length, s.outside_marker_length},
                            {&o.dim_size_84, s.dim_size_84},
                            {&props_defs.text_width, g_start.props.text_width},
                            {&props_defs.text_height, g_start.props.text_height}})
        mended |= mend_size(*v, start);
    // An arrow head whose sides open to a straight line has no point.
    mended |= mend_size(o.arrow_half_angle, s.arrow_half_angle, half_pie);
    return mended;
}

// What of the settings records is left out of the drawing's changed mark:
// the view shown, as looking around changes no drawing; and the snap mode,
// which is the program's and no opened drawing reads back. A member of
// null stands for the whole global.
bool marks_nothing(const char* global, const char* member) {
    static constexpr std::pair<const char*, const char*> left_out[] = {{"cur_win", nullptr},
                                                                       {"misc_defs", "m.snap_mode"}};
    for (auto [g, m] : left_out)
        if (std::strcmp(global, g) == 0 && (!m || std::strcmp(member, m) == 0)) return true;
    return false;
}

// Writes a global's fields into the compared record, but for those left
// out, which go to a record nobody reads.
struct Compared {
    ObjectRec& r;
    ObjectRec& left_out;
    int base;
    const char* global;
    Io to(const char* name) { return Io{marks_nothing(global, name) ? left_out : r, base, true, nullptr}; }
    void f64(int off, double& v, const char* name) { to(name).f64(off, v, name); }
    void f32(int off, float& v, const char* name) { to(name).f32(off, v, name); }
    void i16(int off, std::int16_t& v, const char* name) { to(name).i16(off, v, name); }
    void u16(int off, std::uint16_t& v, const char* name) { to(name).u16(off, v, name); }
    void bytes(int off, char* v, const char* name, int n) { to(name).bytes(off, v, name, n); }
    void words(int off, std::uint16_t* v, const char* name, int n) { to(name).words(off, v, name, n); }
};

using SettingsSlots = std::array<ObjectRec, last_settings_slot + 1>;

bool same(const SettingsSlots& a, const SettingsSlots& b) { return std::memcmp(a.data(), b.data(), sizeof a) == 0; }

// The settings records as a save would write them, and the same bytes but
// for those left out of the changed mark.
struct StoredSettings {
    SettingsSlots records{};
    SettingsSlots compared{};
};

StoredSettings stored_settings() {
    StoredSettings s;
    ObjectRec left_out{};
    for (int slot = first_settings_slot; slot <= last_settings_slot; ++slot) {
        ObjectRec& r = s.records[static_cast<std::size_t>(slot)];
        set_rec_kind(r, slot + 1);
        slot_io(slot, r, true);
        ObjectRec& c = s.compared[static_cast<std::size_t>(slot)];
        const auto at = [&](int base, const char* global) { return Compared{c, left_out, base, global}; };
        slot_tables(slot, at, true);
    }
    return s;
}

// The settings records into the workfile, as a save writes them, and on to
// its disk, so that a kill leaves there the settings the changed mark calls
// unsaved. The record in hand stays in hand.
void keep_settings_records() {
    if (!buffer || workfileRefNum < 0 || worksize < records_per_block) return;
    const ObjectRec saved = info;
    const std::int16_t saved_index = prev_index;
    for (int slot = first_settings_slot; slot <= last_settings_slot; ++slot) {
        const auto n = static_cast<std::int16_t>(slot);
        get_info(n);
        set_rec_kind(info, slot + 1);
        slot_io(slot, info, true);
        put_info(n);
    }
    write_buffer();
    if (saved_index != -1) {
        get_info(saved_index);
        info = saved;
    }
}

StoredSettings g_last_seen;
// The settings as they stood when the drawing was last judged unchanged.
SettingsSlots g_judged{};
// Taken afresh at the next look: what the program does before it waits
// again (the rest of start-up, of an open or a close) is the drawing's own.
bool g_look_afresh = true;

}  // namespace

void put_header_counts() {
    get_info(header_slot);
    set_rec_kind(info, rk_header);
    set_rec_i16(info, hdr::version, twddbrel);
    set_rec_i16(info, hdr::first_slot, first_object_slot);
    set_rec_i16(info, hdr::object_count, number_of_objects);
    set_rec_i16(info, hdr::ctrl_count, 0);
    set_rec_i16(info, hdr::piece_count, 0);
}

std::vector<SettingsField> settings_fields(int slot) {
    std::vector<SettingsField> out;
    const auto at = [&](int base, const char* global) { return FieldLister{out, base, global}; };
    slot_tables(slot, at, true);
    return out;
}

void write_sav_rec() {
    ObjectRec saved = info;
    const std::int16_t saved_index = prev_index;

    put_header_counts();
    total_dwg_time += static_cast<std::uint32_t>(deltatime(current_dwg_time));
    set_rec_u32(info, hdr::dwg_time, total_dwg_time);
    current_dwg_time = abstime();
    modified = 1;

    for (int slot = first_settings_slot; slot <= last_settings_slot; ++slot) {
        get_info(static_cast<std::int16_t>(slot));
        set_rec_kind(info, slot + 1);
        slot_io(slot, info, true);
        modified = 1;
    }
    get_info(first_object_slot);

    if (saved_index != -1) {
        get_info(saved_index);
        info = saved;
    }
}

void settings_in_force(int slot, ObjectRec& r) {
    if (slot < first_settings_slot || slot > last_settings_slot) return;
    set_rec_kind(r, slot + 1);
    slot_io(slot, r, true);
}

int read_sav_rec() {
    get_info(header_slot);
    if (rec_kind(info) != rk_header) {
        show_error(err_settings_kind + header_slot, 0);
        return 0;
    }
    total_dwg_time = rec_u32(info, hdr::dwg_time);
    current_dwg_time = abstime();
    for (int slot = first_settings_slot; slot <= last_settings_slot; ++slot) {
        get_info(static_cast<std::int16_t>(slot));
        if (rec_kind(info) != slot + 1) {
            // A malformed drawing is refused, never the end of the program.
            show_error(err_settings_kind + slot, 0);
            return 0;
        }
        slot_io(slot, info, false);
    }
    sanitize_settings();
    clear_object_snap();
    settings_were_read();
    last_x = 0;
    last_y = 0;
    update_ref(0, 0);
    keybrd_x = (cur_win.xl + cur_win.xr) / 2;
    keybrd_y = (cur_win.yb + cur_win.yt) / 2;
    snap_it(&keybrd_x, &keybrd_y);
    return 1;
}

void set_plot_scale(double scale) {
    const double was = output_defs.plot_scale;
    output_defs.plot_scale = scale;
    // A scale of nothing showed the sizes as drawing lengths (and cannot
    // give a factor).
    if (!(output_defs.flags & of_text_on_paper) || scale == was) return;
    if (!(was > 0) || !(scale > 0) || !std::isfinite(was) || !std::isfinite(scale)) return;
    const double f = was / scale;
    props_defs.text_width *= f;
    props_defs.text_height *= f;
    props_defs.x_spacing *= f;
    props_defs.y_spacing *= f;
}

KeptPlotScale keep_plot_scale() {
    return {output_defs.plot_scale, props_defs.text_width, props_defs.text_height, props_defs.x_spacing,
            props_defs.y_spacing};
}

void restore_plot_scale(const KeptPlotScale& kept) {
    output_defs.plot_scale = kept.scale;
    props_defs.text_width = kept.text_width;
    props_defs.text_height = kept.text_height;
    props_defs.x_spacing = kept.x_spacing;
    props_defs.y_spacing = kept.y_spacing;
}

void change_paper_unit(OutputRec& o, int unit) {
    if (o.paper_units == unit) return;
    // Dividing by the larger factor rather than multiplying by its
    // reciprocal brings inch to millimetre and back to the same number.
    const double up = conv_factor(o.paper_units, unit), down = conv_factor(unit, o.paper_units);
    const auto keep = [&](double& v) { v = up >= 1 ? v * up : v / down; };
    if (o.flags & of_arrow_on_paper) keep(o.arrow_length);
    if (o.flags & of_marker_on_paper) keep(o.marker_half_size);
    if (o.flags & of_dim_sizes_on_paper) {
        keep(o.dim_mark_half_size);
        keep(o.ext_line_gap);
        keep(o.outside_marker_length);
        keep(o.dim_size_84);
    }
    if (o.flags & of_widths_on_paper) keep(o.width_size);
    if (o.flags & of_style_on_paper) keep(o.style_length);
    // Paper per drawing unit: the ratio printed stays.
    keep(o.plot_scale);
    o.paper_units = static_cast<std::int16_t>(unit);
}

void sanitize_settings() {
    if (!g_start.known) return;
    replace_non_finite(cur_win, g_start.cur);
    replace_non_finite(bse_win, g_start.bse);
    replace_non_finite(grid_data, g_start.grid);
    replace_non_finite(units_defs, g_start.units);
    replace_non_finite(output_defs, g_start.output);
    replace_non_finite(props_defs, g_start.props);
    replace_non_finite(users_defs, g_start.users);
    // A view window with no width cannot be drawn.
    if (!(cur_win.xr > cur_win.xl) || !(cur_win.yt > cur_win.yb)) cur_win = g_start.cur;
    if (!(bse_win.xr > bse_win.xl) || !(bse_win.yt > bse_win.yb)) bse_win = g_start.bse;
    if (units_defs.units_code < 0 || units_defs.units_code > 11) {
        units_defs.units_code = g_start.units.units_code;
        std::memcpy(units_defs.abbrev, g_start.units.abbrev, sizeof units_defs.abbrev);
    }
    if (!(units_defs.unit_size > 0)) units_defs.unit_size = g_start.units.unit_size;
    if (!(units_defs.increment > 0)) units_defs.increment = g_start.units.increment;
    // A rotation step of 0 means no stepping and stays.
    if (!(users_defs.hatch_spacing > 0)) users_defs.hatch_spacing = g_start.users.hatch_spacing;
    // The area dialog never takes fewer than two divisions: a sweep needs them.
    if (users_defs.area_divisions < 2)
        users_defs.area_divisions = g_start.users.area_divisions >= 2 ? g_start.users.area_divisions : 100;
    if (mend_sizes()) pr_miscmsg(msg_sizes_mended);
}

void make_settings_workable() {
    cur_win = {-1.5, 11.25, -2.75, 7.5};
    bse_win = {0.5, 100, -3, 80};
    units_defs.units_code = 9;
    units_defs.unit_size = 1000;
    units_defs.increment = 0.125;
    users_defs.hatch_spacing = 0.3125;
    users_defs.area_divisions = 37;
    OutputRec& o = output_defs;
    o.arrow_length = 0.1875, o.width_size = 0.0625, o.marker_half_size = 0.09375, o.dim_mark_half_size = 0.15625;
    o.ext_line_gap = 0.046875, o.outside_marker_length = 0.375, o.dim_size_84 = 0.21875;
    o.arrow_half_angle = 0.4375;
    props_defs.text_width = 0.140625, props_defs.text_height = 0.171875;
}

void remember_start_settings() {
    g_start = {true, cur_win, bse_win, grid_data, units_defs, output_defs, props_defs, users_defs};
}

void drawing_unchanged() {
    // A write still in hand is part of the drawing called unchanged.
    if (modified && prev_index >= 0) put_info(prev_index);
    records_judged_unchanged();
    g_look_afresh = true;
}

void note_settings_changes() {
    const StoredSettings now = stored_settings();
    if (g_look_afresh)
        g_judged = now.compared;
    else if (!same(now.records, g_last_seen.records))
        keep_settings_records();
    g_look_afresh = false;
    g_last_seen = now;
    note_settings_verdict(!same(now.compared, g_judged));
}

}  // namespace drav

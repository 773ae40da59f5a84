/*
 * Captures the program's settings at one moment and names those that differ between two captures.
 * take_snapshot copies the whole objopts structure, and for each settings slot it copies the
 * record bytes that settings_in_force fills in. changed_fields compares objopts member by member.
 * It compares the records field by field, using the offsets and sizes that settings_fields gives
 * for each slot. The result is a list of readable names in a fixed order: objopts members first,
 * then record fields by slot.
 */
#include "tests/support/settings_snapshot.h"

#include <cstring>

#include "store/records.h"

namespace drav::test {

// records holds one ObjectRec-sized row for each slot from 0 to last_settings_slot, so it is
// indexed by slot number directly. The rows below first_settings_slot stay zero in every snapshot.
static_assert(sizeof(SettingsSnapshot::records) == (last_settings_slot + 1) * sizeof(ObjectRec));

SettingsSnapshot take_snapshot() {
    // objopts is copied by value; records starts all zero.
    SettingsSnapshot s{*drav::objopts, {}};
    for (int slot = first_settings_slot; slot <= last_settings_slot; ++slot) {
        // r is zeroed so that any bytes settings_in_force does not write are zero in both
        // snapshots, not leftover stack contents that would show as changes.
        ObjectRec r{};
        settings_in_force(slot, r);
        std::memcpy(s.records[slot], r.b, sizeof r.b);
    }
    return s;
}

namespace {

// The comparison is by bytes, not by operator==. For a floating member, 0.0 against -0.0 counts as
// changed, while two identical NaN patterns count as equal. For a struct member, its own padding
// bytes are compared too.
template <class T>
void cmp(std::vector<std::string>& out, const char* name, const T& a, const T& b) {
    if (std::memcmp(&a, &b, sizeof(T)) != 0) out.push_back(name);
}

// "users_defs.wall_width" for the row "u.wall_width" of `users_defs`;
// a row of a whole global ("swaper") is its name.
std::string field_name(const SettingsField& f) {
    // A name without a dot is a whole global and is reported unchanged. With a dot, the part from
    // the dot on is appended to the global's name.
    const char* member = std::strchr(f.name, '.');
    return member ? std::string(f.global) + member : std::string(f.name);
}

}  // namespace

// Only the objopts members named below are compared. A member added to objopts goes unseen here
// until a line is added for it. An empty result means every compared byte matched.
std::vector<std::string> changed_fields(const SettingsSnapshot& a, const SettingsSnapshot& b) {
    std::vector<std::string> out;
    // The string passed is exactly what a failing test prints, so it should match the member's
    // name.
    cmp(out, "objopts.lock_mode", a.objopts.lock_mode, b.objopts.lock_mode);
    cmp(out, "objopts.new_arrow", a.objopts.new_arrow, b.objopts.new_arrow);
    cmp(out, "objopts.new_marker", a.objopts.new_marker, b.objopts.new_marker);
    cmp(out, "objopts.new_template", a.objopts.new_template, b.objopts.new_template);
    cmp(out, "objopts.line_opt", a.objopts.line_opt, b.objopts.line_opt);
    cmp(out, "objopts.mline_opt1", a.objopts.mline_opt1, b.objopts.mline_opt1);
    cmp(out, "objopts.mline_opt2", a.objopts.mline_opt2, b.objopts.mline_opt2);
    cmp(out, "objopts.mline_opt3", a.objopts.mline_opt3, b.objopts.mline_opt3);
    cmp(out, "objopts.mline_opt4", a.objopts.mline_opt4, b.objopts.mline_opt4);
    cmp(out, "objopts.mline_palette", a.objopts.mline_palette, b.objopts.mline_palette);
    cmp(out, "objopts.rect_opt", a.objopts.rect_opt, b.objopts.rect_opt);
    cmp(out, "objopts.poly_opt1", a.objopts.poly_opt1, b.objopts.poly_opt1);
    cmp(out, "objopts.poly_opt2", a.objopts.poly_opt2, b.objopts.poly_opt2);
    cmp(out, "objopts.poly_opt3", a.objopts.poly_opt3, b.objopts.poly_opt3);
    cmp(out, "objopts.poly_value", a.objopts.poly_value, b.objopts.poly_value);
    // The circle method and its two values are reported separately, so one edit in the circle
    // options can yield up to three names.
    cmp(out, "objopts.circle_method", a.objopts.circle_method, b.objopts.circle_method);
    cmp(out, "objopts.circle_value1", a.objopts.circle_value1, b.objopts.circle_value1);
    cmp(out, "objopts.circle_value2", a.objopts.circle_value2, b.objopts.circle_value2);
    cmp(out, "objopts.ellipse_opt", a.objopts.ellipse_opt, b.objopts.ellipse_opt);
    cmp(out, "objopts.arc_opt1", a.objopts.arc_opt1, b.objopts.arc_opt1);
    cmp(out, "objopts.arc_opt2", a.objopts.arc_opt2, b.objopts.arc_opt2);
    cmp(out, "objopts.arc_value", a.objopts.arc_value, b.objopts.arc_value);
    cmp(out, "objopts.bez_opt1", a.objopts.bez_opt1, b.objopts.bez_opt1);
    cmp(out, "objopts.bez_opt2", a.objopts.bez_opt2, b.objopts.bez_opt2);
    cmp(out, "objopts.bez_opt3", a.objopts.bez_opt3, b.objopts.bez_opt3);
    cmp(out, "objopts.bez_opt4", a.objopts.bez_opt4, b.objopts.bez_opt4);
    cmp(out, "objopts.bez_opt5", a.objopts.bez_opt5, b.objopts.bez_opt5);
    cmp(out, "objopts.bez_opt6", a.objopts.bez_opt6, b.objopts.bez_opt6);
    cmp(out, "objopts.lindim_opt1", a.objopts.lindim_opt1, b.objopts.lindim_opt1);
    cmp(out, "objopts.angdim_opt1", a.objopts.angdim_opt1, b.objopts.angdim_opt1);
    cmp(out, "objopts.lindim_opt2", a.objopts.lindim_opt2, b.objopts.lindim_opt2);
    cmp(out, "objopts.angdim_opt2", a.objopts.angdim_opt2, b.objopts.angdim_opt2);
    cmp(out, "objopts.copy_mode", a.objopts.copy_mode, b.objopts.copy_mode);
    cmp(out, "objopts.copy_count", a.objopts.copy_count, b.objopts.copy_count);
    cmp(out, "objopts.copy2_count1", a.objopts.copy2_count1, b.objopts.copy2_count1);
    cmp(out, "objopts.copy2_count2", a.objopts.copy2_count2, b.objopts.copy2_count2);
    cmp(out, "objopts.circ_count", a.objopts.circ_count, b.objopts.circ_count);
    cmp(out, "objopts.circ_value1", a.objopts.circ_value1, b.objopts.circ_value1);
    cmp(out, "objopts.circ_value2", a.objopts.circ_value2, b.objopts.circ_value2);
    cmp(out, "objopts.scale_opt1", a.objopts.scale_opt1, b.objopts.scale_opt1);
    cmp(out, "objopts.scale_opt2", a.objopts.scale_opt2, b.objopts.scale_opt2);
    cmp(out, "objopts.scale_opt3", a.objopts.scale_opt3, b.objopts.scale_opt3);
    cmp(out, "objopts.scale_value1", a.objopts.scale_value1, b.objopts.scale_value1);
    cmp(out, "objopts.scale_value2", a.objopts.scale_value2, b.objopts.scale_value2);
    cmp(out, "objopts.scale_value3", a.objopts.scale_value3, b.objopts.scale_value3);
    cmp(out, "objopts.scale_opt4", a.objopts.scale_opt4, b.objopts.scale_opt4);
    cmp(out, "objopts.scale_opt5", a.objopts.scale_opt5, b.objopts.scale_opt5);
    cmp(out, "objopts.mirror_opt", a.objopts.mirror_opt, b.objopts.mirror_opt);
    cmp(out, "objopts.text_opt", a.objopts.text_opt, b.objopts.text_opt);
    cmp(out, "objopts.extend_opt1", a.objopts.extend_opt1, b.objopts.extend_opt1);
    cmp(out, "objopts.extend_opt2", a.objopts.extend_opt2, b.objopts.extend_opt2);
    cmp(out, "objopts.break_opt1", a.objopts.break_opt1, b.objopts.break_opt1);
    cmp(out, "objopts.break_opt2", a.objopts.break_opt2, b.objopts.break_opt2);
    cmp(out, "objopts.break_opt3", a.objopts.break_opt3, b.objopts.break_opt3);
    // Each member is compared on its own, whatever its type, so a flag and a size of the same
    // option show as separate names.
    cmp(out, "objopts.break_fence_follows", a.objopts.break_fence_follows, b.objopts.break_fence_follows);
    cmp(out, "objopts.break_fence_sized", a.objopts.break_fence_sized, b.objopts.break_fence_sized);
    cmp(out, "objopts.break_opt4", a.objopts.break_opt4, b.objopts.break_opt4);
    cmp(out, "objopts.break_opt5", a.objopts.break_opt5, b.objopts.break_opt5);
    cmp(out, "objopts.break_opt6", a.objopts.break_opt6, b.objopts.break_opt6);
    cmp(out, "objopts.fillet_opt1", a.objopts.fillet_opt1, b.objopts.fillet_opt1);
    cmp(out, "objopts.fillet_opt2", a.objopts.fillet_opt2, b.objopts.fillet_opt2);
    cmp(out, "objopts.chamfer_value1", a.objopts.chamfer_value1, b.objopts.chamfer_value1);
    cmp(out, "objopts.chamfer_value2", a.objopts.chamfer_value2, b.objopts.chamfer_value2);
    cmp(out, "objopts.tangent_opt", a.objopts.tangent_opt, b.objopts.tangent_opt);
    cmp(out, "objopts.iso_opt1", a.objopts.iso_opt1, b.objopts.iso_opt1);
    cmp(out, "objopts.iso_opt2", a.objopts.iso_opt2, b.objopts.iso_opt2);
    cmp(out, "objopts.iso_opt3", a.objopts.iso_opt3, b.objopts.iso_opt3);
    cmp(out, "objopts.sym_opt3", a.objopts.sym_opt3, b.objopts.sym_opt3);
    cmp(out, "objopts.sym_opt1", a.objopts.sym_opt1, b.objopts.sym_opt1);
    cmp(out, "objopts.sym_opt2", a.objopts.sym_opt2, b.objopts.sym_opt2);
    cmp(out, "objopts.sym_opt4", a.objopts.sym_opt4, b.objopts.sym_opt4);
    cmp(out, "objopts.sym_values_on", a.objopts.sym_values_on, b.objopts.sym_values_on);
    cmp(out, "objopts.sym_value1", a.objopts.sym_value1, b.objopts.sym_value1);
    cmp(out, "objopts.sym_value2", a.objopts.sym_value2, b.objopts.sym_value2);
    // The three colours are compared as raw bytes of their type.
    cmp(out, "objopts.background_colour", a.objopts.background_colour, b.objopts.background_colour);
    cmp(out, "objopts.highlight_colour", a.objopts.highlight_colour, b.objopts.highlight_colour);
    cmp(out, "objopts.handle_colour", a.objopts.handle_colour, b.objopts.handle_colour);
    cmp(out, "objopts.intersect_opt", a.objopts.intersect_opt, b.objopts.intersect_opt);
    cmp(out, "objopts.move_opt", a.objopts.move_opt, b.objopts.move_opt);
    cmp(out, "objopts.dblclick_mode", a.objopts.dblclick_mode, b.objopts.dblclick_mode);
    cmp(out, "objopts.show_group_opt", a.objopts.show_group_opt, b.objopts.show_group_opt);
    cmp(out, "objopts.group_opt1", a.objopts.group_opt1, b.objopts.group_opt1);
    cmp(out, "objopts.group_opt2", a.objopts.group_opt2, b.objopts.group_opt2);
    cmp(out, "objopts.hatch_value1", a.objopts.hatch_value1, b.objopts.hatch_value1);
    cmp(out, "objopts.hatch_value2", a.objopts.hatch_value2, b.objopts.hatch_value2);
    cmp(out, "objopts.hatch_value3", a.objopts.hatch_value3, b.objopts.hatch_value3);
    cmp(out, "objopts.scroll_single", a.objopts.scroll_single, b.objopts.scroll_single);
    cmp(out, "objopts.scroll_page", a.objopts.scroll_page, b.objopts.scroll_page);
    cmp(out, "objopts.scroll_pages", a.objopts.scroll_pages, b.objopts.scroll_pages);
    // The zoom rectangle's four sides are reported one by one. A moved rectangle can give up to
    // four names.
    cmp(out, "objopts.zoom_left", a.objopts.zoom_left, b.objopts.zoom_left);
    cmp(out, "objopts.zoom_right", a.objopts.zoom_right, b.objopts.zoom_right);
    cmp(out, "objopts.zoom_top", a.objopts.zoom_top, b.objopts.zoom_top);
    cmp(out, "objopts.zoom_bottom", a.objopts.zoom_bottom, b.objopts.zoom_bottom);
    cmp(out, "objopts.idle_snap", a.objopts.idle_snap, b.objopts.idle_snap);
    cmp(out, "objopts.par_opt1", a.objopts.par_opt1, b.objopts.par_opt1);
    cmp(out, "objopts.par_opt2", a.objopts.par_opt2, b.objopts.par_opt2);
    cmp(out, "objopts.par_opt3", a.objopts.par_opt3, b.objopts.par_opt3);
    cmp(out, "objopts.par_value", a.objopts.par_value, b.objopts.par_value);
    cmp(out, "objopts.par_value2", a.objopts.par_value2, b.objopts.par_value2);
    cmp(out, "objopts.normal_value", a.objopts.normal_value, b.objopts.normal_value);
    cmp(out, "objopts.par_opt4", a.objopts.par_opt4, b.objopts.par_opt4);
    cmp(out, "objopts.explode_opt", a.objopts.explode_opt, b.objopts.explode_opt);
    cmp(out, "objopts.rdim_value1", a.objopts.rdim_value1, b.objopts.rdim_value1);
    cmp(out, "objopts.rdim_value2", a.objopts.rdim_value2, b.objopts.rdim_value2);
    cmp(out, "objopts.ddim_value1", a.objopts.ddim_value1, b.objopts.ddim_value1);
    cmp(out, "objopts.ddim_value2", a.objopts.ddim_value2, b.objopts.ddim_value2);
    cmp(out, "objopts.rdim_opt", a.objopts.rdim_opt, b.objopts.rdim_opt);
    cmp(out, "objopts.ddim_opt", a.objopts.ddim_opt, b.objopts.ddim_opt);
    cmp(out, "objopts.rdim_decimals", a.objopts.rdim_decimals, b.objopts.rdim_decimals);
    cmp(out, "objopts.ddim_decimals", a.objopts.ddim_decimals, b.objopts.ddim_decimals);
    // save_preview is the last objopts member compared; every record field's name comes after it
    // in the list.
    cmp(out, "objopts.save_preview", a.objopts.save_preview, b.objopts.save_preview);
    // Slots are compared in ascending order, and within a slot the fields come in the order
    // settings_fields lists them.
    for (int slot = first_settings_slot; slot <= last_settings_slot; ++slot) {
        for (const SettingsField& f : settings_fields(slot)) {
            // Only the listed bytes are compared. Bytes of a row that no field covers never count
            // as a change.
            if (std::memcmp(a.records[slot] + f.offset, b.records[slot] + f.offset,
                            static_cast<std::size_t>(f.bytes)) == 0)
                continue;
            // The words of a level set are one name.
            const std::string name = field_name(f);
            // Only a name equal to the one just added is merged. For example, a level set spanning
            // three words, two of which differ, gives one name. The same name after a different
            // one would be added again.
            if (out.empty() || out.back() != name) out.push_back(name);
        }
    }
    // The list is returned empty when nothing compared differs.
    return out;
}

}  // namespace drav::test

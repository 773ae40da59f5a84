// The group's geometry: the whole group's handle, pivot and direction, or
// a position and rotation every member takes on its own, and the text
// sizes and font of its text members.
#include <cfloat>
#include <cmath>
#include <map>
#include <string>

#include "base/messages.h"
#include "base/tool_options.h"
#include "base/window_areas.h"
#include "dialogs/info/info_dialogs.h"
#include "dialogs/info/info_fields.h"
#include "display/graphics_unit.h"
#include "display/object_renderer.h"
#include "display/screen.h"
#include "display/selection_display.h"
#include "platform/ui/dialogs.h"
#include "store/geometry.h"
#include "store/handles.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/selection_state.h"
#include "store/undo.h"

namespace drav {

namespace {

// Indices into GroupForm::marks, one per working value the user may set; m_count sizes the array.
enum Mark { m_hx, m_hy, m_px, m_py, m_a, m_tw, m_th, m_f, m_count };
constexpr int group_dialog = 640;

// h0/p0 hold the group's handle and pivot at opening. hx to f are the working values. marks says
// which of them were set and will be applied. seen keeps each field's last known text, so typed
// changes can be spotted. mode 0 moves the whole group, mode 1 acts on each member. last starts at
// 5, the field run_geometry_form selects first.
struct GroupForm : GeometryForm {
    GroupForm() { last = 5; }
    int mode = 0;
    double h0x = 0, h0y = 0, p0x = 0, p0y = 0;
    double hx = 0, hy = 0, px = 0, py = 0, a = 0, tw = 0, th = 0, f = 0;
    bool marks[m_count] = {};
    std::map<int, std::string> seen;

    // The pivot-to-handle direction at opening, in radians. Typed angles are measured against it.
    double dir_h0p0() const { return get_radangle(h0x - p0x, h0y - p0y); }

    // The written text goes into seen, so check_typed does not take the code's own output as typed
    // input.
    void put(int item, double v, InfoFormat fmt) {
        put_info_field(d, item, v, fmt);
        seen[item] = plat::item_text(plat::dialog_item(d, item));
    }
    void show_whole() {
        put(5, hx, InfoFormat::length);
        put(7, hy, InfoFormat::length);
        put(9, px, InfoFormat::length);
        put(11, py, InfoFormat::length);
        a = get_radangle(hx - px, hy - py) * deg_per_rad;
        put(13, a, InfoFormat::degrees);
    }
    void labels(int first) {
        char text[256];
        // Labels for items 4 and 6 come from string list 431: entries 1 and 2 in whole mode, 3 and
        // 4 in each mode.
        set_item(d, 4, GetMyLocalCString(text, 431, first));
        set_item(d, 6, GetMyLocalCString(text, 431, first + 1));
    }

    // The field's value into the working values: false when it does not pass.
    bool check(int item) {
        InfoFormat fmt = InfoFormat::length;
        int mark = -1;
        double* slot = nullptr;
        // Items without a working value pass unchecked.
        switch (item) {
        case 5: mark = m_hx; slot = &hx; break;
        case 7: mark = m_hy; slot = &hy; break;
        case 9: mark = m_px; slot = &px; break;
        case 11: mark = m_py; slot = &py; break;
        case 13: mark = m_a; slot = &a; fmt = InfoFormat::degrees; break;
        case 15: mark = m_f; slot = &f; fmt = InfoFormat::integer; break;
        case 17: mark = m_tw; slot = &tw; break;
        case 19: mark = m_th; slot = &th; break;
        default: return true;
        }
        char text[256];
        get_item(d, item, text);
        // An empty field unmarks its value, so it is left out when applying, and passes.
        if (!text[0]) {
            marks[mark] = false;
            return true;
        }
        double v = 0;
        // The font field (15) takes 1 to 255. Every other field takes plus or minus info_big.
        const double lo = fmt == InfoFormat::integer ? 1 : -info_big, hi = fmt == InfoFormat::integer ? 255 : info_big;
        if (!read_info_field(d, item, fmt, lo, hi, &v)) return false;
        // A text size outside what the record's single precision holds, or 0,
        // would make every text member invalid.
        if ((item == 17 || item == 19) && (std::fabs(v) > FLT_MAX || std::fabs(v) < FLT_MIN)) {
            refuse_info_field(d, item, FLT_MIN, FLT_MAX, InfoFormat::length);
            return false;
        }
        const double old = *slot;
        *slot = v;
        marks[mark] = true;
        put(item, v, fmt);
        // In whole mode the pivot follows the handle by the same step, which keeps the direction.
        // For example, handle x going from 2 to 5 moves pivot x by 3.
        if (item == 5 && mode == 0) {
            px += hx - old;
            put(9, px, InfoFormat::length);
        } else if (item == 7 && mode == 0) {
            py += hy - old;
            put(11, py, InfoFormat::length);
        } else if (item == 9 || item == 11) {
            a = get_radangle(hx - px, hy - py) * deg_per_rad;
            put(13, a, InfoFormat::degrees);
        } else if (item == 13 && mode == 0) {
            // The handle is turned around the pivot by the new angle minus the opening direction;
            // fields 5 and 7 are rewritten.
            const double delta = adjust_rotation(a / deg_per_rad - dir_h0p0());
            double vx = 0, vy = 0;
            rotate_cr(px - hx, py - hy, &vx, &vy, delta);
            hx = px - vx;
            hy = py - vy;
            put(5, hx, InfoFormat::length);
            put(7, hy, InfoFormat::length);
        }
        return true;
    }

    // Items 20 and 21 select mode 0 and 1. The mode is saved in objopts for the next opening.
    void switch_mode(int item) {
        markbutton(d, 20, 21, item);
        mode = item - 20;
        objopts->show_group_opt = static_cast<std::int16_t>(mode);
        if (mode == 1) {
            // Each mode hides the pivot fields and empties handle and angle with their marks, so
            // members keep those values unless the user types them. Text marks are kept.
            hide_ditem_range(d, 8, 11);
            labels(3);
            marks[m_hx] = marks[m_hy] = marks[m_a] = false;
            set_item(d, 5, "");
            set_item(d, 7, "");
            set_item(d, 13, "");
        } else {
            show_ditem_range(d, 8, 11);
            labels(1);
            // Whole mode puts the group's stored handle and pivot back to their opening values.
            set_oghandle(h0x, h0y);
            set_ogpivot(p0x, p0y);
            hx = h0x;
            hy = h0y;
            px = p0x;
            py = p0y;
            show_whole();
        }
        last = 5;
    }

    // Keys typed into a field reach it without a hit: a field reached by Tab
    // and typed into is known by its text alone.
    static constexpr int field_items[] = {5, 7, 9, 11, 13, 15, 17, 19};
    void remember() {
        for (int i : field_items) seen[i] = plat::item_text(plat::dialog_item(d, i));
    }
    // Changed fields are checked in item order. last follows each one, and checking stops at the
    // first refusal so that field stays the one to fix.
    bool check_typed() {
        for (int i : field_items) {
            if (plat::item_text(plat::dialog_item(d, i)) == seen[i]) continue;
            const bool ok = check(i);
            last = i;
            if (!ok) return false;
        }
        return true;
    }

    // The field just left is checked first, then any other field typed into.
    bool leave() override { return check(last) && check_typed(); }
    bool finish(int item) override {
        // The mode is read again from the radio buttons. Nothing is applied when no value is
        // marked.
        mode = whichmarked(d, 20, 21, 20) == 1 ? 1 : 0;
        objopts->show_group_opt = static_cast<std::int16_t>(mode);
        if (any_mark()) {
            if (mode == 1)
                apply_each();
            else
                apply_whole();
        }
        // Item 3 hands over to the properties window (1); OK ends the hand-over (0).
        props_geom_mode = item == 3 ? 1 : 0;
        return true;
    }
    void press(int item) override {
        if (item != 20 && item != 21) return;
        switch_mode(item);
        remember();
    }

    bool any_mark() const {
        for (bool m : marks)
            if (m) return true;
        return false;
    }

    // The text sizes and font of a text member in `info`.
    void text_fields() {
        // Only text members take the text sizes and font.
        if (obj_kind(info) != ok_text) return;
        if (marks[m_tw]) set_rec_f32(info, text::char_width, static_cast<float>(tw));
        if (marks[m_th]) set_rec_f32(info, text::char_height, static_cast<float>(th));
        // The font is already limited to 1..255, so it fits the byte.
        if (marks[m_f]) info.b[text::info] = static_cast<std::uint8_t>(f);
    }

    // Group mode's draw highlights the member too: no second pass for it.
    static void redraw(std::int16_t i) {
        modified = 1;
        macshow(1, i);
        put_on_screen(i, clipped);
        cur_go();
    }

    void apply_each() {
        nullghp();
        // Each valid member gets only the marked values. The reference point is set to the typed
        // handle minus the offset new_handle returns, and the rotation is set outright to a.
        for (std::int16_t i = first_object_slot; i < number_of_objects; ++i) {
            if (!get_and_check(i)) continue;
            cur_stop();
            show(2, &info);
            double ox = 0, oy = 0;
            new_handle(info, 0, &ox, &oy);
            if (marks[m_hx]) set_rec_f64(info, obj::ref_x, hx - ox);
            if (marks[m_hy]) set_rec_f64(info, obj::ref_y, hy - oy);
            text_fields();
            if (marks[m_a]) set_rotation(a / deg_per_rad, info);
            redraw(i);
        }
    }

    void apply_whole() {
        // The group's handle and pivot are stored first. Then each member is shifted by the
        // handle's move, and its reference point is turned about the new handle by delta, the same
        // amount change_object turns the member by.
        change_hp(0, hx, hy);
        change_hp(1, px, py);
        const double dx = hx - h0x, dy = hy - h0y;
        const double delta = adjust_rotation(a / deg_per_rad - dir_h0p0());
        for (std::int16_t i = first_object_slot; i < number_of_objects; ++i) {
            if (!get_and_check(i)) continue;
            cur_stop();
            show(2, &info);
            const double x = rec_f64(info, obj::ref_x) + dx, y = rec_f64(info, obj::ref_y) + dy;
            text_fields();
            double vx = 0, vy = 0;
            rotate_cr(x - hx, y - hy, &vx, &vy, delta);
            change_object(1, 1, delta, 0, 0, info);
            set_init(hx + vx, hy + vy, info);
            redraw(i);
        }
    }
};

}  // namespace

void show_group() {
    // Nothing opens without tool options.
    if (!objopts) return;
    GroupForm g;
    g.d = open_info_dialog(group_dialog);
    if (!g.d) return;
    bool has_text = false;
    for (std::int16_t i = first_object_slot; i < number_of_objects && !has_text; ++i)
        has_text = get_and_check(i) && obj_kind(info) == ok_text;
    // Text fields 14 to 19 are hidden unless some valid member is a text.
    if (!has_text) hide_ditem_range(g.d, 14, 19);
    g.mode = objopts->show_group_opt == 1 ? 1 : 0;
    markbutton(g.d, 20, 21, 20 + g.mode);
    get_oghandle(&g.h0x, &g.h0y);
    get_ogpivot(&g.p0x, &g.p0y);
    g.hx = g.h0x;
    g.hy = g.h0y;
    g.px = g.p0x;
    g.py = g.p0y;
    if (g.mode == 0) {
        g.show_whole();
    } else {
        hide_ditem_range(g.d, 8, 11);
        g.labels(3);
    }
    // Taken after filling, so the starting texts do not count as typed.
    g.remember();
    run_geometry_form(g);
    ourdisposdialog1(g.d);
    setvalidrect(whichdrawWindow(), drawRect, 0);
}

}  // namespace drav

/*
 * Runs the area and moments window, dialog 461. calculate opens the frame, fills the unit label
 * and the division count, then loops on hits. Every hit first passes any typed count through
 * get_divisions, which clears both cached results when the count changes. The Area and Moments
 * buttons show cached results while the cache still holds, or else run sweep with the divisions
 * field hidden. sweep sets the shared globals aborted and moments around draw_hatch and frees the
 * lookat scratch afterwards.
 */
#include "dialogs/info/area_dialog.h"

#include <cstdlib>
#include <cstring>
#include <utility>
#include <string>

#include "annotation/hatch_engine.h"
#include "annotation/hatch_scratch.h"
#include "base/command_loop.h"
#include "base/loop_services.h"
#include "base/messages.h"
#include "dialogs/common/dialog_helpers.h"
#include "dialogs/tool_settings/tool_setting_frame.h"
#include "display/graphics_unit.h"
#include "platform/core/text.h"
#include "store/number_text.h"
#include "store/parse.h"
#include "store/settings.h"
#include "store/units.h"

namespace drav {

namespace {

// Item numbers in dialog 461.
constexpr int item_divisions = 4, item_area = 5, item_moments = 6, item_area_value = 8, item_unit = 9,
              item_perimeter = 10;
constexpr int err_no_memory = 69;

void put_text(plat::Dialog* d, int item, const char* text) {
    if (plat::DItem* it = plat::dialog_item(d, item)) plat::set_item_text(it, plat::macroman_to_utf8(text));
}

void put_number(plat::Dialog* d, int item, double v, int kind) {
    char text[number_text_size];
    real_to_string(v, text, kind);
    put_text(d, item, text);
}

void put_divisions(plat::Dialog* d) {
    char text[number_text_size];
    itoa(users_defs.area_divisions, text);
    put_text(d, item_divisions, text);
}

// One area sweep, or with `with_moments` both; false when nothing was
// computed (no boundary, no memory, or the sweep was stopped).
bool sweep(bool with_moments) {
    // A boundary of fewer than two points gives nothing to sweep.
    if (coor_number <= 1) return false;
    if (!init_lookat()) {
        show_error(err_no_memory, 0);
        return false;
    }
    // aborted is cleared so that only a stop during this sweep counts. moments is on only for this
    // draw_hatch call, so later calls see 0.
    aborted = 0;
    moments = with_moments ? 1 : 0;
    draw_hatch(1);
    moments = 0;
    // The scratch is freed whether or not the sweep was stopped.
    free_lookat();
    return !aborted;
}

}  // namespace

void get_divisions(plat::Dialog* dialog) {
    plat::DItem* it = plat::dialog_item(dialog, item_divisions);
    if (!it) return;
    std::string typed;
    if (!plat::utf8_to_macroman(plat::item_text(it), typed)) typed.clear();
    char* end = nullptr;
    // The count is taken only when at least one digit was read and nothing follows it. For
    // example, "12a" is refused, "1" is refused, and "40000" is above the int16 range.
    const long n = std::strtol(typed.c_str(), &end, 10);
    const bool whole = end && end != typed.c_str() && *end == '\0';
    if (whole && n > 1 && n <= 32767 && n != users_defs.area_divisions) {
        users_defs.area_divisions = static_cast<std::int16_t>(n);
        // A new count makes both caches stale, so the next Area or Moments sweeps again.
        sections_calculated = area_calculated = 0;
    }
    // The field is rewritten every time, so a refused entry goes back to the count in force.
    put_divisions(dialog);
}

void show_area(plat::Dialog* dialog) {
    put_number(dialog, item_area_value, area_results.area, 0);
    put_number(dialog, item_perimeter, perimeter, 1);
}

void show_moments(plat::Dialog* dialog) {
    // Moments are shown with format 2 and precision 10. The caller's format and precision are put
    // back afterwards.
    const int format = get_realformat(), precision = get_realprecision(2);
    set_realformat(2);
    set_realprecision(2, 10);
    const AreaResults& r = area_results;
    // Dialog item number paired with the result it shows.
    const std::pair<int, double> values[] = {
        {13, r.x_moment},       {14, r.y_moment},       {16, r.x_cent_grav},    {17, r.y_cent_grav},
        {19, r.x_abs_inertia},  {20, r.y_abs_inertia},  {22, r.x_abs_gyration}, {23, r.y_abs_gyration},
        {25, r.x_abs_section},  {26, r.y_abs_section},  {29, r.x_rel_inertia},  {30, r.y_rel_inertia},
        {32, r.x_rel_gyration}, {33, r.y_rel_gyration}, {35, r.x_rel_section},  {36, r.y_rel_section}};
    for (const auto& [item, v] : values) put_number(dialog, item, v, 0);
    set_realformat(format);
    set_realprecision(2, precision);
}

void calculate() {
    SettingsDialog frame(461, {}, true);
    plat::Dialog* d = frame.dialog();
    if (!d) return;
    if (plat::DItem* it = plat::dialog_item(d, item_unit)) {
        std::string text = plat::item_text(it);
        // A units code outside the table falls back to entry 0.
        const int code = units_defs.units_code >= 0 && units_defs.units_code < unit_codes ? units_defs.units_code : 0;
        // The "XX" in item 9's text becomes the unit name. Text without "XX" is kept as it is.
        const std::size_t at = text.find("XX");
        if (at != std::string::npos) text.replace(at, 2, plat::macroman_to_utf8(units[code]));
        plat::set_item_text(it, text);
    }
    put_divisions(d);
    if (area_calculated) show_area(d);
    frame.show(item_divisions);
    plat::DItem* divisions = plat::dialog_item(d, item_divisions);
    for (;;) {
        loop_setup();
        const int item = frame.next();
        // Items 1 and 2 close the window without taking a typed count.
        if (item == 1 || item == 2) break;
        // A count typed and not yet taken counts for the sweep that follows.
        get_divisions(d);
        if (item == item_area) {
            if (area_calculated) {
                show_area(d);
            } else if (coor_number > 1) {
                // The divisions field is hidden for the sweep and shown again whether or not the
                // sweep succeeded.
                plat::set_item_visible(divisions, false);
                if (sweep(false)) show_area(d);
                plat::set_item_visible(divisions, true);
            }
        } else if (item == item_moments) {
            // Cached moments hold only for the user origin they were computed with; a moved origin
            // forces a new sweep.
            const bool same_origin = misc_defs.user_origin_x == dx_origin && misc_defs.user_origin_y == dy_origin;
            if (same_origin && sections_calculated) {
                show_moments(d);
            } else if (coor_number > 1) {
                plat::set_item_visible(divisions, false);
                if (sweep(true)) {
                    show_area(d);
                    show_moments(d);
                    // The origin is recorded only after a sweep that finished.
                    dx_origin = misc_defs.user_origin_x;
                    dy_origin = misc_defs.user_origin_y;
                }
                plat::set_item_visible(divisions, true);
            }
        }
    }
}

}  // namespace drav

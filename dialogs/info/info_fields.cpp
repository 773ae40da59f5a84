/*
 * Shared field handling for the geometry information dialogs. put_info_field writes a value in one
 * of the InfoFormat styles, read_info_field reads one back and checks its range, and
 * refuse_info_field alerts and reselects a field. run_geometry_form drives a GeometryForm. Every
 * hit on an item other than the last one first goes through form.leave. OK and item 3 then go to
 * finish, other items go to press, and Cancel returns with props_geom_mode 0. next_form_hit
 * reports a Tab as a hit on the newly focused field, so leaving a field by Tab is checked too.
 */
#include "dialogs/info/info_fields.h"

#include <cmath>

#include "base/command_loop.h"
#include "dialogs/common/dialog_filters.h"
#include "dialogs/common/edit_fields.h"
#include "dialogs/info/info_dialogs.h"
#include "platform/ui/dialogs.h"
#include "store/geometry.h"
#include "store/number_text.h"
#include "store/parse.h"

namespace drav {

void put_info_field(DialogPtr d, int item, double v, InfoFormat format) {
    char text[number_text_size];
    switch (format) {
    case InfoFormat::length: real_to_string(v, text, 1); break;
    case InfoFormat::degrees:
    case InfoFormat::number: real_to_string(v, text, 0); break;
    // The cast truncates toward zero, so 3.9 shows as 3.
    case InfoFormat::integer: itoa(static_cast<int>(v), text); break;
    // The text format writes nothing.
    case InfoFormat::text: return;
    }
    set_item(d, item, text);
}

bool read_info_field(DialogPtr d, int item, InfoFormat format, double min, double max, double* out) {
    switch (format) {
    case InfoFormat::integer: {
        std::int16_t n = 0;
        // The bounds are cast to int, and the value comes back through an int16.
        if (!check_integer(d, item, &n, static_cast<int>(min), static_cast<int>(max))) return false;
        *out = n;
        return true;
    }
    case InfoFormat::length: return check_real(d, item, out, min, max, unit_length);
    case InfoFormat::number: return check_real(d, item, out, min, max, unit_real);
    case InfoFormat::degrees: {
        double v = 0;
        if (!check_real(d, item, &v, min, max, unit_angle)) return false;
        *out = adjust_rotation(v / deg_per_rad) * deg_per_rad;
        // Rounding may bring a turn just short of 360 back to 360.
        if (*out >= 360.0) *out -= 360.0;
        return true;
    }
    case InfoFormat::text: return true;
    }
    return true;
}

void refuse_info_field(DialogPtr d, int item, double min, double max, InfoFormat format) {
    // The alert uses length units only for lengths and real units otherwise. The last flag is set
    // when the lower bound is positive.
    range_alert(min, max, format == InfoFormat::length ? unit_length : unit_real, min > 0);
    select_text(d, item);
}

int next_info_hit(DialogPtr d) {
    std::int16_t item = 0;
    plat::modal_dialog(d, [](plat::Dialog* dd, plat::EventRecord* e, std::int16_t* it) { return dlgFilter(dd, e, it); },
                       &item);
    return item;
}

namespace {

int next_form_hit(DialogPtr d, bool* tabbed) {
    *tabbed = false;
    std::int16_t item = 0;
    plat::modal_dialog(
        d,
        [tabbed](plat::Dialog* dd, plat::EventRecord* e, std::int16_t* it) {
            // A Tab without the command key moves focus, then counts as a hit on the field it
            // reached. Returning true keeps the filter from handling the key a second time.
            const bool key = e->what == plat::keyDown || e->what == plat::autoKey;
            if (key && (e->message & 0xFF) == '\t' && !(e->modifiers & plat::cmdKey)) {
                plat::apply_key(dd, *e);
                if (const plat::DItem* f = plat::focus_item(dd)) {
                    *it = static_cast<std::int16_t>(plat::item_number(f));
                    *tabbed = true;
                }
                return true;
            }
            return dlgFilter(dd, e, it);
        },
        &item);
    return item;
}

}  // namespace

void run_geometry_form(GeometryForm& form) {
    select_text(form.d, 5);
    setup_dialog(form.d);
    plat::show_dialog(form.d);
    for (;;) {
        bool tabbed = false;
        const int item = next_form_hit(form.d, &tabbed);
        // Hits of 0 or below are ignored.
        if (item <= 0) continue;
        if (item == 2) {
            props_geom_mode = 0;
            return;
        }
        // Hitting the same item skips leave. Otherwise last moves only when leave passes, so a
        // refused field is checked again on the next hit.
        const bool passed = item == form.last || form.leave();
        if (passed) {
            form.last = item;
            if (tabbed) select_text(form.d, item);
        }
        // OK and item 3 close only when the field left passed and finish agrees. Otherwise the
        // loop goes on.
        if (item == 1 || item == 3) {
            if (passed && form.finish(item)) return;
            continue;
        }
        // A button acts even when the field left was refused.
        form.press(item);
    }
}

DialogPtr open_info_dialog(int number) {
    // Blinking is stopped before the dialog opens. Item 1 is made the default and item 2 the
    // cancel item; nullptr is returned when the dialog cannot be opened.
    loop_blink_off();
    DialogPtr d = open_dialog(number);
    if (!d) return nullptr;
    plat::set_default_item(d, 1);
    plat::set_cancel_item(d, 2);
    return d;
}

}  // namespace drav

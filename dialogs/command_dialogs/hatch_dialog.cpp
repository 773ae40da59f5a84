#include "dialogs/command_dialogs/hatch_dialog.h"

#include <cmath>
#include <numbers>

#include "base/messages.h"
#include "dialogs/common/dialog_filters.h"
#include "dialogs/common/edit_fields.h"
#include "dialogs/tool_settings/tool_setting_frame.h"
#include "platform/ui/data_browser.h"
#include "platform/ui/dialogs.h"
#include "store/geometry.h"
#include "store/parse.h"
#include "store/settings.h"

namespace drav {

namespace {
constexpr double pi = std::numbers::pi;
constexpr int item_spacing = 8, item_offset = 9, item_angle = 10, item_number = 11;
constexpr double biggest = 1e200;

// The angle field tells when it is left, by Tab or a click anywhere, so
// that it shows at once the folded angle OK will take. A text that does
// not read is left for the field's check.
bool fold_when_left(DialogPtr d, plat::EventRecord* e, std::int16_t* item) {
    if (e->what != plat::app1Evt || e->message != plat::focus_lost_command) return dlgFilter(d, e, item);
    ControlRef field = plat::dialog_item(d, item_angle);
    double typed = 0;
    if (GetRealValueFromEditTextControl(field, &typed, -360, 360, unit_real)) {
        const double folded = raddeg(adjust_angle(degrad(typed)));
        if (std::fabs(folded - typed) > 1e-9) SetRealValueInEditTextControl(field, folded, unit_real);
    }
    return false;
}

}  // namespace

double adjust_angle(double a) {
    a = adjust_rotation(a);
    if (a > pi / 2 && a <= 3 * pi / 2) a = adjust_rotation(a + pi);
    return a;
}

void take_hatch_values(double spacing, double offset, double degrees, int number) {
    if (spacing != 0) users_defs.hatch_spacing = std::fabs(spacing);
    const double s = users_defs.hatch_spacing;
    offset = std::fabs(offset);
    // A remainder, not a loop: a huge offset over a tiny spacing is one step.
    if (std::isfinite(offset) && std::isfinite(s) && s > 0 && offset >= s) offset = std::fmod(offset, s);
    users_defs.hatch_offset = offset;
    users_defs.hatch_angle = adjust_angle(degrad(degrees));
    users_defs.hatch_number = static_cast<std::int16_t>(number);
}

int define_hatch() {
    SettingsDialog frame(457,
                         {{item_spacing, FieldKind::length, 0, biggest},
                          {item_offset, FieldKind::length, 0, biggest},
                          {item_angle, FieldKind::plain, -360, 360},
                          {item_number, FieldKind::integer, 1, 32767}},
                         true);
    if (!frame.dialog()) return 0;
    frame.use_filter(fold_when_left);
    plat::report_focus_loss(plat::dialog_item(frame.dialog(), item_angle));
    frame.put(item_spacing, users_defs.hatch_spacing);
    frame.put(item_offset, users_defs.hatch_offset);
    frame.put(item_angle, raddeg(users_defs.hatch_angle));
    frame.put(item_number, users_defs.hatch_number);
    frame.show(item_spacing);
    int item;
    while ((item = frame.next()) != 1 && item != 2) {
        // An angle, once left, shows as it will be taken: folded.
        if (item == item_angle) continue;
        const double typed = frame.value(item_angle), folded = raddeg(adjust_angle(degrad(typed)));
        if (std::fabs(folded - typed) > 1e-9) frame.put(item_angle, folded);
    }
    if (item == 1)
        take_hatch_values(frame.value(item_spacing), frame.value(item_offset), frame.value(item_angle),
                          static_cast<int>(frame.value(item_number)));
    mess_clear();
    return item == 1 ? 1 : 0;
}

}  // namespace drav

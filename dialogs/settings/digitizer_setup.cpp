#include "dialogs/settings/digitizer_setup.h"

#include <cmath>

#include "base/messages.h"
#include "commands/interaction/pointer_input.h"
#include "dialogs/common/dialog_filters.h"
#include "dialogs/tool_settings/tool_setting_frame.h"
#include "platform/core/raster.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/tablet.h"
#include "store/geometry.h"

namespace drav {

namespace {

constexpr int item_ok = 1, item_cancel = 2, item_point1 = 3, item_point2 = 4, item_taken1 = 6, item_taken2 = 7,
              item_waiting1 = 8, item_waiting2 = 9, item_world_x = 12, item_world_y = 13, item_mode = 16;
// No scale can be had from the two points.
constexpr int alert_no_scale = 86;

// The reference points as the last OK left them.
double world_x1 = 0, world_y1 = 0, world_x2 = 0, world_y2 = 0;
std::int32_t tablet_x1 = 0, tablet_y1 = 0, tablet_x2 = 0, tablet_y2 = 0;
// While the dialog is open.
std::int32_t temp_tablet_x1 = 0, temp_tablet_y1 = 0, temp_tablet_x2 = 0, temp_tablet_y2 = 0;
double work_x1 = 0, work_y1 = 0, work_x2 = 0, work_y2 = 0;
// What shows the state of each point: taken (6, 7) or not yet (8, 9); kept between uses.
std::int16_t pt1_item = item_waiting1, pt2_item = item_waiting2;
std::int16_t current_point = 1;
SettingsDialog* modal = nullptr;
// The pen is still down from the press that took the point: one beep a press.
bool pen_down = false;

void enable_mode_box(DialogPtr d) {
    if (pt1_item == item_taken1 && pt2_item == item_taken2)
        buttonOn(d, item_mode);
    else
        buttonOff(d, item_mode);
}

void show_point(DialogPtr d, int point) {
    current_point = static_cast<std::int16_t>(point);
    hide_ditem_range(d, item_taken1, item_waiting2);
    show_ditem_range(d, point == 1 ? pt1_item : pt2_item, point == 1 ? pt1_item : pt2_item);
    if (point == 1)
        show_coords(work_x1, work_y1);
    else
        show_coords(work_x2, work_y2);
    modal->select(item_world_x);
}

// What was typed becomes the current point's world coordinates.
void take_typed() {
    double& x = current_point == 1 ? work_x1 : work_x2;
    double& y = current_point == 1 ? work_y1 : work_y2;
    x = modal->value(item_world_x);
    y = modal->value(item_world_y);
}

void poll_tablet(DialogPtr d) {
    std::int32_t x = 0, y = 0;
    std::uint8_t button = 0;
    if (current_point != 1 && current_point != 2) return;
    if (!getTabletCoordinates(ADBIndex, &x, &y, &button) || button != 1) {
        pen_down = false;
        return;
    }
    std::int16_t& state = current_point == 1 ? pt1_item : pt2_item;
    (current_point == 1 ? temp_tablet_x1 : temp_tablet_x2) = x;
    (current_point == 1 ? temp_tablet_y1 : temp_tablet_y2) = y;
    hide_ditem_range(d, state, state);
    state = current_point == 1 ? item_taken1 : item_taken2;
    show_ditem_range(d, state, state);
    if (!pen_down) plat::sys_beep();
    pen_down = true;
    enable_mode_box(d);
}

// The mapping from the points in hand; false, with nothing changed, when they give no scale.
bool make_mapping() {
    const double dx = static_cast<double>(temp_tablet_x2) - temp_tablet_x1;
    const double dy = static_cast<double>(temp_tablet_y2) - temp_tablet_y1;
    const double tablet_distance = distance(dx, dy);
    // One place on the tablet, or one world x, would make every point one point.
    if (!(tablet_distance > 0) || work_x2 == work_x1) return false;
    tablet_x1 = temp_tablet_x1, tablet_y1 = temp_tablet_y1, tablet_x2 = temp_tablet_x2, tablet_y2 = temp_tablet_y2;
    world_x1 = work_x1, world_y1 = work_y1, world_x2 = work_x2, world_y2 = work_y2;
    dig_xscale = dig_yscale = std::fabs(world_x2 - world_x1) / tablet_distance;
    dig_xworld = world_x1;
    dig_yworld = world_y1;
    dig_xpivot = tablet_x1;
    dig_ypivot = tablet_y1;
    dig_rotation = -get_radangle(dx, dy);
    return true;
}

}  // namespace

void show_coords(double x, double y) {
    if (!modal) return;
    modal->put(item_world_x, x);
    modal->put(item_world_y, y);
}

bool mydlgFilter(DialogPtr dialog, plat::EventRecord* event, std::int16_t* item) {
    if (event->what == plat::nullEvent || event->what == plat::updateEvt) poll_tablet(dialog);
    return dlgFilter(dialog, event, item);
}

void forget_digitizer_setup() {
    world_x1 = world_y1 = world_x2 = world_y2 = 0;
    tablet_x1 = tablet_y1 = tablet_x2 = tablet_y2 = 0;
    pt1_item = item_waiting1;
    pt2_item = item_waiting2;
    current_point = 1;
    pen_down = false;
    dig_xpivot = dig_ypivot = 0;
    dig_rotation = dig_xscale = dig_yscale = dig_xworld = dig_yworld = 0;
}

void digitizer_setup() {
    plat::PortSaver saver;
    SettingsDialog frame(652, {{item_world_x, FieldKind::length, -bigrnum, bigrnum},
                               {item_world_y, FieldKind::length, -bigrnum, bigrnum}},
                         true);
    DialogPtr d = frame.dialog();
    if (!d) return;
    frame.use_filter(mydlgFilter);
    modal = &frame;
    // The pen is to point in the dialog, not move the pointer about the drawing,
    // and its presses are reference points, not clicks on whatever lies under it.
    if (!digitizer_mode) disableSystemCursor(ADBIndex);
    plat::take_tablet_events(true);
    temp_tablet_x1 = tablet_x1, temp_tablet_y1 = tablet_y1, temp_tablet_x2 = tablet_x2, temp_tablet_y2 = tablet_y2;
    work_x1 = world_x1, work_y1 = world_y1, work_x2 = world_x2, work_y2 = world_y2;
    pen_down = false;
    show_point(d, 1);
    enable_mode_box(d);
    setvalue(d, item_mode, digitizer_mode ? 1 : 0);
    frame.show(item_world_x);
    for (;;) {
        const int item = frame.next();
        if (item == item_cancel) break;
        if (item == item_ok) {
            take_typed();
            if (!make_mapping()) {
                pr_alert(alert_no_scale, alert_standard);
                modal->select(item_world_x);
                continue;
            }
            set_digitizer_mode(getvalue(d, item_mode));
            break;
        }
        if (item == item_point1 || item == item_point2) {
            // Leaving the fields reads both, so what was typed stays with its point.
            if (!frame.check_typed()) continue;
            take_typed();
            show_point(d, item == item_point1 ? 1 : 2);
        } else if (item == item_mode && plat::item_hilite(plat::dialog_item(d, item_mode)) != 255) {
            markbox(d, item_mode);
        }
    }
    if (!digitizer_mode) enableSystemCursor(ADBIndex);
    plat::take_tablet_events(digitizer_mode != 0);
    modal = nullptr;
    current_point = 0;
}

}  // namespace drav

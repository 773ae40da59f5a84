/*
 * Runs one construction command chosen by number, wrapped in set-up and clean-up that every
 * command shares. Before the command, construct clears the loop flags (quit, accepted, aborted),
 * records the record count in csave_indx, and saves bit 0 of swaper. Afterwards it puts that bit
 * back, re-checks indx and restores the idle state. The picking routines run the command loop
 * until a point is accepted or the user quits, escapes or presses 'U'. The object pickers return
 * `info` to the free slot afterwards, so a record being built survives the pick.
 * install_construction passes the cutting workers to the store through one links struct.
 */
#include "commands/edit/construct.h"

#include "base/command_loop.h"
#include "base/idle.h"
#include "base/loop_services.h"
#include "base/messages.h"
#include "base/tool_options.h"
#include "commands/draw/draw_frame.h"
#include "commands/edit/break_command.h"
#include "commands/edit/chamfer.h"
#include "commands/edit/extend.h"
#include "commands/edit/cut_links.h"
#include "commands/edit/fence_cut.h"
#include "commands/edit/fillet.h"
#include "commands/edit/parallel.h"
#include "commands/edit/tangent.h"
#include "display/object_find.h"
#include "display/selection_display.h"
#include "store/construction_links.h"
#include "store/geometry.h"
#include "store/levels.h"
#include "store/object_walk.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/selection_state.h"
#include "store/settings.h"
#include "store/undo.h"

namespace drav {

std::int16_t csave_indx = 0;
std::uint16_t save_center = 0;
std::uint16_t erase_previous = 0;
double pick_x = 0, pick_y = 0;

namespace {

constexpr int alert_nothing_to_break = 18;
constexpr int alert_nothing_to_extend = 16, alert_nothing_to_fillet = 17, alert_nothing_to_chamfer = 46;
constexpr int alert_nothing_to_draw_from = 15;

// The commands that refuse to start on an empty view, with their alert.
bool on_screen_or_alert(int alert) {
    if (there_are_objects()) return true;
    pr_alert(alert, alert_standard);
    return false;
}

// The record under construction survives a pick: the free slot is loaded again.
void put_back(const ObjectRec& kept) {
    // get_info makes the slot past the last object the loaded record, and kept then overwrites it.
    // Later saves of info therefore go to the free slot, not to the record the pick loaded.
    get_info(number_of_objects);
    info = kept;
}

// The rotation reaches the cut only through the shared savedrot, so it has to be set before
// fnce_breakit runs.
int fence_over(double x, double y, double width, double height, double rotation) {
    savedrot = rotation;
    return fnce_breakit(x, y, width, height, 1, 1);
}

}  // namespace

void construct(int n) {
    // Idle processing stays off for the whole command and is restored to its earlier state at the
    // end, whichever case ran.
    const std::uint16_t was_idle = getidle();
    setidle(0);
    // Only bit 0 is saved. The restore below puts that one bit back and keeps any other swaper
    // bits the command changed.
    save_center = swaper & 1;
    update_info = 1;
    quit = 0;
    csave_indx = number_of_objects;
    x_save_last = y_save_last = 0;
    accepted = aborted = 0;
    // Every case but 8 first refuses an empty view with its own alert. Break, perpendicular,
    // parallel and tangent also need objopts and do nothing when it is null. Cases 5 and 6 both
    // call parallel, differing only in the first argument and in an angle of half_pie versus 0.
    switch (n) {
    case 1:
        if (on_screen_or_alert(alert_nothing_to_extend)) cextend();
        break;
    case 2:
        if (on_screen_or_alert(alert_nothing_to_break) && objopts) break_obj(*objopts);
        break;
    case 3:
        if (on_screen_or_alert(alert_nothing_to_fillet)) add_fillet();
        break;
    case 4:
        if (on_screen_or_alert(alert_nothing_to_chamfer)) add_chamfer();
        break;
    case 5:
        if (on_screen_or_alert(alert_nothing_to_draw_from) && objopts) parallel(10, half_pie, *objopts);
        break;
    case 6:
        if (on_screen_or_alert(alert_nothing_to_draw_from) && objopts) parallel(9, 0.0, *objopts);
        break;
    case 7:
        if (on_screen_or_alert(alert_nothing_to_draw_from) && objopts) tangent(*objopts);
        break;
    case 8: group(9); break;
    default: break;
    }
    if (!macgroup) nullohp();
    swaper = static_cast<std::uint16_t>((swaper & ~1u) | save_center);
    update_info = 0;
    okindx(&indx);
    setidle(was_idle);
}

// Leaves `info` as a blank line record in the free slot, stamped with the current properties and,
// when objopts exists, its marks. Nothing is saved until the caller stores it.
void con_next_line() {
    get_info(number_of_objects);
    zero_info(info);
    stamp_new_object(info, ok_line);
    if (objopts) apply_new_marks(*objopts);
    modified = 1;
}

void con_key_options(int key) {
    switch (key) {
    case 'Q': quit = 1; break;
    case key_esc: aborted = 1; break;
    case 'U': erase_previous = 1; break;
    default: break;
    }
}

// erase_previous is cleared first, so a 'U' from an earlier prompt does not end this one at once.
// The result is 1 only when a point was accepted and no exit key arrived with it.
int con_point_entered(double* x, double* y, int prompt) {
    pr_constmsg(prompt);
    accepted = 0;
    erase_previous = 0;
    while (!accepted && !quit && !aborted && !erase_previous) {
        const int key = loop_get_point(x, y, 1);
        if (key) con_key_options(key);
    }
    return accepted && !quit && !aborted && !erase_previous ? 1 : 0;
}

// A click that finds no object, or only one on a locked level, clears accepted and the loop waits
// for another click. Only 'Q', Esc or 'U' end the loop without a pick.
int con_object_picked(int prompt, ObjectRec& out) {
    erase_previous = aborted = accepted = quit = 0;
    const ObjectRec kept = info;
    // The search starts from the first valid record on each click.
    std::int16_t index = static_cast<std::int16_t>(first_valid_indx());
    pr_constmsg(prompt);
    int picked = 0;
    while (!accepted && !aborted && !quit && !erase_previous) {
        const int key = loop_get_point(&pick_x, &pick_y, 0);
        if (key) con_key_options(key);
        if (!accepted) continue;
        if (find_object(&index, pick_x, pick_y, 0)) {
            get_info(index);
            if (!get_LevelLocked(info.b[obj::level])) {
                picked = 1;
                indx = index;
                showonoff(indx, 1);
                // The record is read again after it is highlighted, and that reading is what goes
                // to out. indx keeps the picked record.
                get_info(indx);
                out = info;
                break;
            }
        }
        accepted = 0;
    }
    put_back(kept);
    return picked;
}

// A single search with no loop and no level check. indx is left at wherever the search stopped,
// even when nothing was found. accepted and the pick point are set as if the user had clicked (x,
// y).
int conxy_object_picked(double x, double y, ObjectRec& out) {
    const ObjectRec kept = info;
    indx = static_cast<std::int16_t>(first_valid_indx());
    accepted = 1;
    pick_x = x, pick_y = y;
    int picked = 0;
    if (find_object(&indx, x, y, 0)) {
        get_info(indx);
        out = info;
        showonoff(indx, 1);
        picked = 1;
    }
    put_back(kept);
    return picked;
}

// Fills the links with the fence cut, object break and undo hooks of the cutting commands, hands
// them to the store in one call, then installs the fillet command.
void install_construction() {
    ConstructionLinks links;
    links.fence_cut = fnce_breakit;
    links.object_break = obj_breakit;
    links.fence_over = fence_over;
    links.link_undo = link_undo;
    links.cut_release = cut_release;
    links.link_init = link_init;
    links.cut_grp_link = cut_grp_link;
    set_construction_links(links);
    install_fillet();
}

}  // namespace drav

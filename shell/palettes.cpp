#include "shell/palettes.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/idle.h"
#include "base/menu_items.h"
#include "base/preferences.h"
#include "dialogs/common/select_accept.h"
#include "display/screen.h"
#include "platform/ui/menus.h"
#include "shell/palette_places.h"
#include "shell/palette_table.h"
#include "store/files.h"

namespace drav {

void doevent(plat::Dialog* dialog, int item) {
    if (watchon || !dialog) return;
    for (const PaletteRow& row : palette_rows()) {
        if (!row.dialog || *row.dialog != dialog) continue;
        if (item == plat::close_box_item)
            row.close();
        else
            row.hit(item);
        return;
    }
}

plat::Rect palette_frame(const plat::Rect& content) {
    const plat::Rect m = plat::frame_margins();
    return plat::Rect{static_cast<std::int16_t>(content.top - m.top), static_cast<std::int16_t>(content.left - m.left),
                      static_cast<std::int16_t>(content.bottom + m.bottom),
                      static_cast<std::int16_t>(content.right + m.right)};
}

bool frames_meet(const plat::Rect& a, const plat::Rect& b) {
    const plat::Rect fa = palette_frame(a), fb = palette_frame(b);
    return fa.left < fb.right && fb.left < fa.right && fa.top < fb.bottom && fb.top < fa.bottom;
}

namespace {

struct Placed {
    plat::Dialog* const* dialog_slot = nullptr;
    plat::Window* const* window_slot = nullptr;
    const void* palette = nullptr;  // what the slot held when it was placed
    plat::Point at;
    std::function<void()> place;

    // Its content's top-left corner; false once it has closed.
    bool where(plat::Point* p) const {
        if (dialog_slot && *dialog_slot && *dialog_slot == palette) {
            const plat::Rect b = plat::dialog_bounds(*dialog_slot);
            *p = plat::Point{b.top, b.left};
            return true;
        }
        if (window_slot && *window_slot && *window_slot == palette) {
            const plat::Rect b = plat::window_bounds(*window_slot);
            *p = plat::Point{b.top, b.left};
            return true;
        }
        return false;
    }
};

std::vector<Placed> g_placed;

void remember(Placed p) {
    if (!p.where(&p.at)) return;
    std::erase_if(g_placed, [&p](const Placed& q) {
        return (p.dialog_slot && q.dialog_slot == p.dialog_slot) || (p.window_slot && q.window_slot == p.window_slot);
    });
    g_placed.push_back(std::move(p));
}

}  // namespace

void placed_by_program(plat::Dialog* const& palette, std::function<void()> place) {
    remember(Placed{&palette, nullptr, palette, {}, std::move(place)});
}

void placed_by_program(plat::Window* const& palette, std::function<void()> place) {
    remember(Placed{nullptr, &palette, palette, {}, std::move(place)});
}

void place_palettes_anew() {
    // Placing registers each palette afresh.
    const std::vector<Placed> placed = std::exchange(g_placed, {});
    for (const Placed& p : placed) {
        plat::Point now;
        // Closed, or moved by the person: theirs now.
        if (!p.where(&now) || now != p.at) continue;
        p.place();
    }
}

void save_palette_places() {
    // The small command windows note their places as they close.
    if (windAccept) SelectAcceptWindow(0);
    if (windAddRemove) AddRemoveWindow(0);
    PrefsRec prefs{};
    getprefs(&prefs);
    store_window_places(&prefs);
    putprefs(&prefs);
    for (const PaletteRow& row : palette_rows())
        if (row.closes_at_quit && *row.dialog) row.close();
}

}  // namespace drav

#include "base/window_places.h"

#include "platform/ui/windows.h"

namespace drav {

plat::Point lastpnt[lastpnt_count];

void center_the_dialog(plat::Dialog* dialog) {
    if (!dialog) return;
    const plat::Rect p = plat::dialog_bounds(dialog);
    const plat::Rect s = plat::screen_bounds();
    const int left = (s.right - s.left) / 2 - (p.right - p.left) / 2;
    plat::move_dialog(dialog, left, s.top + 40);
}

}  // namespace drav

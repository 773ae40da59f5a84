// The default plot specification and the routines that keep windows
// proportional, inside limits, and map them to and from preview rectangles.
#pragma once

#include <cstdint>

#include "platform/core/qd_types.h"
#include "store/settings.h"

namespace drav {

void default_spec();
void def_scrnsize();
void prop_plotwin();
int specs_wind_prop(const WindowRec& a, const WindowRec& b);
void specs_wind_fit(const WindowRec& limit, WindowRec* w);
void specs_make_winds_prop(const WindowRec& ref, WindowRec* w, const WindowRec& limit, int bottomFlag, int rightFlag);
void specs_rect_wind_prop(const plat::Rect& frame, plat::Rect* r, const WindowRec& frameWin, WindowRec* w, int direction);
void specs_rect_rect_prop(const plat::Rect& target, plat::Rect* out, const plat::Rect& source, const plat::Rect& r);

}  // namespace drav

// The four edges of a view in the window setups: left, right, bottom and
// top fields in drawing units, the top following the others when one of
// them is left.
#pragma once

#include "dialogs/common/dialog_helpers.h"
#include "store/settings.h"

namespace drav {

// The ids of the four fields in one window.
struct ViewFields {
    int left, right, bottom, top;
};

// Real numbers only in the edge fields; leaving left, right or bottom
// reports to the window's handler. The left edge has the keys.
void watch_view_fields(DialogPtr window, const ViewFields& ids);
void fill_view_fields(DialogPtr window, const ViewFields& ids, const WindowRec& w);
// A field that does not read counts as 0.
WindowRec read_view_fields(DialogPtr window, const ViewFields& ids);
// Left, right and bottom as typed, the top at the drawing's proportions;
// shown in the fields.
WindowRec proportional_view(DialogPtr window, const ViewFields& ids);
// A view of no width (or beyond the drawing's range) would divide by zero
// where it is shown: false, with the out-of-range alert and the field to
// type again selected (the one that has the keys, else one at fault).
bool view_acceptable(DialogPtr window, const ViewFields& ids, const WindowRec& w);

}  // namespace drav

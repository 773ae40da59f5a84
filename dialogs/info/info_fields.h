// What the information dialogs share: fields written and read by format,
// and the modal loop's wait.
#pragma once

#include <cstdint>

#include "dialogs/common/dialog_helpers.h"

namespace drav {

enum class InfoFormat { length, degrees, number, integer, text };

constexpr double info_big = 1e200;    // the widest range a field allows
constexpr double info_tiny = 1e-10;   // the smallest positive value

// Writes v into the field in the program's own form.
void put_info_field(DialogPtr d, int item, double v, InfoFormat format);
// The field's value by format and range: degrees come back normalised into
// [0, 360). False (an alert shown, the text selected) when it does not pass.
bool read_info_field(DialogPtr d, int item, InfoFormat format, double min, double max, double* out);
// Refuses a field's value already read: the out-of-range alert, the text
// selected again.
void refuse_info_field(DialogPtr d, int item, double min, double max, InfoFormat format);
// One hit of the modal loop with the shared filter (0 for none).
int next_info_hit(DialogPtr d);
// The same for the geometry forms, where leaving a field by Tab counts as a
// click in the field it goes to: that field is the hit, and *tabbed tells
// that its text is to be selected again once the form has rewritten it.
int next_form_hit(DialogPtr d, bool* tabbed);
// An old-style dialog made ready: default item 1, cancel item 2.
DialogPtr open_info_dialog(int number);

constexpr double deg_per_rad = 57.29577951308232;

}  // namespace drav

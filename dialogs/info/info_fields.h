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

// A geometry form of the object and group information: a field is checked
// when it is left, OK (1) and the properties button (3) close once every
// field passes and finish() agrees, Cancel (2) closes at once.
class GeometryForm {
public:
    virtual ~GeometryForm() = default;
    DialogPtr d = nullptr;
    int last = -1;  // the field the user is in, as the form knows it
    // Checks the field left and every field typed into without a hit;
    // false when one is refused (reported, its text selected).
    virtual bool leave() = 0;
    // OK or 3 with every field passed: true closes the form, with
    // props_geom_mode saying what comes next.
    virtual bool finish(int item) = 0;
    // Any other button of the form.
    virtual void press(int) {}
};
// Shows the form, field 5 selected, and runs it until it closes. Leaving a
// field by Tab counts as a click in the field it goes to, whose text is
// selected again once the form has rewritten it.
void run_geometry_form(GeometryForm& form);
// An old-style dialog made ready: default item 1, cancel item 2.
DialogPtr open_info_dialog(int number);

constexpr double deg_per_rad = 57.29577951308232;

}  // namespace drav

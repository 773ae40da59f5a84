// Typed values of dialog fields: parsed by kind (0 plain real, 1 length,
// 2 angle), checked against a range, reported with an alert that names the
// range (a number too large to read is out of range too) or 34 (not a number) and the text selected for retyping; the controls of
// nib windows found by id and read without alerts; and the key filters that
// keep characters out of a number field.
#pragma once

#include <cstdint>

#include "dialogs/common/dialog_helpers.h"

namespace drav {

// Alerts 81-85: the value must lie in [min, max], or above min when
// `above_min`; bounds beyond 1e100 are left unsaid. Kind as for check_real.
constexpr int alert_range_between = 81, alert_range_at_least = 82, alert_range_above = 83,
              alert_range_at_most = 84, alert_range_above_at_most = 85;
void range_alert(double min, double max, int kind, bool above_min);

// Old-style dialog fields: 1 and *out set, or an alert, the text selected,
// 0 and *out untouched.
bool check_real(DialogPtr dialog, int item, double* out, double min, double max, int kind);
bool check_smreal(DialogPtr dialog, int item, float* out, double min, double max, int kind);
// Lengths read in the output (paper) unit.
bool output_check_real(DialogPtr dialog, int item, double* out, double min, double max, int kind);
bool check_integer(DialogPtr dialog, int item, std::int16_t* out, int min, int max);

// The same on a text-edit field.
bool okstg_real(ControlRef field, double* out, double min, double max, int kind);
bool okstg_smreal(ControlRef field, float* out, double min, double max, int kind);
bool okstg_integer(ControlRef field, std::int16_t* out, int min, int max);

// Nib windows.
ControlRef GrabCRef(DialogPtr window, std::uint32_t signature, std::int32_t id);
bool GetRealValueFromEditTextControl(ControlRef control, double* out, double min, double max, int kind);
bool GetIntegerValueFromEditTextControl(ControlRef control, std::int16_t* out, int min, int max);
bool GetValueFromCheckBoxControl(ControlRef control, std::int16_t* out);
bool EditTextControlIsEmpty(ControlRef control);
// A field written while it has the keys has its whole text selected.
bool SetRealValueInEditTextControl(ControlRef control, double value, int kind);
bool SetIntegerValueInEditTextControl(ControlRef control, int value);
bool ClearValueInEditTextControl(ControlRef control);

// Key filters: true lets the character through.
bool FilterRealValues(ControlRef control, std::uint8_t ch);
bool FilterAngleValues(ControlRef control, std::uint8_t ch);
bool FilterIntValues(ControlRef control, std::uint8_t ch);
// Installs one of them on an edit-text control (the 'fltr' tag).
void install_key_filter(ControlRef control, bool (*filter)(ControlRef, std::uint8_t));

}  // namespace drav

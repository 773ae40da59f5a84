// Items of a module dialog by number, read and written as texts, numbers,
// flags and angles. Texts are NUL-terminated Mac Roman of at most 255
// characters; buffers hold 256 bytes.
#pragma once

#include <cstdint>

#include "dialogs/common/dialog_helpers.h"

namespace drav {

void api_set_item(DialogPtr dialog, std::int16_t item, const char* text);
void api_get_item(DialogPtr dialog, std::int16_t item, char* text);
// Flag 1 when the text begins with 1, T or t; always 1.
std::int16_t api_check_boolean(DialogPtr dialog, std::int16_t* flag, std::int16_t item);
// 1 when the text is a valid number.
std::int16_t api_check_integer(DialogPtr dialog, std::int16_t* value, std::int16_t item);
std::int16_t api_check_real(DialogPtr dialog, double* value, std::int16_t item, std::int16_t kind);
std::int16_t api_check_string(DialogPtr dialog, char* text, std::int16_t item);
void api_show_boolean(DialogPtr dialog, std::int16_t flag, std::int16_t item);
void api_show_integer(DialogPtr dialog, std::int16_t value, std::int16_t item);
void api_show_real(DialogPtr dialog, double value, std::int16_t item, std::int16_t kind);
void api_show_string(DialogPtr dialog, const char* text, std::int16_t item);
// angle in radians.
void api_show_angle(DialogPtr dialog, double angle, std::int16_t item, std::int16_t kind);
void api_invert_checkbox(DialogPtr dialog, std::int16_t item);
void api_set_control(DialogPtr dialog, std::int16_t item, std::int16_t value);
std::int16_t api_get_control(DialogPtr dialog, std::int16_t item);
// The highlight of the modules' picture buttons.
void api_invert_item(DialogPtr dialog, std::int16_t item);

}  // namespace drav

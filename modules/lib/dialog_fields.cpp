/*
 * Reads and writes numbered dialog items as texts, numbers, flags and angles. Every write goes
 * through api_set_item and every read through api_get_item, so the length cut and the null-dialog
 * guard cover all the typed helpers. Numbers and angles are converted to and from text by the
 * api_* conversion calls.
 */
#include "modules/lib/dialog_fields.h"

#include <cstring>

#include "api/api_calls.h"
#include "modules/lib/text_fields.h"

namespace drav {

void api_set_item(DialogPtr dialog, std::int16_t item, const char* text) {
    // A null text leaves the item as it was.
    if (!text) return;
    char cut[module_text_max + 1];
    std::size_t n = 0;
    // Longer texts are cut to module_text_max characters, so the stack buffer always ends with its
    // NUL.
    while (n < module_text_max && text[n]) {
        cut[n] = text[n];
        ++n;
    }
    cut[n] = '\0';
    set_item(dialog, item, cut);
}

void api_get_item(DialogPtr dialog, std::int16_t item, char* text) {
    // Emptied first so that a null dialog reads as an empty text, which the check helpers then
    // parse.
    text[0] = '\0';
    if (!dialog) return;
    get_item(dialog, item, text);
}

std::int16_t api_check_boolean(DialogPtr dialog, std::int16_t* flag, std::int16_t item) {
    char text[module_text_max + 1];
    api_get_item(dialog, item, text);
    *flag = (text[0] == '1' || text[0] == 'T' || text[0] == 't') ? 1 : 0;
    return 1;
}

std::int16_t api_check_integer(DialogPtr dialog, std::int16_t* value, std::int16_t item) {
    char text[module_text_max + 1];
    api_get_item(dialog, item, text);
    return api_str2int(text, value);
}

std::int16_t api_check_real(DialogPtr dialog, double* value, std::int16_t item, std::int16_t kind) {
    char text[module_text_max + 1];
    api_get_item(dialog, item, text);
    return api_str2real(text, value, kind);
}

std::int16_t api_check_string(DialogPtr dialog, char* text, std::int16_t item) {
    api_get_item(dialog, item, text);
    return 1;
}

void api_show_boolean(DialogPtr dialog, std::int16_t flag, std::int16_t item) {
    api_set_item(dialog, item, flag ? "TRUE" : "FALSE");
}

void api_show_integer(DialogPtr dialog, std::int16_t value, std::int16_t item) {
    char text[64];
    api_int2str(value, text);
    api_set_item(dialog, item, text);
}

void api_show_real(DialogPtr dialog, double value, std::int16_t item, std::int16_t kind) {
    char text[256];
    api_real2str(value, text, kind);
    api_set_item(dialog, item, text);
}

void api_show_string(DialogPtr dialog, const char* text, std::int16_t item) { api_set_item(dialog, item, text); }

void api_show_angle(DialogPtr dialog, double angle, std::int16_t item, std::int16_t kind) {
    // The 257 zeroed bytes keep the converted text terminated after api_PtoCString before it is
    // handed on as a NUL-terminated string.
    unsigned char text[257] = {};
    api_angle2str(&angle, text, kind);
    api_PtoCString(text);
    api_set_item(dialog, item, reinterpret_cast<const char*>(text));
}

void api_invert_checkbox(DialogPtr dialog, std::int16_t item) { markbox(dialog, item); }

void api_set_control(DialogPtr dialog, std::int16_t item, std::int16_t value) { setvalue(dialog, item, value); }

std::int16_t api_get_control(DialogPtr dialog, std::int16_t item) {
    return static_cast<std::int16_t>(getvalue(dialog, item));
}

void api_invert_item(DialogPtr dialog, std::int16_t item) { invert_item(dialog, item); }

}  // namespace drav

/*
 * Runs the module's text setup dialog. It shows the current text width and height, and preset
 * buttons fill them from the module's text table, scaled by plotted_inch_scale. It can open a font
 * chooser. OK sets the typed sizes with spacing 1.5 times each and may apply the chosen preset's
 * style fields; Cancel puts back the sizes present on entry.
 */
#include "modules/lib/text_setup.h"

#include <bit>
#include <cmath>

#include "base/messages.h"
#include "api/api_calls.h"
#include "modules/lib/dialog_fields.h"
#include "modules/lib/module_dialogs.h"
#include "modules/lib/style_presets.h"
#include "modules/lib/text_fields.h"
#include "platform/ui/dialogs.h"

namespace drav {

namespace {

constexpr std::int16_t settings_record = 3;
// The output settings from byte 36: the plot scale at their 0, the paper unit at 8.
constexpr int plot_scale_at = 36, paper_unit_at = 44;
constexpr std::int16_t millimetre_paper = 8;
constexpr double mm_per_inch = 25.40005;  // the program's inch
constexpr std::int16_t width_item = 3, height_item = 4;
// Preset buttons 8-12 are highlighted at item button + 5, and item 23 opens the font chooser.
constexpr std::int16_t first_preset = 8, last_preset = 12, preset_frame = 5, font_item = 23;
// A font's dialog item is its number + 3, so items 4-18 cover fonts 1-15.
constexpr std::int16_t font_dialog = 830, first_font_item = 4, last_font_item = 18, font_offset = 3;
constexpr std::int16_t bad_value = 5;
constexpr int selected_chars = 25;

void show_sizes(DialogPtr dialog) {
    double w = 0, h = 0;
    api_get_textwidth(&w);
    api_get_textheight(&h);
    api_show_real(dialog, w, width_item, 1);
    api_show_real(dialog, h, height_item, 1);
    plat::select_item_text(plat::dialog_item(dialog, width_item), 0, selected_chars);
}

}  // namespace

double plotted_inch_scale() {
    unsigned char r[128] = {};
    // An unreadable settings record gives a factor of 1.
    if (!api_get_objrecord(settings_record, r)) return 1;
    std::uint64_t v = 0;
    // The plot scale is a big-endian real, read as in record_fields.
    for (int i = 0; i < 8; ++i) v = v << 8 | r[plot_scale_at + i];
    const double scale = std::bit_cast<double>(v);
    // The cast to int16 makes a set high bit negative.
    const int paper = static_cast<std::int16_t>(r[paper_unit_at] << 8 | r[paper_unit_at + 1]);
    const double per_inch = paper == millimetre_paper ? mm_per_inch : 1;
    // A damaged scale leaves the presets as paper lengths.
    if (!(scale > 0) || !std::isfinite(scale)) return per_inch;
    // For example, millimetre paper with scale 0.5 gives 50.8001, and other paper with scale 2
    // gives 0.5.
    return per_inch / scale;
}

void setTextSize(const ModuleTable& t, std::int16_t n) {
    const double f = plotted_inch_scale();
    char entry[256], field[module_text_max + 1];
    GetMyLocalCString(entry, t.text_table, n);
    double v = 0;
    string_item(entry, field, t.width_field);
    // A field that is not a real leaves its size unchanged. An entry of 0.125 with a factor of 2
    // sets 0.25.
    if (api_str2real(field, &v, 0)) api_set_textwidth(v * f);
    string_item(entry, field, t.height_field);
    if (api_str2real(field, &v, 0)) api_set_textheight(v * f);
}

void fontSetup() {
    DialogPtr dialog = open_module_dialog(font_dialog);
    if (!dialog) return;
    redraw_dialog(dialog);
    std::int16_t font = 0;
    api_get_textfont(&font);
    std::int16_t lit = static_cast<std::int16_t>(font + font_offset);
    // The current font is highlighted on entry.
    api_invert_item(dialog, lit);
    std::int16_t item = 0;
    while (item != 1 && item != 2) {
        item = next_item(dialog);
        // The loop exits on 1 or 2, and other items outside the font range are ignored.
        if (item < first_font_item || item > last_font_item) continue;
        api_invert_item(dialog, lit);
        api_invert_item(dialog, item);
        lit = item;
    }
    if (plat::dialog_alive(dialog)) ourdisposdialog1(dialog);
    // Only OK sets the font, from the last highlighted item.
    if (item == 1) api_set_textfont(static_cast<std::int16_t>(lit - font_offset));
}

void text_setup(const ModuleTable& t) {
    double w0 = 0, h0 = 0;
    // These are saved for Cancel, because preset clicks set sizes at once.
    api_get_textwidth(&w0);
    api_get_textheight(&h0);
    DialogPtr dialog = open_module_dialog(t.text_dialog);
    if (!dialog) return;
    show_sizes(dialog);
    std::int16_t chosen = 0, item = 0;
    double w = 0, h = 0;
    while (item != 1 && item != 2) {
        item = next_item(dialog);
        if (item == 1) {
            // Both fields must parse. Otherwise the alert shows and item is reset to 0, so the
            // loop does not take it as OK and exit.
            if (api_check_real(dialog, &w, width_item, 1) && api_check_real(dialog, &h, height_item, 1)) break;
            errorMsg(t.alert_table, bad_value);
            item = 0;
        } else if (item == 2) {
            api_set_textwidth(w0);
            api_set_textheight(h0);
        } else if (item >= first_preset && item <= last_preset) {
            if (chosen) api_invert_item(dialog, static_cast<std::int16_t>(chosen + preset_frame));
            chosen = item;
            api_invert_item(dialog, static_cast<std::int16_t>(chosen + preset_frame));
            setTextSize(t, static_cast<std::int16_t>(item - first_preset + 1));
            // The fields are refreshed from the sizes the preset just set.
            show_sizes(dialog);
        } else if (item == font_item) {
            fontSetup();
            redraw_dialog(dialog);
            // The redraw clears the highlight, so it is inverted back on.
            if (chosen) api_invert_item(dialog, static_cast<std::int16_t>(chosen + preset_frame));
        }
    }
    if (plat::dialog_alive(dialog)) ourdisposdialog1(dialog);
    if (item != 1) return;
    // chosen is the last preset clicked, even if sizes were typed afterwards.
    if (t.text_presets_style && chosen) {
        char entry[256];
        GetMyLocalCString(entry, t.text_table, static_cast<std::int16_t>(chosen - first_preset + 1));
        // Its style fields, the font in place of the line style.
        apply_style_fields(entry, api_set_textfont);
    }
    // The typed values override any preset sizes. A width of 0.1 gives an x spacing of 0.15.
    api_set_textwidth(w);
    api_set_textheight(h);
    api_set_textxspacing(1.5 * w);
    api_set_textyspacing(1.5 * h);
}

}  // namespace drav

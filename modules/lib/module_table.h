// What sets one module's copy of the shared commands apart from another's:
// its tables of presets, its dialogs, its alerts and its undo item. The
// architectural and the mechanical modules each hand theirs to the styles,
// break lines and text setup routines.
#pragma once

#include <cstdint>

namespace drav {

struct LocalText {
    std::int16_t table = 0;
    std::int16_t index = 0;
};

struct ModuleTable {
    std::int16_t menu;         // its module menu; item 1 is the undo item
    std::int16_t alert_table;  // entry 2 wrong object, 5 a bad value

    // Styles: the preset table, the first page (and a second, 0 for none).
    std::int16_t style_table;
    std::int16_t styles_dialog;
    std::int16_t styles_second_page;
    std::int16_t last_preset_button;  // preset buttons run from item 3
    std::int16_t preset_frame;        // a button's highlight is item button + this
    std::int16_t second_page_offset;  // a second-page button's entry is button + this
    std::int16_t page_item;           // 0: one page
    std::int16_t custom_item;
    std::int16_t custom_dialog;
    bool ok_clears_marks;             // OK also resets arrow, template and marker
    bool custom_cancel_shows_level;   // Cancel of the custom dialog shows the level again

    // Break lines.
    std::int16_t break_dialog;
    std::int16_t long_preset;
    std::int16_t short_preset;
    LocalText long_undo;
    LocalText short_undo;

    // Text setup.
    std::int16_t text_dialog;
    std::int16_t text_table;
    std::int16_t width_field;   // of a text preset
    std::int16_t height_field;
    bool text_presets_style;    // OK applies the chosen preset's style fields 2-7
};

}  // namespace drav

/*
 * Runs the text tool. Each line is asked for through the dialog installed by set_text_dialog. It
 * is then dragged into place by move_text or, when text_opt is set and it is not the first line,
 * stored at once one line spacing below the line before. shift_text steps the text in hand along
 * its own up direction, and move_text follows the pointer by moving the blink region pixel by
 * pixel, rebuilding it when the restraint, sizes or font change. An empty line ends the command
 * and selects the select tool, Cancel aborts and erases the lines placed, and undo shows the same
 * text again without a line step.
 */
#include "commands/draw/text.h"

#include <cstdio>

#include "base/command_loop.h"
#include "base/loop_services.h"
#include "base/messages.h"
#include "commands/draw/draw_frame.h"
#include "display/clip_tests.h"
#include "display/drag_image.h"
#include "display/graphics_unit.h"
#include "display/stroke_text.h"
#include "platform/ui/dialogs.h"
#include "store/geometry.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/records.h"
#include "store/settings.h"
#include "store/strings.h"

namespace drav {

std::uint16_t typing_gtext = 0;

namespace {

constexpr int prompt_place = 39;

// With no dialog installed the first request fails, which aborts the command.
TextDialog g_dialog = nullptr;
// 'U' while placing: the dialog opens again with the same text.
std::uint16_t erased = 0;

constexpr int err_font_missing = 182;
// Said once a session: the text is placed all the same.
void tell_missing_font() {
    char name[stk_name_size];
    // The font number is the low byte of props_defs.font; the message is shown only once, and only
    // when the font file is reported missing.
    if (missing_font_told || !missing_font_file(static_cast<std::int16_t>(props_defs.font & 0xFF), name)) return;
    missing_font_told = 1;
    show_insert_error(err_font_missing, 0, name, "", "", "");
}

}  // namespace

void text_properties() {
    stamp_new_object(info, ok_text);
    // Count and continuation are kept from the record; only the font is set here.
    set_text_info(info, props_defs.font & 0xFF, text_count(info), text_continued(info));
    set_rec_f32(info, text::char_width, static_cast<float>(props_defs.text_width));
    set_rec_f32(info, text::char_height, static_cast<float>(props_defs.text_height));
}

void set_text_dialog(TextDialog ask) { g_dialog = ask; }

void add_text(ObjOptsRec& opts) {
    text_properties();
    erased = 0;
    aborted = 0;
    quit = 0;
    // The text starts at the last pointer position.
    set_init(last_x, last_y, info);
    double dx = 0, dy = 0;
    // One line up, so that the first line's step down lands on the pointer.
    shift_text(1, &dx, &dy);
    typing_gtext = 1;
    bool first_line = true;
    for (;;) {
        // After an undo the text stays where it was and keeps its text, so the dialog shows the
        // same line again.
        if (!erased) {
            shift_text(-1, &dx, &dy);
            textline[0] = '\0';
            set_text_info(info, text_font(info), 0, text_continued(info));
        }
        erased = 0;
        accepted = 0;
        char text[textline_size];
        // The dialog works on a local copy, so textline keeps its value if the dialog is
        // cancelled.
        std::snprintf(text, sizeof text, "%s", textline);
        bool typed = false;
        {
            // The lines placed so far are stored whole: a kill while the
            // window asks for the next one keeps them.
            const plat::BetweenChanges between;
            typed = g_dialog && g_dialog(text);
        }
        if (!typed) {
            aborted = 1;
        } else if (!text[0]) {
            // An empty line ends the command and chooses the select tool next.
            quit = 1;
            addnum = tool_select_code;
        } else {
            std::snprintf(textline, textline_size, "%s", text);
            tell_missing_font();
        }
        if (!aborted && !quit) {
            clipped = 1;
            // The first line is always dragged; later lines are dragged too unless the automatic
            // line feed is on.
            if (!opts.text_opt || first_line) {
                double x = 0, y = 0;
                move_text(&x, &y, opts);
            } else {
                accepted = 1;
                store_piece();
            }
        }
        // The next line starts from a free slot but with the placed line's record, so shift_text
        // steps down from it.
        if (accepted && !aborted) {
            first_line = false;
            const ObjectRec keep = info;
            get_info(number_of_objects);
            info = keep;
            text_properties();
        }
        if (aborted || quit) break;
    }
    typing_gtext = 0;
    if (aborted) erase_many_objects(save_indx);
}

void move_text(double* x, double* y, ObjOptsRec& opts) {
    set_text();
    float seen_w = rec_f32(info, text::char_width), seen_h = rec_f32(info, text::char_height);
    int seen_font = text_font(info);
    RestraintSeen seen;
    seen.changed(opts);
    // A new region is asked for before the loop, so the first pass builds it instead of moving it
    // from pixel 0,0.
    makenewrgn = 1;
    // The count is the line length cut to seven bits.
    set_text_info(info, text_font(info), chr_len(textline) & 0x7F, text_continued(info));
    infoRgn();
    loop_start_blink(blinkrgn);
    pr_addmsg(prompt_place);
    std::int16_t last_h = 0, last_v = 0;
    accepted = 0;
    for (;;) {
        const int key = loop_get_point(x, y, 1);
        if (key) text_key_options(key);
        if (aborted || quit || erased) break;
        set_init(*x, *y, info);
        std::int16_t h = 0, v = 0;
        // Moves are tracked in window pixels, so the region moves only when the pixel changes.
        window_pixel(*x, *y, &h, &v);
        const bool restraint = seen.changed(opts);
        if (restraint || seen_w != static_cast<float>(props_defs.text_width) ||
            seen_h != static_cast<float>(props_defs.text_height) || seen_font != (props_defs.font & 0xFF)) {
            seen_w = static_cast<float>(props_defs.text_width);
            seen_h = static_cast<float>(props_defs.text_height);
            seen_font = props_defs.font & 0xFF;
            loop_blink_off();
            makenewrgn = 1;
            set_text();
        }
        if (accepted) break;
        // A rebuilt region replaces the blink; otherwise it moves by the pixel step, for example 3
        // right and 2 up when the pointer goes from 100,50 to 103,48.
        if (makenewrgn) {
            loop_blink_off();
            infoRgn();
            loop_blink_on();
            makenewrgn = 0;
        } else if (h != last_h || v != last_v) {
            loop_blink_off();
            ouroffsetrgn(static_cast<std::int16_t>(h - last_h), static_cast<std::int16_t>(v - last_v));
            loop_blink_on();
        }
        last_h = h;
        last_v = v;
    }
    loop_stop_blink();
    if (accepted && !aborted && !quit && !erased) store_piece();
}

void set_text() {
    double turn = 0;
    // With no options the text stays unturned.
    if (objopts) restraint_angle(objopts->lock_mode, &turn);
    set_rotation(turn, info);
    set_rec_f32(info, text::char_width, static_cast<float>(props_defs.text_width));
    set_rec_f32(info, text::char_height, static_cast<float>(props_defs.text_height));
    set_text_info(info, props_defs.font & 0xFF, text_count(info), text_continued(info));
}

void shift_text(int n, double* dx, double* dy) {
    // The step runs a quarter turn from the text direction, n line spacings long; with n = -1 it
    // goes one line down in the text's own frame.
    calc_sides(rec_f64(info, obj::rotation) + half_pie, n * props_defs.y_spacing, dx, dy);
    change_object(r_one, r_one, r_zero, *dx, *dy, info);
}

void text_key_options(int key) {
    switch (key) {
    case key_quit:
        loop_blink_off();
        quit = 1;
        addnum = tool_select_code;
        makenewrgn = 1;
        break;
    case key_undo:
        loop_blink_off();
        erased = 1;
        makenewrgn = 1;
        break;
    // Esc aborts without turning the blink off here; the caller's loop_stop_blink ends it.
    case key_esc: aborted = 1; break;
    default: break;
    }
}

}  // namespace drav

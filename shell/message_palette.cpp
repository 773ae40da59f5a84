/*
 * Keeps one line of text in g_text and draws it into a palette window that exists only while
 * windMessage is non-null. ShowMessageWindow creates the window, sizes it to the widest prompt in
 * the prompt tables, places it and brings the menu marks in line; CloseMessageWindow stores its
 * place in lastpnt before disposing of it and clears the text. The Display functions replace
 * g_text and redraw it, doing nothing while the palette is closed. RetrieveCStringMessage converts
 * the text back to Mac Roman and cuts it short.
 */
#include "shell/message_palette.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "base/menu_items.h"
#include "base/messages.h"
#include "base/paths.h"
#include "base/window_places.h"
#include "platform/core/string_table.h"
#include "platform/core/text.h"
#include "platform/ui/text_drawing.h"
#include "shell/palettes.h"
#include "store/files.h"
#include "store/idle_menus.h"

namespace drav {

plat::Window* windMessage = nullptr;

namespace {

constexpr int message_height = 20;
constexpr int default_left = 59, default_below_menu_bar = 18;
constexpr int right_margin = 6;
// The tables whose entries commands show as prompts.
constexpr int prompt_tables[] = {tbl_draw_prompts, tbl_modify_prompts, tbl_construct_prompts, tbl_hatch_prompts,
                                 tbl_misc_prompts};
// The cap leaves one byte for the NUL, so a caller's buffer needs at least 80 bytes.
constexpr std::size_t retrieve_bytes = 79;
constexpr int tbl_titles = 410, title_messages = 20;

// Cleared both when the palette opens and when it closes, so a reopened palette starts blank.
std::string g_text;  // UTF-8, what the palette shows

void draw_message() {
    if (!windMessage) return;
    plat::Port* port = plat::window_port(windMessage);
    plat::draw_text_line(port, port->port_rect(), g_text);
}

// Wide enough for the longest prompt, as far as the screen allows.
int message_width() {
    // Gathers every string whose table number is one of prompt_tables, whatever its index.
    std::vector<std::string> prompts;
    for (const auto& [key, text] : plat::strings().entries())
        if (std::find(std::begin(prompt_tables), std::end(prompt_tables), key.first) != std::end(prompt_tables))
            prompts.push_back(text);
    const int widest = plat::widest_text_line(prompts, message_height);
    const plat::Rect screen = plat::screen_bounds();
    const plat::Rect m = plat::frame_margins();
    // At least 100 pixels even on a narrow screen; otherwise at most the screen width less the
    // frame margins. Example: widest 300 gives 306, which a 1440-wide screen with 4 pixels of
    // margin leaves unchanged.
    return std::clamp(widest + right_margin, 100, std::max(100, screen.right - screen.left - m.left - m.right));
}

// A plain palette of our own: its one line of text is drawn into its port.
int create_message_window(plat::Window** window) {
    plat::WindowSpec desc;
    desc.kind = plat::WindowKind::palette;
    // Created at the origin; place_message_window moves it afterwards.
    desc.bounds = plat::Rect{0, 0, message_height, static_cast<std::int16_t>(message_width())};
    desc.title = GetMyLocalCFString(tbl_titles, title_messages);
    *window = plat::new_window(desc);
    return *window ? 0 : -1;
}

// Its kept place, or below the drawing window's menu bar; in front when
// it opens, not when it is only placed anew.
void place_message_window(bool front) {
    const plat::Point saved = lastpnt[lastpnt_messages];
    // A vertical coordinate of 0 is read as no place kept yet.
    if (saved.v == 0) {
        const plat::Rect b = plat::window_bounds(windMessage);
        const plat::Point p = palette_default_place(default_left, default_below_menu_bar, b.right - b.left,
                                                    b.bottom - b.top, windMessage);
        plat::move_window(windMessage, p.h, p.v, front);
    } else {
        plat::move_window(windMessage, saved.h, saved.v, front);
    }
    // The re-placement it registers passes false, so placing the window anew never brings it to
    // the front.
    placed_by_program(windMessage, [] { place_message_window(false); });
}

}  // namespace

int ShowMessageWindow() {
    if (windMessage) {
        plat::select_window(windMessage);
        return 0;
    }
    plat::Window* w = nullptr;
    const int status = create_message_window(&w);
    if (status != 0) return status;
    windMessage = w;
    g_text.clear();
    place_message_window(true);
    // Runs after windMessage is set, so the marks see the palette open.
    menu_marks_follow();
    plat::show_window(w);
    draw_message();
    return 0;
}

void DrawMessageWindow() { draw_message(); }

void CloseMessageWindow() {
    if (!windMessage) return;
    std::int16_t flag = 0;
    // The place is taken before the window is disposed of; the next ShowMessageWindow reuses it.
    SaveMessageWindowPosition(&flag, &lastpnt[lastpnt_messages]);
    plat::dispose_window(windMessage);
    windMessage = nullptr;
    g_text.clear();
    // After windMessage is null, so the marks see the palette closed.
    menu_marks_follow();
}

void ToggleMessageWindow() {
    if (windMessage)
        CloseMessageWindow();
    else
        ShowMessageWindow();
}

int MesssageCloseEventHandlerProc() {
    CloseMessageWindow();
    return 0;
}

void SaveMessageWindowPosition(std::int16_t* flag, plat::Point* point) {
    if (!windMessage) return;
    *flag = 1;
    const plat::Rect b = plat::window_bounds(windMessage);
    *point = plat::Point{b.top, b.left};
}

void DisplayCStringMessage(const char* text) {
    if (!windMessage || !text) return;
    g_text = plat::macroman_to_utf8(text);
    draw_message();
}

void DisplayCFStrMessage(const std::string& text) {
    if (!windMessage) return;
    g_text = text;
    draw_message();
}

int DisplayLocalMessage(int table, int index) {
    if (windMessage) DisplayCFStrMessage(GetMyLocalCFString(table, index));
    return 0;
}

void RetrieveCStringMessage(char* buffer) {
    buffer[0] = '\0';
    if (!windMessage) return;
    std::string roman;
    plat::utf8_to_macroman(g_text, roman);
    // Example: a 120-byte line gives its first 79 bytes, with the NUL at buffer[79].
    const std::size_t n = std::min(roman.size(), retrieve_bytes);
    std::memcpy(buffer, roman.data(), n);
    buffer[n] = '\0';
}

}  // namespace drav

/*
 * Reads and writes the program's remembered settings, one platform preference key per PrefsRec
 * field. Tables pair each key with a member pointer, so getprefs and putprefs loop over the same
 * tables in the same key order. getprefs fills the record from stored values or defaults, holds
 * the sizes to their ranges, and keeps any clamped ones for take_clamped_prefs. getprefs and
 * putprefs both copy the record into global_prefs, and putprefs then syncs the store. Keys are Mac
 * Roman C strings and are converted to UTF-8 before each platform call.
 */
#include "base/preferences.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "base/messages.h"
#include "platform/core/text.h"
#include "platform/ui/preferences.h"

namespace drav {

// Zero-initialised until the first getprefs or putprefs copies a record in.
PrefsRec global_prefs{};

namespace {

// One int16 field, its key, and the value used when the store has nothing under that key; the
// member pointer lets one loop serve every field of any record.
struct IntKey {
    const char* key;
    std::int16_t PrefsRec::*field;
    int default_value;
};
// A point field and its key; a key with no stored list reads as (0,0).
struct PointKey {
    const char* key;
    plat::Point PrefsRec::*field;
};

// The ints before the positions, in their stored order.
constexpr IntKey leading_ints[] = {
    {"DoubleClickMode", &PrefsRec::double_click_mode, 0},
    {"BackgroundColor", &PrefsRec::background_color, 0},
    {"CurObjColor", &PrefsRec::cur_obj_color, 14},
    {"CurHpColor", &PrefsRec::cur_hp_color, 14},
    {"GridColor", &PrefsRec::grid_color, 255},
    {"CoordVisible", &PrefsRec::coord_visible, 1},
    {"MessVisible", &PrefsRec::mess_visible, 1},
    {"AddVisible", &PrefsRec::add_visible, 1},
    {"LocVisible", &PrefsRec::loc_visible, 0},
    {"PropVisible", &PrefsRec::prop_visible, 0},
    {"ConstVisible", &PrefsRec::const_visible, 0},
    {"DimVisible", &PrefsRec::dim_visible, 0},
    {"HatchVisible", &PrefsRec::hatch_visible, 0},
};
// Each size with the range the Preferences window keeps it in: "CtrlSize",
// which has no field there, as the other work file sizes; "ScrollPages"
// between the window's fewest and most pages.
struct SizeKey {
    // least and most bound the value inclusively: ScrollPages stored as 50 is used as 33, and
    // stored as 1 is used as 3.
    IntKey key;
    int least, most;
};
constexpr SizeKey size_ints[] = {
    {{"ObjectSize", &PrefsRec::object_size, 15000}, 200, 32767},
    {{"SymbolSize", &PrefsRec::symbol_size, 10000}, 200, 32767},
    {{"CtrlSize", &PrefsRec::ctrl_size, 5000}, 200, 32767},
    {{"HatchSize", &PrefsRec::hatch_size, 1024}, 200, 30463},
    {{"ScrollPages", &PrefsRec::scroll_pages, 33}, 3, 33},
};
// Read after the sizes and scroll steps, and written in the same place by putprefs.
constexpr IntKey switch_ints[] = {
    {"FastSpecs", &PrefsRec::fast_specs, 0},
    {"ArchitectOnMenu", &PrefsRec::architect_on_menu, 1},
    {"MechanicalOnMenu", &PrefsRec::mechanical_on_menu, 1},
    {"PlotColorOptions", &PrefsRec::plot_color_options, 1},
    {"PlotWidthOptions", &PrefsRec::plot_width_options, 1},
};
// Each palette position followed by its lower-right key, then the windows.
constexpr PointKey position_points[] = {
    {"StatusPos", &PrefsRec::status_pos},
    {"StatusPosLR", &PrefsRec::status_pos_lr},
    {"CoordPos", &PrefsRec::coord_pos},
    {"CoordPosLR", &PrefsRec::coord_pos_lr},
    {"AddPos", &PrefsRec::add_pos},
    {"AddPosLR", &PrefsRec::add_pos_lr},
    {"LocPos", &PrefsRec::loc_pos},
    {"LocPosLR", &PrefsRec::loc_pos_lr},
    {"PropPos", &PrefsRec::prop_pos},
    {"PropPosLR", &PrefsRec::prop_pos_lr},
    {"ConstPos", &PrefsRec::const_pos},
    {"ConstPosLR", &PrefsRec::const_pos_lr},
    {"DimPos", &PrefsRec::dim_pos},
    {"DimPosLR", &PrefsRec::dim_pos_lr},
    {"MultiPos", &PrefsRec::multi_pos},
    {"MultiPosLR", &PrefsRec::multi_pos_lr},
    {"HatchPos", &PrefsRec::hatch_pos},
    {"HatchPosLR", &PrefsRec::hatch_pos_lr},
    {"WindPosSelectAccept", &PrefsRec::wind_pos_select_accept},
    {"WindPosInput", &PrefsRec::wind_pos_input},
    {"WindPosAddRemove", &PrefsRec::wind_pos_add_remove},
    {"WindPosMessages", &PrefsRec::wind_pos_messages},
};

// Every key passes through this conversion before reaching the platform store, so the tables can
// hold plain C strings.
std::string key_string(const char* key) { return plat::macroman_to_utf8(key); }

// The sizes outside their range the last read found.
std::vector<ClampedPref> g_clamped;

// The int is cast to int16, so a stored value past 16 bits keeps only its low 16 bits (70000
// becomes 4464); only the sizes are clamped instead.
template <std::size_t N>
void get_ints(PrefsRec* r, const IntKey (&keys)[N]) {
    for (const IntKey& k : keys) r->*k.field = static_cast<std::int16_t>(GetIntPref(k.key, k.default_value));
}

// A size is held to its range as the Preferences window holds it (never cut
// to its low 16 bits): below it the least, above it the most, and the
// start-up says so.
void get_sizes(PrefsRec* r) {
    // Start-up reads the preferences more than once: what the last read
    // found is said, once.
    g_clamped.clear();
    for (const SizeKey& s : size_ints) {
        // However many digits, a number is held: past 32 bits too.
        const std::int64_t v = plat::get_whole_pref(key_string(s.key.key)).value_or(s.key.default_value);
        // For example, ObjectSize stored as 100000 gives 32767, and stored as 50 gives 200.
        const int used = static_cast<int>(std::clamp<std::int64_t>(v, s.least, s.most));
        // The comparison is made in 64 bits, so any out-of-range number is reported with its full
        // stored value.
        if (used != v) g_clamped.push_back({s.key.key, v, used});
        // The cast cannot cut anything, because every most is at most 32767.
        r->*s.key.field = static_cast<std::int16_t>(used);
    }
}
template <std::size_t N>
void put_ints(const PrefsRec* r, const IntKey (&keys)[N]) {
    // Each int16 field is widened to int; the stored value is whatever the record holds,
    // unchecked.
    for (const IntKey& k : keys) PutIntPref(k.key, r->*k.field);
}

}  // namespace

// Hands over the list and leaves it empty, so each read's clamped sizes are reported once.
std::vector<ClampedPref> take_clamped_prefs() { return std::exchange(g_clamped, {}); }

void GetPalettePosPrefs(PrefsRec* record) {
    // Reads every position; a key with no stored list leaves its point at (0,0).
    for (const PointKey& k : position_points) GetPointPref(k.key, &(record->*k.field));
}

void PutPalettePosPrefs(const PrefsRec* record) {
    for (const PointKey& k : position_points) PutPointPref(k.key, record->*k.field);
}

// Reads in the same key order as putprefs writes; global_prefs is assigned only after every field
// is filled.
void getprefs(PrefsRec* record) {
    get_ints(record, leading_ints);
    GetPalettePosPrefs(record);
    GetRectPref("DrawingWindow", &record->drawing_window);
    GetPointPref("LibraryWindow", &record->library_window);
    GetPointPref("DebugWindow", &record->debug_window);
    get_sizes(record);
    // Scroll steps default to 0.1 and 0.5 and are taken unclamped.
    record->single_scroll = GetDoublePref("SingleScroll", 0.1);
    record->page_scroll = GetDoublePref("PageScroll", 0.5);
    get_ints(record, switch_ints);
    global_prefs = *record;
}

void putprefs(const PrefsRec* record) {
    put_ints(record, leading_ints);
    PutPalettePosPrefs(record);
    PutRectPref("DrawingWindow", record->drawing_window);
    PutPointPref("LibraryWindow", record->library_window);
    PutPointPref("DebugWindow", record->debug_window);
    // Sizes are written as they stand; it is the next getprefs that holds them to their ranges.
    for (const SizeKey& s : size_ints) PutIntPref(s.key.key, record->*s.key.field);
    PutDoublePref("SingleScroll", record->single_scroll);
    PutDoublePref("PageScroll", record->page_scroll);
    put_ints(record, switch_ints);
    global_prefs = *record;
    // Runs last, after every key is put and global_prefs is updated.
    plat::sync_prefs();
}

void PutIntPref(const char* key, int value) { plat::put_int_pref(key_string(key), value); }

// The platform returns an optional; when it is empty, default_value is used.
int GetIntPref(const char* key, int default_value) {
    return plat::get_int_pref(key_string(key)).value_or(default_value);
}

void PutDoublePref(const char* key, double value) { plat::put_double_pref(key_string(key), value); }

double GetDoublePref(const char* key, double default_value) {
    return plat::get_double_pref(key_string(key)).value_or(default_value);
}

void PutPointPref(const char* key, plat::Point point) {
    // Stored as a two-element int16 list in v, h order, which GetPointPref reads back in that
    // order.
    plat::put_int16_list_pref(key_string(key), {point.v, point.h});
}

void GetPointPref(const char* key, plat::Point* point) {
    *point = plat::Point{};
    // The point is zeroed first, so when the platform gives no list it stays (0,0).
    if (auto v = plat::get_int16_list_pref(key_string(key), 2)) *point = {(*v)[0], (*v)[1]};
}

void PutRectPref(const char* key, plat::Rect rect) {
    // Stored as four int16 values in top, left, bottom, right order, matching GetRectPref.
    plat::put_int16_list_pref(key_string(key), {rect.top, rect.left, rect.bottom, rect.right});
}

void GetRectPref(const char* key, plat::Rect* rect) {
    *rect = plat::Rect{};
    // Zeroed first, so when no list comes back the rect is empty.
    if (auto v = plat::get_int16_list_pref(key_string(key), 4)) *rect = {(*v)[0], (*v)[1], (*v)[2], (*v)[3]};
}

// The same conversion as every preference key, for callers outside this file.
std::string CFStringFromKey(const char* key) { return key_string(key); }

}  // namespace drav

// Building the selection group: empty it, invert it, or add or remove the
// objects a window, their kind or their properties choose. One engine walks
// the records; the criteria below say what matches.
#pragma once

#include <cstdint>

namespace drav {

// Object kinds chosen.
extern std::uint16_t byline, byrect, bypoly, bycircle, byellipse, byarc, bysymbol, bybezier, bypoint, bylindim,
    byangdim, bytext;
extern std::int16_t linetype;  // 4 all lines, 5 plain, 6 hatch lines, 7 of hatch `hatchnum`
extern std::int16_t hatchnum;
extern std::int16_t texttype;  // 4 all, 5 font, 6 width, 7 height, 8 width and height
extern std::int16_t textfont;
extern double textwidth, textheight, texttol;
extern std::int16_t symbtype;  // 4 all, 5 of library `libname`, 6 symbol `symbnum` of it
constexpr int libname_size = 32;
extern char libname[libname_size];
extern std::int16_t symbnum;
// Properties chosen.
extern std::uint16_t bylevel, bypen, bycolor, bydensity, bywidth, bystyle, byarrow, bymarker, bytemplate, byzvalues,
    bygroupname;
// Bit value - 1 of each set stands for the value.
extern std::uint16_t levelarray[16], penarray[2], colorarray[256], densityarray[1], widtharray[2], stylearray[4];
extern std::int16_t ztype;  // 4 top, 5 bottom, 6 both
extern double ztop, zbot;
constexpr int groupname_size = 32;
extern char groupname[groupname_size];  // Mac Roman; an ellipsis ends a prefix

// 1 new, 2 inverse, 3 by properties, 4 by window, 5 by kind.
void build_group(int mode);
void new_group();
void inverse_group();
void set_objects();
void set_props();
bool should_test(std::int16_t n);
bool test_and_get(std::int16_t n);
bool match_class();
bool match_prop();

// The criteria dialogs and the add/remove question of the window live
// with the dialogs, which install them at start-up; until then those
// builds change nothing.
struct GroupDialogs {
    void (*by_properties)() = nullptr;
    void (*by_kind)() = nullptr;
    // The window drawn, normalised: (x, y) its lower left corner.
    void (*by_window)(double x, double y, double width, double height) = nullptr;
};
void set_group_dialogs(const GroupDialogs& dialogs);

}  // namespace drav

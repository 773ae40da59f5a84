// A tool module for the tests: it sees the drawing only through the calls of
// the extension interface, writes down every broadcast it hears, and runs a
// command when it hears its menu (event 1, menu `probe_menu`): the command
// number is the item, its arguments are taken from `args()` and what the
// calls answered goes to `answers()`.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "api/api_calls.h"

namespace probe {

constexpr std::int16_t probe_menu = 501;

// Added to the slot of a line written after a command ran.
constexpr int after_calls = 100;

struct Heard {
    int slot;
    std::int16_t code, a, b;
    std::string text;
};
std::vector<Heard>& heard();
std::vector<double>& args();
std::vector<double>& answers();
// The library a symbol command places from.
plat::FileRef& library();
// The slot whose module runs the commands; -1 none.
int& commander();
// A command to run when the commander hears an object added (event 2) with
// this index; 0 none. Runs once.
std::int16_t& on_added_index();
int& on_added_command();
// What the command `call_job` runs: a few interface calls written by the test.
std::function<void()>& job();
void clear();

using Entry = void (*)(drav::CustomEventRec*);
Entry entry(int slot);

enum Command : std::int16_t {
    add_point = 1,     // x y
    add_line,          // x1 y1 x2 y2
    add_rect1,         // x1 y1 x2 y2
    add_rect2,         // x1 y1 x2 y2 x3 y3
    add_text,          // x y w h font length: a text of that many letters
    add_circle,        // cx cy r
    add_ellipse,       // cx cy r1 r2
    add_arc,           // cx cy r begin end direction
    add_ellarc,        // cx cy r1 r2 begin end direction
    add_polygon,       // cx cy r sides
    add_ellpolygon,    // cx cy r1 r2 sides
    add_bezier,        // x0 y0 xe ye c1x c1y c2x c2y
    add_symbol,        // x y number sx sy flag (libname "Geolib")
    copy,              // index
    del,               // index
    undel,             // index
    translate_rel,     // index dx dy
    scale_rel,         // index sx sy
    rotate_rel,        // index angle
    translate_abs,     // index x y
    rotate_abs,        // index angle
    valid,             // index: result, live
    type,              // index: result, type
    line_geometry,     // index: results and initx inity finx finy
    rect_geometry,     // index: as lines
    ellipse_geometry,  // index: results and major minor
    symbol_geometry,   // index: result, libnumber, scalex, scaley, initx, inity
    lindim,            // index: result and the twelve values
    point_x_of,        // index out: result and out (given in as the second argument)
    event_calls,       // code: get_event result, on (-7 when unwritten)
    disable_event,     // code: result
    memory_calls,      // value: memory read after setting (-7 when unwritten)
    text_string,       // index: result and the string's length
    call_job,          // runs job()
};

}  // namespace probe

// The frame every drawing command shares: the preparation of the object in hand, storing a finished piece as its own
// undoable operation, and the keys and restraint every loop knows.
#pragma once

#include <cstdint>

#include "base/command_loop.h"
#include "base/tool_options.h"
#include "store/geometry.h"

namespace drav {

extern std::int16_t save_indx;     // first record this command added

// Tool codes of the drawing commands.
constexpr int tool_line = 4, tool_wall = 5, tool_rect = 6, tool_polygon = 7, tool_circle = 8, tool_ellipse = 9, tool_arc = 10, tool_curve = 11, tool_point = 12, tool_text = 13;

// Keys every drawing command knows, upper-cased as get_point gives them.
constexpr int key_esc = 27, key_quit = 'Q', key_undo = 'U';
constexpr int tool_select_code = 2;  // the select tool, current once a command ends with Q


// ESC (sets `aborted`) and 'Q' (sets `quit`, the select tool next) end a
// drawing command in any of its steps: true for either.
bool end_key(int key);

// The object in hand becomes a new object of this kind with the current
// properties; `marks` applies the options' arrow, marker and template.
void begin_object(int kind, const ObjOptsRec& opts, bool marks);
// Level, width and colour of the object in hand from the current
// properties, and its line style unless it is a template object.
void take_properties();
// Registers an objects-added operation and stores the object in hand;
// 1 when stored.
int store_piece();
// Once its last point is accepted the piece in hand is stored; until then
// it blinks where the cursor put it.
void store_or_blink();
// ESC and Q end the command; U (*restart set) begins the piece in hand again.
void restart_key(int key, std::uint16_t* restart);
// After a stored piece the object in hand stays the template of the next,
// held in the new free slot.
void keep_as_template();
// The object in hand shown as a blinking line from its start while the next
// point is asked with `prompt`; nothing is accepted yet.
void start_line_band(int prompt);
// Takes the band off and gives `info` back its own kind, with no offset left.
void end_line_band(int kind);
// Polls the first point of a shape: undo takes the command's last object
// back and `prepare()` begins a fresh one in hand; a change of the option
// `method` meanwhile shows `method_prompt()`. 1 when the point was accepted.
int first_point(double* x, double* y, const std::int16_t& method, void (*prepare)(), int (*method_prompt)());
// Polls the second point of an object of `kind` begun at its reference
// point, the stretch between them shown as a line band; a change of the
// option `method` meanwhile shows `method_prompt()`, or with none gives up
// the point so that the shape begins again. 1 when the point was accepted;
// 0 when the command ended, undo took the last object back or the method
// changed with no prompt of its own.
int band_point(double* x, double* y, int prompt, int kind, const std::int16_t& method, int (*method_prompt)());
// The restraint in force for every command.
void set_lock_mode(int lock);
// The direction the restraint `lock` gives: none and horizontal 0, vertical
// a right angle, stepped the rotation increment; any other lock leaves
// *angle as it was.
void restraint_angle(int lock, double* angle);
// The construction vector (*dx, *dy) under the restraint `lock`: horizontal
// and vertical keep its part along `angle`, stepped its part along the
// nearest step of the rotation increment; none leaves it as it is.
void restrain_vector(int lock, double angle, double* dx, double* dy);

// `lock_mode` and the rotation increment as a command's loop last saw
// them; `changed` tells when either moved since, and remembers the new pair.
struct RestraintSeen {
    std::int16_t lock = -1;
    double step = 0;
    bool changed(const ObjOptsRec& opts);
    // The same for a restraint read elsewhere than from the options.
    bool changed(std::int16_t lock_mode);
};

// The record a drawing command is building takes the new objects' properties
// at once.
void update_object();

}  // namespace drav

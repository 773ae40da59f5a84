// The information dialogs: the geometry of the current object or of the
// selection group read and retyped, what a stored drawing uses, and how
// full the scratch files are.
#pragma once

#include <cstdint>

#include "dialogs/common/dialog_helpers.h"
#include "store/records.h"

namespace drav {

// The hand-over between the properties windows and the information
// dialogs: 0 done, 1 properties next, 2 geometry next.
extern std::uint16_t props_geom_mode;

// The dialog of the current object's kind, or in group mode the group's.
void show_info();
void show_group();
void show_point();
void show_line();
void show_rect();
void show_arc();
void show_ellipse();
void show_polygon();
void show_text();
void show_bezier();
void show_lindim();
void show_angdim();
void show_symbol();
void ellipitical_what();
// (x, y): the circle's point at its rotation plus begin angle.
void show_circle(double x, double y);

// Makes `record` the current record `indx` and redraws it: 1, or 0 with
// alert 2 and nothing changed when its geometry is not valid.
int check_and_show(const ObjectRec& record);
// The length of the polyline the renderer draws for the curve.
double bezier_perimeter(const ObjectRec& record);

// Text storage of the text dialog's OK; *noroom becomes 1 (error 57) when
// no continuation record fits.
void fit_small_text(ObjectRec& record);
void fit_large_text(std::int16_t* noroom, ObjectRec& record);
void new_text_rec(std::int16_t* noroom, ObjectRec& record);
void txt_no_room(std::int16_t* noroom);


}  // namespace drav

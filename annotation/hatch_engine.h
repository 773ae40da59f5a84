// The hatch engine: parallel lines swept across the built boundary, each
// cut with every boundary record; the spans inside become line objects.
#pragma once

#include <cstdint>
#include <vector>

namespace drav {

struct LineStkRec;

// The pattern family being drawn: its dash ring (none: solid), its origin
// (u, v) in the frame of its lines, the shift along a line from one line to
// the next, the spacing and the lines' angle.
struct PatLine {
    LineStkRec* ring = nullptr;
    double u = 0, v = 0, x_offset = 0, spacing = 0, theta = 0;
};
extern PatLine patline;

// The hatch values taken from the drawing's settings when a hatch starts.
struct HatchParams {
    double spacing = 0, offset = 0, angle = 0;
    std::int16_t number = 0, divisions = 0, capacity = 0;
};

struct IntersectionRec {
    double x = 0, y = 0, dist = 0;
    std::int16_t rec = 0;   // boundary record cut; 0 marks a deleted entry
    std::int16_t flag = 0;  // 1: the middle of a record lying on the line
};

constexpr int max_intersections = 100;
constexpr double finest_spacing = 1e-10;

extern HatchParams tparams;
extern double hx, hy, hdx, hdy;
extern double hxl, hxr, hyb, hyt, perimeter;
extern std::int16_t direction;
extern std::vector<std::uint16_t> lookat;
extern std::int32_t line_cnt;
extern std::uint16_t do_area, dohat_pattern, pat_pass1;
extern IntersectionRec intrsections[max_intersections + 1];
extern std::int16_t inter_number, ints_deleted;
// Hatch lines swept by the last hatch, spans or not.
extern std::int32_t lines_swept;

// Area and moments of the region inside the boundary, drawing units.
struct AreaResults {
    double area = 0, x_moment = 0, y_moment = 0, x_cent_grav = 0, y_cent_grav = 0;
    double x_abs_inertia = 0, y_abs_inertia = 0, x_abs_gyration = 0, y_abs_gyration = 0;
    double x_abs_section = 0, y_abs_section = 0;
    double x_rel_inertia = 0, y_rel_inertia = 0, x_rel_gyration = 0, y_rel_gyration = 0;
    double x_rel_section = 0, y_rel_section = 0;
};
extern AreaResults area_results;
extern std::uint16_t moments, pass1, pass2;
extern double dx_origin, dy_origin;
// The sweeps of draw_hatch(1): area, and with `moments` the rest.
void calc_area();

int init_lookat();
void free_lookat();
void draw_hatch(int area);
void hatch_limits();
void object_intersection();
void erase_hatch_lines();
// The signed distance of P to the left of the current hatch line.
double hatch_side(double px, double py);
// The free slot in `info` made a live hatch line of the current properties.
void setup_line();
// One dash of a pattern line: drawn solid, since the pattern is its dashes,
// and stored as any added object is (z values, the modules told); drawn
// with the rest of its span.
void store_pattern_piece(double x1, double y1, double x2, double y2);

}  // namespace drav

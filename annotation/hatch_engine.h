// The hatch engine: parallel lines swept across the built boundary, each
// cut with every boundary record; the spans inside become line objects.
#pragma once

#include <cstdint>
#include <vector>

namespace drav {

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

int init_lookat();
void free_lookat();
void draw_hatch(int area);
void hatch_limits();
void object_intersection();
void erase_hatch_lines();
// The signed distance of P to the left of the current hatch line.
double hatch_side(double px, double py);

}  // namespace drav

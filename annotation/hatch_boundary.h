// The hatch boundary built from the picks: every picked object traced into
// the straight pieces the renderer draws, partial picks cut between their
// two cut points, and the open ends of different picks joined nearest first.
#pragma once

#include <cstdint>
#include <vector>

#include "annotation/hatch_picks.h"
#include "annotation/hatch_scratch.h"

namespace drav {

// One open end of a picked object.
struct PntRec {
    double x = 0, y = 0;
    std::int16_t pick = 0;
    bool matched = false;
};

extern std::int16_t coor_cnt;  // the next boundary record to write
extern PickRec pic;            // the pick being built
extern std::vector<double> trace;  // the pieces of one object, four doubles each
extern std::int16_t cnt_limit;     // the last trace piece; -1 for none
extern std::vector<PntRec> ends;
// Picks skipped by the last build because their object was gone.
extern int picks_skipped;
// Open ends the last build found.
extern int ends_found;

void make_boundaries();
void do_all_object(int pick);
void do_partial_object(int pick);
void setup_endpoints();
void store_all_segments();
void setup_text();
void get_segs(int i, double* x, double* y, double* dx, double* dy);
// 1 when the boundary record was stored or dropped as a mere point.
int stuff_coors(double x, double y, double dx, double dy);
int newpnt(double x, double y, int pick);
void mergepnt();

// The circle boundary record n was traced from, when it is a chord of a
// circle or circular arc of the last build and still holds that chord:
// the area sweep measures on the circle itself, not on its chords.
bool boundary_circle(int n, const CoorRec& c, double* cx, double* cy, double* r);

// Whether boundary record n, still holding c, bounds the region. The
// build keeps the records of an outline that lies on another's pieces (the
// later, where each lies on the other) and of the one open pick whose ends
// the joining left unjoined, but they cut no hatch or area line.
bool boundary_bounds(int n, const CoorRec& c);
// The outline boundary record n, still holding c, belongs to, by the number
// of its first pick; 0 where the last build did not make it.
int boundary_outline(int n, const CoorRec& c);

// The slacks of a boundary smaller than one unit shrink with it: the
// factor for a boundary whose larger side is `size`.
inline double slack_scale(double size) { return size > 0 && size < 1 ? size : 1; }

}  // namespace drav

// The objects picked to bound a hatch: the pick table and the pick loop
// that fills it in the drawing window.
#pragma once

#include <cstdint>

namespace drav {

constexpr int pick_entries = 150;  // entry 0 unused: 149 picks
constexpr int pick_bytes = 50;
constexpr int picks_bytes = pick_entries * pick_bytes;

// One entry: cut points S1, S2 and the keep point K of a partial pick, the
// picked record and whether only part of it counts.
struct PickRec {
    double s1x = 0, s1y = 0, s2x = 0, s2y = 0, kx = 0, ky = 0;
    std::int16_t index = 0;
    bool partial = false;
};

extern std::uint8_t* picks;      // picks_bytes, big-endian entries
extern std::int16_t pick_number;  // next free committed entry; 1: nothing picked
extern std::int16_t pic_cnt;      // next free entry while a pick loop runs
extern std::int16_t tindx;        // the candidate
extern std::uint16_t findnext;

// Allocated zeroed at start-up; false when there is no memory.
bool alloc_picks();
void free_picks();
PickRec pick_at(int entry);
void put_pick(int entry, const PickRec& p);

// What the palette does when a pick is stored (Build and Done come alive).
void set_pick_stored_hook(void (*hook)());

// The hatch table of a new drawing: no picks, no boundary.
void empty_hatch_table();
// Question 25; on yes the picks and the boundary are forgotten.
void init_picks_coors();

void pick_objects();
void pic_key_options(int key);
void pick_group();
void get_next_valid(std::int16_t* index, int forward);
void stuff_picks(int partial, double kx, double ky, double s1x, double s1y, double s2x, double s2y);
int get_picked(std::int16_t index, int refuse, int allow);
int inter_points(double* x, double* y, int n);
// The kinds a boundary may be made of: not dimensions, points or symbols.
void set_pick_filter();
bool pick_kind_ok(int kind);

}  // namespace drav

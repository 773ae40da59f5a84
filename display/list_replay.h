// Replay of the display list's segments: one segment in a pen mode, the
// whole redraw, the pick test, selection by fence and recolouring.
#pragma once

#include <cstdint>

#include "display/graphics_unit.h"
#include "platform/core/qd_types.h"

namespace drav {

// Holds `panvp`, the real view, while a test box replaces it.
extern ViewportRec t_vp;

void _showseg(std::int16_t mode, std::int16_t index);
void _colorseg(std::int16_t index, std::int16_t colour);
void _sketchlist();
// The whole replay after a pan, drawing only what the pan brought into view
// when the offscreen copy still holds the last whole replay untouched (the
// rest is moved); 0, with nothing drawn, when it cannot.
std::int16_t scroll_sketchlist();
// The segments whose limits meet `area` (local pixels of the offscreen
// copy) replayed into it in list order, the objects' on-screen marks left
// alone; the caller clips the copy to the area and erases it first.
void replay_area(const plat::Rect& area);
// The offscreen copy cleared (as cleargraphics clears it), its grid drawn
// where one is shown, and the list replayed into it (as sketchlist does):
// where the replay goes in bands, each band clears its own rows first.
void clear_and_sketchlist();
// The whole replay (_sketchlist, replay_area, scroll_sketchlist) is cut
// into this many horizontal bands, drawn by the band threads (one a core, at
// most 8) as they come free; 0 (the start value) lets the replay choose by
// the cores free at the time and the copy's height, 1 keeps it on the
// calling thread. The pixels are the same.
constexpr int max_replay_bands = 32;
extern int replay_bands;
// How many bands the last whole replay was drawn in.
extern int last_replay_bands;
// Where the last replay in bands cut the copy's rows: band k took rows
// last_replay_seam(k) to last_replay_seam(k + 1) - 1. A whole replay cuts
// them where the segments give each band the same share when it can weigh
// them: every segment known before the bands start, or the last whole
// replay of the same view weighed; otherwise in rows of one height.
int last_replay_seam(int k);
// Whether whole replays of a view learn from when each band ended what
// its rows cost, and cut the next replay's bands by that (on at start).
// Tests that check where weights alone cut the bands turn it off.
extern bool learn_band_costs;
// For tests: when band k's walk ended, ms after the replay began, in
// place of the time measured.
extern double (*band_walk_ms)(int k);
// A whole redraw of `objects` objects may have the band threads replay
// each segment as soon as it is recorded: begin_replay_along before the
// first is recorded (false where it cannot, and the redraw replays after
// recording), replay_along once object `index` is done with (every object
// in turn from the first, recorded or not), end_replay_along at the end,
// `whole` when every object was recorded: true when the copy then holds the
// whole replay, false when the redraw must still replay (another replay
// came in between and ended the bands' walk). The pixels are the whole
// replay's. With `erase`, each band first erases what of that rectangle
// lies in its rows, so the redraw's clear is done beside the recording.
// With `recorders`, the recording is cut into chunks that the bands'
// threads record first (see lend_band_threads): each free core gets a band.
bool begin_replay_along(int objects, const plat::Rect* erase = nullptr, int recorders = 0);
// Lends the threads of the bands replaying along to `work`, which they do
// before any band's while it returns true (it did some); false where no
// bands go along. end_band_loan takes it back: a thread may still be inside
// it, and `work` must see to that.
bool lend_band_threads(bool (*work)());
void end_band_loan();
// More of the lent work may be there: the band threads asleep look again.
void wake_band_threads();
// For tests: the items band k of the replay going along has walked, as
// the last thread to drive it left it.
std::uint32_t band_items_walked(int k);
// For benchmarks: while on, the processor time the band threads spend
// while their work is lent (in it, and waiting for more) is added up, so
// that it can be told from their replay.
void time_lent_work(bool on);
double lent_work_cpu_ms();
// Set while recorder threads write into the list: called before a replay
// reads it, it ends their writing, the list holding what the calling thread
// has stitched into it.
extern void (*stop_list_writers)();
void replay_along(int index);
bool end_replay_along(bool whole);
// The end of a whole redraw that called begin_replay_along, `complete` when
// it recorded and replayed every object: on a busy machine, what it cost
// decides whether the next one replays along.
void whole_redraw_done(bool complete);
// For tests: what busy redraws cost each way forgotten, as at start.
void forget_busy_costs();
// Whether the last whole redraw replayed along with its recording.
extern bool last_replay_along;
void _findseg(std::int16_t* index, double x, double y);
// Every object on screen whose outline meets the fence (world corners):
// mode 5 adds it to the selection group, mode 6 adds every object it misses.
void setfindfence(double xl, double yb, double xr, double yt, std::int16_t mode);

// Edges of a circle cut for clipping, from its box in pixels (or 180 at
// `max_resolution`); `circle_sides` gives the last answer.
void determine_sides(int x1, int y1, int x2, int y2);
std::int16_t circle_sides();

}  // namespace drav

// The fillet command: the corner between two lines, a line and a circle or
// arc, or two circles or arcs becomes an arc of the fillet radius and the two
// objects are trimmed to it. Picked records are never changed in place: they
// are deleted so that they can come back, copies are appended and trimmed,
// and the fillet arc goes between the copies. Each fillet is one undoable
// operation; a list of the run's fillets lets 'U' and ESC take them back.
#pragma once

#include <cstdint>
#include <string>

#include "base/tool_options.h"
#include "store/records.h"

namespace drav {

void add_fillet();
// Lends the worker and the take-back to the executor.
void install_fillet();

// The radius dialogs live with the dialogs, which the commands do not link;
// the shell lends them at start-up. try_radius makes its argument the fillet
// radius and answers 1 when a fillet then exists. Until lent, the dialogs
// answer 0 (Cancel).
using LineArcRadiusDialog = int (*)(double minimum, int (*try_radius)(double));
// texts(t) fills t[0..7] with the texts of items 5 to 12; again marks a
// second look after a radius that still gave nothing.
using ArcsRadiusDialog = int (*)(int (*try_radius)(double), void (*texts)(std::string* t, int again));
void set_fillet_radius_dialogs(LineArcRadiusDialog line_arc, ArcsRadiusDialog arcs);

namespace fillet {

// One picked object as the workers see it; one layout for lines and arcs.
struct FilletSideRec {
    double base_x = 0, base_y = 0;    // a line's start; an arc's centre
    double far_x = 0, far_y = 0;      // a line's vector
    double touch_x = 0, touch_y = 0;  // tangent point of the chosen fillet
    double hit_x = 0, hit_y = 0;      // where it was picked
    double measure = 0;               // a line's direction angle; an arc's radius
    std::int16_t index = 0;           // its record; after the copy step the copy's
};

struct FilletCandRec {
    std::int16_t valid = 0;
    double t1_x = 0, t1_y = 0;  // tangent point on the line, or on the first arc
    double t2_x = 0, t2_y = 0;  // tangent point on the (second) arc
    double dir_ref_x = 0, dir_ref_y = 0;
    double c_x = 0, c_y = 0;    // centre
    std::uint16_t dir = 0;
};

constexpr int candidates = 8;
constexpr int most_fillets = 20;
// The errors and prompts of table 406 and 407.
constexpr int err_parallel = 20, err_not_round = 21, err_same_object = 22, err_too_many = 23, err_no_room = 24,
              err_no_centre = 83, err_same_circle = 112, err_bad_radius = 131;
constexpr int prompt_first = 3, prompt_second = 4, prompt_choose = 12;
constexpr int tbl_fillet_labels = 411;

extern double p1x, p1y, p2x, p2y;
extern std::int16_t obj1, obj2;
extern ObjectRec l1_info, l2_info;
extern FilletSideRec l1, l2, xa1, xa2;
extern FilletCandRec fillary[candidates];
extern std::uint16_t fillet_direction;
// Entry n (1 .. chge_cnt - 1): the two source records fillet n of the run replaced.
extern std::int16_t chges[most_fillets + 1][2];
extern std::int16_t chge_cnt;

// Operation 26's worker.
void grind_out_fillet(double x1, double y1, double x2, double y2, int undo);
int one_fillet_erase();
void fill_erase_many();
void recs_save_object(std::int16_t* a, std::int16_t* b);
// Puts back what the copy step did when no fillet came of it.
void undo_copy_step();
void setup_line(FilletSideRec& side, const ObjectRec& rec, std::int16_t index, double x, double y);
void setup_arc(FilletSideRec& side, const ObjectRec& rec, std::int16_t index, double x, double y);
// Builds the fillet arc in `info` for slot `number_of_objects`; for two lines
// it is stored at once.
void setup_fillet(const ObjOptsRec& opts, double x1, double y1, double x2, double y2, double cx, double cy,
                  std::uint16_t dir);
// A line or a circle or circular arc.
bool fillet_kind(const ObjectRec& rec);
bool is_round(const ObjectRec& rec);

// Two lines.
void filt_lines(const ObjOptsRec& opts, double x1, double y1, double x2, double y2);
void lin_auto_trim(const ObjOptsRec& opts, const FilletSideRec& side, double x, double y, int flip);
void lin_manually_trim(const FilletSideRec& side);
// After the user deleted pieces: each copy's slot takes its last surviving piece.
void keep_surviving_parts(std::int16_t i1, std::int16_t i2, std::int16_t first, std::int16_t k1,
                          std::int16_t k2);

// A line and a circle or arc; two circles or arcs.
int fill_lin_array();
int fill_arcs_array();
double min_la_rad();
// Texts of items 5 to 12 of dialog 449.
void min_aa_rad(std::string* t, int flag);
int chk_la_radius();
int chk_aa_radius();
void fillet_line_arc(const ObjOptsRec& opts, double x1, double y1, double x2, double y2);
void fillet_arcs(const ObjOptsRec& opts, double x1, double y1, double x2, double y2);
void arc_ends(ObjectRec& rec, double x1, double y1, double x2, double y2);

}  // namespace fillet
}  // namespace drav

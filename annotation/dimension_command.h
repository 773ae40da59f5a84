// The steps the linear and angular dimension commands share: their keys,
// the picks of points and objects, the new dimension object, the extension
// lines of a series, the polls of a rubber band, the text phase's redraw
// and the command's frame.
#pragma once

#include <cstdint>

#include "base/command_loop.h"
#include "base/loop_services.h"
#include "base/tool_options.h"
#include "store/records.h"

namespace drav {

// Q ends the command (the select tool next), Esc aborts, U takes back.
void dim_key_options(int key, std::uint16_t& erased);

// The bits `mask` of the mode word at `field` of `info` set or cleared.
void set_dim_mode_bits(int field, std::uint16_t mask, bool on);

// `info` made a new dimension object of `kind` for the slot after the last:
// the level, colour and template bit in force, one pixel wide and solid.
void new_dim_record(int kind, const ObjOptsRec& opts);

// Record n, in hand as `info`, drawn again with the mode bits `mask` at
// `field` set or cleared.
void redraw_dim_bits(std::int16_t n, int field, std::uint16_t mask, bool on);
// The same for record n while another is in hand, which stays in hand.
void change_extension(std::int16_t n, int field, std::uint16_t mask, bool on);

// Registers the addition and stores `info`; in a series `calc_extensions`
// then settles the extension lines the dimensions share. False when the
// record was refused: the dimension ends there, before its text.
bool store_dimension(bool in_series, void (*calc_extensions)());

// One poll of a rubber band: unless the person aborted, quit or took back,
// `update` moves it and it blinks again, or once accepted `finish` keeps
// it. True when the loop is over.
template <class Update, class Finish>
bool dim_poll(std::uint16_t erased, Update&& update, Finish&& finish) {
    if (!aborted && !quit && !erased) {
        loop_blink_off();
        update();
        if (!accepted)
            loop_blink_on();
        else
            finish();
    }
    return accepted || aborted || quit || erased;
}

// After the depth, the text placed by `dim_text`; taken back there, the
// dimension goes too. A series goes on from a placed text.
void place_dim_text(int (*dim_text)(), bool in_series, std::uint16_t& erased, std::int16_t save_number,
                    bool& first);

// The line, rectangle or polygon at (x, y), its index to *objnum; 0 with
// error 29 where there is none, 28 where it is of another kind.
int dim_objsnap(double x, double y, std::int16_t* objnum);

// The first click of a dimension, after `prompt`; U there takes back the
// command's last dimension.
int dim_first_point(double* x, double* y, int prompt, bool (*points_mode)(), std::int16_t save_number,
                    std::uint16_t& erased);

// A pick of `step` from (x0, y0), prompted by prompt(step), with a rubber
// band from there where `band`. With objnum in object mode it is picked
// again until it hits a line, rectangle or polygon, whose index goes to
// *objnum; with `snap` the point then moves onto that object's nearest
// snap point.
int dim_pick(double x0, double y0, double* px, double* py, std::int16_t* objnum, int step, bool band, bool snap,
             void (*prompt)(int), bool (*points_mode)(), std::uint16_t& erased);

// After a pass: true when the command ends; an abort takes back every
// dimension it made.
bool dim_run_over(std::int16_t save_number);

// After a take-back in a chain: the last dimension of `kind` from record
// `from` on in hand, its index or -1; unless in point mode (`points`), the
// last picked object dropped from the list, *obj2num the one before it.
std::int16_t resume_chain(std::int16_t from, int kind, bool points, std::int16_t* obj2num);

// The live dimension object of `kind` from record `from` on whose measure is
// the largest (or the smallest), its measure to *best; 0 when there is none.
std::int16_t extreme_dimension(std::int16_t from, int kind, double (*measure)(const ObjectRec&), bool largest,
                               double* best);

// What differs between the text phases of the linear and angular commands.
struct DimTextSteps {
    int (*blink)();              // draws the texts for the blink
    double* turn;                // the text's turn, which E and R change by the step
    bool* turn_locked;           // set by E and R where given
    bool (*settings_changed)();  // what the text shows changed in a palette
    int (*lock)();               // the restraints palette's lock
    void (*turn_for_lock)(int);  // a new lock turns the text
    void (*set_text)();          // the text made again from the settings
    int (*breaks)();             // the break and outside settings in force
    int (*outside)();
    void (*follow)();            // the text and the line's break moved to the pointer
    void (*store)();             // the placed texts stored
};

// Whether `now` differs from what was `seen` last, which it then becomes.
template <class T>
bool changed_since(T& seen, const T& now) {
    if (seen == now) return false;
    seen = now;
    return true;
}

// The text phase's polls: the text follows the pointer, read into (*x, *y),
// until it is placed and stored, or the person aborts, quits or takes back;
// E and R turn it.
// `turn_dim_off` is set where the dimension object must be drawn again.
void dim_text_polls(const DimTextSteps& steps, double* x, double* y, std::uint16_t& erased, bool& turn_dim_off);

// The dimension object in hand kept as `dim`, drawn again if the text phase
// erased it, and the text record back in hand.
void back_to_text(ObjectRec& dim, bool dim_erased, std::int16_t dimrec, std::int16_t textrec, const ObjectRec& text);

// The frame of a dimension command: the first point, then a single
// dimension or a series by the series mode, the picked objects' list
// emptied before and after.
void run_dim_command(int (*first_point)(double*, double*), int (*series)(), void (*single)(double, double),
                     void (*in_series)(double, double));

}  // namespace drav

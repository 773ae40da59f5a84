/*
 * Keeps the table of objects picked to bound a hatch and runs the interactive loop that fills it.
 * Entries 1 to 149 of a byte table each hold six big-endian doubles and a 16-bit word packing the
 * record index with a partial flag; pick_at and put_pick are the only code here that reads or
 * writes that layout. pick_objects starts pic_cnt at the committed pick_number and lets keys add
 * the candidate, a partial pick with three points, or every valid object. It copies pic_cnt back
 * to pick_number only when the loop ends by quitting; an Esc abort leaves the committed count, and
 * the next loop writes over the uncommitted entries.
 */
#include "annotation/hatch_picks.h"

#include <cstring>

#include "annotation/hatch_scratch.h"
#include "base/command_loop.h"
#include "base/loop_services.h"
#include "base/messages.h"
#include "base/questions.h"
#include "display/object_find.h"
#include "display/selection_display.h"
#include "store/files.h"
#include "store/object_walk.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/records.h"
#include "store/selection_state.h"
#include "store/undo.h"

namespace drav {

// Entry 0 is never used; pick_at and put_pick refuse any entry outside 1 to pick_entries - 1.
std::uint8_t* picks = nullptr;
std::int16_t pick_number = 1;
// A loop starts pic_cnt at pick_number, and only copying it back commits its entries; until then
// they lie past the committed end, and a later loop writes over them.
std::int16_t pic_cnt = 1;
std::int16_t tindx = 0;
std::uint16_t findnext = 0;

namespace {

constexpr int tbl_questions = 405;
constexpr int q_forget_picks = 25, q_pick_again = 52;
constexpr int err_table_full = 77, err_bad_kind = 94;
constexpr int key_esc = 27;
constexpr int prompt_pick = 4;

// Optional; stuff_picks calls it after each stored pick when it is set.
void (*g_stored_hook)() = nullptr;

// Covers entries 1 to pic_cnt - 1, so picks made in the running loop but not yet committed are lit
// or unlit too.
void highlight_picks(std::int16_t on) {
    for (int i = 1; i < pic_cnt; ++i) showonoff(pick_at(i).index, on);
}

// Judges the record held in `info`, not an index.
bool candidate_ok() { return pick_kind_ok(obj_kind(info)); }

}  // namespace

bool alloc_picks() {
    if (!picks) picks = static_cast<std::uint8_t*>(getmemory(picks_bytes));
    if (picks) std::memset(picks, 0, picks_bytes);
    return picks != nullptr;
}

void free_picks() { xfree(&picks); }

PickRec pick_at(int entry) {
    PickRec r;
    if (!picks || entry < 1 || entry >= pick_entries) return r;
    const std::uint8_t* p = picks + entry * pick_bytes;
    r.s1x = be_f64(p);
    r.s1y = be_f64(p + 8);
    r.s2x = be_f64(p + 16);
    r.s2y = be_f64(p + 24);
    r.kx = be_f64(p + 32);
    r.ky = be_f64(p + 40);
    // The word is index << 1 | partial: index 5 with partial set gives 11, stored as bytes 0x00
    // 0x0B, so an index keeps 15 bits.
    const std::uint16_t w = static_cast<std::uint16_t>(p[48] << 8 | p[49]);
    r.index = static_cast<std::int16_t>(w >> 1);
    r.partial = (w & 1) != 0;
    return r;
}

void put_pick(int entry, const PickRec& r) {
    if (!picks || entry < 1 || entry >= pick_entries) return;
    std::uint8_t* p = picks + entry * pick_bytes;
    put_be_f64(p, r.s1x);
    put_be_f64(p + 8, r.s1y);
    put_be_f64(p + 16, r.s2x);
    put_be_f64(p + 24, r.s2y);
    put_be_f64(p + 32, r.kx);
    put_be_f64(p + 40, r.ky);
    const std::uint16_t w = static_cast<std::uint16_t>(r.index << 1 | (r.partial ? 1 : 0));
    p[48] = static_cast<std::uint8_t>(w >> 8);
    p[49] = static_cast<std::uint8_t>(w);
}

void set_pick_stored_hook(void (*hook)()) { g_stored_hook = hook; }

void empty_hatch_table() {
    if (picks) std::memset(picks, 0, picks_bytes);
    // coor_number 1 also forgets the built boundary, so area and sections are marked as not
    // computed.
    pick_number = pic_cnt = 1;
    coor_number = 1;
    area_calculated = sections_calculated = 0;
}

void init_picks_coors() {
    // Only yes forgets; no or cancel keep the table and just clear the message line.
    if (ask_yes_no_cancel(tbl_questions, q_forget_picks) != reply_yes) {
        mess_clear();
        return;
    }
    empty_hatch_table();
}

bool pick_kind_ok(int kind) { return kind != ok_lindim && kind != ok_point && kind != ok_symbol && kind != ok_angdim; }

// Mirrors pick_kind_ok: every kind is made valid, then the same four are removed for the object
// walk.
void set_pick_filter() {
    set_valid_objects();
    chge_valid_objects(-ok_lindim);
    chge_valid_objects(-ok_point);
    chge_valid_objects(-ok_symbol);
    chge_valid_objects(-ok_angdim);
}

void get_next_valid(std::int16_t* index, int forward) {
    set_pick_filter();
    forward ? move_forward(index) : move_backward(index);
    // Stops at the first acceptable record; when none qualifies, the walk ends back at the
    // position reached by the first step, which may be a refused kind.
    if (candidate_ok()) return;
    const std::int16_t first = *index;
    do {
        forward ? move_forward(index) : move_backward(index);
    } while (!candidate_ok() && *index != first);
}

int get_picked(std::int16_t index, int refuse, int allow) {
    int answer = 1;
    // A matching entry gives 0 with refuse, 1 with allow, otherwise the question's answer; with
    // several matching entries the last answer wins, and an index not in the table gives 1.
    for (int i = 1; i < pic_cnt; ++i) {
        if (pick_at(i).index != index) continue;
        if (refuse) answer = 0;
        else if (allow) answer = 1;
        else answer = ask_yes_cancel(tbl_questions, q_pick_again) == reply_yes ? 1 : 0;
    }
    return answer;
}

void stuff_picks(int partial, double kx, double ky, double s1x, double s1y, double s2x, double s2y) {
    // At most 149 entries; a full table reports error 77 through hatch_error, which also sets
    // aborted and so stops pick_group's scan.
    if (pic_cnt >= pick_entries) {
        hatch_error(err_table_full);
        return;
    }
    // The record is lit before it is stored, the hook runs, and get_info reloads the candidate
    // afterwards.
    showonoff(tindx, 1);
    if (g_stored_hook) g_stored_hook();
    PickRec r;
    r.index = tindx;
    r.partial = partial != 0;
    r.kx = kx, r.ky = ky, r.s1x = s1x, r.s1y = s1y, r.s2x = s2x, r.s2y = s2y;
    put_pick(pic_cnt, r);
    ++pic_cnt;
    get_info(tindx);
}

int inter_points(double* x, double* y, int n) {
    pr_hatmsg(n);
    accepted = 0;
    // Only a point accepted by the loop, or Esc, ends the wait; other keys are ignored here.
    // Returns 1 just for an accepted point.
    while (!accepted && !aborted) {
        const int key = loop_get_point(x, y, 0);
        if (key == key_esc) aborted = 1;
    }
    return accepted && !aborted ? 1 : 0;
}

void pick_group() {
    loop_setup();
    set_pick_filter();
    // Restarts at the committed count, so picks of the running loop that are not yet committed are
    // dropped; the scan's picks are then committed at once.
    pic_cnt = pick_number;
    for (std::int16_t n = first_object_slot; n < number_of_objects && !aborted; ++n) {
        // Objects already in the table are skipped without a question, since refuse is set.
        if (!get_and_check(n) || !pick_kind_ok(obj_kind(info)) || !get_picked(n, 1, 0)) continue;
        tindx = n;
        stuff_picks(0, 0, 0, 0, 0, 0, 0);
    }
    pick_number = pic_cnt;
    highlight_picks(1);
    mess_clear();
}

void pic_key_options(int key) {
    switch (key) {
    case key_esc: aborted = 1; break;
    case '<':
    case '>':
        loop_stop_blink();
        // '>' steps forward and '<' steps backward.
        get_next_valid(&tindx, key == '>');
        loop_start_blink_info();
        break;
    case 'A':
        if (!candidate_ok()) {
            show_error(err_bad_kind, 0);
        } else if (get_picked(tindx, 0, 0)) {
            stuff_picks(0, 0, 0, 0, 0, 0, 0);
            loop_stop_blink();
            get_next_valid(&tindx, 1);
            loop_setup();
            loop_start_blink_info();
        }
        break;
    case 'G': {
        loop_stop_blink();
        pick_group();
        // The candidate moves to the first object the scan passed over.
        std::int16_t n = first_object_slot;
        while (n < number_of_objects && !aborted && get_and_check(n)) ++n;
        if (n >= number_of_objects && there_are_objects()) n = static_cast<std::int16_t>(last_valid_indx());
        tindx = n;
        get_info(tindx);
        // The group's picks are committed: the loop ends with them.
        if (aborted) quit = 1, aborted = 0;
        loop_start_blink_info();
        break;
    }
    // Ends the key wait, so pick_objects calls find_object with findnext set.
    case 'N': findnext = 1; break;
    case 'P': {
        loop_stop_blink();
        if (!candidate_ok()) {
            show_error(err_bad_kind, 0);
        } else {
            get_picked(tindx, 0, 1);
            const std::int16_t kept = tindx;
            double kx = 0, ky = 0, s1x = 0, s1y = 0, s2x = 0, s2y = 0;
            // The keep point K comes first, then cut points S1 and S2, under prompts 1 to 3; Esc
            // on any of them aborts, and nothing is stored.
            if (inter_points(&kx, &ky, 1) && inter_points(&s1x, &s1y, 2) && inter_points(&s2x, &s2y, 3)) {
                tindx = kept;
                stuff_picks(1, kx, ky, s1x, s1y, s2x, s2y);
            }
            tindx = kept;
            get_next_valid(&tindx, 1);
            loop_setup();
            // The loop goes on: its own prompt again.
            pr_hatmsg(prompt_pick);
        }
        get_info(tindx);
        loop_start_blink_info();
        break;
    }
    case 'Q': quit = 1; break;
    default: break;
    }
}

void pick_objects() {
    aborted = quit = accepted = 0;
    set_pick_filter();
    pic_cnt = pick_number;
    tindx = 0;
    // The selection's own highlight is turned off, so only the picks show lit.
    if (macgroup) showgroup(0);
    else if (okindx(&indx)) showonoff(indx, 0);
    highlight_picks(1);
    while (!aborted && !quit) {
        findnext = 0;
        // No valid candidate index ends the loop as a quit, which commits.
        if (!okindx(&tindx)) {
            quit = 1;
            break;
        }
        if (!candidate_ok()) get_next_valid(&tindx, 1);
        get_info(tindx);
        loop_start_blink_info();
        double x = 0, y = 0;
        accepted = 0;
        // What the person may do while an object blinks.
        pr_hatmsg(prompt_pick);
        while (!accepted && !aborted && !quit && !findnext) {
            int key = loop_get_point(&x, &y, 0);
            // ',' and '.' act as '<' and '>'.
            if (key == ',') key = '<';
            if (key == '.') key = '>';
            if (key) pic_key_options(key);
        }
        // A click or N makes the object find_object reports at the point the candidate; when it
        // finds none, tindx stays.
        if ((accepted || findnext) && !aborted && !quit && there_are_objects()) {
            std::int16_t n = tindx;
            if (find_object(&n, x, y, findnext)) tindx = n;
        }
        loop_stop_blink();
    }
    // Only a quit commits; after an Esc abort pick_number is unchanged, so this loop's picks are
    // dropped.
    if (quit) pick_number = pic_cnt;
    nullohp();
    highlight_picks(0);
    mess_clear();
}

}  // namespace drav

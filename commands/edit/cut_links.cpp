/*
 * Tracks cut operations so each can be undone. One list holds a group node per cut, numbered by
 * grpindx, spanning the records from first to end that the cut appended. The other holds a break
 * node for each record the cut deleted, tagged with that cut's number. cut_grp_link opens a group
 * at the current record count, con_save_object extends the newest group's end, and del_obj links a
 * record before deleting it. link_undo erases the newest group's records, brings back the records
 * that group deleted, and drops its node. link_init and cut_release allocate and free cut_group
 * and empty both lists.
 */
#include "commands/edit/cut_links.h"

#include <cstring>

#include "base/command_loop.h"
#include "base/idle.h"
#include "base/messages.h"
#include "base/window_areas.h"
#include "display/graphics_unit.h"
#include "display/grid.h"
#include "display/object_renderer.h"
#include "display/screen.h"
#include "platform/core/memory.h"
#include "store/construction_links.h"
#include "store/object_walk.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/records.h"
#include "store/selection_state.h"
#include "store/symbol_library.h"

namespace drav {

std::uint16_t fslice = 0;
std::uint16_t fcopy = 0;
std::uint16_t fence = 0;
// Allocated by link_init with in_size, or 2 when in_size is not positive, and freed by
// cut_release.
std::uint16_t* cut_group = nullptr;
// The number of the newest group; it restarts at 1 whenever the group list was empty.
std::int16_t grpindx = 0;

namespace {

constexpr int err_no_node = 11;
constexpr int err_no_lists = 12;
constexpr int err_not_linked = 122;

struct GroupNode {
    std::int16_t number, first, end;
    GroupNode *prev, *next;
};

struct BreakNode {
    std::int16_t rec, number;
    BreakNode *prev, *next;
};

GroupNode *first_grp = nullptr, *final_grp = nullptr;
BreakNode *first_brk = nullptr, *final_brk = nullptr;

template <class Node>
void release_from(Node* node, Node*& head, Node*& tail) {
    if (!node) return;
    if (node->prev)
        node->prev->next = nullptr;
    else
        head = nullptr;
    tail = node->prev;
    while (node) {
        Node* next = node->next;
        plat::raw_free(node);
        node = next;
    }
}

// A new node at the tail of the list from `head` to `tail`, its own fields
// left for the caller; null, with the error shown, when memory ran out.
template <class Node>
Node* append_node(Node*& head, Node*& tail) {
    // Only the links are set; number and record fields hold whatever the allocation held until the
    // caller fills them.
    auto* node = static_cast<Node*>(plat::raw_alloc(sizeof(Node)));
    if (!node) {
        show_error(err_no_node, 0);
        return nullptr;
    }
    node->prev = tail;
    node->next = nullptr;
    if (tail)
        tail->next = node;
    else
        head = node;
    tail = node;
    return node;
}

// The text's string joins it before it is drawn or erased.
void whole_text(std::int16_t rec) {
    // Checks the kind of info, so the caller must have loaded rec first.
    if (obj_kind(info) == ok_text) cumstgs(rec);
}

}  // namespace

int link_init() {
    plat::raw_free(cut_group);
    cut_group = static_cast<std::uint16_t*>(plat::raw_alloc(static_cast<std::size_t>(in_size > 0 ? in_size : 2)));
    if (!cut_group) {
        show_error(err_no_lists, 0);
        quit = 1;
        return 0;
    }
    // Both lists are emptied, so a fresh run starts numbering groups from 1.
    release_from(first_grp, first_grp, final_grp);
    release_from(first_brk, first_brk, final_brk);
    fremove = 1;
    fcopy = fslice = fence = 0;
    return 1;
}

void cut_release() {
    release_from(first_grp, first_grp, final_grp);
    release_from(first_brk, first_brk, final_brk);
    plat::raw_free(cut_group);
    cut_group = nullptr;
}

int cut_grp_link() {
    const bool first_group = !final_grp;
    GroupNode* node = append_node(first_grp, final_grp);
    if (!node) return 0;
    // The first group of an empty list is numbered 1.
    if (first_group) grpindx = 0;
    ++grpindx;
    node->number = grpindx;
    // The span starts empty at the record count; con_save_object moves end as pieces are appended.
    node->first = node->end = number_of_objects;
    return 1;
}

int brk_link(std::int16_t rec) {
    BreakNode* node = append_node(first_brk, final_brk);
    if (!node) return 0;
    node->rec = rec;
    node->number = grpindx;
    return 1;
}

int del_obj(std::int16_t rec, int nolink, int erase) {
    get_info(rec);
    // A record that is not live, or whose level check fails, is skipped and reported as done.
    if (!is_live_object(info) || !levelok(info)) return 1;
    // Linked first: a record that could not come back is left standing.
    if (!nolink && !brk_link(rec)) {
        show_error(err_not_linked, 0);
        // On failure info is reloaded with the record, which stays undeleted.
        get_info(rec);
        return 0;
    }
    get_info(rec);
    if (erase) {
        whole_text(rec);
        stop_show_go(mode_erase, &info);
    }
    delete_object(rec, nolink);
    return 1;
}

std::int16_t newest_group_first() { return final_grp ? final_grp->first : -1; }

void con_save_object(int draw) {
    const std::int16_t n = number_of_objects;
    // Same five-slot margin as elsewhere: with worksize 1000, record 994 is refused because 995 ≥
    // 995.
    if (n + 1 >= static_cast<int>(worksize) - 5) {
        show_error(err_no_room, 0);
        quit = 1;
    } else if (obj_valid()) {
        // When info was built without being bound to slot n, the built copy is kept, slot n is
        // loaded, and the copy replaces it.
        if (prev_index != n) {
            const ObjectRec built = info;
            get_info(n);
            info = built;
        }
        // The low six bits of the first word become the live-object value; the upper ten bits are
        // kept.
        set_rec_u16(info, o_word0, static_cast<std::uint16_t>((rec_word0(info) & 0xFFC0) | live_object_word));
        modified = 1;
        indx = n;
        number_of_objects = static_cast<std::int16_t>(n + 1);
        if (obj_kind(info) == ok_text) save_text(n);
        if (obj_kind(info) == ok_symbol) accept_symbol(rec_i16(info, sym::ctrl));
        if (draw) {
            stop_show_go(mode_draw, &info);
        } else {
            show(mode_trace, &info);
        }
        put_on_screen(n, clipped);
        drawing_area_valid(0);
    }
    // The newest group's end follows the record count even when nothing was saved.
    if (final_grp) final_grp->end = number_of_objects;
}

void link_undo() {
    watch_on();
    cur_stop();
    if (final_grp && grpindx != 0) {
        GroupNode* g = final_grp;
        // The group's records are erased and deleted without linking, so undoing them records no
        // new breaks.
        for (std::int16_t i = g->first; i < g->end && i < number_of_objects; ++i) del_obj(i, 1, 1);
        number_of_objects = g->first;
        for (BreakNode* b = first_brk; b; b = b->next) {
            // Only deletions made by this group, of records older than its first appended record,
            // are candidates.
            if (b->number != g->number || b->rec >= g->first) continue;
            get_info(b->rec);
            // Brought back only while it is still deleted.
            if (rec_kind(info) == rk_object && !is_live_object(info)) {
                whole_text(b->rec);
                undel_object(b->rec, 1);
            }
            // The node is marked as spent so a later undo does not match it again; it stays in the
            // list until released.
            b->number = -1;
        }
        // The number goes back one and the newest group node is freed, leaving the previous cut as
        // the next to undo.
        --grpindx;
        release_from(g, first_grp, final_grp);
    }
    cur_go();
    watch_off();
}

}  // namespace drav

/*
 * Holds the installed selection display and forwards the store's show calls to it, skipping any
 * hook left null. Each show call runs inside a KeepInfo, which copies `info` and its index and, on
 * leaving scope, reloads that index and writes the copy back over it, so a hook that pages other
 * records leaves the caller's current record as it was.
 */
#include "store/selection_hooks.h"

#include "store/record_store.h"

namespace drav {

namespace {

SelectionDisplay g_sel;

// Showing loads other records; the caller's current record, perhaps a new
// object not yet stored, comes back as it was.
class KeepInfo {
public:
    KeepInfo() : saved_(info), index_(prev_index) {}
    ~KeepInfo() {
        // With nothing loaded there is no slot to reload, so the copy is dropped.
        if (index_ == -1) return;
        get_info(index_);
        info = saved_;
    }
    KeepInfo(const KeepInfo&) = delete;
    KeepInfo& operator=(const KeepInfo&) = delete;

private:
    ObjectRec saved_;
    std::int16_t index_;
};

}  // namespace

SelectionDisplay set_selection_display(const SelectionDisplay& display) {
    const SelectionDisplay was = g_sel;
    g_sel = display;
    return was;
}

void hook_showonoff(std::int16_t index, std::int16_t on) {
    if (!g_sel.showonoff) return;
    KeepInfo keep;
    g_sel.showonoff(index, on);
}

void hook_showcurrent(std::int16_t index) {
    if (!g_sel.showcurrent) return;
    KeepInfo keep;
    g_sel.showcurrent(index);
}

void hook_nullohp() {
    if (!g_sel.nullohp) return;
    KeepInfo keep;
    g_sel.nullohp();
}

void hook_nullghp() {
    if (!g_sel.nullghp) return;
    KeepInfo keep;
    g_sel.nullghp();
}

void hook_get_oghandle(double* x, double* y) {
    *x = *y = 0;
    if (g_sel.get_oghandle) g_sel.get_oghandle(x, y);
}

}  // namespace drav

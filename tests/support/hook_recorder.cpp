/*
 * Swaps the store's display, announcer, selection and drawing-area hooks for static functions that
 * write one line per call into the active recorder, keeping the replaced hooks to restore and to
 * forward to. Recorders nest: each saves the previously active one and puts it back, with the
 * hooks, on destruction, so they unwind correctly only in reverse order of construction. With
 * Forward::all every call also goes on to the saved hook when that hook is set.
 */
#include "tests/support/hook_recorder.h"

#include <utility>

#include "store/record_store.h"

namespace drav::test {

// This is static because the hooks are plain functions that carry no object; only one recorder
// receives calls at a time.
HookRecorder* HookRecorder::active_ = nullptr;

HookRecorder::HookRecorder(Forward forward) : forward_(forward), outer_(active_) {
    StoreDisplay d;
    d.show = show;
    d.cursor_stop = cursor_stop;
    d.cursor_go = cursor_go;
    d.settings_read = settings_read;
    display_ = set_store_display(d);
    announcer_ = set_record_announcer(announce);
    SelectionDisplay s;
    s.showonoff = showonoff;
    s.showcurrent = showcurrent;
    s.nullohp = nullohp;
    s.nullghp = nullghp;
    s.get_oghandle = get_oghandle;
    selection_ = set_selection_display(s);
    marker_ = set_drawing_area_marker(area);
    active_ = this;
}

HookRecorder::~HookRecorder() {
    set_store_display(display_);
    set_record_announcer(announcer_);
    set_selection_display(selection_);
    set_drawing_area_marker(marker_);
    active_ = outer_;
}

// rfind(p, 0) == 0 is a prefix test; a line that matches several prefixes is copied only once
// because of the break.
std::vector<std::string> HookRecorder::only(std::initializer_list<const char*> prefixes) const {
    std::vector<std::string> out;
    for (const std::string& line : calls_)
        for (const char* p : prefixes)
            if (line.rfind(p, 0) == 0) {
                out.push_back(line);
                break;
            }
    return out;
}

void HookRecorder::note(std::string line) { active_->calls_.push_back(std::move(line)); }

int HookRecorder::show(std::int16_t mode, const ObjectRec* rec, bool at_once) {
    static const char* const names[] = {"trace", "draw", "erase", "xor"};
    // Modes 0 to 3 get names; any other is written as "mode" with its number, so mode 5 gives
    // "mode 5".
    std::string line = mode >= 0 && mode <= 3 ? names[mode] : "mode " + std::to_string(mode);
    // Only a record at the address of info is identified, by prev_index; any other record shows as
    // #?.
    line += rec == &info ? " " + std::to_string(prev_index) : " #?";
    if (at_once) line += " now";
    note(line);
    const HookRecorder& r = *active_;
    // Forwarding returns the saved hook's answer, or 0 when there is none; without forwarding the
    // answer is in_view.
    if (r.forward_ == Forward::all) return r.display_.show ? r.display_.show(mode, rec, at_once) : 0;
    return r.in_view;
}

void HookRecorder::cursor_stop() {
    note("cursor stop");
    if (active_->forward_ == Forward::all && active_->display_.cursor_stop) active_->display_.cursor_stop();
}

void HookRecorder::cursor_go() {
    note("cursor go");
    if (active_->forward_ == Forward::all && active_->display_.cursor_go) active_->display_.cursor_go();
}

void HookRecorder::settings_read() {
    note("settings read");
    if (active_->forward_ == Forward::all && active_->display_.settings_read) active_->display_.settings_read();
}

void HookRecorder::announce(std::int16_t code, std::int16_t n) {
    switch (code) {
    case ev_object_added: note("added " + std::to_string(n)); break;
    case ev_object_deleted: note("deleted " + std::to_string(n)); break;
    case ev_object_undeleted: note("undeleted " + std::to_string(n)); break;
    // Codes other than the three named ones are written with their number, as "event 9 37".
    default: note("event " + std::to_string(code) + " " + std::to_string(n)); break;
    }
    if (active_->forward_ == Forward::all && active_->announcer_) active_->announcer_(code, n);
}

void HookRecorder::showonoff(std::int16_t index, std::int16_t on) {
    note("showonoff " + std::to_string(index) + " " + std::to_string(on));
    if (active_->forward_ == Forward::all && active_->selection_.showonoff) active_->selection_.showonoff(index, on);
}

void HookRecorder::showcurrent(std::int16_t index) {
    note("showcurrent " + std::to_string(index));
    if (active_->forward_ == Forward::all && active_->selection_.showcurrent) active_->selection_.showcurrent(index);
}

void HookRecorder::nullohp() {
    note("nullohp");
    if (active_->forward_ == Forward::all && active_->selection_.nullohp) active_->selection_.nullohp();
}

void HookRecorder::nullghp() {
    note("nullghp");
    if (active_->forward_ == Forward::all && active_->selection_.nullghp) active_->selection_.nullghp();
}

// A question, not a request: it is answered, not written down.
void HookRecorder::get_oghandle(double* x, double* y) {
    *x = *y = 0;
    // The coordinates are zeroed first, so without forwarding, or with no saved hook, the answer
    // is (0, 0).
    if (active_->forward_ == Forward::all && active_->selection_.get_oghandle) active_->selection_.get_oghandle(x, y);
}

void HookRecorder::area(int flag) {
    note(flag ? "area valid" : "area invalid");
    if (active_->forward_ == Forward::all && active_->marker_) active_->marker_(flag);
}

}  // namespace drav::test

// A redraw's looks for an escape counted, and something done at one of
// them: the key seen pressed there, or another replay started in the
// middle of the redraw.
#pragma once

#include "base/loop_services.h"

namespace drav::test {

struct EscapeLooks {
    int count = 0;  // looks since on_escape_look
    int at = 0;
    bool escape = false;
    void (*then)() = nullptr;
};
inline EscapeLooks escape_looks;

// From now on, look `at` runs `then` (when given) and answers an escape
// where `escape`; every other look answers none. The fixture's user puts
// the loop services back with set_loop_services(LoopServices{}).
inline void on_escape_look(int at, bool escape, void (*then)() = nullptr) {
    escape_looks = {0, at, escape, then};
    LoopServices services;
    services.esc_scan = [] {
        EscapeLooks& e = escape_looks;
        if (++e.count != e.at) return 0;
        if (e.then) e.then();
        return e.escape ? 1 : 0;
    };
    set_loop_services(services);
}

}  // namespace drav::test

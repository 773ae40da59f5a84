// What a module reads of a broadcast: its first three 16-bit words.
#pragma once

#include <cstdint>
#include <cstring>

#include "api/api_calls.h"

namespace drav {

struct ModuleEvent {
    std::int16_t code = 0;
    std::int16_t a = 0;  // menu id for event 1
    std::int16_t b = 0;  // item for event 1
};

inline ModuleEvent read_module_event(const CustomEventRec* event) {
    std::int16_t words[3];
    std::memcpy(words, event, sizeof words);
    return {words[0], words[1], words[2]};
}

constexpr std::int16_t ev_startup = 0, ev_menu = 1, ev_object_added = 2, ev_shutdown = 6, ev_opened = 10,
                       ev_new_drawing = 16, ev_unused_8 = 8;

}  // namespace drav

#include "platform/core/memory.h"

#include <cstdlib>

namespace plat {

namespace {
int g_fail_count = 0;
int g_fail_after = 0;
}

void* raw_alloc(std::size_t n) {
    if (g_fail_count > 0) {
        if (g_fail_after == 0) {
            --g_fail_count;
            return nullptr;
        }
        --g_fail_after;
    }
    return std::calloc(n ? n : 1, 1);
}

void raw_free(void* p) { std::free(p); }

void fail_next_allocations(int count, int after) {
    g_fail_count = count < 0 ? 0 : count;
    g_fail_after = after < 0 ? 0 : after;
}

}  // namespace plat
